/*
 * Tests undo, redo and save of a History bound to the fixture's store. Each undo takes back the
 * newest change group, and each redo plays it again. Each call returns an Outcome listing removed
 * ids, revived rows, replaced ids, the moment reached and a status message. Every call goes
 * through the same observer, port and format, so the notifications, questions, messages and
 * progress captions they record can be checked after each step. The cases cover reuse of ids after
 * undoing the first change, dropping undone changes when a new change is confirmed, saving a base
 * taken back before its last save, cancelling in the middle of an undo, and evolving or rectifying
 * a row's interval.
 */
#include "document/History.h"

#include "core/storage/StoreTestSupport.h"
#include "model/NumberInterval.h"
#include "resources/Messages.h"
#include "support/RefusalText.h"

namespace tavlo::test {
namespace {

// Formats a moment at second precision with the default format, so expected status messages can be
// built with the same text the history puts in them.
std::string at(std::int32_t t) {
    return formatMoment(t, kPrecisionSecond, MomentFormat{});
}

class HistoryTest : public StoreTest {
protected:
    // States a row through the store with the fixture's observer; by default the row holds over
    // [0, kForEver]. It returns the id the store gives the row, which the tests expect to be 1, 2,
    // and so on in order.
    std::int32_t add(std::int32_t node, std::int32_t stem, std::int32_t leaf, std::int32_t moment,
                     std::int32_t initial = 0, std::int32_t final = kForEver) {
        return store.addInfoitem(&observer, node, stem, leaf, initial, final, moment);
    }
    std::string base() { return dumpBase(*store.database()); }
    // undo, redo and save all pass the same observer, port and format, so what they report lands
    // where the tests read it.
    History::Outcome undo() { return history.undo(&observer, port, format); }
    History::Outcome redo() { return history.redo(&observer, port, format); }
    History::Outcome save(std::int32_t moment) {
        return history.save(&observer, port, format, moment);
    }

