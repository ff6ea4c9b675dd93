#pragma once

#include "model/InfoitemCell.h"
#include "model/NumberInterval.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

class SpecialWords;
class TextMeasurer;
class UserPort;
struct Hint;
struct PartWording;
struct SpokenLine;

// One shown infoitem in a table: its datum with the moments it holds between. A
// shaded value stands for an infoitem that changed after it was shown; it keeps
// its place until Refresh or Hide.
struct TableValue {
    std::int32_t infoitem = kNoStoredInfoitem;
    std::int32_t leaf = 0;
    std::int32_t initialMoment = 0;
    std::int32_t finalMoment = 0;
    // The datum's text and number as the cell has them (an object: its entity and
    // the unknown number; a quantity: its unit and number; a title: the text).
    std::string text;
    NumberInterval number;
    bool shaded = false;

    bool isLink() const { return leaf < 1; }
    // The same datum of the same infoitem, whatever the shade.
    bool sameAs(const TableValue& other) const;
};

// The values of one attribute of one object.
struct AttributeRow {
    std::int32_t stem = 0;
    std::string text;
    std::vector<TableValue> values;
};

// One informed object: a row of its entity's columns, its attributes in ascending
// order of stem.
struct ObjectEntry {
    std::int32_t node = 0;
    std::int32_t entity = 0;
    std::string entityText;
    std::vector<AttributeRow> rows;

    // Grid lines the object takes: one per value of its attribute with most values.
    int height() const;
    const AttributeRow* row(std::int32_t stem) const;
};

// The objects of one entity within a table, in the order the grouping placed them
// (or a sort or an exchange left them).
struct EntityBlock {
    std::int32_t entity = 0;
    std::vector<ObjectEntry> objects;
};

// Objects joined through their data, in blocks of ascending entity. An empty table
// is a new group waiting for its first infoitem.
struct Table {
    std::vector<EntityBlock> blocks;
    bool empty() const { return blocks.empty(); }
};

enum class SubColumn { Datum = 0, From = 1, To = 2 };

// What a grid cell shows of a value: the datum as a side of a cell is written
// (number, blank, text), or the moment it holds from or to (empty since always
// and for ever: the header names the sub-column already).
std::string valueText(const TableValue& value, SubColumn sub, const PartWording& wording);

// Moving the focus between table and spoken mode: the part of a cell that shows
// what a sub-column shows (its datum side, from-part or to-part), and the
// sub-column that shows a part (the moments in their own, anything else as the
// datum).
PartCode spokenPart(const InfoitemCell& cell, SubColumn sub);
SubColumn subColumnFor(PartCode part);

// One attribute column of the column definitions and the widths of its three
// sub-columns in pixels.

struct AttributeColumn {
    std::int32_t stem = 0;
    std::string text;
    std::array<int, 3> widths{};
};

// The columns of one entity, titled with the entity's name.
struct ColumnGroup {
    std::int32_t entity = 0;
    std::string title;
    std::vector<AttributeColumn> columns;
};

// Grid columns are numbered from 1, three per attribute column.
inline int attributeColumnOf(int gridColumn) {
    return (gridColumn + 2) / 3;
}
inline SubColumn subColumnOf(int gridColumn) {
    return static_cast<SubColumn>((gridColumn + 2) % 3);
}

// One line of the grid: a line of an object's row (the `line`-th value of each of
// its attributes), a total line of a table, or the single blank line of an empty
// table. Indexes are 0-based.
struct GridLine {
    int table = 0;
    int block = -1; // -1: a total line or an empty table
    int object = -1;
    int line = 0; // within the row, or within the table's total lines
    bool total = false;
};

// What is drawn above a grid line: the double rule that starts a table, the rule
// that starts a row, or nothing.
enum class LineBorder { None, Row, Table };

// One grid cell as the body draws it.
struct GridCell {
    std::string text;
    const TableValue* value = nullptr;
    bool shaded = false;
    bool total = false;
    // Numbers (a datum with a number, a total) are drawn right-aligned.
    bool alignRight = false;
};

// One key of the table sort order.
struct TableSortKey {
    int column = 0; // grid column
    bool descending = false;
    friend bool operator==(const TableSortKey&, const TableSortKey&) = default;
};

struct TableFocus {
    int line = 0;
    int column = 0;
    bool isSet() const { return line > 0; }
    friend bool operator==(const TableFocus&, const TableFocus&) = default;
};

// One item of the column header strip.
struct HeaderItem {
    std::string text;
    int width = 0;
};

