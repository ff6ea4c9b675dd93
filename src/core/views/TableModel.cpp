/*
 * Lays the grouped tables out as a grid and answers what each grid cell shows, along with its
 * borders, widths and positions, the header strip, the focus, and the hiding of values. Grid
 * columns are 1-based, three per attribute column (datum, from, to), in the order of
 * attributeColumns_. Grid lines are the 1-based entries of grid_; each names a table, block,
 * object and value index, or a total line. After tables_ or groups_ change, indexColumns or
 * followColumns and then layOut must run, and the focus is kept with anchor before and restore
 * after, as refresh does.
 */
#include "views/TableModel.h"

#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "views/SortKeys.h"
#include "views/ViewMetrics.h"
#include "views/ViewModel.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace tavlo {

namespace {

// Pixels between two tables, and above the first.
constexpr int kTableGap = 2;

} // namespace

int ObjectEntry::height() const {
    // Starts at 1, so an object always takes at least one grid line.
    std::size_t most = 1;
    for (const AttributeRow& row : rows) {
        most = std::max(most, row.values.size());
    }
    return static_cast<int>(most);
}

const AttributeRow* ObjectEntry::row(std::int32_t stem) const {
    // Rows are sorted by stem, as rowFor keeps them, so a binary search finds the row; the result
    // is null when there is none.
    const auto found =
        std::lower_bound(rows.begin(), rows.end(), stem,
                         [](const AttributeRow& row, std::int32_t s) { return row.stem < s; });
    return found != rows.end() && found->stem == stem ? &*found : nullptr;
}

std::string valueText(const TableValue& value, SubColumn sub, const PartWording& wording) {
    const Moment held{value.initialMoment, value.finalMoment};
    switch (sub) {
    case SubColumn::Datum: {
        std::string text = value.number.format(wording.words);
        // The space goes between number and text only when both are non-empty.
        if (!text.empty() && !value.text.empty()) {
            text += ' ';
        }
        return text + value.text;
    }
    case SubColumn::From:
        // A value held since always shows no start, and one held for ever shows no end.
        return value.initialMoment == kSinceAlways ? std::string()
                                                   : formatStart(held, wording.format);
    case SubColumn::To:
        return value.finalMoment == kForEver ? std::string() : formatEnd(held, wording.format);
    }
    return {};
}

PartCode spokenPart(const InfoitemCell& cell, SubColumn sub) {
    switch (sub) {
    case SubColumn::From:
        return kFromPart;
    case SubColumn::To:
        return kToPart;
    case SubColumn::Datum:
        break;
    }
    // The datum part depends on the cell's order: 1 gives the second side, anything else the first
    // side.
    return cell.order == 1 ? kSecondSide : kFirstSide;
}

SubColumn subColumnFor(PartCode part) {
    switch (part) {
    case kFromPart:
        return SubColumn::From;
    case kToPart:
        return SubColumn::To;
    default:
        // Any part other than from and to maps to the datum sub-column.
        return SubColumn::Datum;
    }
}

void TableModel::clear() {
    tables_.clear();
    groups_.clear();
    attributeColumns_.clear();
    grid_.clear();
    tableFirst_.clear();
    totals_.clear();
    totalColumns_.clear();
    sortOrder_.clear();
    focus_ = {};
    // An empty model counts as grouped.
    state_ = GroupingState::Grouped;
}

// ---------------------------------------------------------------- columns

void TableModel::indexColumns() {
    // One place per attribute column, group by group. The place at index a covers grid columns
    // a*3+1 to a*3+3, as gridColumn computes.
    attributeColumns_.clear();
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        for (std::size_t c = 0; c < groups_[g].columns.size(); ++c) {
            attributeColumns_.push_back({static_cast<int>(g), static_cast<int>(c)});
        }
    }
}

