// The grouping of the table model: the shown cells gathered into objects and
// attribute rows, and objects joined into tables through the links of their data.

#include "document/DocumentView.h"
#include "model/Keywords.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "views/SpokenLine.h"
#include "views/TableModel.h"
#include "views/TextMeasurer.h"
#include "views/ViewMetrics.h"
#include "views/ViewModel.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace tavlo {

namespace {

// Copies a cell's infoitem, leaf, time bounds, text and number into a new table value; `shaded`
// keeps its default.
TableValue valueOf(const InfoitemCell& cell) {
    TableValue value;
    value.infoitem = cell.infoitem;
    value.leaf = cell.record.leaf;
    value.initialMoment = cell.record.initialMoment;
    value.finalMoment = cell.record.finalMoment;
    value.text = cell.leafText;
    value.number = cell.leafNumber;
    return value;
}

// The row of an attribute in an object, made at its place when the object has
// none. Rows are few and values of one attribute tend to come together, so the
// search runs from the last row back.
AttributeRow& rowFor(ObjectEntry& object, const InfoitemCell& cell) {
    std::vector<AttributeRow>& rows = object.rows;
    auto at = rows.end();
    // Rows are kept sorted by stem. With stems 2, 5, 9: stem 5 stops after 5 and returns that row;
    // stem 7 stops before 9, finds 5 ≠ 7, and inserts a new row between them, so the order holds.
    while (at != rows.begin() && std::prev(at)->stem > cell.record.stem) {
        --at;
    }
    if (at != rows.begin() && std::prev(at)->stem == cell.record.stem) {
        return *std::prev(at);
    }
    AttributeRow row;
    row.stem = cell.record.stem;
    row.text = cell.attributeText;
    return *rows.insert(at, std::move(row));
}

// Puts the entity in the high 32 bits and the stem in the low 32. Casting through uint32_t keeps a
// negative value from sign-extending over the other half; entity 1 with stem 2 gives 0x100000002.
std::uint64_t columnKey(std::int32_t entity, std::int32_t stem) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(entity)) << 32) |
           static_cast<std::uint32_t>(stem);
}

// The link ids an object is joined by: its own node, then every link among its
// data.
std::vector<std::int32_t> linksOf(const ObjectEntry& object) {
    std::vector<std::int32_t> links{object.node};
    for (const AttributeRow& row : object.rows) {
        for (const TableValue& value : row.values) {
            if (value.isLink()) {
                // A link's id is its leaf negated, and it is compared with the node ids of other
                // objects.
                links.push_back(-value.leaf);
            }
        }
    }
    return links;
}

// Puts the new objects into tables: each object not placed yet, from the last to
// the first, starts a table, which then takes every object that shares one of its
// link ids, and theirs in turn (depth first, the objects of one id from the last to
// the first). `begin` receives the next table to fill.
class Placement {
public:
    // index_ pairs each link id with the position of every object that holds it. Sorting it puts
    // all objects that share an id in one contiguous range.
    Placement(std::vector<ObjectEntry>& objects, ProgressWindow* progress)
        : objects_(objects), progress_(progress), placed_(objects.size(), false) {
        links_.reserve(objects.size());
        for (std::size_t o = 0; o < objects.size(); ++o) {
            links_.push_back(linksOf(objects[o]));
            for (std::int32_t link : links_.back()) {
                index_.emplace_back(link, o);
            }
        }
        std::sort(index_.begin(), index_.end());
    }

    template <typename NewTable> void run(NewTable newTable) {
        // `o-- > 0` counts down from the last object to the first and does nothing when there are
        // none.
        for (std::size_t o = objects_.size(); o-- > 0;) {
            if (!placed_[o]) {
                // newTable is called only when an unplaced object starts a table, so every table
                // handed out receives at least this object.
                placeJoined(o, newTable());
            }
        }
    }

private:
    // One object being placed: which of its links is followed now, and the objects
    // of that link still to visit, counted down from the end of their range.
    struct Frame {
        // Position of the object in objects_ and links_.
        std::size_t object;
        // Index into this object's links of the one being followed.
        std::size_t link = 0;
        // Start of that link's range in index_.
        std::size_t first = 0;
        // One past the next entry to visit; it counts down to `first`.
        std::size_t next = 0;
        // Whether `first` and `next` have been set for the current link.
        bool started = false;
    };

