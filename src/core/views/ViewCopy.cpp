/*
 * Copies a spoken or table view as an RTF document and a plain text together. write starts the RTF
 * head with its font and colour tables, then the mode's writer works out places (cells with widths
 * and right edges). It writes the header rows in a font group for the bar font and each line in a
 * group for the body font, calling step before every line so a progress window can cancel.
 * RowWriter gathers one row's cell definitions and texts and flushes them at endRow, which also
 * ends the text row with CRLF. Card mode and a cancel give no copy. copyView adds progress and a
 * message, copyViewAtOnce and tableViewText run without them.
 */
#include "views/ViewCopy.h"

#include "model/Keywords.h"
#include "model/UserPort.h"
#include "model/Utf8.h"
#include "resources/UiTexts.h"
#include "views/RepeatedParts.h"
#include "views/ViewModel.h"
#include "views/ViewText.h"

#include <cmath>
#include <functional>
#include <memory>

namespace tavlo {

namespace {

// Borders of a cell definition: single rules 10 twips wide, the thick rule where a
// column group of table mode begins, the double rule where a table begins.
constexpr std::string_view kLeft = "\\clbrdrl\\brdrs\\brdrw10";
constexpr std::string_view kThickLeft = "\\clbrdrl\\brdrs\\brdrw40";
constexpr std::string_view kRight = "\\clbrdrr\\brdrs\\brdrw10";
constexpr std::string_view kTop = "\\clbrdrt\\brdrs\\brdrw10";
// Both this rule and the double top rule are 10 twips wide; only the thick left rule is 40.
constexpr std::string_view kDoubleTop = "\\clbrdrt\\brdrdb\\brdrw10";
constexpr std::string_view kBottom = "\\clbrdrb\\brdrs\\brdrw10";
// The shades: colour 1 of the colour table for header cells, colour 2 for shaded
// body cells (and places of a spoken line without a cell).
constexpr std::string_view kHeaderShade = "\\clcbpat1";
constexpr std::string_view kBodyShade = "\\clcbpat2 ";
// The trailing space ends the control word, so a cell text beginning with a letter is not read as
// part of it.
constexpr std::string_view kAlignRight = "\\qr ";
constexpr std::string_view kAlignLeft = "\\ql ";
// The room between cells, in screen pixels.
constexpr int kCellGap = 5;
// Characters reserved per cell of the view, so that a long copy grows its texts
// in a few steps.
constexpr std::size_t kSpokenRtfPerCell = 200;
// These are estimates for reserve only; the texts still grow past them.
constexpr std::size_t kSpokenTextPerCell = 12;
constexpr std::size_t kTableRtfPerCell = 180;
constexpr std::size_t kTableTextPerCell = 8;

// Appends a text to an RTF document: the three characters RTF reserves are
// escaped, everything outside ASCII is written as the signed 16-bit number of its
// UTF-16 code units, each followed by "?" for readers that know no Unicode.
void appendRtfText(std::string& rtf, std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Reads one code point and advances pos past its UTF-8 bytes.
        const char32_t cp = utf8::next(text, pos);
        if (cp == '\\' || cp == '{' || cp == '}') {
            rtf += '\\';
            rtf += static_cast<char>(cp);
        } else if (cp == '\t') {
            rtf += "\\tab ";
        } else if (cp == '\n') {
            rtf += "\\line ";
        } else if (cp < 0x20) {
            rtf += ' ';
        } else if (cp < 0x80) {
            rtf += static_cast<char>(cp);
        } else {
            const auto unit = [&rtf](std::uint32_t value) {
                rtf += "\\u";
                rtf += std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(value)));
                rtf += '?';
            };
            if (cp > 0xFFFF) {
                const std::uint32_t v = static_cast<std::uint32_t>(cp) - 0x10000;
                unit(0xD800 + (v >> 10));
                unit(0xDC00 + (v & 0x3FF));
            } else {
                unit(static_cast<std::uint32_t>(cp));
            }
        }
    }
}