std::vector<std::pair<std::int32_t, std::int32_t>> TableModel::columnIdentities() const {
    // Listed in the order of attributeColumns_, so entry a names the attribute that place a held
    // when this was taken.
    std::vector<std::pair<std::int32_t, std::int32_t>> identities;
    for (const ColumnPlace& place : attributeColumns_) {
        const ColumnGroup& group = groups_[static_cast<std::size_t>(place.group)];
        identities.emplace_back(group.entity,
                                group.columns[static_cast<std::size_t>(place.column)].stem);
    }
    return identities;
}

// The totals, the sort keys and the focus name grid columns; when attribute columns
// move, come or go, they follow their attribute (or go with it).
void TableModel::followColumns(const std::vector<std::pair<std::int32_t, std::int32_t>>& before) {
    indexColumns();
    std::map<std::pair<std::int32_t, std::int32_t>, int> now;
    const auto identities = columnIdentities();
    for (std::size_t a = 0; a < identities.size(); ++a) {
        now.emplace(identities[a], static_cast<int>(a));
    }
    const auto follow = [&](int column) {
        // Maps an old grid column to the new place of its attribute, keeping the sub-column. Old
        // column 5, with its attribute now at index 0, gives 0*3 + (5-1)%3 + 1 = 2. A result of 0
        // means the attribute is gone.
        const int a = attributeColumnOf(column) - 1;
        if (a < 0 || a >= static_cast<int>(before.size())) {
            return 0;
        }
        const auto found = now.find(before[static_cast<std::size_t>(a)]);
        return found == now.end() ? 0 : found->second * 3 + (column - 1) % 3 + 1;
    };
    std::vector<int> totals;
    for (int column : totalColumns_) {
        if (const int moved = follow(column); moved > 0) {
            totals.push_back(moved);
        }
    }
    // Kept sorted because cell and lowerHeader search totalColumns_ with lower_bound and
    // binary_search.
    std::sort(totals.begin(), totals.end());
    totalColumns_ = std::move(totals);
    std::vector<TableSortKey> keys;
    for (const TableSortKey& key : sortOrder_) {
        if (const int moved = follow(key.column); moved > 0) {
            keys.push_back({moved, key.descending});
        }
    }
    sortOrder_ = std::move(keys);
    if (focus_.isSet()) {
        const int moved = follow(focus_.column);
        // When the attribute is gone, the focus keeps its old column number, clamped into the new
        // range.
        focus_.column = moved > 0 ? moved : std::clamp(focus_.column, 0, columnCount());
    }
}

// Returns 0 when the entity has no column for the stem.
int TableModel::gridColumn(std::int32_t entity, std::int32_t stem, SubColumn sub) const {
    for (std::size_t a = 0; a < attributeColumns_.size(); ++a) {
        const ColumnGroup& group = groups_[static_cast<std::size_t>(attributeColumns_[a].group)];
        if (group.entity == entity &&
            group.columns[static_cast<std::size_t>(attributeColumns_[a].column)].stem == stem) {
            return static_cast<int>(a) * 3 + static_cast<int>(sub) + 1;
        }
    }
    return 0;
}

const AttributeColumn* TableModel::attributeColumn(int column) const {
    // Out-of-range columns give null, so width and widthSlot yield 0 and null for them.
    if (column < 1 || column > columnCount()) {
        return nullptr;
    }
    const ColumnPlace& place =
        attributeColumns_[static_cast<std::size_t>(attributeColumnOf(column) - 1)];
    return &groups_[static_cast<std::size_t>(place.group)]
                .columns[static_cast<std::size_t>(place.column)];
}

const ColumnGroup* TableModel::groupOfColumn(int column) const {
    if (column < 1 || column > columnCount()) {
        return nullptr;
    }
    return &groups_[static_cast<std::size_t>(
        attributeColumns_[static_cast<std::size_t>(attributeColumnOf(column) - 1)].group)];
}

// ---------------------------------------------------------------- grid

