#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tavlo {

// Whoever shows the rows of an information base (the document, for its views and
// its selection) learns through this interface what a change did. Store
// operations take it as a pointer; nullptr means nobody is told. An observer may
// read from the store while it is told, but must not change rows.
class RowChangeObserver {
public:
    virtual ~RowChangeObserver() = default;

    enum Kind : int { kEnded = 0, kAlive = 1 };

    // A row was made alive (kAlive) or ended or removed (kEnded). `node` is the link
    // id of the informed object, `leaf` the datum as stored (text id, or negated
    // link id).
    virtual void rowChanged(int kind, std::int32_t id, std::int32_t node, std::int32_t leaf) = 0;

    // Infoitems changed after a committed change: each old id with the id of the
    // row that replaces it, or 0 when nothing replaces it.
    virtual void
    infoitemsReplaced(const std::vector<std::pair<std::int32_t, std::int32_t>>& ids) = 0;

    // Rows from this id upwards are no longer stored (undone changes dropped).
    virtual void rowsNoLongerStored(std::int32_t fromId) = 0;

    // The structure summary changed; the summary bar shows it again.
    virtual void structureSummaryChanged() {}
};

// The undone changes that can still be redone, as the change-group check needs to
// see them. The history owns the stack and attaches it to the store.
class RedoStack {
public:
    virtual ~RedoStack() = default;
    virtual bool empty() const = 0;
    // The change moment of the newest undone change.
    virtual std::int32_t newestMoment() const = 0;
    // The lowest id among the rows removed by the newest undo that removed rows
    // (the rows from that id upwards go when the stack is dropped); 0 when no undo
    // removed rows.
    virtual std::int32_t lastRemovedIdOfNewestUndo() const = 0;
    virtual void clear() = 0;
};

} // namespace tavlo
