// Undo and redo of whole change groups, and the stack of undone changes.

#include "document/History.h"

#include "model/MomentFormat.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "storage/ChangeGroupGuard.h"
#include "storage/Engine.h"
#include "storage/Schema.h"

#include <algorithm>
#include <memory>

namespace tavlo {

using storage::SeekOp;
using storage::TableRecordset;
namespace col = storage::col;
namespace idx = storage::idx;

namespace {

// A null observer is allowed; undo and redo then tell no one about each row.
void notify(RowChangeObserver* observer, int kind, const InfoitemRow& row) {
    if (observer != nullptr) {
        observer->rowChanged(kind, row.id, row.node, row.leaf);
    }
}

// Each recordset is opened on its own, so several indexes of one table can be walked at the same
// time.
std::unique_ptr<TableRecordset> openAt(storage::Database& db, const storage::TableDef& table,
                                       std::string_view index) {
    auto rs = std::make_unique<TableRecordset>(db, table);
    rs->setIndex(index);
    return rs;
}

// A row made and ended by two changes stamped with the same second is brought
// back and removed by one undo, and added and ended again by its redo. The views
// show it neither before nor after, so they are told nothing of it.
void dropRowsThatCameAndWent(History::Outcome& out) {
    // removedIds is copied and sorted for the search, so both lists keep their order. Example:
    // alive ids 4 and 9 with removed ids 9 and 11 leave alive 4 and removed 11.
    std::vector<std::int32_t> removed = out.removedIds;
    std::sort(removed.begin(), removed.end());
    std::vector<std::int32_t> both;
    for (const InfoitemRow& row : out.aliveRows) {
        if (std::binary_search(removed.begin(), removed.end(), row.id)) {
            both.push_back(row.id);
        }
    }
    if (both.empty()) {
        return;
    }
    std::sort(both.begin(), both.end());
    const auto gone = [&](std::int32_t id) {
        return std::binary_search(both.begin(), both.end(), id);
    };
    std::erase_if(out.aliveRows, [&](const InfoitemRow& row) { return gone(row.id); });
    std::erase_if(out.removedIds, gone);
}

} // namespace

History::History(CIbStore& store) : store_(store) {
    // The store sees this object as its redo stack until the destructor detaches it, so the store
    // must outlive it.
    store_.setRedoStack(this);
}

History::~History() {
    store_.setRedoStack(nullptr);
}

bool History::canUndo() const {
    // There is something to undo as long as the store reports a last infoitem id other than 0.
    return store_.lastInfoitemId() != 0;
}

bool History::empty() const {
    return entries_.empty();
}

std::int32_t History::newestMoment() const {
    return entries_.empty() ? 0 : entries_.back().moment;
}

std::int32_t History::lastRemovedIdOfNewestUndo() const {
    // Every older undo removed rows of higher ids, so the rows from this id up are
    // all the rows the stack holds.
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
        // Entries whose undo only revived rows have no deleted rows and are passed over; rows are
        // stored highest id first, so back() is the lowest. The result is 0 when no entry deleted
        // rows.
        if (!entry->rows.empty()) {
            return entry->rows.back().id;
        }
    }
    return 0;
}

void History::clear() {
    entries_.clear();
}