void TableModel::layOut() {
    grid_.clear();
    tableFirst_.clear();
    totals_.assign(tables_.size(), {});
    for (std::size_t t = 0; t < tables_.size(); ++t) {
        const int table = static_cast<int>(t);
        // Records the number of grid lines before each table; positionText counts a table's lines
        // from it.
        tableFirst_.push_back(lineCount());
        const Table& shown = tables_[t];
        if (shown.empty()) {
            // An empty table still takes one line, so the focus can rest on a new group.
            grid_.push_back(GridLine{table});
            continue;
        }
        for (std::size_t b = 0; b < shown.blocks.size(); ++b) {
            const std::vector<ObjectEntry>& objects = shown.blocks[b].objects;
            for (std::size_t o = 0; o < objects.size(); ++o) {
                // Each object takes height() lines, and line l shows the l-th value of every row.
                const int height = objects[o].height();
                for (int l = 0; l < height; ++l) {
                    grid_.push_back(
                        GridLine{table, static_cast<int>(b), static_cast<int>(o), l, false});
                }
            }
        }
        // Total lines appear only when some column is totalled. There are as many as the longest
        // total text list of this table.
        if (!totalColumns_.empty()) {
            totals_[t] = totalsOf(shown);
            std::size_t most = 0;
            for (const std::vector<std::string>& lines : totals_[t]) {
                most = std::max(most, lines.size());
            }
            for (std::size_t l = 0; l < most; ++l) {
                grid_.push_back(GridLine{table, -1, -1, static_cast<int>(l), true});
            }
        }
    }
    if (grid_.empty()) {
        focus_ = {};
    } else if (focus_.isSet()) {
        // The focus line is clamped into the new grid.
        focus_.line = std::min(focus_.line, lineCount());
    }
}

const ObjectEntry* TableModel::objectAt(int line) const {
    if (line < 1 || line > lineCount()) {
        return nullptr;
    }
    const GridLine& at = grid_[static_cast<std::size_t>(line - 1)];
    // Total lines carry block -1 and show no object.
    if (at.block < 0) {
        return nullptr;
    }
    return &tables_[static_cast<std::size_t>(at.table)]
                .blocks[static_cast<std::size_t>(at.block)]
                .objects[static_cast<std::size_t>(at.object)];
}

const TableValue* TableModel::valueAt(int line, int column) const {
    const ObjectEntry* object = objectAt(line);
    const ColumnGroup* group = groupOfColumn(column);
    // A column of another entity shows nothing on this object's lines.
    if (object == nullptr || group == nullptr || object->entity != group->entity) {
        return nullptr;
    }
    const AttributeRow* row = object->row(attributeColumn(column)->stem);
    const auto at = static_cast<std::size_t>(grid_[static_cast<std::size_t>(line - 1)].line);
    // A row with fewer values than the object's height shows nothing on its extra lines.
    return row != nullptr && at < row->values.size() ? &row->values[at] : nullptr;
}

TableValue* TableModel::mutableValueAt(int line, int column) {
    // Casting the const away is valid, because the model this is called on is not const.
    return const_cast<TableValue*>(valueAt(line, column));
}

GridCell TableModel::cell(int line, int column, const PartWording& wording) const {
    GridCell shown;
    if (line < 1 || line > lineCount()) {
        return shown;
    }
    const GridLine& at = grid_[static_cast<std::size_t>(line - 1)];
    if (at.total) {
        // The position of the column in the sorted totalColumns_ selects its text list in totals_
        // for this table.
        const auto total = std::lower_bound(totalColumns_.begin(), totalColumns_.end(), column);
        if (total == totalColumns_.end() || *total != column) {
            return shown;
        }
        const std::vector<std::string>& lines =
            totals_[static_cast<std::size_t>(at.table)]
                   [static_cast<std::size_t>(total - totalColumns_.begin())];
        if (static_cast<std::size_t>(at.line) < lines.size()) {
            shown.text = lines[static_cast<std::size_t>(at.line)];
            shown.total = true;
            shown.alignRight = true;
        }
        return shown;
    }
    const TableValue* value = valueAt(line, column);
    if (value == nullptr) {
        return shown;
    }
    const SubColumn sub = subColumnOf(column);
    shown.text = valueText(*value, sub, wording);
    shown.value = value;
    shown.shaded = value->shaded;
    // Only a datum that has a number is right-aligned.
    shown.alignRight = sub == SubColumn::Datum && value->number.hasValue();
    return shown;
}

