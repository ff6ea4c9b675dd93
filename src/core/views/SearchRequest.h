#pragma once

#include "model/ConceptReference.h"

#include <string>

namespace tavlo {

// The options of the Find dialog that shape a search.
struct SearchOptions {
    bool allViews = false;   // go on through every view with lines of every open base
    bool onePerBox = false;  // skip places that repeat the line above
    bool sameColumn = false; // try only the focused column (cell and part, or grid column)
    bool matchCase = false;  // compare texts with their case and vowel marks
    friend bool operator==(const SearchOptions&, const SearchOptions&) = default;
};

// One Find next (forward) or Find previous (backward) as the user asks for it:
// the box's text, the concept pasted into it (empty when the box holds typed text)
// and the options.
struct SearchRequest {
    bool forward = true;
    std::string text;
    ConceptReference reference;
    SearchOptions options;
    friend bool operator==(const SearchRequest&, const SearchRequest&) = default;
};

} // namespace tavlo
