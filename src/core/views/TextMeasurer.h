#pragma once

#include "settings/FontDescription.h"

#include <string_view>

namespace tavlo {

// How wide a text is drawn in one of the program's two fonts, in pixels. The
// desktop program measures with its real fonts; tests and the command line use
// FixedPitchMeasurer, so that every width rule of the views is core logic.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual int width(std::string_view text, FontRole role) const = 0;
    // The height of one line of text in the font.
    virtual int lineHeight(FontRole role) const = 0;
};

// Every character (code point) the same width.
class FixedPitchMeasurer : public TextMeasurer {
public:
    explicit FixedPitchMeasurer(int charWidth = 8, int lineHeight = 16)
        : charWidth_(charWidth), lineHeight_(lineHeight) {}
    int width(std::string_view text, FontRole role) const override;
    int lineHeight(FontRole) const override { return lineHeight_; }

private:
    int charWidth_;
    int lineHeight_;
};

} // namespace tavlo