LineBorder TableModel::topBorder(int line) const {
    if (line < 1 || line > lineCount()) {
        return LineBorder::None;
    }
    const GridLine& at = grid_[static_cast<std::size_t>(line - 1)];
    // The first line of each table gets a table border. Inside a table, the first total line gets
    // a row border, and so does each object's first line.
    if (line == 1 || grid_[static_cast<std::size_t>(line - 2)].table != at.table) {
        return LineBorder::Table;
    }
    const GridLine& above = grid_[static_cast<std::size_t>(line - 2)];
    if (at.total) {
        return above.total ? LineBorder::None : LineBorder::Row;
    }
    return at.line == 0 ? LineBorder::Row : LineBorder::None;
}

// ---------------------------------------------------------------- geometry

int TableModel::width(int column) const {
    const AttributeColumn* attribute = attributeColumn(column);
    return attribute == nullptr ? 0
                                : attribute->widths[static_cast<std::size_t>(subColumnOf(column))];
}

int* TableModel::widthSlot(int column) {
    auto* attribute = const_cast<AttributeColumn*>(attributeColumn(column));
    return attribute == nullptr ? nullptr
                                : &attribute->widths[static_cast<std::size_t>(subColumnOf(column))];
}

std::string TableModel::setWidth(int column, int width) {
    int* slot = widthSlot(column);
    // Negative widths are taken as 0; an unchanged width does nothing.
    const int wanted = std::max(0, width);
    if (slot == nullptr || *slot == wanted) {
        return {};
    }
    *slot = wanted;
    // When the focused column shrinks below kFocusWidth, the focus moves to the nearest
    // wide-enough column on its left, then on its right. If there is none, the width goes back to
    // kFocusWidth and a message says so.
    if (focus_.column != column || wanted >= kFocusWidth) {
        return {};
    }
    for (int c = column - 1; c >= 1; --c) {
        if (this->width(c) >= kFocusWidth) {
            focus_.column = c;
            return {};
        }
    }
    for (int c = column + 1; c <= columnCount(); ++c) {
        if (this->width(c) >= kFocusWidth) {
            focus_.column = c;
            return {};
        }
    }
    *slot = kFocusWidth;
    return std::string(ui_text::kNoOtherColumnForFocus);
}

int TableModel::columnLeft(int column) const {
    int x = 0;
    // Sums the widths of the columns before `column`, never past the last one.
    for (int c = 1; c < column && c <= columnCount(); ++c) {
        x += width(c);
    }
    return x;
}

int TableModel::totalWidth() const {
    return columnLeft(columnCount() + 1);
}

int TableModel::totalHeight(int lineHeight) const {
    return kTableGap + lineCount() * lineHeight + kTableGap * static_cast<int>(tables_.size());
}

int TableModel::lineTop(int line, int lineHeight) const {
    if (line < 1 || line > lineCount()) {
        return 0;
    }
    return kTableGap + (line - 1) * lineHeight +
           kTableGap * grid_[static_cast<std::size_t>(line - 1)].table;
}

// ---------------------------------------------------------------- header strip

std::vector<HeaderItem> TableModel::upperHeader() const {
    std::vector<HeaderItem> items;
    for (const ColumnGroup& group : groups_) {
        int width = 0;
        for (const AttributeColumn& column : group.columns) {
            // A group spans the datum, from and to widths of all its columns.
            width += column.widths[0] + column.widths[1] + column.widths[2];
        }
        items.push_back({group.title, width});
    }
    return items;
}

