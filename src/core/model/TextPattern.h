#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class SpecialWords;

// A text with wildcards and optional bounds, as typed to look for texts: "a*c",
// "B<=*<D". Characters between two text delimiters are literal (never signs or
// wildcards); the delimiters themselves are not kept. An empty bound means none.
// After parse(), pieces are never empty.
struct TextPattern {
    std::string lowBound;
    bool lowIncluded = false;
    bool leadingWildcard = false;
    std::vector<std::string> pieces; // the literal parts between wildcards
    bool trailingWildcard = false;
    bool highIncluded = false;
    std::string highBound;

    // Reads a pattern with the wildcard and delimiter of `words`; any text parses.
    static TextPattern parse(std::string_view text, const SpecialWords& words);

    // Whether it has a bound, a wildcard or more than one piece; a text that is not
    // a pattern is looked up as a plain text.
    bool isPattern() const;

    // Whether `text` (folded first when `fold` is set; the pattern should then come
    // from a folded text) lies within the bounds and fits the pieces. The bounds compare
    // in title order (model/TitleOrder.h); the pieces are found byte for byte.
    bool matches(std::string_view text, bool fold) const;

    friend bool operator==(const TextPattern&, const TextPattern&) = default;
};

} // namespace tavlo