// Writes the rows of the copy: each row's cell definitions, then its cells' texts,
// into the RTF document and, cell by cell, into the plain text.
class RowWriter {
public:
    // dotsPerInch is at least 1, so twips never divides by zero. The gap is turned into twips
    // once.
    RowWriter(CopiedView& out, int dotsPerInch)
        : out_(out), dotsPerInch_(std::max(1, dotsPerInch)), gap_(twips(kCellGap)) {}

    int twips(int pixels) const {
        // Example: 5 pixels at 96 dpi give 5 × 1440 / 96 = 75 twips.
        return static_cast<int>(std::lround(pixels * 1440.0 / dotsPerInch_));
    }

    // One cell's definition: its borders and shade, then its right edge (screen
    // pixels from the view's left edge).
    void define(std::string_view borders, int right) {
        definitions_ += borders;
        definitions_ += "\\cellx";
        // Example: a right edge of 100 pixels at 96 dpi gives 1500 − 75 = 1425 twips.
        definitions_ += std::to_string(twips(right) - gap_);
    }
    // paragraph is an alignment control word or empty. The plain text gets the raw text followed
    // by a tab, so each text row ends in a tab before its CRLF.
    void cell(std::string_view paragraph, std::string_view text) {
        cells_ += paragraph;
        appendRtfText(cells_, text);
        cells_ += "\\cell ";
        out_.text += text;
        out_.text += '\t';
    }
    void endRow(bool header) {
        std::string& rtf = out_.rtf;
        // The gap is written with the same twips value that define subtracts from each right edge.
        rtf += "\\trowd\\trgaph";
        rtf += std::to_string(gap_);
        rtf += "\\trleft-";
        rtf += std::to_string(gap_);
        rtf += definitions_;
        // Header rows are centred as a whole; body cells carry their own alignment.
        rtf += header ? "\\pard\\intbl{\\qc " : "\\pard\\intbl{";
        rtf += cells_;
        rtf += "}\\row";
        out_.text += "\r\n";
        // Each row's define and cell calls must be followed by one endRow, which starts the next
        // row empty.
        definitions_.clear();
        cells_.clear();
    }

private:
    CopiedView& out_;
    int dotsPerInch_;
    int gap_;
    std::string definitions_;
    std::string cells_;
};

// Opens a group the caller must close. \fs counts half points, so 10 points give \fs20. Without
// bold, the space ends the control word.
void beginFontGroup(std::string& rtf, int font, const CopyFont& face) {
    rtf += "{\\f";
    rtf += std::to_string(font);
    rtf += "\\fs";
    rtf += std::to_string(2 * face.points);
    rtf += face.bold ? "\\b" : " ";
}

// Leaves the document group open for the mode writer's final "}}". Font 0 is the bar face, font 1
// the body face. Colour 0 is left empty, so 1 and 2 are the two greys the shades name.
void writeHead(std::string& rtf, const CopyFormat& format) {
    rtf += "{\\rtf1\\ansi {\\fonttbl{\\f0 ";
    appendRtfText(rtf, format.bar.faceName);
    rtf += ";}{\\f1 ";
    appendRtfText(rtf, format.body.faceName);
    rtf += ";}}{\\colortbl;\\red192\\green192\\blue192;\\red224\\green224\\blue224;}";
}

// Advances the progress window by one row; false when the user cancelled.
using RowStep = std::function<bool()>;

// ---- spoken mode

// One place of the copied spoken table: a part of a spoken column with a width.
struct SpokenPlace {
    int cell = 0; // 1-based, as the lines count their cells
    PartCode code{};
    int right = 0;
};

