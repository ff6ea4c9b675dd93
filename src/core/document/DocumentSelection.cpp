// The selection that all views of a document share: selected concepts, infoitems
// selected through a selected side, and infoitems selected one by one; its status
// text, and the destruction of what is selected.

#include "document/CTavloDoc.h"
#include "model/InternalError.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "storage/ChangeGroupGuard.h"
#include "storage/Engine.h"

#include <algorithm>

namespace tavlo {

namespace {

// The status texts of the selection. They are the views' own wording, not
// numbered messages.
constexpr std::string_view kOneInfoitemSelected = "%1 infoitem selected. ";
constexpr std::string_view kInfoitemsSelected = "%1 infoitems selected. ";
constexpr std::string_view kOneConceptSelected = "%1 concept selected ";
constexpr std::string_view kConceptsSelected = "%1 concepts selected ";
constexpr std::string_view kOneInfoitemThroughSides = "(%1 infoitem).";
constexpr std::string_view kInfoitemsThroughSides = "(%1 infoitems).";
constexpr std::string_view kNothingSelected = "No information selected.";

// The singular wording is used only for a count of exactly one, so zero reads "(0 infoitems)."
// when a selected concept has no rows.
std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return formatMessage(count == 1 ? one : many, {std::to_string(count)});
}

// Both lists are kept sorted by id, which lower_bound relies on; the result is where the id is, or
// where it would be inserted.
template <typename Entry> auto findById(std::vector<Entry>& list, std::int32_t id) {
    return std::lower_bound(list.begin(), list.end(), id,
                            [](const Entry& entry, std::int32_t key) { return entry.id < key; });
}

template <typename Entry> auto findById(const std::vector<Entry>& list, std::int32_t id) {
    return std::lower_bound(list.begin(), list.end(), id,
                            [](const Entry& entry, std::int32_t key) { return entry.id < key; });
}

template <typename Entry> bool removeById(std::vector<Entry>& list, std::int32_t id) {
    const auto it = findById(list, id);
    if (it == list.end() || it->id != id) {
        return false;
    }
    list.erase(it);
    return true;
}

// Adds the row to the infoitems selected through sides, or sets the side in the
// entry it already has.
void joinThroughSide(std::vector<RowSide>& list, const RowSide& row) {
    const auto it = findById(list, row.id);
    if (it == list.end() || it->id != row.id) {
        list.insert(it, row);
        return;
    }
    // A row can be selected through both its sides, so only nonzero sides overwrite: joining {12,
    // 0, 7} to an entry {12, -5, 0} gives {12, -5, 7}.
    if (row.nodeSide != 0) {
        it->nodeSide = row.nodeSide;
    }
    if (row.leafSide != 0) {
        it->leafSide = row.leafSide;
    }
}

} // namespace

// Example: two own infoitems, one concept and three rows through its sides give "2 infoitems
// selected. 1 concept selected (3 infoitems).". The count through sides is shown only when
// concepts are selected.
void CTavloDoc::refreshStatusText() {
    std::string text;
    if (!infoitems_.empty()) {
        text += counted(infoitems_.size(), kOneInfoitemSelected, kInfoitemsSelected);
    }
    if (!concepts_.empty()) {
        text += counted(concepts_.size(), kOneConceptSelected, kConceptsSelected);
        text += counted(throughSides_.size(), kOneInfoitemThroughSides, kInfoitemsThroughSides);
    }
    statusText_ = text.empty() ? std::string(kNothingSelected) : text;
}

void CTavloDoc::clearSelection() {
    concepts_.clear();
    throughSides_.clear();
    infoitems_.clear();
}

// concepts_ is kept sorted ascending, which binary_search needs.
bool CTavloDoc::isConceptSelected(std::int32_t number) const {
    return std::binary_search(concepts_.begin(), concepts_.end(), number);
}

// An infoitem counts as selected whether it was picked alone or through a selected concept's side.
bool CTavloDoc::isInfoitemSelected(std::int32_t id) const {
    const auto own = findById(infoitems_, id);
    if (own != infoitems_.end() && own->id == id) {
        return true;
    }
    const auto side = findById(throughSides_, id);
    return side != throughSides_.end() && side->id == id;
}

void CTavloDoc::selectConcept(std::int32_t number) {
    if (number == 0) {
        return;
    }
    const auto at = std::lower_bound(concepts_.begin(), concepts_.end(), number);
    if (at != concepts_.end() && *at == number) {
        return;
    }
    concepts_.insert(at, number);
    // With no base open the concept is recorded, but no rows are gathered for it.
    if (isOpen()) {
        std::vector<RowSide> rows;
        // Rows on the concept's node side and on its leaf side are collected together, then merged
        // into throughSides_.
        ibStore_.rowsOfNode(number, rows);
        ibStore_.rowsWithLeaf(number, rows);
        for (const RowSide& row : rows) {
            joinThroughSide(throughSides_, row);
        }
    }
    // Infoitems of that side now count as selected through it.
    std::erase_if(infoitems_, [&](const SelectedInfoitem& item) {
        // Node sides carry the concept as its negative and leaf sides as itself, the same signs
        // that rowChanged and deselectConcept use.
        return item.node == -number || item.leaf == number;
    });
    refreshStatusText();
}

