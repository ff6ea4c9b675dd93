#pragma once

#include "model/Moment.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

class SpecialWords;
struct MomentFormat;

// A cell of an exchange file read as a value: what is left once a trailing from
// part and a trailing to part (in either order) are taken off, and that text read as
// a number with an optional unit when its first word is a single finite number.
struct CellValue {
    std::int32_t initialMoment = kSinceAlways;
    std::int32_t finalMoment = kForEver;
    std::string text; // the value text, without the from and to parts
    bool isNumber = false;
    double number = 0;
    std::string unit; // the text after the number and one space; empty for none
};

// Reads a normalised cell. Words are split at spaces outside delimited texts (the
// delimiter of `words`, which may be none); the from and to words and the moments
// after them are read with `words` and `format`.
CellValue parseCellValue(std::string_view cell, const SpecialWords& words,
                         const MomentFormat& format);

// The canonical text of a value: the number, or the number, a space and the unit,
// or the text.
std::string canonicalText(const CellValue& value);

// Where `connector` stands in `text` to join a key and an entity: its first
// occurrence after the first character and outside delimited texts (so that a quoted
// title that happens to hold the connector stays a title), with text after it.
// std::string_view::npos when there is none or the connector is empty.
std::size_t findConnector(std::string_view text, std::string_view connector,
                          std::string_view delimiter);

// Cuts a title of 256 characters or more to its first 254 - length(mark) characters
// behind the mark and one space, without a trailing space: at most 255 characters.
// Returns whether it was cut.
bool truncateTitle(std::string& title, std::string_view mark);

} // namespace tavlo