    void put(std::size_t o, Table& table) {
        placed_[o] = true;
        ObjectEntry& object = objects_[o];
        // Blocks are kept sorted by entity; lower_bound either finds the object's block or gives
        // the place to insert it.
        auto block = std::lower_bound(
            table.blocks.begin(), table.blocks.end(), object.entity,
            [](const EntityBlock& b, std::int32_t entity) { return b.entity < entity; });
        if (block == table.blocks.end() || block->entity != object.entity) {
            block = table.blocks.insert(block, EntityBlock{object.entity, {}});
        }
        // The object is moved out, leaving a moved-from entry in objects_. That is harmless
        // because links_ was filled in the constructor and index_ refers to objects only by
        // position.
        block->objects.push_back(std::move(object));
        if (progress_ != nullptr) {
            progress_->step(1);
        }
    }

    // Without recursion, so that a long chain of objects cannot exhaust the stack.
    void placeJoined(std::size_t start, Table& table) {
        put(start, table);
        std::vector<Frame> frames{Frame{start}};
        while (!frames.empty()) {
            // This reference is not used again after frames.push_back below in the same round, so
            // a reallocation does not leave it dangling.
            Frame& frame = frames.back();
            const std::vector<std::int32_t>& links = links_[frame.object];
            if (frame.link == links.size()) {
                frames.pop_back();
                continue;
            }
            if (!frame.started) {
                const std::int32_t link = links[frame.link];
                // Pairing the link with 0, the smallest size_t, finds the first entry of that
                // link.
                const auto lower = std::lower_bound(index_.begin(), index_.end(),
                                                    std::pair<std::int32_t, std::size_t>{link, 0});
                auto upper = lower;
                while (upper != index_.end() && upper->first == link) {
                    ++upper;
                }
                frame.first = static_cast<std::size_t>(lower - index_.begin());
                frame.next = static_cast<std::size_t>(upper - index_.begin());
                frame.started = true;
            }
            // The range of this link is used up, so the next link of the object is taken.
            if (frame.next == frame.first) {
                ++frame.link;
                frame.started = false;
                continue;
            }
            // `next` is decremented before it is read, so the range is visited from its end. An
            // object's own node id is in its links, so the index also yields the object itself;
            // placed_ skips it.
            const std::size_t other = index_[--frame.next].second;
            if (!placed_[other]) {
                put(other, table);
                // The new object's frame goes on top, so its links are followed before the rest of
                // the current range; that is the depth-first order.
                frames.push_back(Frame{other});
            }
        }
    }

    std::vector<ObjectEntry>& objects_;
    ProgressWindow* progress_;
    std::vector<bool> placed_;
    std::vector<std::vector<std::int32_t>> links_;
    std::vector<std::pair<std::int32_t, std::size_t>> index_;
};

// A table written as the sorted list of what it shows, so that two groupings can
// be compared whatever order their tables, rows and values are in.
using TableFacts = std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                          std::int32_t, std::int32_t, bool>>;

