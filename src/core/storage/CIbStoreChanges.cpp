// Change groups: their check, commit and cancellation, direct writing, and the
// structure summary that they keep up to date.

#include "model/MomentFormat.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "storage/CIbStore.h"
#include "storage/Engine.h"
#include "storage/Schema.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace tavlo {

using storage::SeekOp;
using storage::StorageError;
namespace col = storage::col;
namespace idx = storage::idx;

std::optional<Refusal> CIbStore::checkChangeGroup(UserPort& port, const MomentFormat& format,
                                                  RowChangeObserver* observer) {
    if (lastChangeMoment_ == kForEver) {
        return Refusal(MessageId::ClockBeforeLastChange,
                       {formatMoment(savedLastChangeMoment_, kPrecisionSecond, format)});
    }
    if (lastSavedChangeMoment_ >= lastChangeMoment_) {
        return Refusal(MessageId::ClockBeforeLastSave,
                       {formatMoment(lastSavedChangeMoment_, kPrecisionSecond, format)});
    }
    for (std::int32_t id = lastInfoitemId_; id > savedLastInfoitemId_; --id) {
        const std::optional<InfoitemRow> row = readInfoitem(id);
        if (!row) {
            continue;
        }
        const std::optional<LinkValue> node = readLink(row->node);
        if (node && node->number != std::numeric_limits<double>::infinity()) {
            return Refusal(MessageId::CantInformQuantity);
        }
    }
    if (redo_ != nullptr && !redo_->empty()) {
        if (lastSavedChangeMoment_ >= redo_->newestMoment()) {
            return Refusal(MessageId::ChangesPendingToRedo);
        }
        if (port.ask(message(MessageId::ConfirmDropPendingRedo), Buttons::YesNo, Icon::Question,
                     Answer::No) != Answer::Yes) {
            return Refusal(MessageId::ProcessCanceled);
        }
        const std::int32_t firstGone = redo_->lastRemovedIdOfNewestUndo();
        if (observer != nullptr && firstGone != 0) {
            observer->rowsNoLongerStored(firstGone);
        }
        redo_->clear();
    }
    return std::nullopt;
}

std::optional<Refusal> CIbStore::endChangeGroup(UserPort& port, const MomentFormat& format,
                                                RowChangeObserver* observer,
                                                std::vector<std::int32_t>* shownIds) {
    if (directWriting_) {
        return std::nullopt;
    }
    if (changeFlags_ <= (kTextAdded | kLinkAdded)) {
        // Concepts that no infoitem uses are not kept.
        cancelChangeGroup();
        return std::nullopt;
    }
    if (std::optional<Refusal> refusal = checkChangeGroup(port, format, observer)) {
        return refusal;
    }
    commitChangeGroup(observer);

    const auto replaced = std::exchange(replacedIds_, {});
    if (!replaced.empty()) {
        if (shownIds != nullptr) {
            for (std::int32_t& id : *shownIds) {
                const auto pair = std::find_if(replaced.begin(), replaced.end(),
                                               [&](const auto& p) { return p.first == id; });
                if (pair != replaced.end()) {
                    id = pair->second;
                }
            }
        }
        if (observer != nullptr) {
            observer->infoitemsReplaced(replaced);
        }
    }
    return std::nullopt;
}

void CIbStore::commitChangeGroup(RowChangeObserver* observer) {
    if (changeFlags_ == 0) {
        return;
    }
    db_->commit();
    changeFlags_ = 0;
    copyCountersToSaved();
    applyChangeNotes();
    if (observer != nullptr) {
        observer->structureSummaryChanged();
    }
}

void CIbStore::cancelChangeGroup() {
    if (changeFlags_ == 0 || directWriting_) {
        return;
    }
    changeFlags_ = 0;
    changeNotes_.clear();
    replacedIds_.clear();
    restoreCountersFromSaved();
    const int depth = db_->transactionDepth();
    if (depth > 1) {
        db_->rollback();
    } else if (depth == 0) {
        // The engine gave up the whole transaction after a failed write: what the
        // file holds is the last save.
        restartOuter();
    }
}

void CIbStore::beginDirectWriting() {
    if (changeFlags_ != 0) {
        throw std::logic_error("direct writing while a change group is open");
    }
    commitOuterTransaction();
    changeFlags_ = kRowChanged;
    directWriting_ = true;
    // The rows go to the file in batches: a transaction per row would make a large
    // import wait for the disk once per row.
    db_->begin();
}