History::Outcome History::undo(RowChangeObserver* observer, UserPort& port,
                               const MomentFormat& format) {
    // An unfinished change must not be committed along with the undo.
    store_.cancelChangeGroup();
    Outcome out;
    // Set before the check, so that an undo that does nothing still reports where the base stands.
    out.moment = store_.lastChangeMoment();
    if (!canUndo()) {
        return out;
    }
    const std::int32_t moment = store_.lastChangeMoment();
    store_.beginChange(CIbStore::kRowChanged);
    // The entry is pushed before any work because every helper records into entries_.back().
    entries_.push_back(Entry{moment, {}, {}, {}, {}});
    const std::size_t pushed = entries_.size();
    try {
        // A failure anywhere below takes the base back to before the undo.
        ChangeGroupGuard group(store_);
        // Ended rows are revived before the added rows are deleted; both steps look for the same
        // undone moment.
        reviveRowsEndedAt(observer, out);
        if (removeRowsAddedAt(observer, port, out)) {
            // Cancelled: the rows removed so far come back at once. The views saw
            // nothing of it, so they are told nothing.
            Outcome restored;
            // The entry holds only the rows deleted so far and no links or texts yet, so this redo
            // puts back just those rows, ends the revived rows again and commits at the undone
            // moment.
            redoNewest(observer, port, restored);
            port.showMessage(message(MessageId::RestoredTo,
                                     {formatMoment(restored.moment, kPrecisionSecond, format)}),
                             Icon::Exclamation);
            Outcome cancelled;
            cancelled.moment = restored.moment;
            cancelled.cancelled = true;
            group.release();
            return cancelled;
        }
        // Links are removed before texts, because a text used only by a link removed here would
        // otherwise still look used.
        removeUnusedLinks();
        removeUnusedTexts();
        store_.recount();
        // Read again after the removals and the recount, so it reports the moment the base is left
        // at.
        out.moment = store_.lastChangeMoment();
        store_.commitChangeGroup(observer);
        group.release();
    } catch (...) {
        // The guard has cancelled the change group.
        if (entries_.size() == pushed) {
            // On the cancel path redoNewest has already popped the entry, so the size check keeps
            // a later throw from popping an older entry.
            entries_.pop_back();
        }
        throw;
    }
    // A status message is given only when rows actually changed.
    if (!out.removedIds.empty() || !out.aliveRows.empty()) {
        dropRowsThatCameAndWent(out);
        out.statusMessage =
            message(MessageId::JumpedBack, {formatMoment(out.moment, kPrecisionSecond, format)});
    }
    return out;
}

void History::reviveRowsEndedAt(RowChangeObserver* observer, Outcome& out) {
    Entry& entry = entries_.back();
    storage::Database& db = *store_.database();
    // dbDes is descending in this index, and no row was ended after the moment
    // undone: its rows come first.
    const auto rs = openAt(db, storage::rowTable(), idx::kSummary);
    // The seek lands on the first row ended at entry.moment; the loop stops at the first row ended
    // at another moment, or at the end of the index.
    for (bool found = rs->seek(SeekOp::Equal, {entry.moment});
         found && rs->intField(col::kRowDestruction) == entry.moment; found = !rs->isEof()) {
        InfoitemRow row = infoitemRowAt(*rs);
        // -1 marks a row as alive, which is what redoNewest checks for.
        rs->setField(col::kRowDestruction, std::int32_t{-1});
        rs->update();
        row.destructionMoment = -1;
        entry.revived.push_back(row.id);
        // true marks the note as a row coming alive, as redoNewest does for the rows it adds.
        store_.addChangeNote(true, row.nodeEntity, row.stem, row.leafEntity);
        notify(observer, RowChangeObserver::kAlive, row);
        out.aliveRows.push_back(row);
        rs->moveNext();
    }
}