    // Built on the store of the StoreTest base, which is constructed before this member, so the
    // history sees the store from its first use.
    History history{store};
};

TEST_F(HistoryTest, UndoOfADestroyRevivesAndRedoEndsAgainAtTheSameMoment) {
    const std::int32_t person = object("person");
    const std::int32_t name = text("name");
    ASSERT_EQ(add(person, name, text("Ann"), 100), 1);
    const std::int32_t age = text("age");
    ASSERT_EQ(add(person, age, -store.findOrAddLink(30, text("years")), 100), 2);
    ASSERT_EQ(endGroup(), "");
    const StructureSummary alive = store.structureSummary();
    // Ending row 1 at 200 forms its own change group, so the next undo takes back only the end and
    // not the rows stated at 100.
    ASSERT_TRUE(store.endInfoitem(&observer, 1, 200));
    ASSERT_EQ(endGroup(), "");
    const std::string destroyed = base();
    const StructureSummary afterDestroy = store.structureSummary();
    observer.events.clear();

    History::Outcome out = undo();
    EXPECT_TRUE(out.removedIds.empty());
    // Row 1 comes back alive (destruction moment -1) exactly as it was stated at 100.
    EXPECT_EQ(out.aliveRows, (std::vector<InfoitemRow>{{1, 1, 2, 3, 0, kForEver, 100, -1, 1, 0}}));
    EXPECT_EQ(out.moment, 100);
    EXPECT_EQ(out.statusMessage, message(MessageId::JumpedBack, {at(100)}));
    EXPECT_FALSE(out.cancelled);
    // Leaf -2 is the age quantity, stored as a negated link id; it is link 2 because the person
    // object took link 1.
    EXPECT_EQ(rows(), "1 1 2 3 [0,2147483647] 100 -1\n2 1 4 -2 [0,2147483647] 100 -1\n");
    EXPECT_EQ(observer.events, (std::vector<std::string>{"alive 1 1 3"}));
    EXPECT_EQ(store.structureSummary(), alive);
    EXPECT_EQ(store.lastChangeMoment(), 100);
    EXPECT_TRUE(history.canRedo());
    EXPECT_EQ(history.newestMoment(), 200);
    EXPECT_EQ(history.lastRemovedIdOfNewestUndo(), 0); // it removed no row
    EXPECT_TRUE(port.progressCaptions().empty());      // nothing to delete, nothing to wait for

    observer.events.clear();
    out = redo();
    EXPECT_EQ(out.removedIds, (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(out.aliveRows.empty());
    EXPECT_EQ(out.moment, 200);
    EXPECT_EQ(out.statusMessage, message(MessageId::JumpedForward, {at(200)}));
    EXPECT_EQ(base(), destroyed);
    EXPECT_EQ(observer.events, (std::vector<std::string>{"ended 1 1 3"}));
    EXPECT_EQ(store.structureSummary(), afterDestroy);
    EXPECT_EQ(store.lastChangeMoment(), 200);
    EXPECT_FALSE(history.canRedo());
    // After the redo no change group is left open, so the flags are back to zero.
    EXPECT_EQ(store.changeFlags(), 0);
    // This redo shows a progress caption, while the undo before it showed none because it deleted
    // nothing.
    EXPECT_EQ(port.progressCaptions(), (std::vector<std::string>{"Redoing..."}));

    // With nothing to redo, redo does nothing and says nothing.
    out = redo();
    EXPECT_EQ(out.moment, 200);
    EXPECT_EQ(out.statusMessage, "");
    EXPECT_EQ(base(), destroyed);
}

TEST_F(HistoryTest, UndoOfTheFirstChangeEmptiesTheBaseAndTheIdsAreGivenAgain) {
    const std::int32_t person = object("person");
    add(person, text("name"), text("Ann"), 100);
    add(person, text("age"), -store.findOrAddLink(30, text("years")), 100);
    ASSERT_EQ(endGroup(), "");
    const std::string before = base();
    const StructureSummary summary = store.structureSummary();

    History::Outcome out = undo();
    // Removed ids come newest first: row 2, then row 1.
    EXPECT_EQ(out.removedIds, (std::vector<std::int32_t>{2, 1}));
    EXPECT_TRUE(out.aliveRows.empty());
    EXPECT_EQ(out.moment, 0);
    EXPECT_EQ(base(), "");
    // The texts and links made by the undone change are removed too, so every id counter falls
    // back to zero.
    EXPECT_EQ(store.lastTextId(), 0);
    EXPECT_EQ(store.lastLinkId(), 0);
    EXPECT_EQ(store.lastInfoitemId(), 0);
    EXPECT_EQ(store.lastChangeMoment(), 0);
    EXPECT_TRUE(store.structureSummary().empty());
    EXPECT_FALSE(history.canUndo());
    // For an undo that removed rows, this reports the lowest removed id, here 1.
    EXPECT_EQ(history.lastRemovedIdOfNewestUndo(), 1);
    EXPECT_EQ(port.progressCaptions(), (std::vector<std::string>{"Undoing..."}));

    // Nothing left to undo: nothing happens.
    out = undo();
    EXPECT_EQ(out.statusMessage, "");
    // The undone change still waits for a redo, so the newest moment known to the history stays at
    // 100.
    EXPECT_EQ(history.newestMoment(), 100);

    redo();
    EXPECT_EQ(base(), before);
    EXPECT_EQ(store.structureSummary(), summary);
    // Five texts (person, name, Ann, age, years) and two links (person, the 30-years quantity)
    // come back with their old ids.
    EXPECT_EQ(store.lastTextId(), 5);
    EXPECT_EQ(store.lastLinkId(), 2);

    // Undone again, a new change drops the undone one after asking, and takes its ids.
    undo();
    // Queues the answer for the question that the next endGroup asks before it drops the pending
    // redo.
    port.scriptAnswer(Answer::Yes);
    const std::int32_t city = object("city");
    // The ids freed by the undo are given again, so the city object takes text 1 and its row takes
    // row 1.
    EXPECT_EQ(city, 1);
    EXPECT_EQ(add(city, text("mayor"), text("Bob"), 300), 1);
    EXPECT_EQ(endGroup(), "");
    EXPECT_EQ(port.questions().back().text, message(MessageId::ConfirmDropPendingRedo));
    // Dropping the undone change reports its row 1 to the observer as no longer stored.
    EXPECT_EQ(observer.noLongerStored, (std::vector<std::int32_t>{1}));
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(store.readText(1), "city");
}

TEST_F(HistoryTest, ConceptsStillUsedByOlderRowsSurviveAndStopTheWalk) {
    text("orphan");                                                // text 1, used by nothing
    store.findOrAddLink(NumberInterval::kInfinity, text("thing")); // link 1, text 2, unused
    const std::int32_t person = object("person");                  // link 2, text 3
    const std::int32_t name = text("name");                        // text 4
    add(person, name, text("Ann"), 100);                           // text 5, row 1
    ASSERT_EQ(endGroup(), "");
    ASSERT_TRUE(store.endInfoitem(&observer, 1, 150)); // Ann is now used by an ended row only
    ASSERT_EQ(endGroup(), "");
    const std::string destroyed = base();

    const std::int32_t bob = text("Bob");     // text 6
    const std::int32_t city = object("city"); // link 3, text 7
    add(city, name, bob, 200);                // row 2
    add(city, text("mayor"), -person, 200);   // text 8, row 3
    ASSERT_EQ(endGroup(), "");
    const std::string before = base();

    // Removing the concepts of the undone change walks down from the newest ids. Texts 8, 7 and 6
    // and link 3 go. Text 5 is still used by the ended row 1, so the walk stops there, and the
    // unused orphan text and thing link below it also stay.
    undo();
    EXPECT_EQ(base(), destroyed);
    EXPECT_EQ(store.lastTextId(), 5);
    EXPECT_EQ(store.lastLinkId(), 2);
    EXPECT_EQ(store.lastInfoitemId(), 1);
    EXPECT_EQ(store.lastChangeMoment(), 150);

    redo();
    EXPECT_EQ(base(), before);
    // Redo gives the removed concepts back their old ids: 8 texts, 3 links, 3 rows.
    EXPECT_EQ(store.lastTextId(), 8);
    EXPECT_EQ(store.lastLinkId(), 3);
    EXPECT_EQ(store.lastInfoitemId(), 3);
}

TEST_F(HistoryTest, ANewChangeAfterAnUndoDropsTheUndoneOnlyWhenAllowed) {
    const std::int32_t person = object("person");
    const std::int32_t name = text("name");
    add(person, name, text("Ann"), 100);
    ASSERT_EQ(endGroup(), "");
    add(person, name, text("Bea"), 200);
    ASSERT_EQ(endGroup(), "");

    // Undo, then save: the undone change was never saved, so it may be dropped.
    undo();
    // Saving after the undo stores the base as it stands at 100, so the undone change at 200 was
    // never saved and can still be dropped.
    save(250);
    EXPECT_EQ(store.lastSavedChangeMoment(), 100);
    const std::string saved = base();

    // A No answer refuses the new change with ProcessCanceled, and cancelChangeGroup takes back
    // the row that was already added, leaving the base as saved.
    port.scriptAnswer(Answer::No);
    add(person, name, text("Cid"), 300);
    EXPECT_EQ(endGroup(), message(MessageId::ProcessCanceled));
    store.cancelChangeGroup();
    EXPECT_EQ(base(), saved);
    EXPECT_TRUE(history.canRedo());

    port.scriptAnswer(Answer::Yes);
    // With Yes, the undone Bea row is dropped and the new Cid row takes its freed id 2.
    EXPECT_EQ(add(person, name, text("Cid"), 300), 2);
    EXPECT_EQ(endGroup(), "");
    // One question was asked for the No answer and one for the Yes answer.
    EXPECT_EQ(port.questions().size(), 2u);
    EXPECT_EQ(port.questions().back().text, message(MessageId::ConfirmDropPendingRedo));
    EXPECT_EQ(observer.noLongerStored, (std::vector<std::int32_t>{2}));
    EXPECT_FALSE(history.canRedo());
    EXPECT_TRUE(port.scriptDone());

    // An undone change that had been saved cannot be dropped by a new change.
    save(300);
    undo();
    add(person, name, text("Dan"), 400);
    EXPECT_EQ(endGroup(), message(MessageId::ChangesPendingToRedo));
    store.cancelChangeGroup();
    EXPECT_EQ(port.questions().size(), 2u);
    EXPECT_TRUE(history.canRedo());
}

// Saved: Ann at 100, Ann replaced by Bea at 200. Unsaved: an age at 250. Both
// later changes undone, so the base stands at 100, before its last save.
void takeBackBeforeTheSave(CIbStore& base, History& history, TestUserPort& port) {
    SpecialWords words;
    MomentFormat format;
    const std::int32_t person =
        base.findOrAddLink(NumberInterval::kInfinity, base.findOrAddText("person", words));
    const std::int32_t name = base.findOrAddText("name", words);
    base.addInfoitem(nullptr, person, name, base.findOrAddText("Ann", words), 0, kForEver, 100);
    ASSERT_EQ(refusalText(base.endChangeGroup(port, format, nullptr)), "");
    // Ending Ann and stating Bea fall into the same change group, committed at 200.
    base.endInfoitem(nullptr, 1, 200);
    base.addInfoitem(nullptr, person, name, base.findOrAddText("Bea", words), 0, kForEver, 200);
    ASSERT_EQ(refusalText(base.endChangeGroup(port, format, nullptr)), "");
    // The save at 200 makes the Ann and Bea changes the saved state; only the age change at 250 is
    // left unsaved.
    history.save(nullptr, port, format, 200);
    base.addInfoitem(nullptr, person, base.findOrAddText("age", words),
                     -base.findOrAddLink(30, base.findOrAddText("years", words)), 0, kForEver, 250);
    ASSERT_EQ(refusalText(base.endChangeGroup(port, format, nullptr)), "");
    // The first undo takes back the age at 250 and the second takes back the Bea change at 200.
    history.undo(nullptr, port, format);
    history.undo(nullptr, port, format);
    ASSERT_EQ(base.lastChangeMoment(), 100);
    ASSERT_EQ(base.lastSavedChangeMoment(), 200);
}

TEST_F(HistoryTest, SavingABaseTakenBackKeepsTheHistoryInBetween) {
    takeBackBeforeTheSave(store, history, port);
    const History::Outcome out = save(300);
    EXPECT_FALSE(out.cancelled);
    // Saving the base at 100 keeps the saved history. Bea is ended at 300, and Ann is stated again
    // as row 3 at 300, so row 1 is reported as replaced by row 3.
    EXPECT_EQ(out.replacedIds, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 3}}));
    // The unsaved age row (id 3) is dropped, and its id is then reused for Ann's new row.
    EXPECT_EQ(out.noLongerStoredFrom, 3); // the age row of 250
    EXPECT_EQ(out.statusMessage, message(MessageId::PendingRedoIgnored));
    EXPECT_EQ(out.moment, 300);
    EXPECT_TRUE(out.removedIds.empty());
    EXPECT_TRUE(out.aliveRows.empty());
    const std::string expected = "1 1 2 3 [0,2147483647] 100 200\n"
                                 "2 1 2 4 [0,2147483647] 200 300\n"
                                 "3 1 2 3 [0,2147483647] 300 -1\n";
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(store.lastSavedChangeMoment(), 300);
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_FALSE(history.canRedo());
    // Four texts remain (person, name, Ann, Bea); the age and years texts went with the dropped
    // row.
    EXPECT_EQ(store.lastTextId(), 4); // the texts of the age are gone with it

