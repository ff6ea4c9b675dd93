/*
 * Gives the fixed-pitch width: code points counted, times one character width, whatever the font.
 */
#include "views/TextMeasurer.h"

#include "model/Utf8.h"

namespace tavlo {

int FixedPitchMeasurer::width(std::string_view text, FontRole) const {
    return static_cast<int>(utf8::length(text)) * charWidth_;
}

} // namespace tavlo