void CIbStore::flushDirectWriting() {
    if (!directWriting_) {
        return;
    }
    if (db_->transactionDepth() > 0) {
        try {
            db_->commit();
        } catch (const StorageError&) {
            settleDirectWritingFailure();
            throw;
        }
    } else {
        settleDirectWritingFailure();
    }
    db_->begin();
}

void CIbStore::settleDirectWritingFailure() {
    // What the engine could not write is gone: drop what is left of the batch and
    // take the counters from the file again.
    for (int depth = db_->transactionDepth(); depth > 0; --depth) {
        db_->rollback();
    }
    recount();
}

void CIbStore::endDirectWriting(RowChangeObserver* observer) {
    std::exception_ptr failure;
    try {
        if (directWriting_ && db_->transactionDepth() > 0) {
            db_->commit();
        } else if (directWriting_) {
            settleDirectWritingFailure();
        }
    } catch (const StorageError&) {
        failure = std::current_exception();
        try {
            settleDirectWritingFailure();
        } catch (const StorageError&) {
            // The counters stay as they are; the next open recounts them.
        }
    }
    changeFlags_ = 0;
    directWriting_ = false;
    changeNotes_.clear();
    replacedIds_.clear();
    copyCountersToSaved();
    if (db_->transactionDepth() == 0) {
        db_->begin();
    }
    buildStructureSummary();
    lastSavedChangeMoment_ = lastChangeMoment_;
    savedSummary_ = summary_;
    if (observer != nullptr) {
        observer->structureSummaryChanged();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void CIbStore::buildStructureSummary() {
    summary_.clear();
    // dbDes is descending in this index and -1 is its lowest value: the rows from
    // (-1, 0, 0, 0) on are the alive rows, by entity, attribute and leaf entity.
    // Only the distinct triples matter, so after each one the walk seeks past all
    // the rows that repeat it.
    storage::TableRecordset& rs = cursor(storage::rowTable(), idx::kSummary);
    constexpr std::int32_t kAlive = -1;
    bool found = rs.seek(SeekOp::GreaterOrEqual,
                         {kAlive, std::int32_t{0}, std::int32_t{0}, std::int32_t{0}});
    while (found) {
        const std::int32_t entity = rs.intField(col::kRowNodeEntity);
        const std::int32_t stem = rs.intField(col::kRowStem);
        const std::int32_t leafEntity = rs.intField(col::kRowLeafEntity);
        summary_.add(entity, stem, leafEntity);
        found = rs.seek(SeekOp::Greater, {kAlive, entity, stem, leafEntity});
    }
}

void CIbStore::applyChangeNotes() {
    // Each entry touched by the group is set to what the alive rows now say, so
    // that rows made alive and ended within one group leave the right summary.
    std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> done;
    for (auto note = changeNotes_.rbegin(); note != changeNotes_.rend(); ++note) {
        if (done.emplace(note->nodeEntity, note->stem, note->leafEntity).second) {
            syncSummaryEntry(note->nodeEntity, note->stem, note->leafEntity);
        }
    }
    changeNotes_.clear();
}

void CIbStore::syncSummaryEntry(std::int32_t nodeEntity, std::int32_t stem,
                                std::int32_t leafEntity) {
    storage::TableRecordset& rs = cursor(storage::rowTable(), idx::kSummary);
    const auto aliveRowWith = [&](std::initializer_list<storage::Value> keys) {
        if (!rs.seek(SeekOp::GreaterOrEqual, keys) || rs.intField(col::kRowDestruction) != -1 ||
            rs.intField(col::kRowNodeEntity) != nodeEntity) {
            return false;
        }
        return keys.size() < 3 ||
               (rs.intField(col::kRowStem) == stem &&
                (keys.size() < 4 || rs.intField(col::kRowLeafEntity) == leafEntity));
    };
    const std::int32_t alive = -1;
    if (leafEntity != 0) {
        if (aliveRowWith({alive, nodeEntity, stem, leafEntity})) {
            summary_.add(nodeEntity, stem, leafEntity);
            return;
        }
        summary_.removeLeafEntity(nodeEntity, stem, leafEntity);
    }
    if (aliveRowWith({alive, nodeEntity, stem})) {
        summary_.add(nodeEntity, stem, 0);
        return;
    }
    summary_.removeAttribute(nodeEntity, stem);
    if (!aliveRowWith({alive, nodeEntity})) {
        summary_.removeEntity(nodeEntity);
    }
}

} // namespace tavlo