std::vector<HeaderItem> TableModel::lowerHeader(const SpecialWords& words, bool hasKeyboardFocus,
                                                bool focusMark) const {
    std::vector<HeaderItem> items;
    for (int column = 1; column <= columnCount(); ++column) {
        std::string text;
        // '*' marks the focus with keyboard focus and '.' without; '+' marks a totalled column,
        // and the sort mark follows.
        if (focusMark && column == focus_.column) {
            text += hasKeyboardFocus ? '*' : '.';
        }
        if (std::binary_search(totalColumns_.begin(), totalColumns_.end(), column)) {
            text += '+';
        }
        text += sortMark(sortOrder_, {column});
        const SubColumn sub = subColumnOf(column);
        const ColumnPlace& place =
            attributeColumns_[static_cast<std::size_t>(attributeColumnOf(column) - 1)];
        int width = this->width(column);
        switch (sub) {
        case SubColumn::Datum:
            text += attributeColumn(column)->text;
            // The rule between two column groups takes one pixel more.
            if (place.group > 0 && place.column == 0) {
                ++width;
            }
            break;
        case SubColumn::From:
            text += words[SpecialWord::From];
            break;
        case SubColumn::To:
            text += words[SpecialWord::To];
            break;
        }
        items.push_back({std::move(text), width});
    }
    return items;
}

// ---------------------------------------------------------------- focus

std::string TableModel::setFocus(int line, int column) {
    // With no grid the focus is cleared. Otherwise line and column are clamped, and the column is
    // 0 when there are none.
    if (grid_.empty()) {
        focus_ = {};
        return {};
    }
    focus_.line = std::clamp(line, 1, lineCount());
    focus_.column = columnCount() > 0 ? std::clamp(column, 1, columnCount()) : 0;
    // A focused column narrower than kFocusWidth is widened to it, with a message.
    if (focus_.column > 0 && width(focus_.column) < kFocusWidth) {
        *widthSlot(focus_.column) = kFocusWidth;
        return std::string(ui_text::kColumnWiderForFocus);
    }
    return {};
}

std::string TableModel::focusDown() {
    if (!focus_.isSet()) {
        return {};
    }
    if (focus_.line < lineCount()) {
        return setFocus(focus_.line + 1, focus_.column);
    }
    // On the last line, a last table that is already empty keeps the focus in place. Otherwise an
    // empty table is appended as a new group and the focus moves to its line. A set focus implies
    // a non-empty grid and so at least one table.
    if (tables_.back().empty()) {
        return {};
    }
    tables_.emplace_back();
    layOut();
    return setFocus(lineCount(), focus_.column) + std::string(ui_text::kNewGroupGenerated);
}

void TableModel::appendEmptyTable() {
    tables_.emplace_back();
    layOut();
}

bool TableModel::dropLastEmptyTable() {
    if (tables_.empty() || !tables_.back().empty()) {
        return false;
    }
    tables_.pop_back();
    layOut();
    // The focus is pulled back into the shorter grid.
    if (focus_.line > lineCount()) {
        setFocus(lineCount(), focus_.column);
    }
    return true;
}

bool TableModel::renameGroup(std::int32_t entity, const std::string& title) {
    for (ColumnGroup& group : groups_) {
        if (group.entity == entity) {
            group.title = title;
            return true;
        }
    }
    return false;
}

bool TableModel::renameColumn(std::int32_t entity, std::int32_t stem, const std::string& text) {
    for (ColumnGroup& group : groups_) {
        if (group.entity != entity) {
            continue;
        }
        for (AttributeColumn& column : group.columns) {
            if (column.stem == stem) {
                column.text = text;
                return true;
            }
        }
    }
    return false;
}

bool TableModel::focusInfoitem(std::int32_t infoitem, SubColumn sub) {
    TableFocus found;
    // Lines are searched top to bottom. The first unshaded value of the infoitem wins at once;
    // otherwise the first shaded one is used. Without a match the focus is left as it was.
    for (int line = 1; line <= lineCount(); ++line) {
        const ObjectEntry* object = objectAt(line);
        if (object == nullptr) {
            continue;
        }
        const auto at = static_cast<std::size_t>(grid_[static_cast<std::size_t>(line - 1)].line);
        for (const AttributeRow& row : object->rows) {
            if (at < row.values.size() && row.values[at].infoitem == infoitem) {
                const TableFocus here{line, gridColumn(object->entity, row.stem, sub)};
                if (!row.values[at].shaded) {
                    focus_ = here;
                    return true;
                }
                if (!found.isSet()) {
                    found = here;
                }
            }
        }
    }
    if (found.isSet()) {
        focus_ = found;
    }
    return found.isSet();
}