// Empty tables are skipped, so a trailing new group never makes two groupings differ. Sorting each
// table's facts, and then the tables, makes the result independent of every order.
std::vector<TableFacts> factsOf(const std::vector<Table>& tables) {
    std::vector<TableFacts> all;
    for (const Table& table : tables) {
        if (table.empty()) {
            continue;
        }
        TableFacts facts;
        for (const EntityBlock& block : table.blocks) {
            for (const ObjectEntry& object : block.objects) {
                for (const AttributeRow& row : object.rows) {
                    for (const TableValue& v : row.values) {
                        facts.emplace_back(object.node, row.stem, v.infoitem, v.leaf,
                                           v.initialMoment, v.finalMoment, v.shaded);
                    }
                }
            }
        }
        std::sort(facts.begin(), facts.end());
        all.push_back(std::move(facts));
    }
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace

// Compares every field valueOf copies but not `shaded`, so a shaded value counts as the same as an
// unshaded one with equal fields.
bool TableValue::sameAs(const TableValue& other) const {
    return infoitem == other.infoitem && leaf == other.leaf &&
           initialMoment == other.initialMoment && finalMoment == other.finalMoment &&
           text == other.text && number == other.number;
}

void TableModel::gather(const std::vector<SpokenLine>& lines, int firstLine,
                        const std::vector<std::int32_t>* only, const TextMeasurer* measure,
                        const PartWording* wording, UserPort* port) {
    // A value of an object already shown joins that object's row, in its table.
    std::unordered_map<std::int32_t, ObjectEntry*> shown;
    for (Table& table : tables_) {
        for (EntityBlock& block : table.blocks) {
            for (ObjectEntry& object : block.objects) {
                // try_emplace keeps the first object found for a node, should a node appear twice.
                shown.try_emplace(object.node, &object);
            }
        }
    }
    std::vector<ObjectEntry> fresh;
    std::unordered_map<std::int32_t, std::size_t> freshIndex;
    // The columns the new values need, with the widths their texts ask for.
    std::unordered_map<std::uint64_t, std::size_t> foundIndex;
    std::vector<ColumnGroup> found;

    // New objects are kept in `fresh`, indexed by node. The returned reference is used before the
    // next call, whose push_back may reallocate `fresh`.
    const auto objectFor = [&](const InfoitemCell& cell) -> ObjectEntry& {
        if (const auto it = shown.find(cell.record.node); it != shown.end()) {
            return *it->second;
        }
        // When the node is new, fresh.size() is exactly the index that the following push_back
        // gives it.
        const auto [it, added] = freshIndex.try_emplace(cell.record.node, fresh.size());
        if (added) {
            fresh.push_back(
                ObjectEntry{cell.record.node, cell.nodeEntity, cell.nodeEntityText, {}});
        }
        return fresh[it->second];
    };
    // Each (entity, stem) gets one ColumnGroup with a single column. Its three widths grow to the
    // widest body text seen for datum, from and to, plus padding.
    const auto measureValue = [&](const InfoitemCell& cell, const TableValue& value) {
        const auto [it, added] =
            foundIndex.try_emplace(columnKey(cell.nodeEntity, cell.record.stem), found.size());
        if (added) {
            found.push_back(ColumnGroup{cell.nodeEntity,
                                        cell.nodeEntityText,
                                        {AttributeColumn{cell.record.stem, cell.attributeText}}});
        }
        std::array<int, 3>& widths = found[it->second].columns.front().widths;
        for (int sub = 0; sub < 3; ++sub) {
            const std::string text = valueText(value, static_cast<SubColumn>(sub), *wording);
            widths[static_cast<std::size_t>(sub)] =
                std::max(widths[static_cast<std::size_t>(sub)],
                         measure->width(text, FontRole::Body) + kTextPadding);
        }
    };

    for (int l = static_cast<int>(lines.size()); l >= std::max(1, firstLine); --l) {
        const std::vector<InfoitemCell>& cells = lines[static_cast<std::size_t>(l - 1)].cells;
        for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
            // Shaded cells are never gathered. With `only`, a cell is gathered only if its
            // infoitem is in that list, which must be sorted for binary_search.
            if (cell->shaded || (only != nullptr &&
                                 !std::binary_search(only->begin(), only->end(), cell->infoitem))) {
                continue;
            }
            AttributeRow& row = rowFor(objectFor(*cell), *cell);
            TableValue value = valueOf(*cell);
            // A value already in the row is neither added again nor measured.
            if (std::any_of(row.values.begin(), row.values.end(),
                            [&](const TableValue& v) { return v.sameAs(value); })) {
                continue;
            }
            // Without a measurer no columns are collected; evaluateGrouping relies on this.
            if (measure != nullptr) {
                measureValue(*cell, value);
            }
            row.values.push_back(std::move(value));
        }
    }

    // Sorted by node, so Placement, which starts from the last object, opens its first new table
    // with the highest node. freshIndex is stale after this, but it is not used again.
    std::sort(fresh.begin(), fresh.end(),
              [](const ObjectEntry& a, const ObjectEntry& b) { return a.node < b.node; });
    std::unique_ptr<ProgressWindow> progress;
    // A progress window opens only with a port and new objects. Its count, fresh.size(), matches
    // one step per object put.
    if (port != nullptr && !fresh.empty()) {
        progress = port->openProgress(ui_text::kGeneratingTableViews,
                                      static_cast<int>(fresh.size()), false);
    }
    // A new group left empty at the end takes the first new table.
    bool reuseLast = !tables_.empty() && tables_.back().empty();
    // The returned table stays valid while it is filled, because the next emplace_back happens
    // only on the next call, after placeJoined has finished.
    Placement(fresh, progress.get()).run([&]() -> Table& {
        if (!reuseLast) {
            tables_.emplace_back();
        }
        reuseLast = false;
        return tables_.back();
    });

    if (measure != nullptr) {
        // Sorted by (entity, stem), so addColumns appends new groups and columns in that order.
        std::sort(found.begin(), found.end(), [](const ColumnGroup& a, const ColumnGroup& b) {
            return std::pair(a.entity, a.columns.front().stem) <
                   std::pair(b.entity, b.columns.front().stem);
        });
        addColumns(found, *measure, *wording);
    }
}

