#pragma once

#include "model/Refusal.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class TableModel;
class TextMeasurer;
struct PartWording;

// One blank-separated word of a command's argument, with the 1-based character
// position in the line where it starts (for the carets under an error).
struct CommandWord {
    std::string text;
    int first = 0;

    CharRange range() const;
};
std::vector<CommandWord> splitCommandWords(std::string_view argument, int argumentFirst);

// ":total COLUMN": the grid column, which must be a datum sub-column (1, 4, 7, ...),
// goes into the totals or out of them, and takes the focus. `commandRange` marks the
// command when the column is missing. The tables are left as they were on a refusal.
std::optional<Refusal> toggleTotalColumn(TableModel& table, const std::vector<CommandWord>& words,
                                         CharRange commandRange, const TextMeasurer& measure);

// ":sort [+|-]COLUMN ...": the grid columns in priority order, ascending unless "-"
// comes before the number; the first replaces the sort order, the others add up, as
// Space and then Ctrl+Space on their header items would. A column given twice is
// refused, as are a missing column and a number outside the grid.
std::optional<Refusal> sortTableBy(TableModel& table, const std::vector<CommandWord>& words,
                                   CharRange commandRange, const PartWording& wording);

} // namespace tavlo