void CTavloDoc::deselectConcept(std::int32_t number) {
    const auto at = std::lower_bound(concepts_.begin(), concepts_.end(), number);
    if (at == concepts_.end() || *at != number) {
        return;
    }
    concepts_.erase(at);
    // Only the sides naming this concept are cleared; a row still selected through its other side
    // stays, and own selections dropped by selectConcept are not brought back.
    for (RowSide& row : throughSides_) {
        if (row.nodeSide == -number) {
            row.nodeSide = 0;
        }
        if (row.leafSide == number) {
            row.leafSide = 0;
        }
    }
    std::erase_if(throughSides_,
                  [](const RowSide& row) { return row.nodeSide == 0 && row.leafSide == 0; });
    refreshStatusText();
}

void CTavloDoc::selectInfoitem(const SelectedInfoitem& infoitem) {
    const auto side = findById(throughSides_, infoitem.id);
    if (side != throughSides_.end() && side->id == infoitem.id) {
        // An infoitem already selected through a side is not added to the own list; the user is
        // told instead. A duplicate own selection is ignored silently.
        port_.postStatusMessage(message(MessageId::InfoitemSelectedThroughSide));
        return;
    }
    const auto at = findById(infoitems_, infoitem.id);
    if (at != infoitems_.end() && at->id == infoitem.id) {
        return;
    }
    infoitems_.insert(at, infoitem);
    refreshStatusText();
}

void CTavloDoc::deselectInfoitem(std::int32_t id) {
    if (removeById(infoitems_, id)) {
        refreshStatusText();
    }
}

void CTavloDoc::deselectAll() {
    // The lists are emptied before the views are told, so a view that asks isConceptSelected
    // during its update already sees the deselection; rows selected through sides get no hint of
    // their own.
    const std::vector<std::int32_t> concepts = std::exchange(concepts_, {});
    const std::vector<SelectedInfoitem> infoitems = std::exchange(infoitems_, {});
    throughSides_.clear();
    for (const std::int32_t number : concepts) {
        updateAllViews(Hint::of(HintCode::ConceptSelection, number));
    }
    for (const SelectedInfoitem& item : infoitems) {
        updateAllViews(Hint::of(HintCode::InfoitemSelection, item.id));
    }
    refreshStatusText();
}

void CTavloDoc::rowChanged(int kind, std::int32_t id, std::int32_t node, std::int32_t leaf) {
    if (kind == kAlive) {
        RowSide row{id, 0, 0};
        // A row made alive joins the through-side list when a selected concept is on either of its
        // sides; row.node is negative for a concept, hence the sign flip.
        if (isConceptSelected(-node)) {
            row.nodeSide = node;
        }
        if (isConceptSelected(leaf)) {
            row.leafSide = leaf;
        }
        if (row.nodeSide != 0 || row.leafSide != 0) {
            joinThroughSide(throughSides_, row);
            refreshStatusText();
        }
        return;
    }
    // An id is in one list at most; both are searched so that no stale entry is
    // ever left behind.
    const bool own = removeById(infoitems_, id);
    const bool side = removeById(throughSides_, id);
    if (own || side) {
        refreshStatusText();
    }
}

bool CTavloDoc::destroySelected() {
    if (!isOpen()) {
        return false;
    }
    port_.postStatusMessage("");
    // Every ending in this call is stamped with this one moment.
    const std::int32_t moment = clockMoment(clock_);
    std::vector<std::int32_t> ids;
    for (const SelectedInfoitem& item : infoitems_) {
        ids.push_back(item.id);
    }
    for (const RowSide& row : throughSides_) {
        ids.push_back(row.id);
    }
    // Nothing is destroyed when no infoitem is selected, even if concepts are.
    if (ids.empty()) {
        return false;
    }
    // Ending the rows takes them out of the selection as they go; a refused change
    // brings the rows back, and with them their selection.
    const std::vector<SelectedInfoitem> ownBefore = infoitems_;
    const std::vector<RowSide> sidesBefore = throughSides_;
    // Restores both lists and the status text; used both on a failure and on a refusal.
    const auto restoreSelection = [&] {
        infoitems_ = ownBefore;
        throughSides_ = sidesBefore;
        refreshStatusText();
    };

    std::vector<std::int32_t> ended;
    std::optional<Refusal> refusal;
    ChangeGroupGuard group(ibStore_);
    try {
        // The collected ids are walked from the back, so rows selected through sides are ended
        // before own ones; only rows that endInfoitem reports as ended are put in the hint.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            if (ibStore_.endInfoitem(this, *it, moment)) {
                ended.push_back(*it);
            }
        }
        // endChangeGroup may refuse instead of throwing; either outcome cancels the group and
        // restores the selection below.
        refusal = ibStore_.endChangeGroup(port_, format_, this);
    } catch (const std::exception& failure) {
        group.cancel();
        restoreSelection();
        showFailure(failure);
        return false;
    }
    if (refusal) {
        group.cancel();
        restoreSelection();
        port_.postStatusMessage(refusal->text);
        return false;
    }
    // Releasing the guard keeps the change; only after that are the views told.
    group.release();
    Hint hint = Hint::of(HintCode::InfoitemsChanged);
    for (const std::int32_t id : ended) {
        // A replacement id of 0 tells the views that each ended row is gone.
        hint.changedIds.emplace_back(id, 0);
    }
    updateAllViews(hint);
    // Concepts are dropped as well, though they were not ended.
    clearSelection();
    refreshStatusText();
    return true;
}

} // namespace tavlo