// Whether the tables are still those a full grouping of the lines would give.
enum class GroupingState { Grouped = -1, Unknown = 0, Ungrouped = 1 };

// The tables of table mode, built from a view's spoken lines and laid out as a
// grid: every informed object a row of its entity's columns, every attribute a
// column of three sub-columns (datum, from, to), objects joined through their
// data in one table. The model holds no lines of its own: the view passes its
// lines, its text measurer and its wording to the calls that need them.
class TableModel {
public:
    // ---- content
    const std::vector<Table>& tables() const { return tables_; }
    const std::vector<ColumnGroup>& columnGroups() const { return groups_; }
    bool empty() const { return tables_.empty(); }
    // Empties the tables, the column definitions, the totals, the sort order and the
    // focus.
    void clear();

    // ---- grouping
    // Gathers the cells of the lines from `firstLine` (1-based) on into the tables.
    // From line 1 the model is built afresh and counts as grouped; from a later line
    // the values join the rows of the objects already shown, the objects not shown
    // yet are joined into new tables, and the grouping is unknown. The grid is laid
    // out again and the focus kept on its infoitem. `port`, when given, shows the
    // progress.
    void regroup(const std::vector<SpokenLine>& lines, int firstLine, const TextMeasurer& measure,
                 const PartWording& wording, UserPort* port = nullptr);
    // Group table: a fresh grouping of all the lines, with the focus on the infoitem
    // and sub-column it was on.
    void groupTable(const std::vector<SpokenLine>& lines, const TextMeasurer& measure,
                    const PartWording& wording, UserPort* port = nullptr);
    // Takes in a change of the base (the lines have taken it already): values of
    // changed infoitems are shaded and their replacements added, values alive
    // again lose their shade, values no longer stored keep their texts but no
    // number.
    void takeChange(const Hint& hint, const std::vector<SpokenLine>& lines,
                    const TextMeasurer& measure, const PartWording& wording);

    GroupingState groupingState() const { return state_; }
    // Settles an unknown state by grouping the lines afresh on the side and
    // comparing the tables with these.
    GroupingState evaluateGrouping(const std::vector<SpokenLine>& lines);
    // What the status bar adds after the kind of the focused item: "   Ungrouped
    // table" while the tables are known to be stale, else nothing.
    std::string groupingText() const;

    // ---- grid
    const std::vector<GridLine>& grid() const { return grid_; }
    int lineCount() const { return static_cast<int>(grid_.size()); }
    int columnCount() const { return static_cast<int>(attributeColumns_.size()) * 3; }
    // The value shown at a grid cell (1-based line and column); nullptr when blank.
    const TableValue* valueAt(int line, int column) const;
    GridCell cell(int line, int column, const PartWording& wording) const;
    LineBorder topBorder(int line) const;
    // The attribute column behind a grid column; nullptr outside the grid.
    const AttributeColumn* attributeColumn(int column) const;
    const ColumnGroup* groupOfColumn(int column) const;

    // ---- geometry
    int width(int column) const;
    // Sets a sub-column's width (never below 0). When the focus is there and the
    // column gets too narrow to show it, the focus moves to the nearest column to
    // the left that shows it, else to the right; when there is none the column is
    // left 7 pixels wide and the returned status text says so.
    std::string setWidth(int column, int width);
    int columnLeft(int column) const;
    int totalWidth() const;
    // Tables are drawn 2 pixels apart, with 2 pixels above the first.
    int totalHeight(int lineHeight) const;
    int lineTop(int line, int lineHeight) const;

    // ---- header strip
    std::vector<HeaderItem> upperHeader() const;
    // The lower row: per sub-column, "+" on a total column, the sort rank and
    // direction, and the attribute text or the special word for from and to; the
    // focused column's item starts with "*" (the row has the keyboard focus) or ".",
    // unless `focusMark` is off (a printed page shows no focus).
    std::vector<HeaderItem> lowerHeader(const SpecialWords& words, bool hasKeyboardFocus,
                                        bool focusMark = true) const;

    // ---- focus
    const TableFocus& focus() const { return focus_; }
    // Puts the focus on a grid cell (clamped into the grid). A sub-column too narrow
    // to show it is widened, and the returned status text says so.
    std::string setFocus(int line, int column);
    // Down: one line down; on the last line, when the last table is not empty, a new
    // empty table is appended and takes the focus ("New group generated.").
    std::string focusDown();
    // Puts the focus on the cell that shows an infoitem, in the given sub-column;
    // false when no grid line shows it.
    bool focusInfoitem(std::int32_t infoitem, SubColumn sub);
    // "Line: l/L   Group: t/T" (the grid line within its table, and the table
    // among those with objects; "??" on a new empty group) and the kind of the
    // focused item; empty without tables.
    std::string positionText() const;
    std::string kindText() const;