// Parts whose width is zero get no place. Each right edge is the part's x plus its width.
std::vector<SpokenPlace> spokenPlaces(const ViewModel& view) {
    const SpokenColumns& columns = view.columns();
    const SpokenGeometry geometry = SpokenGeometry::of(columns, view.lines(), 1);
    std::vector<SpokenPlace> places;
    for (int c = 0; c < columns.columnCount(); ++c) {
        for (PartCode code : partLayout(geometry.columnOrder[static_cast<std::size_t>(c)])) {
            const int width = columns.width(c, code);
            if (width > 0) {
                places.push_back({c + 1, code, geometry.partX(columns, c, code) + width});
            }
        }
    }
    return places;
}

void writeSpokenHeader(RowWriter& rows, const ViewModel& view,
                       const std::vector<SpokenPlace>& places) {
    std::string borders;
    borders.append(kLeft).append(kRight).append(kTop).append(kBottom).append(kHeaderShade);
    for (const SpokenPlace& place : places) {
        rows.define(borders, place.right);
    }
    for (const SpokenPlace& place : places) {
        // The header texts are the sort order's marks, with the column given 0-based.
        rows.cell({}, view.sortOrder().mark(place.cell - 1, place.code));
    }
    rows.endRow(true);
}

void writeSpokenLine(RowWriter& rows, const ViewModel& view, const PartWording& wording,
                     const std::vector<SpokenPlace>& places, int number) {
    const SpokenLines& lines = view.lines();
    const SpokenLine& line = *lines.line(number);
    const SpokenLine* next = lines.line(number + 1);
    std::vector<bool> repeats;
    for (const SpokenPlace& place : places) {
        const InfoitemCell* cell = line.cell(place.cell);
        // A cell repeating the line above gets no top rule and an empty text, so a value shows
        // once per block.
        repeats.push_back(cell != nullptr &&
                          repeatsLineAbove(lines, number, place.cell, place.code));
        std::string borders;
        // A place the line has no cell for is shaded like a shaded cell.
        if (cell == nullptr || cell->shaded) {
            borders += kBodyShade;
        }
        borders.append(kLeft).append(kRight);
        if (!repeats.back()) {
            borders += kTop;
        }
        // The bottom rule closes the block where no line below continues it.
        if (next == nullptr || next->cellCount() < place.cell) {
            borders += kBottom;
        }
        rows.define(borders, place.right);
    }
    for (std::size_t p = 0; p < places.size(); ++p) {
        const InfoitemCell* cell = line.cell(places[p].cell);
        if (cell == nullptr || repeats[p]) {
            rows.cell({}, {});
            continue;
        }
        const PartCode code = places[p].code;
        const bool side = code == kFirstSide || code == kSecondSide;
        // Numbered concepts read right-aligned, as on the screen.
        rows.cell(side && showsLink(*cell, code) ? kAlignRight : kAlignLeft,
                  partText(*cell, code, wording.words, wording.format, wording.present));
    }
    rows.endRow(false);
}

bool writeSpoken(CopiedView& out, const ViewModel& view, const PartWording& wording,
                 const CopyFormat& format, const RowStep& step) {
    const std::vector<SpokenPlace> places = spokenPlaces(view);
    // Sizes the reserve by one cell per place and line.
    const std::size_t cells = places.size() * static_cast<std::size_t>(view.lines().lineCount());
    out.rtf.reserve(cells * kSpokenRtfPerCell);
    out.text.reserve(cells * kSpokenTextPerCell);
    RowWriter rows(out, format.dotsPerInch);
    // The header row gets the bar font; its group closes before the body's begins.
    beginFontGroup(out.rtf, 0, format.bar);
    writeSpokenHeader(rows, view, places);
    out.rtf += '}';
    beginFontGroup(out.rtf, 1, format.body);
    for (int line = 1; line <= view.lines().lineCount(); ++line) {
        // A cancel stops at once; write then drops the partly written copy.
        if (!step()) {
            return false;
        }
        writeSpokenLine(rows, view, wording, places, line);
    }
    // Closes the body font group and the document opened in writeHead.
    out.rtf += "}}";
    return true;
}

// ---- table mode