    // It is in the file.
    history.clear();
    store.close();
    ASSERT_TRUE(store.open(file, port).opened);
    EXPECT_EQ(rows(), expected);

    // Undone, the base stands where it stood at the save before.
    undo();
    EXPECT_EQ(rows(), "1 1 2 3 [0,2147483647] 100 200\n2 1 2 4 [0,2147483647] 200 -1\n");
}

TEST_F(HistoryTest, ASaveInThePastRefusedByTheClockGoesToTheLastSave) {
    struct Case {
        std::int32_t saveMoment;
        std::string reason;
    };
    // A save at 200 is not after the last save, and a save at 150 is before the last change at
    // 200. The two are refused with different reasons, both naming 200.
    const std::vector<Case> cases{
        {200, message(MessageId::ClockBeforeLastSave, {at(200)})},
        {150, message(MessageId::ClockBeforeLastChange, {at(200)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveMoment);
        // Each case builds its own folder, base and history, so the cases share nothing but the
        // fixture's port.
        TempDir folder;
        CIbStore base;
        base.create(folder / "base.tvl");
        History baseHistory(base);
        RecordingObserver seen;
        takeBackBeforeTheSave(base, baseHistory, port);

        const History::Outcome out = baseHistory.save(&seen, port, format, c.saveMoment);
        // The refused save is reported as cancelled. The base jumps forward to the last save: row
        // 1 is removed from view, row 2 (Bea) is alive again, and the unsaved age row 3 is
        // dropped.
        EXPECT_TRUE(out.cancelled);
        EXPECT_EQ(out.aliveRows,
                  (std::vector<InfoitemRow>{{2, 1, 2, 4, 0, kForEver, 200, -1, 1, 0}}));
        EXPECT_EQ(out.removedIds, (std::vector<std::int32_t>{1}));
        EXPECT_TRUE(out.replacedIds.empty());
        EXPECT_EQ(out.noLongerStoredFrom, 3);
        // The status message joins the notice about the ignored redo and the clock refusal,
        // followed by the jump to the last save.
        EXPECT_EQ(out.statusMessage, message(MessageId::PendingRedoIgnored) + " | " + c.reason +
                                         message(MessageId::JumpedForwardToLastSave, {at(200)}));
        EXPECT_EQ(out.moment, 200);
        EXPECT_EQ(dumpRows(*base.database()),
                  "1 1 2 3 [0,2147483647] 100 200\n2 1 2 4 [0,2147483647] 200 -1\n");
        EXPECT_EQ(base.lastChangeMoment(), 200);
        EXPECT_FALSE(base.hasUnsavedChanges());
        EXPECT_EQ(base.changeFlags(), 0);
        EXPECT_FALSE(baseHistory.canRedo());
    }
}

TEST_F(HistoryTest, ACancelledUndoPutsEverythingBack) {
    const std::int32_t person = object("person");
    const std::int32_t name = text("name");
    add(person, name, text("Ann"), 100);
    ASSERT_EQ(endGroup(), "");
    // Ending Ann and the three new rows share one change group at 200, so one undo takes back all
    // of them.
    ASSERT_TRUE(store.endInfoitem(&observer, 1, 200));
    add(person, name, text("Bea"), 200);
    add(person, text("age"), -store.findOrAddLink(30, text("years")), 200);
    add(object("city"), name, text("Rome"), 200);
    ASSERT_EQ(endGroup(), "");
    const std::string before = base();
    const StructureSummary summary = store.structureSummary();

    for (int cancelAt : {1, 3}) {
        SCOPED_TRACE(cancelAt);
        // The cancel point is set relative to the steps already taken, so the first pass cancels
        // at the first step of the undo and the second pass at the third step.
        port.scriptCancelAtStep(port.stepsTaken() + cancelAt);
        const std::size_t shown = port.messages().size();
        const History::Outcome out = undo();
        EXPECT_TRUE(out.cancelled);
        EXPECT_TRUE(out.removedIds.empty());
        EXPECT_TRUE(out.aliveRows.empty());
        EXPECT_EQ(out.statusMessage, "");
        EXPECT_EQ(out.moment, 200);
        EXPECT_EQ(base(), before);
        EXPECT_EQ(store.structureSummary(), summary);
        EXPECT_EQ(store.lastChangeMoment(), 200);
        EXPECT_EQ(store.lastInfoitemId(), 4);
        EXPECT_EQ(store.lastTextId(), 8);
        EXPECT_EQ(store.changeFlags(), 0);
        EXPECT_FALSE(history.canRedo());
        // Each cancelled undo shows exactly one message, with an exclamation icon, saying the base
        // was restored to 200.
        ASSERT_EQ(port.messages().size(), shown + 1);
        EXPECT_EQ(port.messages().back().text, message(MessageId::RestoredTo, {at(200)}));
        EXPECT_EQ(port.messages().back().icon, Icon::Exclamation);
    }
    // Each cancelled undo shows Undoing, then Redoing while it puts the removed state back.
    EXPECT_EQ(port.progressCaptions(),
              (std::vector<std::string>{"Undoing...", "Redoing...", "Undoing...", "Redoing..."}));

    // Not cancelled, the same undo goes through.
    EXPECT_EQ(undo().moment, 100);
    EXPECT_EQ(rows(), "1 1 2 3 [0,2147483647] 100 -1\n");
}

TEST_F(HistoryTest, EvolveKeepsTheOldLeafAroundTheNewIntervalAndUndoTakesItBack) {
    const std::int32_t person = object("person");
    const std::int32_t colour = text("colour");
    const std::int32_t red = text("red");
    const std::int32_t blue = text("blue");
    // Red holds over [10,100]. Text ids: person 1, colour 2, red 3, blue 4.
    add(person, colour, red, 100, 10, 100);
    ASSERT_EQ(endGroup(), "");
    const InfoitemRow row = *store.readInfoitem(1);

    // Evolving to the same leaf changes nothing.
    EXPECT_TRUE(
        evolveInfoitem(store, &observer, row, row.node, row.stem, red, 20, 50, 200).empty());
    EXPECT_EQ(store.changeFlags(), 0);
    // An empty interval (from equals to) is rejected with invalid_argument.
    EXPECT_THROW(evolveInfoitem(store, &observer, row, row.node, row.stem, blue, 50, 50, 200),
                 std::invalid_argument);

    struct Case {
        std::int32_t from;
        std::int32_t to;
        std::string alive; // "leaf [initial,final]" of the alive rows, lowest id first
    };
    // Red keeps whatever part of [10,100] lies outside the new interval. For example, blue over
    // [20,50] leaves red on [10,20] and on [50,100]. An interval that reaches past 100 or below 10
    // gives blue the whole of that interval.
    const std::vector<Case> cases{
        {20, 50, "3 [10,20] 4 [20,50] 3 [50,100] "},
        {10, 50, "4 [10,50] 3 [50,100] "},
        {50, 200, "3 [10,50] 4 [50,200] "},
        {0, 200, "4 [0,200] "},
    };
    std::int32_t moment = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alive);
        if (history.canRedo()) {
            // The previous case was undone and waits for a redo, so stating a new change asks to
            // drop it.
            port.scriptAnswer(Answer::Yes); // the previous case was undone
        }
        const std::vector<std::int32_t> ids =
            evolveInfoitem(store, &observer, row, row.node, row.stem, blue, c.from, c.to, moment);
        ASSERT_EQ(endGroup(), "");
        std::string alive;
        std::vector<std::int32_t> aliveIds;
        for (std::int32_t id = 1; id <= store.lastInfoitemId(); ++id) {
            const InfoitemRow r = *store.readInfoitem(id);
            if (r.destructionMoment == -1) {
                alive += std::to_string(r.leaf) + " [" + std::to_string(r.initialMoment) + "," +
                         std::to_string(r.finalMoment) + "] ";
                aliveIds.push_back(id);
            }
        }
        EXPECT_EQ(alive, c.alive);
        // evolveInfoitem returns exactly the ids of the rows that are alive afterwards, in
        // ascending order.
        EXPECT_EQ(ids, aliveIds);

        // One change: one undo takes it all back.
        undo();
        EXPECT_EQ(rows(), "1 1 2 3 [10,100] 100 -1\n");
        // Each case uses a later moment, so after four cases the next one is 600.
        moment += 100;
    }

    // Rectify ends the row and states the corrected one; an ended row is left alone.
    port.scriptAnswer(Answer::Yes);
    // Rectify ends row 1 at 600 and states blue over [0,50] as row 2, returning that new id.
    EXPECT_EQ(rectifyInfoitem(store, &observer, row, person, colour, blue, 0, 50, moment), 2);
    ASSERT_EQ(endGroup(), "");
    EXPECT_EQ(rows(), "1 1 2 3 [10,100] 100 600\n2 1 2 4 [0,50] 600 -1\n");
    // Row 1 is now ended, so rectify returns 0 and evolve returns no ids, and neither opens a
    // change.
    EXPECT_EQ(rectifyInfoitem(store, &observer, row, person, colour, red, 0, 50, moment + 1), 0);
    EXPECT_TRUE(evolveInfoitem(store, &observer, row, row.node, row.stem, blue, 20, 50, moment + 1)
                    .empty());
    EXPECT_EQ(store.changeFlags(), 0);
}

TEST_F(HistoryTest, ARowWidenedInPlaceKeepsTheHistoryAndItsReplacements) {
    const std::int32_t person = object("person");
    const std::int32_t colour = text("colour");
    const std::int32_t red = text("red");
    add(person, colour, red, 100, 0, 10);
    ASSERT_EQ(endGroup(), "");

    // Bridging an older row and a row of this change: the older one is replaced
    // by the row of this change, widened where it stands.
    EXPECT_EQ(add(person, colour, red, 200, 20, 30), 2);
    // Red over [10,20] bridges rows 1 and 2. Row 2 is widened in place to [0,30], and row 1 is
    // ended at 200 instead of creating a row 3.
    EXPECT_EQ(add(person, colour, red, 200, 10, 20), 2);
    std::vector<std::int32_t> shown{1};
    // endGroup rewrites the ids in shown, so a list that showed row 1 now shows its replacement,
    // row 2.
    ASSERT_EQ(endGroup(&shown), "");
    EXPECT_EQ(rows(), "1 1 2 3 [0,10] 100 200\n2 1 2 3 [0,30] 200 -1\n");
    EXPECT_EQ(observer.replaced.back(),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}}));
    EXPECT_EQ(shown, (std::vector<std::int32_t>{2}));

    // A clock back at that change's moment must not widen what it stated then.
    add(person, colour, text("blue"), 300);
    ASSERT_EQ(endGroup(), "");
    const std::string before = rows();
    // Adding at moment 200 would widen row 2, but the last change is at 300, so endGroup refuses
    // it and the cancel restores the rows.
    EXPECT_EQ(add(person, colour, red, 200, 0, 40), 2);
    EXPECT_EQ(endGroup(), message(MessageId::ClockBeforeLastChange, {at(300)}));
    store.cancelChangeGroup();
    EXPECT_EQ(rows(), before);
}

} // namespace
} // namespace tavlo::test
