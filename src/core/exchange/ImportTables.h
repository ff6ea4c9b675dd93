#pragma once

#include "model/Refusal.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class SpecialWords;

// One table of an exchange file as read: its name and its rows of normalised cells;
// row 0 is the header, and every row has as many cells as the header.
struct ImportTable {
    std::string name;
    std::vector<std::vector<std::string>> rows;

    std::size_t columns() const { return rows.empty() ? 0 : rows.front().size(); }
};

// What reading an exchange file gave: the tables, or the refusal of the first
// structural error (its message names the file and the line).
struct ImportTables {
    std::vector<ImportTable> tables;
    std::optional<Refusal> error;
};

// Splits the text of an exchange file (UTF-8) into tables. Cells end at `separator`
// (its first character; none when empty, so that every line is one cell) and at line
// ends; carriage returns are ignored and text delimiters do not protect separators.
// Each cell is cleaned as a typed phrase is with `words` (control characters to
// spaces, delimited texts tidied, spaces collapsed and trimmed). A line whose cells
// are all empty is an empty line. A table is a name line, a header line and data lines,
// closed by an empty line or by the end of the text. `fileName` is only for the
// messages. Takes any text without failing otherwise.
ImportTables readImportTables(std::string_view text, std::string_view separator,
                              const SpecialWords& words, std::string_view fileName);

} // namespace tavlo