// A grid column the copy has a cell for (one with a width), with where it stands
// among its neighbours.
struct TablePlace {
    int column = 0;
    int right = 0;
    bool groupBegins = false;
    bool attributeBegins = false;
};

// Right edges are running sums of the positive widths; columns of zero width are skipped. Example:
// widths 40, 0 and 60 give places for columns 1 and 3 with right edges 40 and 100. A change of
// group or attribute pointer against the previous kept column marks a beginning.
std::vector<TablePlace> tablePlaces(const TableModel& table) {
    std::vector<TablePlace> places;
    const ColumnGroup* group = nullptr;
    const AttributeColumn* attribute = nullptr;
    int right = 0;
    for (int column = 1; column <= table.columnCount(); ++column) {
        const int width = table.width(column);
        if (width <= 0) {
            continue;
        }
        right += width;
        const ColumnGroup* ownGroup = table.groupOfColumn(column);
        const AttributeColumn* ownAttribute = table.attributeColumn(column);
        places.push_back({column, right, ownGroup != group, ownAttribute != attribute});
        group = ownGroup;
        attribute = ownAttribute;
    }
    return places;
}

// The left rule of a column: thick where a group begins, thin where an attribute
// begins, none inside an attribute; the table's own left edge is thin, as the
// header's.
std::string_view leftBorder(const TablePlace& place, bool first, bool everyCell) {
    if (first) {
        return kLeft;
    }
    if (place.groupBegins) {
        return kThickLeft;
    }
    // Header rows pass everyCell, giving a thin rule between all cells; body rows draw one only
    // where an attribute begins.
    return place.attributeBegins || everyCell ? kLeft : std::string_view{};
}

void writeTableHeader(RowWriter& rows, const TableModel& table, const PartWording& wording,
                      const std::vector<TablePlace>& places) {
    // The first header row has one cell per column group. Its right edges are sums of the group
    // widths, with a thick left rule after the first and a right rule on the last.
    const std::vector<HeaderItem> groups = table.upperHeader();
    int right = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        right += groups[g].width;
        std::string borders(g == 0 ? kLeft : kThickLeft);
        if (g + 1 == groups.size()) {
            borders += kRight;
        }
        borders.append(kTop).append(kHeaderShade);
        rows.define(borders, right);
    }
    for (const HeaderItem& group : groups) {
        rows.cell({}, group.text);
    }
    rows.endRow(true);

    // The second header row names each place: the attribute text for a Datum column, the From or
    // To word otherwise.
    for (std::size_t p = 0; p < places.size(); ++p) {
        std::string borders(leftBorder(places[p], p == 0, true));
        if (p + 1 == places.size()) {
            borders += kRight;
        }
        borders.append(kTop).append(kHeaderShade);
        rows.define(borders, places[p].right);
    }
    for (const TablePlace& place : places) {
        switch (subColumnOf(place.column)) {
        case SubColumn::Datum:
            rows.cell({}, table.attributeColumn(place.column)->text);
            break;
        case SubColumn::From:
            rows.cell({}, wording.words[SpecialWord::From]);
            break;
        case SubColumn::To:
            rows.cell({}, wording.words[SpecialWord::To]);
            break;
        }
    }
    rows.endRow(true);
}

void writeTableLine(RowWriter& rows, const TableModel& table, const PartWording& wording,
                    const std::vector<TablePlace>& places, int line) {
    std::vector<GridCell> cells;
    cells.reserve(places.size());
    // The line's top rule is double where a table begins, single between rows, and absent
    // otherwise.
    const LineBorder top = table.topBorder(line);
    for (std::size_t p = 0; p < places.size(); ++p) {
        cells.push_back(table.cell(line, places[p].column, wording));
        std::string borders;
        if (cells.back().shaded) {
            borders += kBodyShade;
        }
        borders += leftBorder(places[p], p == 0, false);
        if (p + 1 == places.size()) {
            borders += kRight;
        }
        if (top == LineBorder::Table) {
            borders += kDoubleTop;
        } else if (top == LineBorder::Row) {
            borders += kTop;
        }
        // Only the last line closes the grid with a bottom rule.
        if (line == table.lineCount()) {
            borders += kBottom;
        }
        rows.define(borders, places[p].right);
    }
    for (const GridCell& cell : cells) {
        rows.cell(cell.alignRight ? kAlignRight : kAlignLeft, cell.text);
    }
    rows.endRow(false);
}

