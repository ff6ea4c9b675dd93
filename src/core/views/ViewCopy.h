#pragma once

#include <optional>
#include <string>

namespace tavlo {

class UserPort;
class ViewModel;
struct PartWording;

// A font as the copied document names it: its face, its size in whole points and
// whether it is bold.
struct CopyFont {
    std::string faceName;
    int points = 8;
    bool bold = false;
};

// What Copy view writes the document with: the bar font (header rows), the body
// font (body rows) and the screen's horizontal dots per inch, which turns the
// view's pixel widths into the twips of the table.
struct CopyFormat {
    CopyFont bar;
    CopyFont body;
    int dotsPerInch = 96;
};

// A font height in pixels (negative or positive, as a logical font gives it) in
// whole points at `dotsPerInch`, rounded; at least 1.
int pointsOfHeight(int pixelHeight, int dotsPerInch);

// Copy view: the view in spoken or table mode as one table, twice: a Rich Text
// Format document (a font table of the bar and body fonts, two greys for shaded
// header and body cells, a header row or two over one row per spoken line or grid
// line, with the borders, shading and alignment the view shows) and the same
// cells as plain text (each cell followed by a tab, each row by CR LF). Texts
// outside ASCII are written with the RTF escape of their code point.
struct CopiedView {
    std::string rtf;
    std::string text;
};

// Writes the view in its current mode with a cancellable progress window over the
// body rows ("Copying..."). When the user cancels, "Copy process canceled." is
// shown and nothing is returned. Card mode copies nothing (no value).
std::optional<CopiedView> copyView(const ViewModel& view, const PartWording& wording,
                                   const CopyFormat& format, UserPort& port);

// The same without a progress window, for a view whose copy cannot be cancelled
// (the command line).
CopiedView copyViewAtOnce(const ViewModel& view, const PartWording& wording,
                          const CopyFormat& format);

} // namespace tavlo
