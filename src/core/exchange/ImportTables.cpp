/*
 * Splits the text of an exchange file into cells and lines, and feeds each finished line to a
 * small state machine that groups lines into named tables with a header and data rows.
 * readImportTables scans the text byte by byte, ending cells at the separator's bytes and lines at
 * line feeds, and passes each line to TableBuilder::take. The builder writes straight into the
 * ImportTables it was given and tracks whether the current table has a name, a header and rows.
 * The first structural error stores a refusal, clears every table and stops the scan.
 */
#include "exchange/ImportTables.h"

#include "model/TextFold.h"
#include "resources/Messages.h"

#include <string>
#include <utility>

namespace tavlo {

namespace {

// Builds the tables from the lines handed to it one by one.
class TableBuilder {
public:
    TableBuilder(std::string_view fileName, const SpecialWords& words, ImportTables& out)
        : fileName_(fileName), words_(words), out_(out) {}

    // Takes one line; false after a structural error (left in the result).
    bool take(std::vector<std::string>& cells, std::size_t lineNumber) {
        // endCell always pushes a cell, so a line is never without cells; a blank line arrives as
        // one empty cell and closes the current table.
        bool empty = true;
        for (const std::string& cell : cells) {
            empty = empty && cell.empty();
        }
        if (empty) {
            return close(lineNumber);
        }
        switch (state_) {
        case State::None:
            // In State::None the line is a table name, so it must be a single cell; any separator
            // on it is refused.
            if (cells.size() > 1) {
                return fail(Refusal(MessageId::ImportSeparatorAfterTableName,
                                    {fileName_, std::to_string(lineNumber), shown(cells.front())}));
            }
            out_.tables.push_back({std::move(cells.front()), {}});
            state_ = State::Named;
            return true;
        case State::Named:
            // The first line after the name is the header, and its cell count fixes the table's
            // columns.
            table().rows.push_back(std::move(cells));
            state_ = State::Headed;
            return true;
        case State::Headed:
        case State::Rows:
            // Each data row must match the header's count; for example, a 3-cell header followed
            // by a 4-cell row is refused with both counts named.
            if (cells.size() != table().columns()) {
                return fail(
                    Refusal(MessageId::ImportRowCellCount,
                            {fileName_, std::to_string(lineNumber), std::to_string(cells.size()),
                             shown(table().name), std::to_string(table().columns())}));
            }
            table().rows.push_back(std::move(cells));
            state_ = State::Rows;
            return true;
        }
        return true;
    }

private:
    enum class State { None, Named, Headed, Rows };

    ImportTable& table() { return out_.tables.back(); }

    // A table name as the messages show it: as its entity will be titled, without
    // the text delimiters the exporter puts around it.
    std::string shown(std::string_view name) const { return removeDelimiters(name, words_); }

    bool close(std::size_t lineNumber) {
        // The state goes back to None whatever happens, so the next non-empty line starts a new
        // table; empty lines in None or Rows pass, so several blank lines in a row are accepted.
        const State state = std::exchange(state_, State::None);
        if (state == State::Named) {
            return fail(Refusal(MessageId::ImportTableWithoutColumns,
                                {fileName_, std::to_string(lineNumber), shown(table().name)}));
        }
        if (state == State::Headed) {
            return fail(Refusal(MessageId::ImportTableWithoutData,
                                {fileName_, std::to_string(lineNumber), shown(table().name)}));
        }
        return true;
    }

    // Clearing the tables keeps the rule that the result holds either tables or an error, never
    // both.
    bool fail(Refusal refusal) {
        out_.error = std::move(refusal);
        out_.tables.clear();
        return false;
    }

    std::string_view fileName_;
    const SpecialWords& words_;
    ImportTables& out_;
    State state_ = State::None;
};

} // namespace

ImportTables readImportTables(std::string_view text, std::string_view separator,
                              const SpecialWords& words, std::string_view fileName) {
    ImportTables out;
    TableBuilder builder(fileName, words, out);
    // Only the separator's first character is used; when it is empty, no cell is ever split.
    const std::string_view sep = firstCharacter(separator);
    std::vector<std::string> cells;
    std::string cell;
    std::size_t lineNumber = 1;
    bool lineStarted = false;
    const auto endCell = [&] {
        cells.push_back(cleanPhrase(cell, words));
        cell.clear();
    };
    const auto endLine = [&] {
        endCell();
        // Numbers count every line from 1, empty ones included, so messages name the line a text
        // editor shows.
        const bool ok = builder.take(cells, lineNumber++);
        cells.clear();
        lineStarted = false;
        return ok;
    };

    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        // Carriage returns are dropped wherever they stand, not only before a line feed.
        if (c == '\r') {
            ++pos;
            continue;
        }
        if (c == '\n') {
            ++pos;
            if (!endLine()) {
                return out;
            }
            continue;
        }
        lineStarted = true;
        // The text is valid UTF-8, so matching the separator's bytes finds whole
        // characters only.
        if (!sep.empty() && text.compare(pos, sep.size(), sep) == 0) {
            pos += sep.size();
            endCell();
            continue;
        }
        cell += c;
        ++pos;
    }
    // A last line without its line feed still counts; then two empty lines close
    // the last table.
    if (lineStarted && !endLine()) {
        return out;
    }
    for (int i = 0; i < 2; ++i) {
        if (!endLine()) {
            return out;
        }
    }
    return out;
}

} // namespace tavlo
