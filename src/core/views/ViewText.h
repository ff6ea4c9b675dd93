#pragma once

#include <string>

namespace tavlo {

class TableModel;
struct PartWording;

// The plain text that Copy view puts on the clipboard beside its rich text, and
// that tavlo-cli prints for a view in table mode: one text line per row of the
// copied table, each cell's text followed by a tab, each line ended by CR LF.
//
// Table mode gives the upper header row (one cell per column group, with the
// entity's name), the lower header row (one cell per sub-column: the attribute,
// then the special words for from and to; the marks of the header strip for the
// focus, totals and sort keys are the screen's, not the table's), then one line per
// grid line with the text of each grid cell as the body shows it, total lines
// included. Sub-columns narrowed to nothing are left out of the lower header row and
// of the grid lines alike, as the copied table has no cell for them. Without tables
// the text is empty.
std::string tableViewText(const TableModel& table, const PartWording& wording);

} // namespace tavlo