bool writeTable(CopiedView& out, const TableModel& table, const PartWording& wording,
                const CopyFormat& format, const RowStep& step) {
    const std::vector<TablePlace> places = tablePlaces(table);
    // The two header rows count as lines too.
    const std::size_t cells = places.size() * static_cast<std::size_t>(table.lineCount() + 2);
    out.rtf.reserve(cells * kTableRtfPerCell);
    out.text.reserve(cells * kTableTextPerCell);
    RowWriter rows(out, format.dotsPerInch);
    beginFontGroup(out.rtf, 0, format.bar);
    writeTableHeader(rows, table, wording, places);
    out.rtf += '}';
    beginFontGroup(out.rtf, 1, format.body);
    for (int line = 1; line <= table.lineCount(); ++line) {
        if (!step()) {
            return false;
        }
        writeTableLine(rows, table, wording, places, line);
    }
    out.rtf += "}}";
    return true;
}

std::optional<CopiedView> write(const ViewModel& view, const PartWording& wording,
                                const CopyFormat& format, const RowStep& step) {
    CopiedView out;
    writeHead(out.rtf, format);
    bool done = false;
    // Card mode returns before any row is written.
    switch (view.mode()) {
    case ViewMode::Spoken:
        done = writeSpoken(out, view, wording, format, step);
        break;
    case ViewMode::Table:
        done = writeTable(out, view.table(), wording, format, step);
        break;
    case ViewMode::Card:
        return std::nullopt;
    }
    if (!done) {
        return std::nullopt;
    }
    return out;
}

} // namespace

int pointsOfHeight(int pixelHeight, int dotsPerInch) {
    // The height's sign is ignored. Example: 16 pixels at 96 dpi give 12 points, and 1 pixel at
    // 300 dpi rounds to 0, which is raised to 1.
    const double points = std::abs(pixelHeight) * 72.0 / std::max(1, dotsPerInch);
    return std::max(1, static_cast<int>(std::lround(points)));
}

std::optional<CopiedView> copyView(const ViewModel& view, const PartWording& wording,
                                   const CopyFormat& format, UserPort& port) {
    // The progress range is the number of lines the mode's writer steps through.
    const int rows =
        view.mode() == ViewMode::Table ? view.table().lineCount() : view.lines().lineCount();
    std::unique_ptr<ProgressWindow> progress = port.openProgress(ui_text::kCopying, rows, true);
    std::optional<CopiedView> copied =
        write(view, wording, format, [&progress] { return !progress->step(1); });
    // The progress window is closed before any message shows.
    progress.reset();
    // Card mode gives no copy without a cancel, so it gets no message.
    if (!copied && view.mode() != ViewMode::Card) {
        port.showMessage(ui_text::kCopyCanceled, Icon::Exclamation);
    }
    return copied;
}

CopiedView copyViewAtOnce(const ViewModel& view, const PartWording& wording,
                          const CopyFormat& format) {
    // It never cancels; card mode gives an empty CopiedView.
    return write(view, wording, format, [] { return true; }).value_or(CopiedView{});
}

std::string tableViewText(const TableModel& table, const PartWording& wording) {
    CopiedView out;
    // An empty table gives an empty text. The default format is used and only the plain text is
    // kept.
    if (!table.empty()) {
        writeTable(out, table, wording, CopyFormat{}, [] { return true; });
    }
    return out.text;
}

} // namespace tavlo