bool History::removeRowsAddedAt(RowChangeObserver* observer, UserPort& port, Outcome& out) {
    Entry& entry = entries_.back();
    storage::Database& db = *store_.database();
    const auto bySystem = openAt(db, storage::rowTable(), idx::kSystemId);
    // GreaterOrEqual lands on the first row stamped at or after the moment; a different stamp
    // there means that nothing was added at it.
    if (!bySystem->seek(SeekOp::GreaterOrEqual, {entry.moment}) ||
        bySystem->intField(col::kRowSystem) != entry.moment) {
        return false; // the change only ended rows
    }
    const std::int32_t lowId = bySystem->intField(col::kRowId);

    // The rows of the latest change are the ones with the highest ids.
    const auto rs = openAt(db, storage::rowTable(), idx::kId);
    // Example: a highest id of 120 and a lowId of 115 give a range of 6 steps; an empty index
    // gives 0.
    const std::int32_t range = rs->isEof() ? 0 : rs->intField(col::kRowId) - lowId + 1;
    std::unique_ptr<ProgressWindow> progress =
        port.openProgress(message(MessageId::UndoingProgress), range, true);
    // Rows go highest id first, so entry.rows ends with the lowest id; the loop stops at the first
    // row stamped with another moment.
    while (!rs->isEof() && rs->intField(col::kRowSystem) == entry.moment) {
        const InfoitemRow row = infoitemRowAt(*rs);
        entry.rows.push_back(row);
        store_.addChangeNote(false, row.nodeEntity, row.stem, row.leafEntity);
        notify(observer, RowChangeObserver::kEnded, row);
        out.removedIds.push_back(row.id);
        rs->deleteRow();
        rs->moveNext();
        // A cancel returns at once and leaves the deleted rows in entry.rows for the caller to put
        // back.
        if (progress->step(1)) {
            return true;
        }
    }
    return false;
}

void History::removeUnusedLinks() {
    Entry& entry = entries_.back();
    storage::Database& db = *store_.database();
    const auto links = openAt(db, storage::linkTable(), idx::kId);
    const auto byNode = openAt(db, storage::rowTable(), idx::kNode);
    const auto byLeaf = openAt(db, storage::rowTable(), idx::kLeaf);
    // Links are taken from the top of the id index down. The first link that a row still refers
    // to, by node or by leaf with the sign flipped, stops the walk, so unused links below it stay.
    while (!links->isEof()) {
        const std::int32_t id = links->intField(col::kLinkId);
        if (byNode->seek(SeekOp::Equal, {id}) || byLeaf->seek(SeekOp::Equal, {-id})) {
            break;
        }
        entry.links.push_back(
            {id, links->realField(col::kLinkNumber), links->intField(col::kLinkEntity)});
        links->deleteRow();
        links->moveNext();
    }
}

void History::removeUnusedTexts() {
    Entry& entry = entries_.back();
    storage::Database& db = *store_.database();
    const auto texts = openAt(db, storage::textTable(), idx::kId);
    const auto byEntity = openAt(db, storage::linkTable(), idx::kEntityNumber);
    const auto byStem = openAt(db, storage::rowTable(), idx::kStem);
    const auto byLeaf = openAt(db, storage::rowTable(), idx::kLeaf);
    while (!texts->isEof()) {
        const std::int32_t id = texts->intField(col::kTextId);
        // A text stays while a link's entity number, a row stem or a row leaf refers to it; here
        // too only the top run of unused texts is removed.
        if (byEntity->seek(SeekOp::Equal, {id}) || byStem->seek(SeekOp::Equal, {id}) ||
            byLeaf->seek(SeekOp::Equal, {id})) {
            break;
        }
        entry.texts.push_back({id, texts->textField(col::kTextTitle)});
        texts->deleteRow();
        texts->moveNext();
    }
}

History::Outcome History::redo(RowChangeObserver* observer, UserPort& port,
                               const MomentFormat& format) {
    // As in undo, any open change group is discarded first.
    store_.cancelChangeGroup();
    Outcome out;
    out.moment = store_.lastChangeMoment();
    if (entries_.empty()) {
        return out;
    }
    {
        ChangeGroupGuard group(store_);
        // If redoNewest throws, the guard cancels and the entry stays on the stack, because it is
        // popped only after the commit.
        redoNewest(observer, port, out);
        group.release();
    }
    if (!out.removedIds.empty() || !out.aliveRows.empty()) {
        dropRowsThatCameAndWent(out);
        out.statusMessage =
            message(MessageId::JumpedForward, {formatMoment(out.moment, kPrecisionSecond, format)});
    }
    return out;
}

