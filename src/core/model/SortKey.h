#pragma once

#include "model/NumberInterval.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

struct MomentFormat;

// What spoken and table columns are sorted by: a text, then a number, then an
// integer (a concept identifier, a moment or a rank). A key starts empty: empty
// text, no number, integer 0; the caller fills in what the sorted part needs.
struct SortKey {
    std::string text;
    NumberInterval number;
    std::int64_t integer = 0;

    // Sets the text folded. A text that starts with a date in the format's date
    // order sets the text to one space (so dates sort before other texts) and the
    // number to year * 10000 + month * 100 + day; anything after the date is ignored.
    void setText(std::string_view source, const MomentFormat& format);

    // Text by bytes, then the low bound of a single or unknown number (any other
    // number counts as negative infinity), then the integer; all ascending.
    friend std::weak_ordering operator<=>(const SortKey& a, const SortKey& b);
    friend bool operator==(const SortKey& a, const SortKey& b) {
        return (a <=> b) == std::weak_ordering::equivalent;
    }
};

} // namespace tavlo
