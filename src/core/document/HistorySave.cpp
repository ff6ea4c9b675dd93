// Saving through the history: the ordinary save, and the save of a base that undos
// took back to before its last save.

#include "document/History.h"
#include "model/MomentFormat.h"
#include "resources/Messages.h"
#include "storage/ChangeGroupGuard.h"

#include <utility>

namespace tavlo {

History::Outcome History::save(RowChangeObserver* observer, UserPort& port,
                               const MomentFormat& format, std::int32_t saveMoment) {
    if (store_.lastChangeMoment() < store_.lastSavedChangeMoment()) {
        return saveTakenBack(observer, port, format, saveMoment);
    }
    store_.commitOuter();
    Outcome out;
    out.moment = store_.lastChangeMoment();
    return out;
}

History::Outcome History::saveTakenBack(RowChangeObserver* observer, UserPort& port,
                                        const MomentFormat& format, std::int32_t saveMoment) {
    // The file still holds every row the undos since the last save removed, and
    // every row they brought back is ended there. Starting from the file, the rows
    // removed are ended now and the rows brought back are stated again now, so
    // that the base shows at saveMoment what it shows at present and keeps its
    // history before.
    const std::int32_t lastKept = store_.lastInfoitemId();
    store_.rollbackOuter();
    const std::int32_t lastSaved = store_.lastSavedChangeMoment();

    // Undone changes that had been saved are put right below; the others were
    // never saved and are gone with the rollback.
    std::vector<Entry> saved;
    std::vector<Entry> unsaved;
    for (Entry& entry : entries_) {
        (entry.moment <= lastSaved ? saved : unsaved).push_back(std::move(entry));
    }
    entries_ = std::move(unsaved);

    Outcome out;
    std::vector<InfoitemRow> ended;
    std::vector<std::pair<std::int32_t, std::int32_t>> restated;
    std::string notice;
    try {
        ChangeGroupGuard group(store_);
        for (std::int32_t id = store_.lastInfoitemId(); id > lastKept; --id) {
            const std::optional<InfoitemRow> row = store_.readInfoitem(id);
            if (row && row->destructionMoment == -1 &&
                store_.endInfoitem(observer, id, saveMoment)) {
                ended.push_back(*row);
            }
        }
        for (const Entry& entry : saved) {
            for (auto id = entry.revived.rbegin(); id != entry.revived.rend(); ++id) {
                if (*id > lastKept) {
                    continue;
                }
                const std::optional<InfoitemRow> row = store_.readInfoitem(*id);
                if (!row) {
                    continue;
                }
                const std::int32_t newId =
                    store_.addInfoitem(observer, row->node, row->stem, row->leaf,
                                       row->initialMoment, row->finalMoment, saveMoment);
                restated.emplace_back(*id, newId);
            }
        }
        if (!entries_.empty()) {
            notice = message(MessageId::PendingRedoIgnored);
            out.noLongerStoredFrom = lastRemovedIdOfNewestUndo();
            clear();
        }

        if (const std::optional<Refusal> refusal = store_.endChangeGroup(port, format, observer)) {
            // The base stays at its last save: the views get back what it shows.
            group.cancel();
            out.aliveRows = std::move(ended);
            for (const auto& pair : restated) {
                out.removedIds.push_back(pair.first);
            }
            const std::string jumped =
                refusal->text + message(MessageId::JumpedForwardToLastSave,
                                        {formatMoment(lastSaved, kPrecisionSecond, format)});
            out.statusMessage = notice.empty() ? jumped : notice + " | " + jumped;
            out.moment = store_.lastChangeMoment();
            out.cancelled = true;
            return out;
        }
        store_.commitOuter();
        group.release();
    } catch (...) {
        // The base is at its last save (the guard has cancelled the change group);
        // what the stack still holds does not fit it.
        clear();
        throw;
    }
    out.replacedIds = std::move(restated);
    out.statusMessage = std::move(notice);
    out.moment = store_.lastChangeMoment();
    return out;
}

} // namespace tavlo