void History::redoNewest(RowChangeObserver* observer, UserPort& port, Outcome& out) {
    const Entry& entry = entries_.back();
    storage::Database& db = *store_.database();
    store_.beginChange(CIbStore::kRowChanged);
    // The window is opened with false where undo passes true, and the step results are ignored, so
    // a redo is not stopped part way.
    const std::size_t steps =
        entry.texts.size() + entry.links.size() + entry.rows.size() + entry.revived.size();
    std::unique_ptr<ProgressWindow> progress =
        port.openProgress(message(MessageId::RedoingProgress), static_cast<int>(steps), false);

    // Lowest ids first, so that each table grows in id order again.
    if (!entry.texts.empty()) {
        storage::AppendRecordset texts(db, storage::textTable());
        for (auto text = entry.texts.rbegin(); text != entry.texts.rend(); ++text) {
            texts.setField(col::kTextId, text->id);
            texts.setField(col::kTextTitle, text->title);
            texts.add();
            progress->step(1);
        }
    }
    if (!entry.links.empty()) {
        storage::AppendRecordset links(db, storage::linkTable());
        for (auto link = entry.links.rbegin(); link != entry.links.rend(); ++link) {
            links.setField(col::kLinkId, link->id);
            links.setField(col::kLinkNumber, link->number);
            links.setField(col::kLinkEntity, link->entity);
            links.add();
            progress->step(1);
        }
    }
    if (!entry.rows.empty()) {
        storage::AppendRecordset rows(db, storage::rowTable());
        for (auto saved = entry.rows.rbegin(); saved != entry.rows.rend(); ++saved) {
            InfoitemRow row = *saved;
            // System and destruction moments were not saved, so every restored row gets the undone
            // moment and is alive.
            row.systemMoment = entry.moment;
            row.destructionMoment = -1;
            rows.setField(col::kRowId, row.id);
            rows.setField(col::kRowNode, row.node);
            rows.setField(col::kRowStem, row.stem);
            rows.setField(col::kRowLeaf, row.leaf);
            rows.setField(col::kRowInitial, row.initialMoment);
            rows.setField(col::kRowFinal, row.finalMoment);
            rows.setField(col::kRowSystem, row.systemMoment);
            rows.setField(col::kRowDestruction, row.destructionMoment);
            rows.setField(col::kRowNodeEntity, row.nodeEntity);
            rows.setField(col::kRowLeafEntity, row.leafEntity);
            rows.add();
            store_.addChangeNote(true, row.nodeEntity, row.stem, row.leafEntity);
            notify(observer, RowChangeObserver::kAlive, row);
            out.aliveRows.push_back(row);
            progress->step(1);
        }
    }
    if (!entry.revived.empty()) {
        const auto rs = openAt(db, storage::rowTable(), idx::kId);
        for (auto id = entry.revived.rbegin(); id != entry.revived.rend(); ++id) {
            // A revived row is ended again only if it is still found alive; a row that is missing
            // or already ended is skipped but still counts as a progress step.
            if (rs->seek(SeekOp::Equal, {*id}) && rs->intField(col::kRowDestruction) == -1) {
                InfoitemRow row = infoitemRowAt(*rs);
                store_.addChangeNote(false, row.nodeEntity, row.stem, row.leafEntity);
                rs->setField(col::kRowDestruction, entry.moment);
                rs->update();
                notify(observer, RowChangeObserver::kEnded, row);
                out.removedIds.push_back(row.id);
            }
            progress->step(1);
        }
    }
    // The progress window is closed before the commit.
    progress.reset();

    // The tables now end where they ended before the undo.
    store_.recount();
    // The base is set back to the undone moment, so a later undo finds these rows again by their
    // stamp.
    store_.setLastChangeMoment(entry.moment);
    out.moment = entry.moment;
    store_.commitChangeGroup(observer);
    entries_.pop_back();
}

} // namespace tavlo
