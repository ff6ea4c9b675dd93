#pragma once

#include "model/ConceptReference.h"
#include "model/InfoitemCell.h"
#include "model/NumberInterval.h"
#include "model/TextPattern.h"
#include "views/ViewMode.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tavlo {

struct PartWording;
struct SearchRequest;
struct TableValue;
enum class SubColumn;

// What the box's text names; it decides what matches and what a search that found
// nothing says.
enum class Sought { Concept, Object, Quantity, Text };

// Whether a place of a view matches what a request looks for. Everything that does
// not depend on the place (what is sought, the pattern and its folding, the tense
// words) is worked out once, when the matcher is made.
//
// A concept matches where that concept of the same base is shown: a side or the
// attribute phrase of a spoken cell, the datum of a grid cell. A text that reads
// as an object or a quantity matches a link with a number in the interval and an
// entity or unit text that fits the words after the number. Any other text matches
// a place whose shown text fits it as a pattern.
class SearchMatcher {
public:
    // `text` is the request's text as the phrase bar cleans it.
    SearchMatcher(const SearchRequest& request, std::string_view text, const PartWording& wording);

    Sought sought() const { return sought_; }
    const PartWording& wording() const { return wording_; }

    // A part of a spoken cell of a view of `document`.
    bool matchesPart(const InfoitemCell& cell, PartCode code, std::int64_t document) const;
    // A grid cell that shows a value in a sub-column, with the text it shows.
    bool matchesValue(const TableValue& value, SubColumn sub, std::string_view shown,
                      std::int64_t document) const;

private:
    bool fits(std::string_view text) const { return pattern_.matches(text, fold_); }
    bool fitsLink(const NumberInterval& number, std::string_view text) const;
    bool matchesLinkPart(const InfoitemCell& cell, PartCode code) const;
    bool matchesTextPart(const InfoitemCell& cell, PartCode code) const;

    const PartWording& wording_;
    ConceptReference concept_;
    bool fold_;
    Sought sought_ = Sought::Text;
    NumberInterval number_;
    TextPattern pattern_;
    std::array<bool, 3> tenseFits_{};
};

// The message of a cycle that found nothing, with `%1` for the searched text. A
// plain text names what the places of the mode can show.
std::string_view notFoundText(Sought sought, ViewMode mode);

} // namespace tavlo