// Merges the columns found into groups_. A missing group or column is appended at the end, and the
// widths of an existing one only ever grow.
void TableModel::addColumns(const std::vector<ColumnGroup>& found, const TextMeasurer& measure,
                            const PartWording& wording) {
    for (const ColumnGroup& need : found) {
        auto group = std::find_if(groups_.begin(), groups_.end(),
                                  [&](const ColumnGroup& g) { return g.entity == need.entity; });
        if (group == groups_.end()) {
            groups_.push_back(ColumnGroup{need.entity, need.title, {}});
            group = std::prev(groups_.end());
        }
        const AttributeColumn& wanted = need.columns.front();
        auto column = std::find_if(group->columns.begin(), group->columns.end(),
                                   [&](const AttributeColumn& c) { return c.stem == wanted.stem; });
        if (column == group->columns.end()) {
            // A new column is at least as wide as its header texts.
            AttributeColumn made{wanted.stem, wanted.text, {}};
            // A new column's widths start from its header texts in the bar font: the attribute
            // text, then the words for from and to.
            made.widths[0] = measure.width(made.text, FontRole::Bar) + kTextPadding;
            made.widths[1] =
                measure.width(wording.words[SpecialWord::From], FontRole::Bar) + kTextPadding;
            made.widths[2] =
                measure.width(wording.words[SpecialWord::To], FontRole::Bar) + kTextPadding;
            group->columns.push_back(std::move(made));
            column = std::prev(group->columns.end());
        }
        for (std::size_t sub = 0; sub < 3; ++sub) {
            column->widths[sub] = std::max(column->widths[sub], wanted.widths[sub]);
        }
    }
}

void TableModel::regroup(const std::vector<SpokenLine>& lines, int firstLine,
                         const TextMeasurer& measure, const PartWording& wording, UserPort* port) {
    // The anchor and the column identities are taken before any change, because restore and
    // followColumns need the old layout. After gathering, the order is followColumns, layOut,
    // measureTotals, restore.
    const FocusAnchor kept = anchor();
    // A firstLine of 1 or less rebuilds everything. A later line keeps the tables and only adds
    // the lines from there on.
    const bool afresh = firstLine <= 1;
    if (afresh) {
        tables_.clear();
        groups_.clear();
        // With groups_ empty this empties attributeColumns_, so `before` is empty and nothing old
        // is followed.
        indexColumns();
        totalColumns_.clear();
        sortOrder_.clear();
    }
    const auto before = columnIdentities();
    gather(lines, firstLine, nullptr, &measure, &wording, port);
    followColumns(before);
    layOut();
    measureTotals(measure);
    restore(kept);
    // Only a rebuild from scratch is known to be grouped; an added range leaves the state for
    // evaluateGrouping to settle.
    state_ = afresh ? GroupingState::Grouped : GroupingState::Unknown;
}