TableModel::FocusAnchor TableModel::anchor() const {
    FocusAnchor kept;
    kept.focus = focus_;
    const ColumnGroup* group = groupOfColumn(focus_.column);
    if (!focus_.isSet() || group == nullptr) {
        return kept;
    }
    kept.entity = group->entity;
    kept.stem = attributeColumn(focus_.column)->stem;
    kept.sub = subColumnOf(focus_.column);
    int line = focus_.line;
    // Walks up to the nearest line with a value in the focused column; that value's infoitem is
    // what restore looks for.
    while (line > 1 && valueAt(line, focus_.column) == nullptr) {
        --line;
    }
    if (const TableValue* value = valueAt(line, focus_.column)) {
        kept.infoitem = value->infoitem;
    }
    return kept;
}

// The focus goes back to the cell of the infoitem it was on, in the same
// sub-column; when that infoitem is no longer shown, to the nearest line above
// the old place that has a value in that column.
void TableModel::restore(const FocusAnchor& kept) {
    if (grid_.empty()) {
        focus_ = {};
        return;
    }
    // The column comes from the attribute identity. Failing that, the old number is clamped, and
    // min(1, columnCount()) gives 0 when there are no columns.
    int column = kept.entity != 0 ? gridColumn(kept.entity, kept.stem, kept.sub) : 0;
    if (column == 0) {
        column = std::clamp(kept.focus.column, std::min(1, columnCount()), columnCount());
    }
    int line = 0;
    // An unshaded match is taken first; otherwise the first shaded one found.
    for (int l = 1; kept.infoitem != 0 && l <= lineCount(); ++l) {
        const TableValue* value = valueAt(l, column);
        if (value != nullptr && value->infoitem == kept.infoitem) {
            if (!value->shaded) {
                line = l;
                break;
            }
            line = line == 0 ? l : line;
        }
    }
    if (line == 0) {
        line = std::clamp(kept.focus.line, 1, lineCount());
        while (line > 1 && valueAt(line, column) == nullptr) {
            --line;
        }
    }
    focus_ = {line, column};
}

std::string TableModel::positionText() const {
    if (!focus_.isSet()) {
        return {};
    }
    const GridLine& at = grid_[static_cast<std::size_t>(focus_.line - 1)];
    const int groups = static_cast<int>(std::count_if(
        tables_.begin(), tables_.end(), [](const Table& table) { return !table.empty(); }));
    const std::string lineLabel = message(MessageId::LineLabel);
    const std::string groupLabel = "   " + message(MessageId::GroupLabel);
    if (tables_[static_cast<std::size_t>(at.table)].empty()) {
        return lineLabel + "??" + groupLabel + "??" + '/' + std::to_string(groups);
    }
    const auto t = static_cast<std::size_t>(at.table);
    const int first = tableFirst_[t];
    const int end = t + 1 < tableFirst_.size() ? tableFirst_[t + 1] : lineCount();
    return lineLabel + std::to_string(focus_.line - first) + '/' + std::to_string(end - first) +
           groupLabel + std::to_string(at.table + 1) + '/' + std::to_string(groups);
}

std::string TableModel::kindText() const {
    const TableValue* value = valueAt(focus_.line, focus_.column);
    if (value == nullptr) {
        return {};
    }
    switch (subColumnOf(focus_.column)) {
    case SubColumn::From:
        return message(MessageId::PartNameInitialMoment);
    case SubColumn::To:
        return message(MessageId::PartNameFinalMoment);
    case SubColumn::Datum:
        break;
    }
    // A datum that is not a link is a title. A link is an object when its number is unknown, and a
    // quantity otherwise.
    if (!value->isLink()) {
        return message(MessageId::PartNameTitle);
    }
    return message(value->number.isUnknown() ? MessageId::PartNameObject
                                             : MessageId::PartNameQuantity);
}