    // ---- totals
    const std::vector<int>& totalColumns() const { return totalColumns_; }
    bool canToggleTotal() const;
    // Adds the focused data sub-column to the totals or takes it out; the total lines
    // widen the column to show them.
    bool toggleTotal(const TextMeasurer& measure);

    // ---- sorting
    const std::vector<TableSortKey>& sortOrder() const { return sortOrder_; }
    // Space on a lower header item (Shift: descending, Ctrl: added to the keys):
    // changes the sort order, then sorts the rows of every table and the tables
    // by it.
    void sortBy(int column, bool descending, bool addUp, const PartWording& wording);

    // ---- exchanging
    // Shift+Up / Shift+Down: the focused line's table, row or value swaps places
    // with its neighbour. False when nothing moved.
    bool canExchangeLine() const;
    bool exchangeLine(bool up);
    // Shift+Left / Shift+Right: the focused attribute column swaps places with its
    // neighbour in its group; at the edge of a group the two groups swap.
    bool exchangeColumn(bool left);

    // ---- groups and labels of card mode
    // A new empty table at the end (a new group, waiting for its first infoitem).
    void appendEmptyTable();
    // Takes away the last table when it is empty; false when it is not.
    bool dropLastEmptyTable();
    // Renames an entity's column group or one of its attribute columns for the view
    // (the base is not touched). False when the view shows no such column.
    bool renameGroup(std::int32_t entity, const std::string& title);
    bool renameColumn(std::int32_t entity, std::int32_t stem, const std::string& text);

    // ---- hiding and refreshing
    // Takes the focused value out of the tables (not out of the base). False when
    // the focus is on no value.
    bool hide();
    bool hasShadedValues() const;
    // Drops every shaded value, keeping the grouping.
    void refresh();

private:
    // Where the focus was, to find its infoitem again after the tables changed.
    struct FocusAnchor {
        std::int32_t infoitem = 0; // 0: the focus was on no value
        std::int32_t entity = 0;
        std::int32_t stem = 0;
        SubColumn sub = SubColumn::Datum;
        TableFocus focus;
    };
    // One attribute column in the order of the column definitions.
    struct ColumnPlace {
        int group = 0;
        int column = 0;
    };
    // The total lines of one table, per total column.
    using TableTotals = std::vector<std::vector<std::string>>;

    // TableGrouping.cpp
    void gather(const std::vector<SpokenLine>& lines, int firstLine,
                const std::vector<std::int32_t>* only, const TextMeasurer* measure,
                const PartWording* wording, UserPort* port);
    void addColumns(const std::vector<ColumnGroup>& found, const TextMeasurer& measure,
                    const PartWording& wording);

    // TableModel.cpp
    void layOut();
    void indexColumns();
    int gridColumn(std::int32_t entity, std::int32_t stem, SubColumn sub) const;
    const ObjectEntry* objectAt(int line) const;
    TableValue* mutableValueAt(int line, int column);
    // The width of a sub-column, to change it; nullptr outside the grid.
    int* widthSlot(int column);
    FocusAnchor anchor() const;
    void restore(const FocusAnchor& anchor);
    void dropEmpty(std::vector<bool> hadObjects);
    std::vector<bool> tablesWithObjects() const;
    void followColumns(const std::vector<std::pair<std::int32_t, std::int32_t>>& before);
    std::vector<std::pair<std::int32_t, std::int32_t>> columnIdentities() const;

    // TableTotals.cpp
    TableTotals totalsOf(const Table& table) const;
    void measureTotals(const TextMeasurer& measure);

    // TableOrdering.cpp
    void sortRows(const PartWording& wording);
    void sortTables(const PartWording& wording);

    std::vector<Table> tables_;
    std::vector<ColumnGroup> groups_;
    std::vector<ColumnPlace> attributeColumns_;
    std::vector<GridLine> grid_;
    std::vector<int> tableFirst_; // 0-based grid line where each table starts
    std::vector<TableTotals> totals_;
    std::vector<int> totalColumns_;
    std::vector<TableSortKey> sortOrder_;
    TableFocus focus_;
    GroupingState state_ = GroupingState::Grouped;
};

} // namespace tavlo