void TableModel::groupTable(const std::vector<SpokenLine>& lines, const TextMeasurer& measure,
                            const PartWording& wording, UserPort* port) {
    regroup(lines, 1, measure, wording, port);
}

void TableModel::takeChange(const Hint& hint, const std::vector<SpokenLine>& lines,
                            const TextMeasurer& measure, const PartWording& wording) {
    std::vector<std::int32_t> ids;
    std::vector<std::int32_t> added;
    switch (hint.code) {
    case HintCode::InfoitemsChanged:
        // Old ids are shaded, and their non-zero replacements are gathered anew.
        for (const auto& [old, replacement] : hint.changedIds) {
            ids.push_back(old);
            if (replacement != 0) {
                added.push_back(replacement);
            }
        }
        break;
    case HintCode::InfoitemsAlive:
        // Alive ids are both unshaded and gathered again.
        for (const InfoitemRow& row : hint.aliveRows) {
            ids.push_back(row.id);
        }
        added = ids;
        break;
    case HintCode::NoLongerStored:
        for (Table& table : tables_) {
            for (EntityBlock& block : table.blocks) {
                for (ObjectEntry& object : block.objects) {
                    for (AttributeRow& row : object.rows) {
                        for (TableValue& value : row.values) {
                            // Every value whose infoitem is at or above hint.value gets
                            // kNoStoredInfoitem; nothing is regrouped.
                            if (value.infoitem >= hint.value) {
                                value.infoitem = kNoStoredInfoitem;
                            }
                        }
                    }
                }
            }
        }
        return;
    default:
        return;
    }
    std::sort(ids.begin(), ids.end());
    std::sort(added.begin(), added.end());
    // True for changed ids, which shades them; false for alive ids, which unshades them.
    const bool shade = hint.code == HintCode::InfoitemsChanged;
    for (Table& table : tables_) {
        for (EntityBlock& block : table.blocks) {
            for (ObjectEntry& object : block.objects) {
                for (AttributeRow& row : object.rows) {
                    for (TableValue& value : row.values) {
                        if (std::binary_search(ids.begin(), ids.end(), value.infoitem)) {
                            value.shaded = shade;
                        }
                    }
                }
            }
        }
    }
    const FocusAnchor kept = anchor();
    const auto before = columnIdentities();
    // Only values of the added ids are gathered; values equal to ones already in a row are
    // skipped, and no progress window opens.
    gather(lines, 1, &added, &measure, &wording, nullptr);
    followColumns(before);
    layOut();
    measureTotals(measure);
    restore(kept);
    state_ = GroupingState::Unknown;
}

// The result is cached until an operation sets the state back to Unknown. The check groups all
// lines afresh, without measuring, and compares the facts of both groupings.
GroupingState TableModel::evaluateGrouping(const std::vector<SpokenLine>& lines) {
    if (state_ == GroupingState::Unknown) {
        TableModel fresh;
        fresh.gather(lines, 1, nullptr, nullptr, nullptr, nullptr);
        state_ = factsOf(fresh.tables_) == factsOf(tables_) ? GroupingState::Grouped
                                                            : GroupingState::Ungrouped;
    }
    return state_;
}

std::string TableModel::groupingText() const {
    if (state_ != GroupingState::Ungrouped) {
        return {};
    }
    // The three spaces set the message apart from the text it follows.
    return "   " + message(MessageId::UngroupedTable);
}

} // namespace tavlo
