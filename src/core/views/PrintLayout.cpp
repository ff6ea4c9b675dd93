/*
 * Lays out a view for printing: the printer page becomes screen pixels at the expansion factor,
 * the header lines are taken off its height, and the content is split into pages across for width
 * and pages down for spoken lines, grid lines or cards. Pages are numbered row by row, across
 * first, and each page row's range of lines, grid lines or cards is read back from the stored
 * counts and starts. printTexts builds the header's base, present, print-time and title-line
 * texts.
 */
#include "views/PrintLayout.h"

#include "model/MomentFormat.h"
#include "views/ViewModel.h"

#include <algorithm>

namespace tavlo {

namespace {

// Header lines over the content: the base's line and the title lines, the header
// rows of the mode, and one line for the footer.
constexpr int kSpokenHeaderRows = 1;
constexpr int kTableHeaderRows = 2;

// Rounded-up division, e.g. ceilDiv(7, 3) = 3; a non-positive divisor gives 0.
int ceilDiv(int a, int b) {
    return b <= 0 ? 0 : (a + b - 1) / b;
}

// Printer dots to screen pixels at the expansion factor.
int toScreen(int dots, int printerDpi, int screenDpi, int expansion) {
    // Expansion 100 keeps one printer inch as one screen inch: 600 dots at 600 dpi on a 96 dpi
    // screen give 96 pixels, and expansion 200 gives 48.
    const double pixels = static_cast<double>(dots) * screenDpi * 100.0 /
                          (std::max(1, printerDpi) * static_cast<double>(expansion));
    return static_cast<int>(pixels);
}

// The grid lines that start each page: as many whole lines as the page's height
// holds, the gaps between tables included.
std::vector<int> splitGrid(const TableModel& table, int lineHeight, int pageHeight) {
    std::vector<int> starts;
    int top = 0;
    for (int line = 1; line <= table.lineCount(); ++line) {
        const int lineTop = table.lineTop(line, lineHeight);
        if (starts.empty() || lineTop + lineHeight - top > pageHeight) {
            starts.push_back(line);
            top = lineTop;
        }
    }
    return starts;
}

} // namespace

PrintLayout PrintLayout::of(const ViewModel& view, const PrintPage& page,
                            const PrintMetrics& metrics) {
    PrintLayout layout;
    const int expansion = std::max(1, metrics.expansion);
    // The inverse of toScreen, screen pixels to printer dots: a 600 dpi printer, a 96 dpi screen
    // and expansion 100 give 6.25.
    layout.scaleX_ =
        page.dotsPerInchX * expansion / 100.0 / std::max(1, metrics.screenDotsPerInchX);
    layout.scaleY_ =
        page.dotsPerInchY * expansion / 100.0 / std::max(1, metrics.screenDotsPerInchY);
    layout.pageWidth_ =
        std::max(1, toScreen(page.width, page.dotsPerInchX, metrics.screenDotsPerInchX, expansion));
    layout.printableHeight_ = std::max(
        1, toScreen(page.height, page.dotsPerInchY, metrics.screenDotsPerInchY, expansion));

    int contentWidth = layout.pageWidth_;
    switch (view.mode()) {
    case ViewMode::Spoken:
        layout.headerLines_ = metrics.titleLines + 2 + kSpokenHeaderRows;
        contentWidth = SpokenGeometry::of(view.columns(), view.lines(), 1).totalWidth;
        break;
    case ViewMode::Table:
        layout.headerLines_ = metrics.titleLines + 2 + kTableHeaderRows;
        contentWidth = view.table().totalWidth();
        break;
    case ViewMode::Card:
        // Cards print no header lines when the card asks for no header or footer.
        layout.hasHeader_ = !view.card().noHeaderOrFooter();
        layout.headerLines_ = layout.hasHeader_ ? metrics.titleLines + 2 : 0;
        break;
    }
    // The content gets what the printable height leaves after the header's bar lines, never less
    // than 1.
    layout.pageHeight_ =
        std::max(1, layout.printableHeight_ - layout.headerLines_ * metrics.barLineHeight);
    // Content wider than a page spreads over pages across: width 2000 on 800-wide pages gives 3.
    layout.pagesAcross_ = std::max(1, ceilDiv(contentWidth, layout.pageWidth_));

    switch (view.mode()) {
    case ViewMode::Spoken: {
        const int lineHeight = std::max(1, metrics.bodyLineHeight);
        layout.itemCount_ = view.lines().lineCount();
        // Only whole lines fit: page height 500 with line height 16 gives 31 lines a page.
        layout.itemsPerPage_ = std::max(1, layout.pageHeight_ / lineHeight);
        layout.pagesDown_ = ceilDiv(layout.itemCount_, layout.itemsPerPage_);
        break;
    }
    case ViewMode::Table:
        layout.itemCount_ = view.table().lineCount();
        layout.gridStarts_ =
            splitGrid(view.table(), std::max(1, metrics.bodyLineHeight), layout.pageHeight_);
        layout.pagesDown_ = static_cast<int>(layout.gridStarts_.size());
        break;
    case ViewMode::Card:
        layout.labelsPerRow_ = std::max(1, metrics.labelsPerRow);
        // Each table of the table model is one card; a page holds labelsPerRow_ by labelsPerColumn
        // cards, each an equal share of the page's width and height.
        layout.itemCount_ = static_cast<int>(view.table().tables().size());
        layout.itemsPerPage_ = layout.labelsPerRow_ * std::max(1, metrics.labelsPerColumn);
        layout.pagesDown_ = ceilDiv(layout.itemCount_, layout.itemsPerPage_);
        layout.labelWidth_ = layout.pageWidth_ / layout.labelsPerRow_;
        layout.labelHeight_ = layout.pageHeight_ / std::max(1, metrics.labelsPerColumn);
        break;
    }
    // An empty view still prints its header on one page.
    layout.pagesDown_ = std::max(1, layout.pagesDown_);
    return layout;
}

PagePlace PrintLayout::place(int page) const {
    // Across first: with 3 pages across, page 5 is index 4, across 2, down 2.
    const int index = std::max(0, page - 1);
    return {index % pagesAcross_ + 1, index / pagesAcross_ + 1};
}

int PrintLayout::firstLine(int down) const {
    // Page row `down` holds items (down-1)*itemsPerPage_+1 to down*itemsPerPage_, the last clipped
    // to itemCount_: at 31 a page, row 2 is 32 to 62.
    return (down - 1) * itemsPerPage_ + 1;
}

int PrintLayout::lastLine(int down) const {
    return std::min(itemCount_, down * itemsPerPage_);
}

int PrintLayout::firstGridLine(int down) const {
    // Outside the grid's page rows, the first grid line is 1 and the last 0, an empty range.
    if (down < 1 || down > static_cast<int>(gridStarts_.size())) {
        return 1;
    }
    return gridStarts_[static_cast<std::size_t>(down - 1)];
}

int PrintLayout::lastGridLine(int down) const {
    if (down < 1 || down > static_cast<int>(gridStarts_.size())) {
        return 0;
    }
    // A row's grid lines end just before the next row's start; the last row runs to the final
    // line.
    return down < static_cast<int>(gridStarts_.size())
               ? gridStarts_[static_cast<std::size_t>(down)] - 1
               : itemCount_;
}

int PrintLayout::firstCard(int down) const {
    return firstLine(down);
}

int PrintLayout::lastCard(int down) const {
    return lastLine(down);
}

int PrintLayout::labelX(int index) const {
    // Cards fill a page row by row: with 3 a row, index 4 is column 1, row 1, both counted from 0.
    return (index % labelsPerRow_) * labelWidth_;
}

int PrintLayout::labelY(int index) const {
    return (index / labelsPerRow_) * labelHeight_;
}

std::string PrintLayout::pageNumberText(int page) const {
    std::string text;
    // The (across,down) prefix appears only when the print spreads both ways, e.g. "(2,1) " for
    // page 2 with two pages across.
    if (pagesAcross_ > 1 && pagesDown_ > 1) {
        const PagePlace at = place(page);
        text = "(" + std::to_string(at.across) + "," + std::to_string(at.down) + ") ";
    }
    return text + std::to_string(page) + "/" + std::to_string(pageCount());
}

PrintTexts printTexts(const std::string& baseTitle, std::int32_t lastChange,
                      const std::string& present, const std::string& caption, std::int64_t now,
                      const MomentFormat& format) {
    PrintTexts texts;
    // The base line is the title and the last change's moment, to the second, in brackets.
    texts.base = baseTitle + " (" + formatMoment(lastChange, kPrecisionSecond, format) + ")";
    texts.present = present;
    texts.printTime = formatMoment(now, kPrecisionSecond, format);
    std::string line;
    // Title lines break at CR, LF or a CR LF pair, which counts once; a trailing break adds no
    // empty line, while an empty caption gives one empty title line.
    for (std::size_t i = 0; i <= caption.size(); ++i) {
        if (i == caption.size() || caption[i] == '\r' || caption[i] == '\n') {
            if (i < caption.size() || !line.empty() || texts.titleLines.empty()) {
                texts.titleLines.push_back(line);
            }
            line.clear();
            if (i + 1 < caption.size() && caption[i] == '\r' && caption[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += caption[i];
        }
    }
    return texts;
}

} // namespace tavlo
