#pragma once

#include "model/ConceptReference.h"
#include "model/InfoitemCell.h"
#include "model/UserPort.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

class SpokenColumns;
class SpokenLines;
class ViewModel;
struct PartWording;

// The options of the Find dialog that shape a search.
struct SearchOptions {
    bool allViews = false;   // go on through every view with lines of every open base
    bool onePerBox = false;  // skip parts that repeat the line above
    bool sameColumn = false; // try only the focused cell number and part in each line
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

// A view as the search sees it: its lines with their focus, its column widths and
// the identity of its document (concepts are only found in their own base). A view
// is known from one call to the next by the address of its lines.
struct SearchTarget {
    SpokenLines* lines = nullptr;
    SpokenColumns* columns = nullptr;
    std::int64_t document = 0;

    static SearchTarget of(ViewModel& model, std::int64_t document);
};

// What one step of the search did. When `hitView` is a view's index, its focus was
// put on the hit (the view is to be activated, shown in spoken mode and repainted);
// `status` goes to the status bar when not empty, `box` to a message box with `icon`.
struct SearchOutcome {
    int hitView = -1;
    std::string status;
    std::string box;
    Icon icon = Icon::None;

    bool found() const { return hitView >= 0; }
};

// A part of a view where a search cycle began or last found something.
struct SearchPlace {
    const SpokenLines* view = nullptr;
    int line = 0;
    int cell = 0;
    PartCode part{};
    friend bool operator==(const SearchPlace&, const SearchPlace&) = default;
};

// The search of the spoken views, one per program: it keeps what the last step
// looked for and where, so that repeated steps go round a cycle that ends where it
// began, counting the hits on the way.
//
// A step goes from the focus of the first view of `views` (the current view) part by
// part, line by line, in the request's direction; past the end of a view it goes on
// in the next view of the list (from its first line forward, from its last line
// backward), the list being taken as a ring. The caller builds the list: the current
// view alone, or with the "all views" option every view with lines, the current
// first, then those after it, then those before it.
//
// A new cycle begins (no hits, starting at the current focus) when the request
// differs from the previous step's, when the focus is no longer on the last hit, or
// when the place where the cycle began is gone. A step that comes back to that place
// ends the cycle with a message box: the cycle finished with its hit count, or
// nothing found.
class SpokenSearch {
public:
    // Runs one step. The focus (and the width of a part too narrow to show it) of
    // the view with the hit changes; nothing else does. An empty list, a current view
    // without lines, or an empty request do nothing and return an empty outcome.
    SearchOutcome step(const SearchRequest& request, const std::vector<SearchTarget>& views,
                       const PartWording& wording);

    // Forgets the cycle; the next step begins a new one.
    void reset();

    int hitCount() const { return hits_; }

private:
    bool continuesCycle(const SearchRequest& request, const std::vector<SearchTarget>& views,
                        const SearchPlace& focus) const;
    // Back where the cycle began: the box says how many places were found, or
    // `notFound` when none was; the next step begins a new cycle.
    void finishCycle(SearchOutcome& outcome, const std::string& notFound);

    bool active_ = false;
    SearchRequest last_;
    SearchPlace start_;
    SearchPlace lastHit_;
    int hits_ = 0;
};

} // namespace tavlo
