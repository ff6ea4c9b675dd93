/*
 * Turns the argument of the ":total" and ":sort" commands into changes to a TableModel.
 * splitCommandWords cuts the argument into blank-separated words and records where each word
 * starts, counted in characters, so a Refusal can put its carets under the exact word through
 * CommandWord::range. Each command checks every word before it touches the table, so a refusal
 * leaves the table as it was. gridColumnOf is the check both commands share: a word must be a
 * whole number within the grid.
 */
#include "cli/CliTableCommands.h"

#include "model/Utf8.h"
#include "views/TableModel.h"

#include <algorithm>
#include <charconv>

namespace tavlo {

namespace {

constexpr std::string_view kTotalNeedsColumn = "':total' needs the number of a grid column";
constexpr std::string_view kTotalTakesOneColumn = "':total' takes one column";
constexpr std::string_view kSortNeedsColumn = "':sort' needs one or more grid columns";
constexpr std::string_view kNotAColumn = "'%1' is not a grid column: the columns are 1 to %2";
constexpr std::string_view kNotADatumColumn =
    "column %1 holds no data but moments: totals are taken of the datum columns 1, 4, 7, ...";
constexpr std::string_view kColumnTwice = "column %1 is given twice";

// The grid column a word names, after an optional sign; nothing when the word is
// not a whole number from 1 to the last column.
std::optional<int> gridColumnOf(std::string_view digits, const TableModel& table) {
    int column = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), column);
    // A word such as "3x" stops from_chars short of its end and is refused. A leading "+" fails to
    // parse, so callers strip the sign first. "-3" parses but falls below 1.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        column < 1 || column > table.columnCount()) {
        return std::nullopt;
    }
    return column;
}

Refusal notAColumn(const CommandWord& word, const TableModel& table) {
    return Refusal(formatMessage(kNotAColumn, {word.text, std::to_string(table.columnCount())}),
                   word.range());
}

} // namespace

CharRange CommandWord::range() const {
    // The range is inclusive and counts characters, not bytes: "12" starting at 5 gives {5, 6}.
    return {first, first + static_cast<int>(utf8::length(text)) - 1};
}

std::vector<CommandWord> splitCommandWords(std::string_view argument, int argumentFirst) {
    std::vector<CommandWord> words;
    std::size_t at = 0;
    while (at < argument.size()) {
        const std::size_t start = argument.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        // The last word has no blank after it, so npos is clamped to the end of the argument.
        const std::size_t end = std::min(argument.find_first_of(" \t", start), argument.size());
        // The prefix is counted in UTF-8 characters. With argumentFirst 8 and argument "  3",
        // start is 2 and first is 10.
        const int first = argumentFirst + static_cast<int>(utf8::length(argument.substr(0, start)));
        words.push_back({std::string(argument.substr(start, end - start)), first});
        at = end;
    }
    return words;
}

std::optional<Refusal> toggleTotalColumn(TableModel& table, const std::vector<CommandWord>& words,
                                         CharRange commandRange, const TextMeasurer& measure) {
    if (words.empty()) {
        return Refusal(std::string(kTotalNeedsColumn), commandRange);
    }
    if (words.size() > 1) {
        return Refusal(std::string(kTotalTakesOneColumn), words[1].range());
    }
    const std::optional<int> column = gridColumnOf(words[0].text, table);
    if (!column) {
        return notAColumn(words[0], table);
    }
    if (subColumnOf(*column) != SubColumn::Datum) {
        return Refusal(formatMessage(kNotADatumColumn, {words[0].text}), words[0].range());
    }
    table.setFocus(std::max(1, table.focus().line), *column);
    table.toggleTotal(measure);
    return std::nullopt;
}

std::optional<Refusal> sortTableBy(TableModel& table, const std::vector<CommandWord>& words,
                                   CharRange commandRange, const PartWording& wording) {
    if (words.empty()) {
        return Refusal(std::string(kSortNeedsColumn), commandRange);
    }
    std::vector<TableSortKey> keys;
    for (const CommandWord& word : words) {
        std::string_view digits = word.text;
        const bool descending = digits.starts_with('-');
        if (descending || digits.starts_with('+')) {
            digits.remove_prefix(1);
        }
        const std::optional<int> column = gridColumnOf(digits, table);
        if (!column) {
            return notAColumn(word, table);
        }
        // Parsed numbers are compared, so "3" and "-3" count as the same column.
        const bool twice = std::any_of(keys.begin(), keys.end(), [&](const TableSortKey& key) {
            return key.column == *column;
        });
        if (twice) {
            return Refusal(formatMessage(kColumnTwice, {std::to_string(*column)}), word.range());
        }
        keys.push_back({*column, descending});
    }
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // Only the first key replaces the order; the later keys add to it. ":sort 2 -5" calls
        // sortBy(2, false, false) and then sortBy(5, true, true).
        table.sortBy(keys[k].column, keys[k].descending, k > 0, wording);
    }
    return std::nullopt;
}

} // namespace tavlo
