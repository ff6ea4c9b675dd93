#pragma once

#include "storage/IbStore.h"
#include "storage/StoreObservers.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavlo {

class UserPort;
struct MomentFormat;

// The history of one information base: undo and redo of whole change groups, the
// stack of undone changes that can be redone (kept in memory only), and the save
// of a base that was taken back to before its last save. It works on the
// information base store it is made with and attaches itself to it as its redo
// stack, so that the store's change-group check sees the undone changes.
class History : public RedoStack {
public:
    explicit History(CIbStore& store);
    ~History() override; // detaches from the store

    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // What an undo, a redo or a save did, for the document to tell its views.
    struct Outcome {
        std::int32_t moment = 0;                // the moment the base now stands at
        std::vector<std::int32_t> removedIds;   // rows removed or ended (hint 7, no replacement)
        std::vector<InfoitemRow> aliveRows;     // rows added or made alive again (hint 8)
        std::vector<std::pair<std::int32_t, std::int32_t>> replacedIds; // old id, new id (hint 7)
        std::int32_t noLongerStoredFrom = 0;    // rows from this id up dropped (hint 9); 0: none
        std::string statusMessage;              // to post in the status bar; empty when none
        bool cancelled = false;                 // the user cancelled; the base is as before
    };

    bool canUndo() const;
    bool canRedo() const { return !empty(); }

    // Takes the base back by its latest change (the rows stamped with the last
    // change moment), with a progress window that can be cancelled: a cancelled
    // undo is taken back by a redo and reported with its own message.
    Outcome undo(RowChangeObserver* observer, UserPort& port, const MomentFormat& format);

    // Puts back the newest undone change.
    Outcome redo(RowChangeObserver* observer, UserPort& port, const MomentFormat& format);

    // Saves at `saveMoment`. In the ordinary case this commits the unsaved changes.
    // When the base was taken back to before its last save (the caller has asked
    // the user first), what the undos removed since is ended at `saveMoment` and
    // what they brought back is stated again, so that the history in between is
    // kept. Returns the outcome to tell the views; a save refused by the clock
    // checks leaves the base at its last save and says so in statusMessage.
    Outcome save(RowChangeObserver* observer, UserPort& port, const MomentFormat& format,
                 std::int32_t saveMoment);

    // RedoStack
    bool empty() const override;
    std::int32_t newestMoment() const override;
    std::int32_t lastRemovedIdOfNewestUndo() const override;
    void clear() override;

private:
    struct Entry;
    CIbStore& store_;
    std::vector<Entry> entries_; // newest last
};

// The records the editing commands write (all at one change moment `moment`,
// inside one change group that the caller ends). They return the ids of the rows
// that now state the new facts.

// Rectify: ends `row` and states the corrected statement instead.
std::int32_t rectifyInfoitem(CIbStore& store, RowChangeObserver* observer, const InfoitemRow& row,
                             std::int32_t node, std::int32_t stem, std::int32_t leaf,
                             std::int32_t initialMoment, std::int32_t finalMoment,
                             std::int32_t moment);

// Evolve: ends `row` and states the new leaf over [from, to), keeping the old leaf
// over what remains of the row's interval on either side. Returns nothing and
// leaves the base unchanged when the new leaf is the row's own (the caller shows
// "Can't evolve to the same concept.").
std::vector<std::int32_t> evolveInfoitem(CIbStore& store, RowChangeObserver* observer,
                                         const InfoitemRow& row, std::int32_t leaf,
                                         std::int32_t from, std::int32_t to, std::int32_t moment);

} // namespace tavlo
