/*
 * Tests how CIbStore keeps texts, links and infoitem rows through change groups, which endGroup
 * commits and cancelChangeGroup rolls back. It covers merging a restated statement with rows it
 * overlaps or touches, ending rows, and the checks that refuse a group: a clock that went back, a
 * save at or after the change, a quantity as the node, and pending redo. It also covers the
 * structure summary kept by changes, a full disk, and direct writing. Rows are compared as dump
 * text: "id node stem leaf [initial,final] moment destruction", where -1 marks a row still alive.
 */
#include "core/storage/StoreTestSupport.h"
#include "resources/Messages.h"
#include "support/RefusalText.h"

#include <random>

namespace tavlo::test {
namespace {

using RowsTest = StoreTest;

// Each case and mark variant gets its own id, and findText matches only the exact bytes: "nAme"
// was never added and "nam" is just a prefix, so both give 0.
TEST_F(RowsTest, TextsAreFoundByteForByteAmongTheirCaseAndMarkVariants) {
    const std::vector<std::string> variants{"name", "Name", "NAME", "náme",
                                            "Náme", "nàme", "names"};
    std::vector<std::int32_t> ids;
    for (const std::string& v : variants) {
        ids.push_back(text(v));
    }
    for (std::size_t i = 0; i < variants.size(); ++i) {
        EXPECT_EQ(store.findText(variants[i]), ids[i]) << variants[i];
        EXPECT_EQ(text(variants[i]), ids[i]) << "added again: " << variants[i];
    }
    EXPECT_EQ(store.findText("nAme"), 0);
    EXPECT_EQ(store.findText("nam"), 0);
    // Adding the variants again found them, so the count stays at seven.
    EXPECT_EQ(store.lastTextId(), static_cast<std::int32_t>(variants.size()));
    // The delimiter characters are not part of a text.
    EXPECT_EQ(text("\"Na\"me"), ids[1]);
}

// An infinite number makes an object, which is new each time. A finite number with a unit is
// shared, and a different number or unit makes a new link.
TEST_F(RowsTest, ObjectsAreAlwaysNewAndQuantitiesShared) {
    const std::int32_t person = text("person");
    const std::int32_t kg = text("kg");
    const std::int32_t first = store.findOrAddLink(NumberInterval::kInfinity, person);
    const std::int32_t second = store.findOrAddLink(NumberInterval::kInfinity, person);
    EXPECT_NE(first, second);
    const std::int32_t five = store.findOrAddLink(5, kg);
    EXPECT_EQ(store.findOrAddLink(5, kg), five);
    EXPECT_NE(store.findOrAddLink(5, person), five);
    EXPECT_NE(store.findOrAddLink(5.5, kg), five);
    EXPECT_EQ(store.readLink(five), (LinkValue{5, kg}));
    EXPECT_EQ(store.readLink(first), (LinkValue{NumberInterval::kInfinity, person}));
    // An id that was never given out reads as an empty optional.
    EXPECT_FALSE(store.readLink(99));
}

TEST_F(RowsTest, AGroupThatOnlyAddedConceptsIsGivenBack) {
    EXPECT_EQ(object("person"), 1);
    // object adds a text and a link, so both flags are set.
    EXPECT_EQ(store.changeFlags(), CIbStore::kTextAdded | CIbStore::kLinkAdded);
    // A group that only added concepts and no rows is given back when it ends: the counters go
    // back to 0, "person" is gone, and the next text gets id 1 again.
    EXPECT_EQ(endGroup(), "");
    EXPECT_EQ(store.changeFlags(), 0);
    EXPECT_EQ(store.lastTextId(), 0);
    EXPECT_EQ(store.lastLinkId(), 0);
    EXPECT_EQ(store.findText("person"), 0);
    EXPECT_EQ(text("city"), 1);
}

// One statement (node 1, stem 2, leaf 3) stated again and again; `commit` ends the
// change group after the step.
struct Statement {
    // initial and final are the valid interval, moment is the change moment, and expectedId is the
    // id addInfoitem must return.
    std::int32_t initial;
    std::int32_t final;
    std::int32_t moment;
    std::int32_t expectedId;
    bool commit;
};

// rows is the expected dump after all steps. replaced collects the (old row, new row) pairs the
// observer reports at each commit.
struct MergeCase {
    const char* name;
    std::vector<Statement> steps;
    std::string rows;
    std::vector<std::pair<std::int32_t, std::int32_t>> replaced;
};

TEST_F(RowsTest, StatementsMergeWithOverlappingAndTouchingRows) {
    // Within a group a restated row is widened in place and keeps its id. Across groups the old
    // row is ended at the new moment and a new row holds the union. Intervals that touch at 20
    // join, but 20 and 22 stay apart.
    const std::vector<MergeCase> cases{
        {"same statement twice in one group",
         {{10, 20, 100, 1, false}, {10, 20, 100, 1, true}},
         "1 1 2 3 [10,20] 100 -1\n",
         {}},
        {"same statement in two groups",
         {{10, 20, 100, 1, true}, {10, 20, 200, 1, true}},
         "1 1 2 3 [10,20] 100 -1\n",
         {}},
        {"touching across groups ends and replaces",
         {{20, 30, 100, 1, true}, {10, 20, 200, 2, true}},
         "1 1 2 3 [20,30] 100 200\n2 1 2 3 [10,30] 200 -1\n",
         {{1, 2}}},
        {"touching within a group widens in place",
         {{20, 30, 100, 1, false}, {10, 20, 100, 1, true}},
         "1 1 2 3 [10,30] 100 -1\n",
         {}},
        {"inside an earlier row restates it",
         {{0, 30, 100, 1, true}, {10, 20, 200, 2, true}},
         "1 1 2 3 [0,30] 100 200\n2 1 2 3 [0,30] 200 -1\n",
         {{1, 2}}},
        {"bridging two rows replaces both",
         {{0, 10, 100, 1, false}, {20, 30, 100, 2, true}, {5, 25, 200, 3, true}},
         "1 1 2 3 [0,10] 100 200\n2 1 2 3 [20,30] 100 200\n3 1 2 3 [0,30] 200 -1\n",
         {{1, 3}, {2, 3}}},
        {"apart stays apart",
         {{10, 20, 100, 1, true}, {22, 30, 200, 2, true}},
         "1 1 2 3 [10,20] 100 -1\n2 1 2 3 [22,30] 200 -1\n",
         {}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, so ids start over. Text 1 is "e" and link 1 is its object,
        // which serves as node 1; texts 2 and 3 serve as stem and leaf.
        CIbStore base;
        const std::filesystem::path path = dir / (std::string(c.name) + ".tvl");
        base.create(path);
        ASSERT_EQ(base.findOrAddLink(NumberInterval::kInfinity, base.findOrAddText("e", words)), 1);
        base.findOrAddText("attribute", words);
        base.findOrAddText("datum", words);
        RecordingObserver seen;
        std::vector<std::pair<std::int32_t, std::int32_t>> replaced;
        for (const Statement& s : c.steps) {
            EXPECT_EQ(base.addInfoitem(&seen, 1, 2, 3, s.initial, s.final, s.moment), s.expectedId);
            if (s.commit) {
                // shown stands for rows on display. After the commit, every replaced row among 1
                // and 2 must have its slot changed to the id that replaced it.
                std::vector<std::int32_t> shown{1, 2};
                EXPECT_EQ(refusalText(base.endChangeGroup(port, format, &seen, &shown)), "");
                for (const auto& group : seen.replaced) {
                    replaced.insert(replaced.end(), group.begin(), group.end());
                    for (const auto& [from, to] : group) {
                        if (from <= 2) {
                            EXPECT_EQ(shown[static_cast<std::size_t>(from - 1)], to);
                        }
                    }
                }
                // The observer's groups are copied out and cleared, so each commit is checked only
                // against its own replacements.
                seen.replaced.clear();
            }
        }
        EXPECT_EQ(dumpRows(*base.database()), c.rows);
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_EQ(base.changeFlags(), 0);
    }
}

TEST_F(RowsTest, EndingARowStampsItOnceAndTellsTheObserver) {
    const std::int32_t node = object("person");
    const std::int32_t stem = text("name");
    const std::int32_t leaf = text("Ann");
    ASSERT_EQ(store.addInfoitem(&observer, node, stem, leaf, 0, kForEver, 100), 1);
    ASSERT_EQ(endGroup(), "");
    // Ending a row that does not exist returns false and starts no change.
    EXPECT_FALSE(store.endInfoitem(&observer, 2, 200)); // no such row
    EXPECT_EQ(store.changeFlags(), 0);
    EXPECT_TRUE(store.endInfoitem(&observer, 1, 200));
    EXPECT_EQ(endGroup(), "");
    // An ended row keeps the moment of the change that ended it.
    EXPECT_FALSE(store.endInfoitem(&observer, 1, 300));
    EXPECT_EQ(store.changeFlags(), 0);
    // kForEver prints as 2147483647. The row keeps moment 100 and gets destruction moment 200.
    EXPECT_EQ(rows(), "1 1 2 3 [0,2147483647] 100 200\n");
    // The observer heard about the row twice, when it was added and when it was ended.
    EXPECT_EQ(observer.events, (std::vector<std::string>{"alive 1 1 3", "ended 1 1 3"}));
    EXPECT_EQ(store.readInfoitem(1), (InfoitemRow{1, 1, 2, 3, 0, kForEver, 100, 200, 1, 0}));
    EXPECT_EQ(store.lastChangeMoment(), 200);
}

// Texts person, age and years and links for the person object and for 30 years are the state that
// must come back after the cancel.
TEST_F(RowsTest, CancelRestoresRowsCountersAndSummary) {
    const std::int32_t node = object("person");
    const std::int32_t stem = text("age");
    const std::int32_t years = text("years");
    store.addInfoitem(nullptr, node, stem, -store.findOrAddLink(30, years), 0, kForEver, 100);
    ASSERT_EQ(endGroup(), "");
    const std::string before = dumpBase(*store.database());
    const StructureSummary summaryBefore = store.structureSummary();

    const std::int32_t other = object("city");
    store.addInfoitem(nullptr, other, text("mayor"), -object("person"), 0, kForEver, 200);
    EXPECT_TRUE(store.endInfoitem(nullptr, 1, 200));
    // The group added a city object, the text mayor, a second person, a row, and an ending of row
    // 1; the cancel undoes all of it.
    store.cancelChangeGroup();

    EXPECT_EQ(dumpBase(*store.database()), before);
    EXPECT_EQ(store.lastTextId(), 3);
    EXPECT_EQ(store.lastLinkId(), 2);
    EXPECT_EQ(store.lastInfoitemId(), 1);
    EXPECT_EQ(store.lastChangeMoment(), 100);
    EXPECT_EQ(store.structureSummary(), summaryBefore);
    EXPECT_TRUE(store.changeNotes().empty());
    // Depth 1 is the outer transaction still open, since the cancel rolls back only the group's
    // own transaction.
    EXPECT_EQ(store.database()->transactionDepth(), 1);
    // The ids are given out again.
    EXPECT_EQ(object("town"), 3);
}

// A refused group stays open with its flags set. endGroup returns the refusal message and the
// caller must cancel.
TEST_F(RowsTest, ChecksRefuseChangesTheClockOrTheBaseDoNotAllow) {
    const std::int32_t person = object("person");
    const std::int32_t name = text("name");
    store.addInfoitem(nullptr, person, name, text("Ann"), 0, kForEver, 1000);
    ASSERT_EQ(endGroup(), "");

    // The clock went back.
    store.addInfoitem(nullptr, person, name, text("Bea"), 0, kForEver, 900);
    // While the refused group is open, the last change moment reads kForEver; cancelling brings
    // back 1000.
    EXPECT_EQ(store.lastChangeMoment(), kForEver);
    EXPECT_EQ(endGroup(), message(MessageId::ClockBeforeLastChange,
                                  {formatMoment(1000, kPrecisionSecond, format)}));
    EXPECT_NE(store.changeFlags(), 0); // the caller cancels
    store.cancelChangeGroup();
    EXPECT_EQ(store.lastChangeMoment(), 1000);

    // At or before the last save.
    store.commitOuter();
    store.addInfoitem(nullptr, person, name, text("Bea"), 0, kForEver, 1000);
    EXPECT_EQ(endGroup(), message(MessageId::ClockBeforeLastSave,
                                  {formatMoment(1000, kPrecisionSecond, format)}));
    store.cancelChangeGroup();

    // A quantity as the informed object.
    const std::int32_t five = store.findOrAddLink(5, text("kg"));
    // A quantity cannot be the node of a row.
    store.addInfoitem(nullptr, five, name, text("Bea"), 0, kForEver, 1100);
    EXPECT_EQ(endGroup(), message(MessageId::CantInformQuantity));
    store.cancelChangeGroup();

    // None of the three refused groups left a row.
    EXPECT_EQ(rows(), "1 1 2 3 [0,2147483647] 1000 -1\n");
}

TEST_F(RowsTest, PendingRedoIsDroppedOnlyWhenTheUserAgrees) {
    FakeRedoStack redo;
    store.setRedoStack(&redo);
    const std::int32_t person = object("person");
    const std::int32_t name = text("name");
    store.addInfoitem(nullptr, person, name, text("Ann"), 0, kForEver, 1000);
    ASSERT_EQ(endGroup(), "");
    store.commitOuter();

    // An undone change that had been saved cannot be dropped.
    redo.moments = {1000};
    // Moment 1000 is at the save, so ending the group refuses at once and asks no question.
    store.addInfoitem(nullptr, person, name, text("Bea"), 0, kForEver, 1100);
    EXPECT_EQ(endGroup(), message(MessageId::ChangesPendingToRedo));
    store.cancelChangeGroup();

    // Moment 1050 is after the save, so the user is asked whether the redo may be dropped. With No
    // the group is cancelled and the redo kept.
    redo.moments = {1050};
    redo.firstRemovedId = 7;
    port.scriptAnswer(Answer::No);
    store.addInfoitem(nullptr, person, name, text("Bea"), 0, kForEver, 1100);
    EXPECT_EQ(endGroup(), message(MessageId::ProcessCanceled));
    store.cancelChangeGroup();
    EXPECT_FALSE(redo.empty());

    port.scriptAnswer(Answer::Yes);
    // With Yes the redo is dropped and the observer hears that id 7, the first removed id, is no
    // longer stored. Two questions were asked in all, each defaulting to No.
    store.addInfoitem(nullptr, person, name, text("Bea"), 0, kForEver, 1100);
    EXPECT_EQ(endGroup(), "");
    EXPECT_TRUE(redo.empty());
    EXPECT_EQ(observer.noLongerStored, std::vector<std::int32_t>{7});
    ASSERT_EQ(port.questions().size(), 2u);
    EXPECT_EQ(port.questions()[0].text, message(MessageId::ConfirmDropPendingRedo));
    EXPECT_EQ(port.questions()[0].defaultAnswer, Answer::No);
    EXPECT_TRUE(port.scriptDone());
}

// Random changes over a few entities and attributes: after every group the summary
// kept up to date equals one built from the rows.
TEST_F(RowsTest, SummaryKeptByChangesEqualsOneBuiltAfresh) {
    // A fixed seed runs 150 groups of 1 to 4 steps each, and about one group in five is cancelled
    // instead of ended.
    std::mt19937 random(7);
    std::vector<std::int32_t> nodes;
    std::vector<std::int32_t> leaves;
    for (const char* entity : {"person", "city", "dog"}) {
        for (int i = 0; i < 3; ++i) {
            nodes.push_back(object(entity));
        }
    }
    leaves.push_back(text("plain"));
    leaves.push_back(-store.findOrAddLink(3, text("kg")));
    leaves.push_back(-nodes[4]);
    leaves.push_back(-nodes[8]);
    const std::vector<std::int32_t> stems{text("a"), text("b"), text("c")};
    // The concepts are kept whatever the random groups do.
    store.addInfoitem(nullptr, nodes[0], stems[0], leaves[0], 0, 10, 100);
    ASSERT_EQ(endGroup(), "");
    std::int32_t moment = 100;
    for (int group = 0; group < 150; ++group) {
        moment += 10;
        const int steps = 1 + static_cast<int>(random() % 4);
        for (int s = 0; s < steps; ++s) {
            // The lastInfoitemId guard keeps the modulo off zero. A random id may name a row that
            // is already ended.
            if (random() % 3 == 0 && store.lastInfoitemId() > 0) {
                store.endInfoitem(nullptr,
                                  1 + static_cast<std::int32_t>(
                                          random() % static_cast<unsigned>(store.lastInfoitemId())),
                                  moment);
            } else {
                // Intervals start at 0 to 49 and last 0 to 19, so rows often overlap, touch and
                // merge.
                const std::int32_t start = static_cast<std::int32_t>(random() % 50);
                store.addInfoitem(nullptr, nodes[random() % nodes.size()],
                                  stems[random() % stems.size()], leaves[random() % leaves.size()],
                                  start, start + static_cast<std::int32_t>(random() % 20), moment);
            }
        }
        if (random() % 5 == 0) {
            store.cancelChangeGroup();
        } else {
            ASSERT_EQ(endGroup(), "");
        }
        // The summary kept by the changes is saved, then rebuilt from the rows, and the two must
        // match.
        const StructureSummary kept = store.structureSummary();
        store.buildStructureSummary();
        ASSERT_EQ(kept, store.structureSummary()) << "after group " << group;
    }
    EXPECT_FALSE(store.structureSummary().empty());
}

// A change group that fails on a full disk is cancelled alone: the groups committed
// before it since the last save stay, and the next save writes them and nothing of
// the failed group. Counters, moments and summary agree with the file throughout.
TEST_F(RowsTest, AFullDiskDuringAChangeIsCancelledCleanly) {
    // Ann is saved and Bea only committed, so Bea's group is the one unsaved change the failure
    // must not lose.
    const std::int32_t person = object("person");
    const std::int32_t name = text("name");
    store.addInfoitem(nullptr, person, name, text("Ann"), 0, kForEver, 100);
    ASSERT_EQ(endGroup(), "");
    store.commitOuter();
    const std::int32_t bea =
        store.addInfoitem(nullptr, person, name, text("Bea"), 0, kForEver, 150);
    ASSERT_EQ(endGroup(), "");
    const std::string before = dumpBase(*store.database());
    const StructureSummary summary = store.structureSummary();
    const std::int32_t texts = store.lastTextId();
    const std::int32_t rowsKept = store.lastInfoitemId();
    const std::int32_t moment = store.lastChangeMoment();
    execSql(*store.database(), "PRAGMA max_page_count = 1"); // as large as the file is now

    bool failed = false;
    try {
        ASSERT_TRUE(store.endInfoitem(nullptr, bea, 200));
        // 2000 long texts cannot fit the pages the file has, so the loop ends with the exception.
        for (int i = 0; i < 2000; ++i) {
            const std::int32_t leaf = text("a long text to fill the pages " + std::to_string(i));
            store.addInfoitem(nullptr, object("city"), name, leaf, 0, kForEver, 200);
        }
    } catch (const storage::StorageError& error) {
        failed = true;
        EXPECT_EQ(error.kind(), storage::StorageError::Kind::DiskFull) << error.what();
    }
    ASSERT_TRUE(failed);
    // Depth 2 is the outer transaction plus the failed group. The cancel drops only the group,
    // leaving depth 1.
    EXPECT_EQ(store.database()->transactionDepth(), 2);
    store.cancelChangeGroup();
    EXPECT_EQ(store.changeFlags(), 0);
    EXPECT_EQ(store.database()->transactionDepth(), 1);
    EXPECT_EQ(dumpBase(*store.database()), before);
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.lastTextId(), texts);
    EXPECT_EQ(store.lastInfoitemId(), rowsKept);
    EXPECT_EQ(store.lastChangeMoment(), moment);
    EXPECT_EQ(store.structureSummary(), summary);
    // Counting again from the file and rebuilding the summary give the same values, so the kept
    // ones matched the file.
    store.recount();
    store.buildStructureSummary();
    EXPECT_EQ(store.lastTextId(), texts);
    EXPECT_EQ(store.lastInfoitemId(), rowsKept);
    EXPECT_EQ(store.lastChangeMoment(), moment);
    EXPECT_EQ(store.structureSummary(), summary);

    // With room again the base takes changes and saves them with Bea's group.
    execSql(*store.database(), "PRAGMA max_page_count = 1073741823");
    // The row id right after rowsKept shows that the failed group's ids are given out again.
    const std::int32_t row = store.addInfoitem(nullptr, person, name, text("Cy"), 0, kForEver, 300);
    EXPECT_EQ(row, rowsKept + 1);
    ASSERT_EQ(endGroup(), "");
    store.commitOuter();
    const std::string saved = dumpBase(*store.database());
    EXPECT_NE(saved.find("=Bea\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("=city\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("fill the pages"), std::string::npos) << saved;
    store.close();
    TestUserPort reader;
    ASSERT_TRUE(store.open(file, reader).opened);
    EXPECT_EQ(dumpBase(*store.database()), saved);
    // Bea's ending at 200 belonged to the failed group, so Bea is still alive after the reopen.
    EXPECT_EQ(store.readInfoitem(bea)->destructionMoment, -1);
    EXPECT_EQ(store.readInfoitem(row)->systemMoment, 300);
    EXPECT_EQ(store.lastTextId(), texts + 1);
}

TEST_F(RowsTest, DirectWritingReachesTheFileAtOnce) {
    const std::int32_t person = object("person");
    const std::int32_t name = text("name");
    store.addInfoitem(nullptr, person, name, text("Ann"), 0, kForEver, 100);
    ASSERT_EQ(endGroup(), "");
    // From here changes bypass change groups, so endGroup and cancel find nothing to act on.
    store.beginDirectWriting();
    store.addInfoitem(nullptr, object("city"), name, text("Rome"), 0, kForEver, 200);
    EXPECT_EQ(endGroup(), ""); // nothing to end while writing directly
    store.cancelChangeGroup(); // nor to cancel
    store.endDirectWriting(&observer);
    EXPECT_FALSE(store.hasUnsavedChanges());
    // endDirectWriting leaves nothing unsaved: the saved moment is the last change, 200, and the
    // saved summary now equals the kept one.
    EXPECT_EQ(store.lastSavedChangeMoment(), 200);
    EXPECT_EQ(store.structureSummary().entities.size(), 2u);
    EXPECT_EQ(store.savedStructureSummary(), store.structureSummary());
    EXPECT_EQ(observer.summaryChanges, 2);

    const std::string written = rows();
    store.close(); // nothing unsaved to lose
    TestUserPort reader;
    ASSERT_TRUE(store.open(file, reader).opened);
    EXPECT_EQ(rows(), written);
    EXPECT_EQ(store.lastInfoitemId(), 2);
}

TEST_F(RowsTest, DirectWritingIsDurableAtEachFlush) {
    const std::int32_t name = text("name");
    const std::int32_t person = object("person");
    store.addInfoitem(nullptr, person, name, text("Ann"), 0, kForEver, 100);
    ASSERT_EQ(endGroup(), "");
    store.beginDirectWriting();
    store.addInfoitem(nullptr, object("city"), name, text("Rome"), 0, kForEver, 200);
    // A flush makes the Rome row durable even though direct writing has not ended.
    store.flushDirectWriting();
    const std::string flushed = dumpBase(*store.database());
    store.addInfoitem(nullptr, object("city"), name, text("Oslo"), 0, kForEver, 200);
    // A crash before the end loses only the batch in progress.
    store.close();
    TestUserPort reader;
    ASSERT_TRUE(store.open(file, reader).opened);
    EXPECT_EQ(dumpBase(*store.database()), flushed);
    EXPECT_EQ(store.lastInfoitemId(), 2);
    EXPECT_EQ(store.lastChangeMoment(), 200);
}

// A full disk while writing directly loses at most the batch in progress; the
// counters, moments and summary then agree with what the file holds, and the base
// takes changes again.
TEST_F(RowsTest, AFullDiskWhileWritingDirectlyLeavesTheCountersAsTheFileHolds) {
    const std::int32_t name = text("name");
    store.addInfoitem(nullptr, object("person"), name, text("Ann"), 0, kForEver, 100);
    ASSERT_EQ(endGroup(), "");
    store.beginDirectWriting();
    store.addInfoitem(nullptr, object("city"), name, text("Rome"), 0, kForEver, 200);
    store.flushDirectWriting();
    execSql(*store.database(), "PRAGMA max_page_count = 1");
    bool failed = false;
    try {
        // Flushing every 100 rows means batches commit until the page limit stops one part way.
        for (int i = 0; i < 2000; ++i) {
            const std::int32_t leaf = text("a long text to fill the pages " + std::to_string(i));
            store.addInfoitem(nullptr, object("city"), name, leaf, 0, kForEver, 200);
            if (i % 100 == 99) {
                store.flushDirectWriting();
            }
        }
    } catch (const storage::StorageError& error) {
        failed = true;
        EXPECT_EQ(error.kind(), storage::StorageError::Kind::DiskFull) << error.what();
    }
    ASSERT_TRUE(failed);
    try {
        // Ending direct writing may hit the full disk again, so that error is tolerated too.
        store.endDirectWriting(&observer);
    } catch (const storage::StorageError& error) {
        EXPECT_EQ(error.kind(), storage::StorageError::Kind::DiskFull) << error.what();
    }
    EXPECT_EQ(store.changeFlags(), 0);
    EXPECT_FALSE(store.hasUnsavedChanges());
    const std::int32_t texts = store.lastTextId();
    const std::int32_t links = store.lastLinkId();
    const std::int32_t rowsKept = store.lastInfoitemId();
    const StructureSummary summary = store.structureSummary();
    // Ann and the flushed Rome are in the file before the limit, so at least two rows remain.
    EXPECT_GE(rowsKept, 2);
    // The counters and summary taken after the failure must equal ones counted again from the
    // file.
    store.recount();
    store.buildStructureSummary();
    EXPECT_EQ(store.lastTextId(), texts);
    EXPECT_EQ(store.lastLinkId(), links);
    EXPECT_EQ(store.lastInfoitemId(), rowsKept);
    EXPECT_EQ(store.structureSummary(), summary);

    execSql(*store.database(), "PRAGMA max_page_count = 1073741823");
    const std::int32_t row =
        store.addInfoitem(nullptr, object("person"), name, text("Cy"), 0, kForEver, 300);
    EXPECT_EQ(row, rowsKept + 1);
    ASSERT_EQ(endGroup(), "");
    store.commitOuter();
    const std::string saved = dumpBase(*store.database());
    store.close();
    TestUserPort reader;
    ASSERT_TRUE(store.open(file, reader).opened);
    EXPECT_EQ(dumpBase(*store.database()), saved);
}

} // namespace
} // namespace tavlo::test
