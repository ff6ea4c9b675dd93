/*
 * Exercises CIbStore end to end on real files inside a TempDir. It covers creating and deleting
 * bases, reading counters and summaries on open, refusing unreadable files, converting older
 * layouts only after the user agrees, moving the control database between blob and file, and
 * recovering after a killed process. Most tests start from makeSavedBase, which leaves a closed
 * file with one committed infoitem built from three texts and one link at moment 100. A change
 * follows a fixed order: findOrAdd and addInfoitem calls, then endChangeGroup through a
 * TestUserPort, then commitOuter to save it. TestUserPort also records messages and questions and
 * replays scripted answers.
 */
#include "core/storage/StoreTestSupport.h"
#include "resources/Messages.h"
#include "storage/OpenFailure.h"
#include "support/RefusalText.h"

#include <csignal>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavlo::test {
namespace {

// A base with one saved infoitem row, closed.
void makeSavedBase(const std::filesystem::path& path) {
    // Built step by step so that every later test can rely on the same ids: texts person, name and
    // Ann get ids 1, 2 and 3 in the order of first use, and the link gets id 1.
    CIbStore store;
    store.create(path);
    SpecialWords words;
    const std::int32_t person =
        store.findOrAddLink(NumberInterval::kInfinity, store.findOrAddText("person", words));
    const std::int32_t name = store.findOrAddText("name", words);
    // The infoitem runs from 0 to kForEver and is created at moment 100, the value that
    // lastChangeMoment and lastSavedChangeMoment later report.
    store.addInfoitem(nullptr, person, name, store.findOrAddText("Ann", words), 0, kForEver, 100);
    TestUserPort port;
    // An empty refusal text means the change group was accepted. This ASSERT is inside a void
    // helper, so on failure it only leaves the helper and the calling test goes on.
    ASSERT_EQ(refusalText(store.endChangeGroup(port, MomentFormat{}, nullptr)), "");
    // Without this save the row would not count as saved, and close would delete the file, as the
    // first test shows.
    store.commitOuter();
    store.close();
}

// Changes a closed file with plain SQL.
void alterFile(const std::filesystem::path& path, const std::string& sql) {
    // The base must already be closed, because an open CIbStore keeps the file and any second
    // opener gets InUse.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    // The engine's error text is streamed into the failure message above; sqlite3_free accepts the
    // null left by a successful call.
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string integrityCheck(storage::Database& db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db.handle(), "PRAGMA integrity_check", -1, &statement, nullptr);
    std::string result;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return result;
}

TEST(IbStoreTest, ABaseWithoutInfoitemRowsIsDeletedWhenClosed) {
    TempDir dir;
    CIbStore store;
    store.create(dir / "empty.tvl");
    EXPECT_EQ(store.path(), dir / "empty.tvl");
    SpecialWords words;
    // A text added and then cancelled leaves the base with no infoitem rows, so close removes the
    // file.
    store.findOrAddText("person", words);
    store.cancelChangeGroup();
    store.close();
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.tvl"));
    EXPECT_FALSE(store.isOpen());
    // close resets the path to empty, and the same object is then used to create a second base.
    EXPECT_EQ(store.path(), std::filesystem::path());

    // Rows that were never saved do not count.
    store.create(dir / "unsaved.tvl");
    const std::int32_t person = store.findOrAddLink(NumberInterval::kInfinity, 1);
    store.addInfoitem(nullptr, person, store.findOrAddText("name", words), 1, 0, kForEver, 100);
    TestUserPort port;
    // The change group is accepted, but commitOuter is never called, so the row stays unsaved and
    // close still deletes the file.
    ASSERT_EQ(refusalText(store.endChangeGroup(port, MomentFormat{}, nullptr)), "");
    store.close();
    EXPECT_FALSE(std::filesystem::exists(dir / "unsaved.tvl"));

    // A committed row, by contrast, keeps the file on disk.
    makeSavedBase(dir / "saved.tvl");
    EXPECT_TRUE(std::filesystem::exists(dir / "saved.tvl"));
}

TEST(IbStoreTest, OpenReadsCountersMomentsAndSummary) {
    TempDir dir;
    makeSavedBase(dir / "base.tvl");
    CIbStore store;
    TestUserPort port;
    const CIbStore::OpenResult result = store.open(dir / "base.tvl", port);
    ASSERT_TRUE(result.opened);
    // makeSavedBase never embeds a control database, so the blob is reported empty.
    EXPECT_TRUE(result.controlBlobEmpty);
    EXPECT_EQ(store.lastTextId(), 3);
    EXPECT_EQ(store.lastLinkId(), 1);
    EXPECT_EQ(store.lastInfoitemId(), 1);
    EXPECT_EQ(store.lastChangeMoment(), 100);
    EXPECT_EQ(store.lastSavedChangeMoment(), 100);
    EXPECT_FALSE(store.hasUnsavedChanges());
    StructureSummary expected;
    expected.add(1, 2, 0);
    EXPECT_EQ(store.structureSummary(), expected);
    EXPECT_EQ(store.savedStructureSummary(), expected);
    // An opened store already holds its outer transaction at depth 1, and later change groups go
    // into it until commitOuter.
    EXPECT_EQ(store.database()->transactionDepth(), 1);
    EXPECT_TRUE(port.messages().empty());

    // A destruction later than every creation is the last change.
    EXPECT_TRUE(store.endInfoitem(nullptr, 1, 300));
    ASSERT_EQ(refusalText(store.endChangeGroup(port, MomentFormat{}, nullptr)), "");
    EXPECT_TRUE(store.hasUnsavedChanges());
    store.commitOuter();
    store.close();
    ASSERT_TRUE(store.open(dir / "base.tvl", port).opened);
    EXPECT_EQ(store.lastChangeMoment(), 300);
    EXPECT_TRUE(store.structureSummary().empty());
}

TEST(IbStoreTest, FilesThatCannotBeOpenedAreToldWithTheirReason) {
    TempDir dir;
    // The fixed seed 3 gives the same noise bytes on every run.
    std::mt19937 random(3);
    std::string noise(5000, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    writeFile(dir / "noise.tvl", noise);
    writeFile(dir / "empty.tvl", "");
    // The explicit length of 20 keeps the embedded NULs, and the 4000 zeros after them make up a
    // file that must be reported as WindowsFormat.
    writeFile(dir / "windows.tvl",
              std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20) + std::string(4000, '\0'));
    alterFile(dir / "other.sqlite", "CREATE TABLE t(x); INSERT INTO t VALUES (1);");
    makeSavedBase(dir / "newer.tvl");
    alterFile(dir / "newer.tvl", "PRAGMA user_version = 99");
    makeSavedBase(dir / "busy.tvl");
    CIbStore holder;
    TestUserPort holderPort;
    // holder keeps busy.tvl open for the whole loop, so opening it in the loop must report InUse.
    ASSERT_TRUE(holder.open(dir / "busy.tvl", holderPort).opened);

    struct Case {
        const char* file;
        OpenFailure failure;
    };
    const std::vector<Case> cases{
        {"noise.tvl", OpenFailure::NotAnInformationBase},
        {"empty.tvl", OpenFailure::NotAnInformationBase},
        {"other.sqlite", OpenFailure::NotAnInformationBase},
        {"windows.tvl", OpenFailure::WindowsFormat},
        {"newer.tvl", OpenFailure::NewerFormat},
        {"busy.tvl", OpenFailure::InUse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each refused file must keep its bytes exactly, and this copy is what the check at the
        // end of the iteration compares against.
        const std::string before = readFile(dir / c.file);
        CIbStore store;
        TestUserPort port;
        EXPECT_FALSE(store.open(dir / c.file, port).opened);
        EXPECT_FALSE(store.isOpen());
        ASSERT_EQ(port.messages().size(), 1u);
        // Each known failure is shown with openFailureMessage and an empty detail, as a single
        // error message.
        EXPECT_EQ(port.messages()[0].text, openFailureMessage(c.failure, ""));
        EXPECT_EQ(port.messages()[0].icon, Icon::Error);
        EXPECT_EQ(readFile(dir / c.file), before);
    }

    // Anything else is told with the engine's own words.
    CIbStore store;
    TestUserPort port;
    EXPECT_FALSE(store.open(dir / "missing.tvl", port).opened);
    ASSERT_EQ(port.messages().size(), 1u);
    // A failure outside the known kinds is reported as CantOpenIb, a blank line, then the engine's
    // text. The size check needs at least two more characters after the prefix and the "\n\n"
    // separator.
    EXPECT_TRUE(port.messages()[0].text.starts_with(message(MessageId::CantOpenIb) + "\n\n"));
    EXPECT_GT(port.messages()[0].text.size(), message(MessageId::CantOpenIb).size() + 3);
    // Opening a missing file must not create it.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.tvl"));
}

TEST(IbStoreTest, OlderLayoutsAreConvertedOnlyWhenTheUserAgrees) {
    struct Case {
        const char* name;
        std::string alteration;
        std::vector<MessageId> questions;
        std::vector<Answer> answers;
        bool opened;
    };
    // Dropping the dbTabBin table or the dbSisInd index of dbTabRam turns a current base into one
    // of the older layouts the store offers to convert.
    const std::string dropBlob = "DROP TABLE dbTabBin;";
    const std::string dropIndex = "DROP INDEX dbTabRam_dbSisInd;";
    // When both parts are missing, the blob table question comes first. A No at either question
    // stops the open, and the file must stay unchanged.
    const std::vector<Case> cases{
        {"no blob table, yes", dropBlob, {MessageId::ConvertFromVersion10}, {Answer::Yes}, true},
        {"no blob table, no", dropBlob, {MessageId::ConvertFromVersion10}, {Answer::No}, false},
        {"no change index, yes", dropIndex, {MessageId::ConvertFromVersion42}, {Answer::Yes}, true},
        {"no change index, no", dropIndex, {MessageId::ConvertFromVersion42}, {Answer::No}, false},
        {"both, yes and yes",
         dropBlob + dropIndex,
         {MessageId::ConvertFromVersion10, MessageId::ConvertFromVersion42},
         {Answer::Yes, Answer::Yes},
         true},
        {"both, yes and no",
         dropBlob + dropIndex,
         {MessageId::ConvertFromVersion10, MessageId::ConvertFromVersion42},
         {Answer::Yes, Answer::No},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        makeSavedBase(dir / "old.tvl");
        alterFile(dir / "old.tvl", c.alteration);
        const std::string before = readFile(dir / "old.tvl");

        CIbStore store;
        TestUserPort port;
        // Answers are queued before open and used one per question, in order.
        for (Answer a : c.answers) {
            port.scriptAnswer(a);
        }
        const CIbStore::OpenResult result = store.open(dir / "old.tvl", port);
        EXPECT_EQ(result.opened, c.opened);
        ASSERT_EQ(port.questions().size(), c.questions.size());
        for (std::size_t i = 0; i < c.questions.size(); ++i) {
            EXPECT_EQ(port.questions()[i].text, message(c.questions[i]));
            EXPECT_EQ(port.questions()[i].buttons, Buttons::YesNo);
            EXPECT_EQ(port.questions()[i].icon, Icon::Question);
            // Every conversion question defaults to No, so a dismissed question never converts.
            EXPECT_EQ(port.questions()[i].defaultAnswer, Answer::No);
        }
        if (!c.opened) {
            ASSERT_EQ(port.messages().size(), 1u);
            EXPECT_EQ(port.messages()[0].text, message(MessageId::CantOpenUnconvertedIb));
            EXPECT_EQ(port.messages()[0].icon, Icon::Error);
            EXPECT_FALSE(store.isOpen());
            EXPECT_EQ(readFile(dir / "old.tvl"), before) << "the file was changed";
            continue;
        }
        EXPECT_TRUE(result.controlBlobEmpty);
        // After conversion both dropped parts exist again, and the saved row reads back unchanged.
        EXPECT_TRUE(store.database()->tableExists("dbTabBin"));
        EXPECT_TRUE(store.database()->indexExists("dbTabRam", "dbSisInd"));
        EXPECT_EQ(dumpRows(*store.database()), "1 1 2 3 [0,2147483647] 100 -1\n");
        store.close();
        // Converted for good: no question the second time.
        TestUserPort again;
        // The conversion was written to the file, so a second open asks nothing.
        EXPECT_TRUE(store.open(dir / "old.tvl", again).opened);
        EXPECT_TRUE(again.questions().empty());
    }
}

TEST(IbStoreTest, ControlDatabaseMovesBetweenBlobAndFile) {
    TempDir dir;
    makeSavedBase(dir / "base.tvl");
    makeSavedBase(dir / "control.tvl");
    // A second saved base serves as the control database. Its bytes are kept to compare with what
    // extraction writes later.
    const std::string control = readFile(dir / "control.tvl");
    CIbStore store;
    TestUserPort port;
    ASSERT_TRUE(store.open(dir / "base.tvl", port).opened);

    // Unsaved changes are given up by the embedding, as when closing.
    store.endInfoitem(nullptr, 1, 200);
    ASSERT_EQ(refusalText(store.endChangeGroup(port, MomentFormat{}, nullptr)), "");
    // After embedding, the last change moment is back to the saved 100, nothing is unsaved, and a
    // new outer transaction is open at depth 1.
    EXPECT_TRUE(store.embedControlDatabase(dir / "control.tvl", port));
    EXPECT_EQ(store.database()->transactionDepth(), 1);
    EXPECT_EQ(store.lastChangeMoment(), 100);
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(dumpRows(*store.database()), "1 1 2 3 [0,2147483647] 100 -1\n");

    // The blob was written at once: closing without saving keeps it.
    store.close();
    const CIbStore::OpenResult reopened = store.open(dir / "base.tvl", port);
    ASSERT_TRUE(reopened.opened);
    // Reopening shows a non-empty blob even though commitOuter was never called after embedding.
    EXPECT_FALSE(reopened.controlBlobEmpty);
    // A stale file at the target is overwritten by extraction, not refused.
    writeFile(dir / "~ase.tvc", "stale");
    ASSERT_TRUE(store.extractControlDatabase(dir / "~ase.tvc", port));
    EXPECT_EQ(readFile(dir / "~ase.tvc"), control);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "~ase.tvc").c_str(), &info), 0);
    // The extracted copy may be read and written only by its owner.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(port.messages().empty());

