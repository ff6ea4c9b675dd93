// The order of what table mode shows: sorting rows and tables by columns, and the
// exchanges of lines, rows, values, tables and columns.

#include "model/SortKey.h"
#include "views/SortKeys.h"
#include "views/TableModel.h"
#include "views/ViewModel.h"

#include <algorithm>
#include <compare>
#include <utility>

namespace tavlo {

namespace {

// What a value is sorted by in a sub-column: the sort key of the part of a cell
// that shows the same.
SortKey valueKey(const TableValue& value, std::int32_t node, std::int32_t stem, SubColumn sub,
                 const PartWording& wording) {
    InfoitemCell cell;
    cell.infoitem = value.infoitem;
    cell.shaded = value.shaded;
    cell.order = 1;
    cell.record.node = node;
    cell.record.stem = stem;
    cell.record.leaf = value.leaf;
    cell.record.initialMoment = value.initialMoment;
    cell.record.finalMoment = value.finalMoment;
    cell.leafNumber = value.number;
    cell.leafText = value.text;
    static constexpr PartCode kCodes[] = {kSecondSide, kFromPart, kToPart};
    return partSortKey(cell, kCodes[static_cast<int>(sub)], wording.format, wording.present);
}

// One thing to sort (a row or a table) with its key per sort key.
struct Keyed {
    std::vector<SortKey> keys;
    std::size_t index = 0;
};

template <typename Items>
bool sortByKeys(Items& items, std::vector<Keyed>& keyed, const std::vector<TableSortKey>& order) {
    const auto before = [&](const Keyed& a, const Keyed& b) {
        for (std::size_t k = 0; k < order.size(); ++k) {
            const std::weak_ordering c = a.keys[k] <=> b.keys[k];
            if (c != 0) {
                return order[k].descending ? c > 0 : c < 0;
            }
        }
        return false;
    };
    if (std::is_sorted(keyed.begin(), keyed.end(), before)) {
        return false;
    }
    std::stable_sort(keyed.begin(), keyed.end(), before);
    Items sorted;
    sorted.reserve(items.size());
    for (const Keyed& k : keyed) {
        sorted.push_back(std::move(items[k.index]));
    }
    items = std::move(sorted);
    return true;
}

} // namespace

// A row's key for a column is that of its first value there; rows of another
// entity, or without a value there, have the empty key.
void TableModel::sortRows(const PartWording& wording) {
    for (Table& table : tables_) {
        for (EntityBlock& block : table.blocks) {
            std::vector<Keyed> keyed;
            keyed.reserve(block.objects.size());
            for (std::size_t o = 0; o < block.objects.size(); ++o) {
                const ObjectEntry& object = block.objects[o];
                Keyed k{{}, o};
                for (const TableSortKey& key : sortOrder_) {
                    const AttributeRow* row = groupOfColumn(key.column)->entity == object.entity
                                                  ? object.row(attributeColumn(key.column)->stem)
                                                  : nullptr;
                    k.keys.push_back(row == nullptr || row->values.empty()
                                         ? SortKey{}
                                         : valueKey(row->values.front(), object.node, row->stem,
                                                    subColumnOf(key.column), wording));
                }
                keyed.push_back(std::move(k));
            }
            sortByKeys(block.objects, keyed, sortOrder_);
        }
    }
}

// A table's key for a column is that of its first row (in the order the rows were
// just sorted in) with a value there: the table sorts by its leading row. Empty
// tables stay at the end.
void TableModel::sortTables(const PartWording& wording) {
    const auto filled = std::stable_partition(tables_.begin(), tables_.end(),
                                              [](const Table& table) { return !table.empty(); });
    std::vector<Table> sorted(std::make_move_iterator(tables_.begin()),
                              std::make_move_iterator(filled));
    std::vector<Keyed> keyed;
    for (std::size_t t = 0; t < sorted.size(); ++t) {
        Keyed k{{}, t};
        for (const TableSortKey& key : sortOrder_) {
            const std::int32_t entity = groupOfColumn(key.column)->entity;
            const std::int32_t stem = attributeColumn(key.column)->stem;
            SortKey found;
            for (const EntityBlock& block : sorted[t].blocks) {
                if (block.entity != entity) {
                    continue;
                }
                for (const ObjectEntry& object : block.objects) {
                    const AttributeRow* row = object.row(stem);
                    if (row != nullptr && !row->values.empty()) {
                        found = valueKey(row->values.front(), object.node, stem,
                                         subColumnOf(key.column), wording);
                        break;
                    }
                }
            }
            k.keys.push_back(std::move(found));
        }
        keyed.push_back(std::move(k));
    }
    sortByKeys(sorted, keyed, sortOrder_);
    std::move(sorted.begin(), sorted.end(), tables_.begin());
}

void TableModel::sortBy(int column, bool descending, bool addUp, const PartWording& wording) {
    if (attributeColumn(column) == nullptr) {
        return;
    }
    pressSortKey(sortOrder_, {column, descending}, addUp);
    if (sortOrder_.empty()) {
        layOut();
        return;
    }
    const FocusAnchor kept = anchor();
    sortRows(wording);
    if (tables_.size() > 1) {
        sortTables(wording);
    }
    layOut();
    restore(kept);
}

bool TableModel::canExchangeLine() const {
    return focus_.isSet() && !grid_[static_cast<std::size_t>(focus_.line - 1)].total;
}

// Across a table boundary the two tables swap; within an object the two values of
// the focused cell swap; otherwise the two rows of one entity swap. Rows of two
// entities do not: a table keeps its entities in their order. The lines are no
// longer in the sort order, which is emptied.
bool TableModel::exchangeLine(bool up) {
    if (!canExchangeLine()) {
        return false;
    }
    const int line = focus_.line;
    const int other = up ? line - 1 : line + 1;
    if (other < 1 || other > lineCount()) {
        return false;
    }
    const GridLine here = grid_[static_cast<std::size_t>(line - 1)];
    const GridLine there = grid_[static_cast<std::size_t>(other - 1)];
    const auto height = [&](int table) {
        const auto t = static_cast<std::size_t>(table);
        const int end = t + 1 < tableFirst_.size() ? tableFirst_[t + 1] : lineCount();
        return end - tableFirst_[t];
    };
    int moved = 0;
    if (there.table != here.table) {
        // The new empty group stays last, where Down made it.
        if (tables_[static_cast<std::size_t>(here.table)].empty() ||
            tables_[static_cast<std::size_t>(there.table)].empty()) {
            return false;
        }
        moved = height(there.table);
        std::swap(tables_[static_cast<std::size_t>(here.table)],
                  tables_[static_cast<std::size_t>(there.table)]);
    } else if (there.total || here.block != there.block || here.block < 0) {
        return false;
    } else {
        std::vector<ObjectEntry>& objects = tables_[static_cast<std::size_t>(here.table)]
                                                .blocks[static_cast<std::size_t>(here.block)]
                                                .objects;
        if (here.object == there.object) {
            TableValue* mine = mutableValueAt(line, focus_.column);
            TableValue* theirs = mutableValueAt(other, focus_.column);
            if (mine == nullptr || theirs == nullptr) {
                return false;
            }
            std::swap(*mine, *theirs);
            moved = 1;
        } else {
            moved = objects[static_cast<std::size_t>(there.object)].height();
            std::swap(objects[static_cast<std::size_t>(here.object)],
                      objects[static_cast<std::size_t>(there.object)]);
        }
    }
    layOut();
    focus_.line = up ? line - moved : line + moved;
    sortOrder_.clear();
    state_ = GroupingState::Unknown;
    return true;
}

bool TableModel::exchangeColumn(bool left) {
    const int attribute = attributeColumnOf(focus_.column) - 1;
    const int other = left ? attribute - 1 : attribute + 1;
    if (!focus_.isSet() || attribute < 0 ||
        attribute >= static_cast<int>(attributeColumns_.size()) || other < 0 ||
        other >= static_cast<int>(attributeColumns_.size())) {
        return false;
    }
    const auto before = columnIdentities();
    const ColumnPlace a = attributeColumns_[static_cast<std::size_t>(attribute)];
    const ColumnPlace b = attributeColumns_[static_cast<std::size_t>(other)];
    if (a.group == b.group) {
        std::vector<AttributeColumn>& columns = groups_[static_cast<std::size_t>(a.group)].columns;
        std::swap(columns[static_cast<std::size_t>(a.column)],
                  columns[static_cast<std::size_t>(b.column)]);
    } else {
        std::swap(groups_[static_cast<std::size_t>(a.group)],
                  groups_[static_cast<std::size_t>(b.group)]);
    }
    followColumns(before);
    layOut();
    return true;
}

} // namespace tavlo
