/*
 * Builds the tab-separated text of a table-mode view. It writes an upper header row with each
 * column group's title, then a lower header row naming each sub-column, then one row per grid line
 * with each cell's shown text. An empty table gives an empty string.
 */
#include "views/ViewText.h"

#include "model/Keywords.h"
#include "views/TableModel.h"
#include "views/ViewModel.h"

namespace tavlo {

namespace {

// Every cell, the last of a row included, is followed by a tab, so a row of cells a, b, c reads
// "a\tb\tc\t" before the CR LF.
constexpr std::string_view kCellEnd = "\t";
constexpr std::string_view kLineEnd = "\r\n";

void addCell(std::string& text, std::string_view cell) {
    text += cell;
    text += kCellEnd;
}

} // namespace

std::string tableViewText(const TableModel& table, const PartWording& wording) {
    std::string text;
    if (table.empty()) {
        return text;
    }
    // Group titles are written for every group, with no width check.
    for (const ColumnGroup& group : table.columnGroups()) {
        addCell(text, group.title);
    }
    text += kLineEnd;
    for (int column = 1; column <= table.columnCount(); ++column) {
        // A sub-column narrowed to nothing is left out here as in the lines below,
        // so that the header stays over its cells.
        if (table.width(column) <= 0) {
            continue;
        }
        switch (subColumnOf(column)) {
        case SubColumn::Datum:
            addCell(text, table.attributeColumn(column)->text);
            break;
        case SubColumn::From:
            addCell(text, wording.words[SpecialWord::From]);
            break;
        case SubColumn::To:
            addCell(text, wording.words[SpecialWord::To]);
            break;
        }
    }
    text += kLineEnd;
    for (int line = 1; line <= table.lineCount(); ++line) {
        for (int column = 1; column <= table.columnCount(); ++column) {
            if (table.width(column) > 0) {
                addCell(text, table.cell(line, column, wording).text);
            }
        }
        text += kLineEnd;
    }
    return text;
}

} // namespace tavlo
