#pragma once

#include "cli/CliTableCommands.h"
#include "views/CellEditing.h"
#include "views/SpokenLine.h"

#include <string>
#include <variant>
#include <vector>

namespace tavlo {

// An editing command on the lines of the session's view, read from its argument:
// ":rectify LINE[.CELL] PART TEXT", ":evolve LINE[.CELL] [PART] TEXT" (the datum
// when no part is given) and ":append LINE[.CELL] PART TEXT", where PART is object,
// attribute, data, from or to. Lines and cells count from 1 as they are printed.
// For Append the text is what follows the part's own words.
struct EditCommand {
    EditingMode mode = EditingMode::Rectify;
    SpokenFocus focus;
    std::string text;
};

// The command read against the lines, or why it cannot be (with the range of the
// word at fault; `commandRange` when a word is missing).
std::variant<EditCommand, Refusal> readEditCommand(EditingMode mode, std::string_view argument,
                                                   int argumentFirst, CharRange commandRange,
                                                   const SpokenLines& lines);

} // namespace tavlo
