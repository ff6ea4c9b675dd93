#pragma once

#include "storage/CIbStore.h"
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
        std::int32_t moment = 0;              // the moment the base now stands at
        std::vector<std::int32_t> removedIds; // rows removed or ended (hint 7, no replacement)
        std::vector<InfoitemRow> aliveRows;   // rows added or made alive again (hint 8)
        std::vector<std::pair<std::int32_t, std::int32_t>> replacedIds; // old id, new id (hint 7)
        std::int32_t noLongerStoredFrom = 0; // rows from this id up dropped (hint 9); 0: none
        std::string statusMessage;           // to post in the status bar; empty when none
        // The undo was cancelled (the base is as before; the user was told), or the
        // save was refused (the base is back at its last save).
        bool cancelled = false;
    };

    bool canUndo() const;
    bool canRedo() const { return !empty(); }

    // Takes the base back by its latest change (the rows stamped with the last
    // change moment) and commits that as a change of its own; concepts no row uses
    // any more are removed from the top. A progress window lets the user cancel: a
    // cancelled undo is put back at once, shown to the user, and reported as
    // cancelled with empty lists. Does nothing when the base has no row. A change
    // group left open is discarded first. Engine failures are thrown with the base
    // and the stack as they were.
    Outcome undo(RowChangeObserver* observer, UserPort& port, const MomentFormat& format);

    // Puts back the newest undone change exactly as it was (same ids, same moment).
    // Does nothing when there is none. Otherwise as undo.
    Outcome redo(RowChangeObserver* observer, UserPort& port, const MomentFormat& format);

    // Saves at `saveMoment`. In the ordinary case this commits the unsaved changes.
    // When the base was taken back to before its last save (the caller has asked
    // the user first and deselected everything, because rows change ids), what the
    // undos removed since is ended at `saveMoment` and what they brought back is
    // stated again under new ids (replacedIds), so that the history in between is
    // kept; undone changes that were never saved are dropped (noLongerStoredFrom,
    // statusMessage). A save refused by the clock checks takes the base to its last
    // save instead: cancelled is set, aliveRows and removedIds say what the views
    // must show again or drop, and statusMessage says why.
    Outcome save(RowChangeObserver* observer, UserPort& port, const MomentFormat& format,
                 std::int32_t saveMoment);

    // RedoStack. The stack lives in memory only: the document clears it when the
    // store is closed.
    bool empty() const override;
    std::int32_t newestMoment() const override;
    std::int32_t lastRemovedIdOfNewestUndo() const override;
    void clear() override;

private:
    // One undone change: what its undo deleted (highest id first) and which rows it
    // brought back, so that a redo can put everything back as it was.
    struct Entry {
        struct Text {
            std::int32_t id = 0;
            std::string title;
        };
        struct Link {
            std::int32_t id = 0;
            double number = 0;
            std::int32_t entity = 0;
        };
        std::int32_t moment = 0;
        std::vector<Text> texts;
        std::vector<Link> links;
        std::vector<InfoitemRow> rows; // their system and destruction moments are not kept
        std::vector<std::int32_t> revived;
    };

    void reviveRowsEndedAt(RowChangeObserver* observer, Outcome& out);
    // Returns true when the user cancelled.
    bool removeRowsAddedAt(RowChangeObserver* observer, UserPort& port, Outcome& out);
    void removeUnusedLinks();
    void removeUnusedTexts();
    void redoNewest(RowChangeObserver* observer, UserPort& port, Outcome& out);
    Outcome saveTakenBack(RowChangeObserver* observer, UserPort& port, const MomentFormat& format,
                          std::int32_t saveMoment);

    CIbStore& store_;
    std::vector<Entry> entries_; // newest last
};

// The records the editing commands write (all at one change moment `moment`,
// inside one change group that the caller ends). They return the ids of the rows
// that now state the new facts.

// Rectify: ends `row` and states the corrected statement instead. Returns 0 and
// writes nothing when `row` is no longer alive.
std::int32_t rectifyInfoitem(CIbStore& store, RowChangeObserver* observer, const InfoitemRow& row,
                             std::int32_t node, std::int32_t stem, std::int32_t leaf,
                             std::int32_t initialMoment, std::int32_t finalMoment,
                             std::int32_t moment);

// Evolve: ends `row` and states (node, stem, leaf) over [from, to), keeping the
// row's own statement over what remains of its interval on either side. Returns
// the ids of the rows stating the old statement before, the new one, and the old
// one after, in that order (each side only when something of the row's interval
// remains there). Returns nothing and leaves the base unchanged when the new
// statement is the row's own (the caller shows "Can't evolve to the same
// concept.") or the row is no longer alive. Throws std::invalid_argument for an
// empty interval (from >= to).
std::vector<std::int32_t> evolveInfoitem(CIbStore& store, RowChangeObserver* observer,
                                         const InfoitemRow& row, std::int32_t node,
                                         std::int32_t stem, std::int32_t leaf, std::int32_t from,
                                         std::int32_t to, std::int32_t moment);

} // namespace tavlo