// ---------------------------------------------------------------- hiding

bool TableModel::hasShadedValues() const {
    for (const Table& table : tables_) {
        for (const EntityBlock& block : table.blocks) {
            for (const ObjectEntry& object : block.objects) {
                for (const AttributeRow& row : object.rows) {
                    for (const TableValue& value : row.values) {
                        if (value.shaded) {
                            return true;
                        }
                    }
                }
            }
        }
    }
    return false;
}

// Rows, objects and blocks left without values go, and so do the tables that had
// objects and lost them all (a new group, empty from the start, stays) and the
// attribute columns and groups no value shows any longer.
void TableModel::dropEmpty(std::vector<bool> hadObjects) {
    // `hadObjects` is taken before values were removed. `t` follows the tables as erase_if visits
    // them.
    std::set<std::pair<std::int32_t, std::int32_t>> shown;
    std::size_t t = 0;
    std::erase_if(tables_, [&](Table& table) {
        for (EntityBlock& block : table.blocks) {
            for (ObjectEntry& object : block.objects) {
                std::erase_if(object.rows,
                              [](const AttributeRow& row) { return row.values.empty(); });
                for (const AttributeRow& row : object.rows) {
                    shown.emplace(object.entity, row.stem);
                }
            }
            std::erase_if(block.objects,
                          [](const ObjectEntry& object) { return object.rows.empty(); });
        }
        std::erase_if(table.blocks, [](const EntityBlock& block) { return block.objects.empty(); });
        // A table goes only if it had objects before and has none now, so a new empty group stays.
        return hadObjects[t++] && table.empty();
    });
    for (ColumnGroup& group : groups_) {
        std::erase_if(group.columns, [&](const AttributeColumn& column) {
            // A column goes once no row of its (entity, stem) is left.
            return !shown.contains({group.entity, column.stem});
        });
    }
    std::erase_if(groups_, [](const ColumnGroup& group) { return group.columns.empty(); });
}

std::vector<bool> TableModel::tablesWithObjects() const {
    std::vector<bool> had;
    for (const Table& table : tables_) {
        had.push_back(!table.empty());
    }
    return had;
}

bool TableModel::hide() {
    const TableValue* value = valueAt(focus_.line, focus_.column);
    if (value == nullptr) {
        return false;
    }
    const GridLine& at = grid_[static_cast<std::size_t>(focus_.line - 1)];
    ObjectEntry& object = tables_[static_cast<std::size_t>(at.table)]
                              .blocks[static_cast<std::size_t>(at.block)]
                              .objects[static_cast<std::size_t>(at.object)];
    const std::int32_t stem = attributeColumn(focus_.column)->stem;
    for (AttributeRow& row : object.rows) {
        if (row.stem == stem) {
            // Only the value on the focused line of that row is erased; rows, objects and tables
            // left empty go in dropEmpty.
            row.values.erase(row.values.begin() + at.line);
        }
    }
    const auto before = columnIdentities();
    // Taken after the erase, but no row, object or table has been removed yet, so every table that
    // had objects still has them.
    dropEmpty(tablesWithObjects());
    followColumns(before);
    layOut();
    // setFocus clamps the old place into the new grid and widens its column if needed.
    setFocus(focus_.line, focus_.column);
    state_ = GroupingState::Unknown;
    return true;
}

void TableModel::refresh() {
    const FocusAnchor kept = anchor();
    // Taken before the shaded values go, so tables emptied by this refresh are dropped.
    const std::vector<bool> had = tablesWithObjects();
    for (Table& table : tables_) {
        for (EntityBlock& block : table.blocks) {
            for (ObjectEntry& object : block.objects) {
                for (AttributeRow& row : object.rows) {
                    std::erase_if(row.values, [](const TableValue& value) { return value.shaded; });
                }
            }
        }
    }
    const auto before = columnIdentities();
    dropEmpty(had);
    followColumns(before);
    layOut();
    restore(kept);
    state_ = GroupingState::Unknown;
}

} // namespace tavlo