    // Failures change nothing.
    EXPECT_FALSE(store.embedControlDatabase(dir / "missing.tvc", port));
    EXPECT_FALSE(store.extractControlDatabase(dir / "no folder" / "x.tvc", port));
    // Each failure reports exactly one message: a missing source gives ControlInformationIgnored
    // and a target in a missing folder gives CantOpenIb. The blob survives, as the next extraction
    // proves.
    ASSERT_EQ(port.messages().size(), 2u);
    EXPECT_EQ(port.messages()[0].text, message(MessageId::ControlInformationIgnored));
    EXPECT_EQ(port.messages()[1].text, message(MessageId::CantOpenIb));
    ASSERT_TRUE(store.extractControlDatabase(dir / "again.tvc", port));
    EXPECT_EQ(readFile(dir / "again.tvc"), control);
}

// A program killed in the middle of its work leaves the file as of its last save.
TEST(IbStoreTest, AKilledProgramLeavesTheLastSave) {
    TempDir dir;
    const std::filesystem::path path = dir / "base.tvl";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never returns into the test framework: each path ends in _exit or the kill. Exit
    // codes 2 and 3 tell which change group was refused.
    if (child == 0) {
        CIbStore store;
        store.create(path);
        SpecialWords words;
        TestUserPort port;
        const std::int32_t person =
            store.findOrAddLink(NumberInterval::kInfinity, store.findOrAddText("person", words));
        const std::int32_t name = store.findOrAddText("name", words);
        store.addInfoitem(nullptr, person, name, store.findOrAddText("Ann", words), 0, kForEver,
                          100);
        if (!refusalText(store.endChangeGroup(port, MomentFormat{}, nullptr)).empty()) {
            _exit(2);
        }
        // Only the Ann row is saved. The 200 Bea rows and the end of infoitem 1 stay inside the
        // outer transaction that the kill abandons.
        store.commitOuter();
        for (int i = 0; i < 200; ++i) {
            store.addInfoitem(nullptr, person, name,
                              store.findOrAddText("Bea " + std::to_string(i), words), 0, kForEver,
                              200 + i);
            if (!refusalText(store.endChangeGroup(port, MomentFormat{}, nullptr)).empty()) {
                _exit(3);
            }
        }
        store.endInfoitem(nullptr, 1, 500);
        // SIGKILL gives the store no chance to close. _exit(4) runs only if the signal somehow
        // returns.
        std::raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status is printed only to explain a child that exited instead of being killed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit " << WEXITSTATUS(status);

    CIbStore store;
    TestUserPort port;
    ASSERT_TRUE(store.open(path, port).opened);
    // Only the saved row with its three texts and one link remains, and the file passes the
    // integrity check.
    EXPECT_EQ(dumpBase(*store.database()),
              "1 1 2 3 [0,2147483647] 100 -1\nT1=person\nT2=name\nT3=Ann\nL1=inf/1\n");
    EXPECT_EQ(store.lastInfoitemId(), 1);
    EXPECT_EQ(integrityCheck(*store.database()), "ok");
}

// A save that could not begin the next outer transaction leaves the engine without
// one: the next change group must still not reach the file before a save.
TEST(IbStoreTest, AChangeWithoutTheOuterTransactionWaitsForTheSave) {
    TempDir dir;
    const std::filesystem::path path = dir / "base.tvl";
    makeSavedBase(path);
    CIbStore store;
    TestUserPort port;
    ASSERT_TRUE(store.open(path, port).opened);
    const std::string saved = dumpBase(*store.database());
    // Committing the outer transaction by hand drops the depth to 0, the state a failed begin
    // after a save would leave.
    store.database()->commit(); // as if the begin after a save had failed
    ASSERT_EQ(store.database()->transactionDepth(), 0);

    SpecialWords words;
    // Adds an age row to link 1 while no outer transaction is open.
    store.addInfoitem(nullptr, 1, store.findOrAddText("age", words),
                      store.findOrAddText("30", words), 0, kForEver, 200);
    ASSERT_EQ(refusalText(store.endChangeGroup(port, MomentFormat{}, nullptr)), "");
    // endChangeGroup opens the outer transaction again, so the new row sits inside it instead of
    // reaching the file.
    EXPECT_EQ(store.database()->transactionDepth(), 1);
    store.rollbackOuter();
    // Rolling back must restore exactly the saved dump, which proves the change was never written
    // on its own.
    EXPECT_EQ(dumpBase(*store.database()), saved);
}

} // namespace
} // namespace tavlo::test
