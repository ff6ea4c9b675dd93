#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

class ViewModel;
struct MomentFormat;

// The page a view is printed on: the printable area inside the margins, in printer
// dots, and the printer's dots per inch.
struct PrintPage {
    int width = 0;
    int height = 0;
    int dotsPerInchX = 600;
    int dotsPerInchY = 600;
};

// What the printed view is measured with: the screen's dots per inch (one screen
// pixel prints as 1/dpi inch times the expansion factor), the line heights of the
// two fonts in screen pixels, the number of title lines and the labels of card
// mode.
struct PrintMetrics {
    int screenDotsPerInchX = 96;
    int screenDotsPerInchY = 96;
    int barLineHeight = 16;
    int bodyLineHeight = 16;
    int titleLines = 0;
    int expansion = 100; // percent
    int labelsPerRow = 2;
    int labelsPerColumn = 3;
};

// Where page n of a printed view lies: its place across and down (from 1).
struct PagePlace {
    int across = 1;
    int down = 1;
};

// How a view in its current mode falls on pages. Everything is in screen pixels:
// the printer draws one screen pixel at the expansion factor. Each page keeps
// room for its header lines (the first with the base and the present moment, the
// title lines, the header rows of the mode) and the footer line; the content below
// is cut into pages across (as wide as the page) and pages down: whole spoken
// lines, whole grid lines of table mode, or a grid of labels (one card each) in
// card mode. Page n is the down-th page of the ((n - 1) mod across + 1)-th column
// of pages, counting across first.
class PrintLayout {
public:
    // Lays the view out; never fails (a page too small for one line still takes one).
    static PrintLayout of(const ViewModel& view, const PrintPage& page,
                          const PrintMetrics& metrics);

    // Screen pixels to printer dots: the printer's dots per inch times the
    // expansion factor over the screen's.
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }

    int pageWidth() const { return pageWidth_; }
    // The height left for the content under the header lines.
    int pageHeight() const { return pageHeight_; }
    // The printable height, header and footer included.
    int printableHeight() const { return printableHeight_; }
    // Lines of the bar font kept for the header and footer; 0 in card mode without
    // them.
    int headerLines() const { return headerLines_; }
    bool hasHeaderAndFooter() const { return hasHeader_; }
    int pagesAcross() const { return pagesAcross_; }
    int pagesDown() const { return pagesDown_; }
    int pageCount() const { return pagesAcross_ * pagesDown_; }
    PagePlace place(int page) const;

    // Spoken mode: the lines (1-based) of a vertical page, first and last.
    int firstLine(int down) const;
    int lastLine(int down) const;
    // Table mode: the grid lines (1-based) of a vertical page, first and last.
    int firstGridLine(int down) const;
    int lastGridLine(int down) const;
    // Card mode: the cards (tables, from 1) of a page, and where label i (from 0)
    // of a page lies: the top left corner of its cell and the cell's size.
    int firstCard(int down) const;
    int lastCard(int down) const;
    int labelCellWidth() const { return labelWidth_; }
    int labelCellHeight() const { return labelHeight_; }
    int labelX(int index) const;
    int labelY(int index) const;

    // What the footer says at the right: "n/N", or "(x,y) n/N" when the view takes
    // more than one page both across and down.
    std::string pageNumberText(int page) const;

private:
    double scaleX_ = 1;
    double scaleY_ = 1;
    int pageWidth_ = 0;
    int pageHeight_ = 0;
    int printableHeight_ = 0;
    int headerLines_ = 0;
    bool hasHeader_ = true;
    int pagesAcross_ = 1;
    int pagesDown_ = 1;
    int itemCount_ = 0;           // lines, grid lines or cards
    int itemsPerPage_ = 1;        // spoken lines or labels per page
    std::vector<int> gridStarts_; // table mode: the first grid line of each page
    int labelsPerRow_ = 1;
    int labelWidth_ = 0;
    int labelHeight_ = 0;
};

// The header and footer texts of printed pages, taken when printing begins.
struct PrintTexts {
    // The base's title and, in brackets, the moment of its last change.
    std::string base;
    // The present moment as the phrase bar shows it.
    std::string present;
    // The view's title, one entry per line.
    std::vector<std::string> titleLines;
    // The moment the printing began, to the second.
    std::string printTime;
};

// `caption` is split at line ends (CR, LF or both); moments are written with the
// format at the precision of seconds.
PrintTexts printTexts(const std::string& baseTitle, std::int32_t lastChange,
                      const std::string& present, const std::string& caption, std::int64_t now,
                      const MomentFormat& format);

} // namespace tavlo
