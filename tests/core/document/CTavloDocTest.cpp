/*
 * Tests the document object against real files in a temporary folder. They cover how a base and
 * its control database are named, created, replaced, refused and removed, how passwords are set
 * and checked, and how selections follow commands and row changes. They also cover how undo, redo,
 * saving and failures reach the views and the user port. Most tests build a document with the
 * fixture's newDocument, openDocument or makeDocument, add rows with fact and endGroup, then
 * inspect rows, port.messages, port.questions or recorded view hints. Looping tests give each case
 * a fresh TempDir or reset port, so counts of messages and questions start from zero.
 */
#include "core/document/DocumentTestSupport.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "storage/OpenFailure.h"

#include <functional>
#include <map>
#include <sodium.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

namespace tavlo::test {
namespace {

namespace fs = std::filesystem;

// The replacement is by character, not by byte. plan.tvl becomes ~lan.tvc. In the UTF-8 case the
// two-byte ñ and é each give way to one character. The one-character name x ends up as just c, so
// the last replacement wins. When the result would equal the base name itself, a further ~ goes in
// front, as with /d/c giving /d/~c.
TEST(ControlFileTest, NameReplacesFirstAndLastCharacters) {
    const struct {
        const char* base;
        const char* control;
    } cases[] = {
        {"/data/plan.tvl", "/data/~lan.tvc"},
        {"plan.tvl", "~lan.tvc"},
        {"/d/\xC3\xB1"
         "and\xC3\xBA.tv\xC3\xA9",
         "/d/~and\xC3\xBA.tvc"}, // ñandú.tvé
        {"/d/x", "/d/c"},
        {"/d/c", "/d/~c"},               // would be the base itself
        {"/d/~lan.tvc", "/d/~~lan.tvc"}, // likewise
    };
    for (const auto& c : cases) {
        // Streaming the base path into the failure makes a broken case name itself.
        EXPECT_EQ(controlFilePath(c.base), fs::path(c.control)) << c.base;
    }
}

// What a run killed while its base was open leaves at the control name: the control
// database as it was on disk then.
void leaveControlFileBehind(CTavloDoc& doc, const fs::path& stale) {
    // Committing first puts the control store's pending writes into its file, so the copy holds
    // what was on disk at that moment.
    doc.controlStore().commitOuter();
    fs::copy_file(doc.controlPathName(), stale, fs::copy_options::overwrite_existing);
}

TEST_F(DocumentTest, NewReplacesAnExistingFileAndAStaleControlFile) {
    // The first document sets a password and its control file is copied aside. After it closes,
    // the copy returns to the control name and the base is overwritten with text, so the second
    // newDocument meets both leftovers at once.
    const fs::path stale = dir / "stale";
    {
        auto doc = newDocument();
        doc->changePassword("", "secret", "secret");
        leaveControlFileBehind(*doc, stale);
    }
    // The stale control database, password included, now sits at the control name.
    fs::rename(stale, control);
    writeFile(file, "not a base");
    // This count lets the end check that replacing both leftovers told the user nothing.
    const std::size_t messagesBefore = port.messages().size();
    {
        auto doc = newDocument();
        ASSERT_TRUE(doc->isOpen());
        EXPECT_EQ(doc->pathName(), file);
        EXPECT_EQ(doc->title(), "base.tvl");
        EXPECT_FALSE(doc->isModified());
        EXPECT_FALSE(doc->canSave());
        // The fresh control file can be read and written by its owner only.
        EXPECT_EQ(fileMode(control), 0600u);
        // A result of 0 here shows that the password row of the stale copy was not carried over.
        EXPECT_EQ(doc->readPasswordInfoitem(), 0); // not the stale one's password

        fact(*doc, "person", "name", "Ann");
        EXPECT_EQ(endGroup(*doc), "");
        EXPECT_TRUE(doc->canSave());
        EXPECT_TRUE(doc->save());
        EXPECT_FALSE(doc->canSave());
    }
    // Closing removes the control file, while the saved row stays in the base.
    EXPECT_FALSE(fs::exists(control));
    auto doc = openDocument();
    EXPECT_EQ(rows(*doc), "1 1 2 3 [0,2147483647] 1700000000 -1\n");
    EXPECT_EQ(port.messages().size(), messagesBefore);
}

// Only a control database left by an earlier run is replaced: whatever else has the
// control file's name (a base called ~ase.tvc, a file of another program, a folder)
// is left alone, and the base is neither opened nor made.
TEST_F(DocumentTest, AFileThatIsNoControlDatabaseAtTheControlNameIsLeftAlone) {
    {
        // A real base is saved under the fixture's file name, so the last check can prove it
        // untouched.
        auto doc = newDocument();
        fact(*doc, "person", "name", "Ann");
        EXPECT_EQ(endGroup(*doc), "");
        ASSERT_TRUE(doc->save());
    }
    // A second base gives bytes of a genuine information base to place at the control name.
    const fs::path other = dir / "other.tvl";
    {
        auto doc = makeDocument();
        ASSERT_TRUE(doc->newDocument(other));
        fact(*doc, "town", "name", "Lugo");
        EXPECT_EQ(endGroup(*doc), "");
        ASSERT_TRUE(doc->save());
    }
    const std::string otherBase = readFile(other);
    // Every refusal below must show this exact text: the open failure, a blank line, then the
    // control path.
    const std::string expected = message(MessageId::CantOpenIb) + "\n\n" +
                                 formatMessage(ui_text::kControlFileInTheWay, {control.string()});

    const struct {
        const char* name;
        std::function<void()> put;       // puts the file at the control name
        std::function<bool()> unchanged; // it is still there as it was
    } cases[] = {
        {"another information base", [&] { fs::copy_file(other, control); },
         [&] { return readFile(control) == otherBase; }},
        {"a file of another program", [&] { writeFile(control, "notes"); },
         [&] { return readFile(control) == "notes"; }},
        {"a folder", [&] { fs::create_directory(control); },
         [&] { return fs::is_directory(control); }},
    };
    for (const auto& c : cases) {
        // Making new and opening must both fail the same way for each kind of thing at the control
        // name.
        for (const bool makeNew : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (makeNew ? ", new" : ", open"));
            // remove_all clears the previous case's file or folder before the next one is put
            // there.
            fs::remove_all(control);
            c.put();
            const std::size_t before = port.messages().size();
            auto doc = makeDocument();
            // Opening asks for no password, so the refusal comes from the control name alone.
            EXPECT_FALSE(makeNew ? doc->newDocument(file) : doc->open(file, noPasswordAsked()));
            EXPECT_FALSE(doc->isOpen());
            EXPECT_TRUE(c.unchanged());
            // Exactly one message per attempt, so the refusal is not reported twice.
            ASSERT_EQ(port.messages().size(), before + 1);
            EXPECT_EQ(port.messages().back().text, expected);
            EXPECT_EQ(port.messages().back().icon, Icon::Error);
        }
    }
    // The base itself was not touched either.
    fs::remove_all(control);
    // With the control name clear again, the first base opens with its single saved row.
    EXPECT_EQ(rows(*openDocument()), "1 1 2 3 [0,2147483647] 1700000000 -1\n");
}

// A program killed while it makes a new base must not leave a file without tables
// under the chosen name: the base and its control file appear there complete, by a
// rename, never as a file being written.
TEST_F(DocumentTest, NewFilesAppearUnderTheirNamesOnlyWhenComplete) {
    // The descriptor is non-blocking so that draining it below ends instead of waiting.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Create, moved-in and modify events are enough to tell a file written in place from one
    // renamed into its name.
    ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY),
              0);
    // A journal left by a deleted file of the same name must not be played back into
    // the new one.
    fs::path journal = file;
    journal += "-journal";
    // A leftover journal is planted under the name that the new base's journal would have.
    writeFile(journal, "left by a deleted base");
    auto doc = newDocument();
    // The journal is gone once the new base exists, so it was not kept beside it.
    EXPECT_FALSE(fs::exists(journal));

    // emplace keeps only the first event seen for each name, so a later rename cannot hide an
    // earlier create or write.
    std::map<std::string, std::uint32_t> firstEvent;
    // The buffer is aligned for inotify_event because events are read in place by casting into it.
    alignas(inotify_event) char buffer[16384];
    ssize_t length = 0;
    // Once every queued event is taken, read returns -1 on the non-blocking descriptor and the
    // loop stops.
    while ((length = ::read(watch, buffer, sizeof buffer)) > 0) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Events on the watched folder itself carry no name and are skipped.
            if (event->len > 0) {
                firstEvent.emplace(event->name, event->mask);
            }
            // Each event is followed by len bytes of name, so the next event starts that far on.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    // IN_MOVED_TO as the first event means the name never saw a create or a write before the
    // rename.
    EXPECT_EQ(firstEvent[file.filename().string()], std::uint32_t{IN_MOVED_TO});
    EXPECT_EQ(firstEvent[control.filename().string()], std::uint32_t{IN_MOVED_TO});

    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // The listing is sorted so the comparison does not depend on the folder's order.
    std::sort(names.begin(), names.end());
    // Only the base and its control file remain: no temporary name and no journal is left.
    EXPECT_EQ(names, (std::vector<std::string>{"base.tvl", control.filename().string()}));
}

// plan.tvl and alan.tvl both map to ~lan.tvc: the second base open keeps its
// control database elsewhere, and each base keeps its own password.
TEST_F(DocumentTest, BasesWhoseControlNamesCoincideKeepTheirOwnControlDatabases) {
    const fs::path plan = dir / "plan.tvl";
    const fs::path alan = dir / "alan.tvl";
    const fs::path standard = dir / "~lan.tvc";
    // The second base to claim ~lan.tvc gets that name with 1 appended.
    const fs::path numbered = dir / "~lan.tvc1";
    const auto addSavedFact = [&](CTavloDoc& doc) {
        fact(doc, "person", "name", "Ann");
        EXPECT_EQ(endGroup(doc), "");
        EXPECT_TRUE(doc.save());
    };
    int asked = 0;
    // Each request counts how often it was asked and always answers with the given text.
    const auto password = [&](const std::string& text) -> PasswordRequest {
        return [&asked, text] {
            ++asked;
            return std::optional<std::string>(text);
        };
    };

    const struct {
        const char* name;
        bool alanExists; // alan is opened rather than made new
    } cases[] = {{"both new", false}, {"alan opened", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing both bases starts each case from nothing. Their control files go when their
        // documents close, as checked below.
        fs::remove(plan);
        fs::remove(alan);
        if (c.alanExists) {
            auto doc = makeDocument();
            ASSERT_TRUE(doc->newDocument(alan));
            addSavedFact(*doc);
        }
        auto planDoc = makeDocument();
        ASSERT_TRUE(planDoc->newDocument(plan));
        addSavedFact(*planDoc);
        auto alanDoc = makeDocument();
        if (c.alanExists) {
            ASSERT_TRUE(alanDoc->open(alan, noPasswordAsked()));
        } else {
            ASSERT_TRUE(alanDoc->newDocument(alan));
            addSavedFact(*alanDoc);
        }
        // The names are assigned in order of opening, whichever base was made first.
        EXPECT_EQ(planDoc->controlPathName(), standard);
        EXPECT_EQ(alanDoc->controlPathName(), numbered);

        planDoc->changePassword("", "plan secret", "plan secret");
        planDoc->close();
        // Closing plan removes only its own control file.
        EXPECT_FALSE(fs::exists(standard));
        // alan's control database is still its own and still works.
        ASSERT_TRUE(fs::exists(numbered));
        // plan's password did not reach alan, although both control names come from ~lan.tvc.
        EXPECT_FALSE(alanDoc->hasPassword());
        alanDoc->changePassword("", "alan secret", "alan secret");
        EXPECT_TRUE(alanDoc->hasPassword());
        alanDoc->close();
        EXPECT_FALSE(fs::exists(numbered));

        asked = 0;
        auto doc = makeDocument();
        // Each open asks once, wrong or right, so three opens give three asks. plan refuses alan's
        // password.
        EXPECT_FALSE(doc->open(plan, password("alan secret")));
        // The same document object opens again after a refused open.
        EXPECT_TRUE(doc->open(plan, password("plan secret")));
        EXPECT_TRUE(doc->open(alan, password("alan secret")));
        EXPECT_EQ(asked, 3);
    }
}

TEST_F(DocumentTest, NewOverABaseHeldOpenIsRefused) {
    // The held document keeps an unsaved change, so it still owns both files.
    auto held = newDocument();
    fact(*held, "person", "name", "Ann");
    EXPECT_EQ(endGroup(*held), "");

    auto other = makeDocument();
    // A second document may not make a new base over one that another document has open.
    EXPECT_FALSE(other->newDocument(file));
    EXPECT_FALSE(other->isOpen());
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_EQ(port.messages()[0].text,
              message(MessageId::CantOpenIb) + "\n\n" + openFailureReason(OpenFailure::InUse, {}));
    EXPECT_EQ(port.messages()[0].icon, Icon::Error);
    // The control file belongs to the held document and survives the refused attempt.
    EXPECT_TRUE(fs::exists(control));

    // The document that has the base keeps saving into the same file.
    EXPECT_TRUE(held->save());
    held->close();
    auto doc = openDocument();
    EXPECT_EQ(rows(*doc), "1 1 2 3 [0,2147483647] 1700000000 -1\n");
}

TEST_F(DocumentTest, ABaseWithoutInfoitemRowsDisappearsWhenClosed) {
    // A base closed with no rows at all is deleted together with its control file.
    newDocument()->close();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(control));

    // Rows that were never saved do not count.
    auto doc = newDocument();
    fact(*doc, "person", "name", "Ann");
    EXPECT_EQ(endGroup(*doc), "");
    doc->close();
    EXPECT_FALSE(doc->isOpen());
    EXPECT_FALSE(fs::exists(file));
}

// The save comes 100 seconds after the fact and the close 300 seconds after. The expected file
// time is still kStart, not either of those.
TEST_F(DocumentTest, ModificationTimeIsTheLastSavedChange) {
    auto doc = newDocument();
    fact(*doc, "person", "name", "Ann");
    EXPECT_EQ(endGroup(*doc), "");
    clock.advance(100);
    doc->save();
    clock.advance(100);
    // This unsaved change must not move the file time either.
    fact(*doc, "person", "name", "Bob"); // never saved
    EXPECT_EQ(endGroup(*doc), "");
    clock.advance(100);
    doc->close();
    EXPECT_EQ(fs::last_write_time(file).time_since_epoch(),
              (fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(kStart)))
                  .time_since_epoch());
}

TEST_F(DocumentTest, OpeningABaseOfTheOldestFormatGivesAFreshControlDatabase) {
    {
        auto doc = newDocument();
        fact(*doc, "person", "name", "Ann");
        EXPECT_EQ(endGroup(*doc), "");
        doc->save();
        clock.advance(10);
        doc->changePassword("", "secret", "secret");
        // Leaves behind a control database that holds a password, as a killed run would.
        leaveControlFileBehind(*doc, dir / "stale");
    }
    // The oldest layout had no blob table, so no control database and no password.
    {
        // Dropping dbTabBin from the raw database gives the base the oldest layout.
        const auto db = storage::Database::open(file, storage::kTavloApplicationId);
        execSql(*db, "DROP TABLE dbTabBin");
    }
    // The stale control database with its password is put back at the control name.
    fs::rename(dir / "stale", control);
    // The conversion question is answered Yes in advance, so the open goes on.
    port.scriptAnswer(Answer::Yes);
    auto doc = openDocument(noPasswordAsked());
    ASSERT_TRUE(doc->isOpen());
    EXPECT_EQ(port.questions().back().text, message(MessageId::ConvertFromVersion10));
    // The stale control database was replaced, so its password does not apply.
    EXPECT_EQ(doc->readPasswordInfoitem(), 0);
    EXPECT_EQ(fileMode(control), 0600u);
}

TEST_F(DocumentTest, PasswordCommand) {
    // stored is the password set before the command. current, typed and retyped are what the
    // command receives. said is the one expected message, if any. after is the password that
    // reopening must then need.
    struct Case {
        const char* name;
        std::optional<std::string> stored; // the password before
        const char* current;
        const char* typed;
        const char* retyped;
        std::optional<MessageId> said;
        std::optional<std::string> after;
    };
    const std::vector<Case> cases{
        {"nothing typed", {}, "", "", "", {}, {}},
        {"retype differs", {}, "", "abc", "abd", MessageId::PasswordRetypeFailed, {}},
        {"set", {}, "", "abc", "abc", MessageId::PasswordSet, "abc"},
        {"current wrong", "abc", "abd", "new", "new", MessageId::InvalidPassword, "abc"},
        {"current differs in case", "abc", "ABC", "new", "new", MessageId::InvalidPassword, "abc"},
        {"current right, retype differs", "abc", "abc", "new", "nex",
         MessageId::PasswordRetypeFailed, "abc"},
        {"changed", "abc", "abc", "new", "new", MessageId::PasswordSet, "new"},
        {"deleted", "abc", "abc", "", "", MessageId::PasswordDeleted, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case. file is reassigned so the fixture's newDocument and
        // openDocument use it.
        TempDir folder;
        file = folder / "base.tvl";
        {
            auto doc = newDocument();
            fact(*doc, "person", "name", "Ann");
            EXPECT_EQ(endGroup(*doc), "");
            doc->save();
            // Only cases with a stored password set one, after the row is saved.
            if (c.stored) {
                clock.advance(1);
                doc->changePassword("", *c.stored, *c.stored);
            }
        }
        auto doc = openDocument(typedPassword(c.stored));
        ASSERT_TRUE(doc->isOpen());
        EXPECT_EQ(doc->hasPassword(), c.stored.has_value());
        // Resetting the port means only the command's own messages are counted.
        port = TestUserPort();
        clock.advance(1);
        doc->changePassword(c.current, c.typed, c.retyped);
        if (c.said) {
            ASSERT_EQ(port.messages().size(), 1u);
            EXPECT_EQ(port.messages()[0].text, message(*c.said));
            // Refusals carry the error icon, a set or deleted password carries the information
            // icon, and nothing typed says nothing.
            const bool error =
                *c.said == MessageId::InvalidPassword || *c.said == MessageId::PasswordRetypeFailed;
            EXPECT_EQ(port.messages()[0].icon, error ? Icon::Error : Icon::Information);
        } else {
            EXPECT_TRUE(port.messages().empty());
        }
        // What the control database holds reaches the file when the document closes.
        doc->close();
        // Reopening proves the outcome reached the file: with the new password when one is
        // expected, otherwise without being asked.
        doc = c.after ? openDocument(typedPassword(c.after)) : openDocument(noPasswordAsked());
        EXPECT_TRUE(doc->isOpen());
        EXPECT_EQ(doc->hasPassword(), c.after.has_value());
    }
}

TEST_F(DocumentTest, APasswordSetWithoutSavingIsKeptAndGuardsTheBase) {
    {
        auto doc = newDocument();
        fact(*doc, "person", "name", "Ann");
        EXPECT_EQ(endGroup(*doc), "");
        doc->save();
        clock.advance(10);
        // This change stays unsaved while the password is set after it.
        fact(*doc, "person", "name", "Bob"); // not saved
        EXPECT_EQ(endGroup(*doc), "");
        doc->changePassword("", "Open sesame", "Open sesame");
    }
    {
        // Only Ann's row is in the file, so Bob was dropped while the password was kept.
        auto doc = openDocument(typedPassword("Open sesame"));
        EXPECT_EQ(rows(*doc), "1 1 2 3 [0,2147483647] 1700000000 -1\n");
    }

    // A case-changed password, an empty one and a cancelled prompt must all be refused. Only the
    // cancel does so silently.
    const struct {
        const char* name;
        std::optional<std::string> typed;
        std::vector<std::string> messages;
    } refusals[] = {
        {"wrong", "open sesame", {message(MessageId::InvalidPassword)}},
        {"empty", "", {message(MessageId::InvalidPassword)}},
        {"cancelled", std::nullopt, {}},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        port = TestUserPort();
        // The file's bytes are kept to check that a refused open writes nothing into it.
        const std::string before = readFile(file);
        auto doc = makeDocument();
        EXPECT_FALSE(doc->open(file, typedPassword(r.typed)));
        EXPECT_FALSE(doc->isOpen());
        std::vector<std::string> said;
        for (const auto& m : port.messages()) {
            said.push_back(m.text);
            EXPECT_EQ(m.icon, Icon::Error);
        }
        EXPECT_EQ(said, r.messages);
        // A refused open leaves no control file beside the base.
        EXPECT_FALSE(fs::exists(control));
        EXPECT_EQ(readFile(file), before);
    }
}

TEST_F(DocumentTest, ThePasswordIsNeverStoredInClear) {
    const std::string password = "Plain-Password-42";
    std::string hash;
    {
        auto doc = newDocument();
        fact(*doc, "person", "name", "Ann");
        EXPECT_EQ(endGroup(*doc), "");
        doc->save();
        clock.advance(1);
        doc->changePassword("", password, password);
        // A nonzero id shows that a password row exists in the control store.
        const std::int32_t id = doc->readPasswordInfoitem();
        ASSERT_NE(id, 0);
        const auto row = doc->controlStore().readInfoitem(id);
        ASSERT_TRUE(row);
        // The row's leaf is the text id of the stored password string.
        hash = doc->controlStore().readText(row->leaf).value_or("");
        // rfind with position 0 checks only the prefix, so this asserts the string starts with
        // $argon2.
        EXPECT_EQ(hash.rfind("$argon2", 0), 0u) << hash;
        // libsodium checks the typed password against the stored string. 0 means it matches.
        EXPECT_EQ(crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()), 0);
        // Nothing the control database holds is the password.
        for (std::int32_t t = 1; t <= doc->controlStore().lastTextId(); ++t) {
            EXPECT_EQ(doc->controlStore().readText(t).value_or("").find(password),
                      std::string::npos);
        }
        // The raw bytes of the control file are searched too, beyond what the store reads back.
        EXPECT_EQ(readFile(control).find(password), std::string::npos);
        EXPECT_EQ(fileMode(control), 0600u);
    }
    const std::string bytes = readFile(file);
    EXPECT_EQ(bytes.find(password), std::string::npos);
    // Finding the hash in the base file after closing shows the control database was written into
    // it.
    EXPECT_NE(bytes.find(hash), std::string::npos); // the control database went in

    // The file extracted beside an open base is private too.
    auto doc = openDocument(typedPassword(password));
    EXPECT_EQ(fileMode(control), 0600u);
}

TEST_F(DocumentTest, SaveModifiedAsksWithTheTitle) {
    // Yes saves and lets the caller close. No lets it close without saving. Cancel keeps the
    // document open and unsaved.
    const struct {
        Answer answer;
        bool mayClose;
        bool saved;
    } cases[] = {
        {Answer::Yes, true, true},
        {Answer::No, true, false},
        {Answer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        TempDir folder;
        file = folder / "plan.tvl";
        port = TestUserPort();
        auto doc = newDocument();
        // With nothing modified, saveModified returns true without asking.
        EXPECT_TRUE(doc->saveModified()); // nothing to save: no question
        EXPECT_TRUE(port.questions().empty());
        fact(*doc, "person", "name", "Ann");
        EXPECT_EQ(endGroup(*doc), "");
        port.scriptAnswer(c.answer);
        EXPECT_EQ(doc->saveModified(), c.mayClose);
        ASSERT_EQ(port.questions().size(), 1u);
        // The question names the base by its title, the file name.
        EXPECT_EQ(port.questions()[0].text, "Save changes to plan.tvl?");
        EXPECT_EQ(port.questions()[0].buttons, Buttons::YesNoCancel);
        EXPECT_EQ(doc->isModified(), !c.saved);
        EXPECT_EQ(doc->canSave(), !c.saved);
    }
}

// person 1: name Ann (row 1); person 2: name Bob (row 2); person 1: friend person 2
// (row 3).
class SelectionTest : public DocumentTest {
protected:
    // Builds the three rows described above with the view attached, so hints from later steps are
    // recorded. The clock is then moved on and the port reset, so each test sees only its own
    // messages.
    void SetUp() override {
        doc = newDocument();
        doc->addView(&view);
        p1 = object(*doc, "person");
        p2 = object(*doc, "person");
        ann = text(*doc, "Ann");
        r1 = state(*doc, p1, "name", ann);
        r2 = state(*doc, p2, "name", text(*doc, "Bob"));
        r3 = state(*doc, p1, "friend", -p2);
        ASSERT_EQ(endGroup(*doc), "");
        clock.advance(60);
        port = TestUserPort();
    }
    // id must name a stored row, because its node and leaf are read from that row.
    SelectedInfoitem item(std::int32_t id) {
        const auto row = doc->infoBase().readInfoitem(id);
        return SelectedInfoitem{id, row->node, row->leaf};
    }
    // Only ids 1 to 10 are checked, which covers every row these tests make.
    std::vector<std::int32_t> selectedIds() const {
        std::vector<std::int32_t> ids;
        for (std::int32_t id = 1; id <= 10; ++id) {
            if (doc->isInfoitemSelected(id)) {
                ids.push_back(id);
            }
        }
        return ids;
    }

    RecordingView view;
    std::unique_ptr<CTavloDoc> doc;
    // Ids of the concepts, the text and the rows made in SetUp.
    std::int32_t p1 = 0, p2 = 0, ann = 0, r1 = 0, r2 = 0, r3 = 0;
};

TEST_F(SelectionTest, OperationsKeepTheListsAndTheStatusText) {
    EXPECT_EQ(doc->selectionStatusText(), "");
    // The steps run in order over one shared selection, so each expected text assumes every
    // earlier step.
    const struct {
        const char* name;
        std::function<void()> act;
        const char* text;
        std::vector<std::int32_t> selected;
    } steps[] = {
        {"select row 1", [&] { doc->selectInfoitem(item(r1)); }, "1 infoitem selected. ", {1}},
        {"select row 2", [&] { doc->selectInfoitem(item(r2)); }, "2 infoitems selected. ", {1, 2}},
        {"again", [&] { doc->selectInfoitem(item(r2)); }, "2 infoitems selected. ", {1, 2}},
        {"select person 1: rows 1 and 3 through their node",
         [&] { doc->selectConcept(-p1); },
         "1 infoitem selected. 1 concept selected (2 infoitems).",
         {1, 2, 3}},
        {"row 3 is already selected through a side",
         [&] { doc->selectInfoitem(item(r3)); },
         "1 infoitem selected. 1 concept selected (2 infoitems).",
         {1, 2, 3}},
        {"select person 2: row 2 through its node, row 3 through its leaf too",
         [&] { doc->selectConcept(-p2); },
         "2 concepts selected (3 infoitems).",
         {1, 2, 3}},
        {"deselect person 1: row 3 keeps its leaf side",
         [&] { doc->deselectConcept(-p1); },
         "1 concept selected (2 infoitems).",
         {2, 3}},
        {"deselect person 2", [&] { doc->deselectConcept(-p2); }, "No information selected.", {}},
        {"select the text Ann",
         [&] { doc->selectConcept(ann); },
         "1 concept selected (1 infoitem).",
         {1}},
        {"select row 2, deselect it",
         [&] {
             // Selecting a row and deselecting it leaves the concept selection as it was.
             doc->selectInfoitem(item(r2));
             doc->deselectInfoitem(r2);
         },
         "1 concept selected (1 infoitem).",
         {1}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(doc->selectionStatusText(), step.text);
        EXPECT_EQ(selectedIds(), step.selected);
    }
    // Across all steps only one status message was given: the one for the row already selected
    // through a side.
    EXPECT_EQ(port.statusMessages(),
              std::vector<std::string>{message(MessageId::InfoitemSelectedThroughSide)});

    // Deselect all tells the views what to repaint.
    doc->selectInfoitem(item(r2));
    // Clearing the hints makes only deselectAll's own hints count.
    view.hints.clear();
    doc->deselectAll();
    EXPECT_FALSE(doc->hasSelection());
    EXPECT_EQ(doc->selectionStatusText(), "No information selected.");
    // One hint per kind is expected: first the concept ann, then the row r2.
    ASSERT_EQ(view.hints.size(), 2u);
    EXPECT_EQ(view.hints[0].code, HintCode::ConceptSelection);
    EXPECT_EQ(view.hints[0].value, ann);
    EXPECT_EQ(view.hints[1].code, HintCode::InfoitemSelection);
    EXPECT_EQ(view.hints[1].value, r2);
}

TEST_F(SelectionTest, RowChangesJoinAndLeaveTheSelection) {
    doc->selectConcept(-p1);
    doc->selectInfoitem(item(r2));
    // A new row of a selected side joins; an ended one leaves.
    const std::int32_t r4 = state(*doc, p1, "nickname", text(*doc, "Annie"));
    EXPECT_EQ(doc->selectionStatusText(), "1 infoitem selected. 1 concept selected (3 infoitems).");
    EXPECT_TRUE(doc->isInfoitemSelected(r4));
    // Ending rows straight in the store still removes them from the selection: r1 was selected
    // through p1 and r2 on its own.
    doc->infoBase().endInfoitem(doc.get(), r1, now());
    doc->infoBase().endInfoitem(doc.get(), r2, now());
    EXPECT_EQ(endGroup(*doc), "");
    EXPECT_EQ(doc->selectionStatusText(), "1 concept selected (2 infoitems).");
    EXPECT_EQ(selectedIds(), (std::vector<std::int32_t>{3, 4}));
}

TEST_F(SelectionTest, DestroySelectedEndsEveryRowAsOneChange) {
    doc->selectInfoitem(item(r2));
    // ann is row 1's leaf, so selecting it brings row 1 in too.
    doc->selectConcept(ann); // row 1 through its leaf
    view.hints.clear();
    EXPECT_TRUE(doc->destroySelected());
    const std::int32_t t = now();
    // Rows 1 and 2 now end at t, and row 3 keeps -1 as it is still alive.
    EXPECT_EQ(rows(*doc), "1 1 3 2 [0,2147483647] 1700000000 " + std::to_string(t) +
                              "\n"
                              "2 2 3 4 [0,2147483647] 1700000000 " +
                              std::to_string(t) +
                              "\n"
                              "3 1 5 -2 [0,2147483647] 1700000000 -1\n");
    ASSERT_EQ(view.hints.size(), 1u);
    EXPECT_EQ(view.hints[0].code, HintCode::InfoitemsChanged);
    // A single hint lists both ended rows, each paired with 0.
    EXPECT_EQ(view.hints[0].changedIds,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}, {2, 0}}));
    EXPECT_FALSE(doc->hasSelection());
    EXPECT_EQ(doc->selectionStatusText(), "No information selected.");
    // The destroy counts as the base's last change, at moment t.
    EXPECT_EQ(doc->infoBase().lastChangeMoment(), t);
}

TEST_F(SelectionTest, ARefusedDestroyLeavesBaseAndSelection) {
    doc->selectInfoitem(item(r2));
    doc->selectConcept(-p1);
    const std::string before = rows(*doc);
    const std::string text = doc->selectionStatusText();
    view.hints.clear();
    // With the clock behind the last change, the destroy is refused.
    clock.set(kStart - 1); // behind the last change
    EXPECT_FALSE(doc->destroySelected());
    EXPECT_EQ(rows(*doc), before);
    EXPECT_EQ(doc->selectionStatusText(), text);
    EXPECT_EQ(selectedIds(), (std::vector<std::int32_t>{1, 2, 3}));
    // No hints went out, so the views have nothing to repaint.
    EXPECT_TRUE(view.hints.empty());
    ASSERT_FALSE(port.statusMessages().empty());
    EXPECT_EQ(port.statusMessages().back().rfind("Now it is before the last change made: ", 0), 0u);
}

TEST_F(SelectionTest, UndoAndRedoTellTheViewsAndKeepTheSelection) {
    // A second view is passed as the active one, to tell apart what undo and redo send each view.
    RecordingView active;
    doc->addView(&active);
    doc->selectConcept(-p1); // rows 1 and 3 through their node
    const std::int32_t r4 = state(*doc, p1, "nickname", text(*doc, "Annie"));
    ASSERT_EQ(endGroup(*doc), "");
    const std::int32_t changed = now();
    EXPECT_TRUE(doc->isInfoitemSelected(r4));
    view.hints.clear();

    clock.advance(60);
    ASSERT_TRUE(doc->canUndo());
    // Undo takes back only the last change group, the one that made r4.
    doc->undo(&active);
    // The editors of the non-active view are closed once.
    EXPECT_EQ(view.editorsClosed, 1);
    ASSERT_EQ(view.hints.size(), 1u);
    EXPECT_EQ(view.hints[0].code, HintCode::InfoitemsChanged);
    EXPECT_EQ(view.hints[0].changedIds,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{r4, 0}}));
    EXPECT_FALSE(doc->isInfoitemSelected(r4));
    EXPECT_EQ(doc->selectionStatusText(), "1 concept selected (2 infoitems).");
    // The status message for undo is JumpedBack with kStart, while redo below gives JumpedForward
    // with the moment r4 was made.
    EXPECT_EQ(port.statusMessages().back(),
              message(MessageId::JumpedBack, {formatMoment(kStart, kPrecisionSecond, format)}));

    view.hints.clear();
    ASSERT_TRUE(doc->canRedo());
    doc->redo(&active);
    ASSERT_EQ(view.of(HintCode::InfoitemsAlive).size(), 1u);
    ASSERT_EQ(view.of(HintCode::InfoitemsAlive)[0].aliveRows.size(), 1u);
    EXPECT_EQ(view.of(HintCode::InfoitemsAlive)[0].aliveRows[0].id, r4);
    ASSERT_EQ(active.added.size(), 1u);
    EXPECT_EQ(active.added[0].id, r4);
    // The alive hint reaches every view, but only the active view receives the rows themselves.
    EXPECT_TRUE(view.added.empty()); // only the active view is given the rows
    EXPECT_TRUE(doc->isInfoitemSelected(r4));
    EXPECT_EQ(doc->selectionStatusText(), "1 concept selected (3 infoitems).");
    EXPECT_EQ(port.statusMessages().back(),
              message(MessageId::JumpedForward, {formatMoment(changed, kPrecisionSecond, format)}));
    // After one redo there is nothing left to redo.
    EXPECT_FALSE(doc->canRedo());
}

TEST_F(SelectionTest, UndoOfADestroyBringsTheRowsBack) {
    doc->selectInfoitem(item(r2));
    ASSERT_TRUE(doc->destroySelected());
    clock.advance(60);
    view.hints.clear();
    // Undo also works without an active view.
    doc->undo(nullptr);
    ASSERT_EQ(view.of(HintCode::InfoitemsAlive).size(), 1u);
    EXPECT_EQ(view.of(HintCode::InfoitemsAlive)[0].aliveRows.at(0).id, r2);
    EXPECT_TRUE(view.of(HintCode::InfoitemsChanged).empty());
    // A destruction moment of -1 shows that row 2 is alive again.
    EXPECT_EQ(doc->infoBase().readInfoitem(r2)->destructionMoment, -1);
}

TEST_F(DocumentTest, SavingABaseTakenBackBeforeItsLastSaveAsksFirst) {
    const struct {
        Answer answer;
        bool saved;
    } cases[] = {{Answer::No, false}, {Answer::Cancel, false}, {Answer::Yes, true}};
    for (const auto& c : cases) {
        TempDir folder;
        file = folder / "base.tvl";
        clock.set(kStart);
        auto doc = newDocument();
        fact(*doc, "person", "name", "Ann");
        ASSERT_EQ(endGroup(*doc), "");
        // The save comes after the fact, and the undo below goes back past that save.
        clock.advance(10);
        ASSERT_TRUE(doc->save());
        clock.advance(10);
        doc->undo(nullptr);
        ASSERT_EQ(rows(*doc), "");
        clock.advance(10);
        port = TestUserPort();
        port.scriptAnswer(c.answer);
        EXPECT_EQ(doc->save(), c.saved);
        ASSERT_EQ(port.questions().size(), 1u);
        EXPECT_EQ(port.questions()[0].text, message(MessageId::ConfirmSaveInThePast));
        EXPECT_EQ(port.questions()[0].buttons, Buttons::YesNoCancel);
        EXPECT_EQ(port.questions()[0].icon, Icon::Question);
        // No and Cancel both give up the save, keep the undone state and leave redo possible.
        if (!c.saved) {
            EXPECT_EQ(port.statusMessages().back(), message(MessageId::ProcessCanceled));
            EXPECT_EQ(rows(*doc), "");
            EXPECT_TRUE(doc->canRedo());
            continue;
        }
        // The undone row stays in the file, ended at the save.
        EXPECT_EQ(rows(*doc), "1 1 2 3 [0,2147483647] " + std::to_string(kStart) + " " +
                                  std::to_string(now()) + "\n");
        EXPECT_FALSE(doc->canSave());
    }
}

// A user port whose every question fails the way a fault of the program would.
class FaultyQuestionsPort : public TestUserPort {
public:
    // Every question throws, whatever the text, buttons or default answer.
    Answer ask(std::string_view, Buttons, Icon, Answer) override {
        throw std::logic_error("no answer for this question");
    }
};

TEST_F(DocumentTest, AFaultInsideACommandIsAnInternalErrorAndLeavesTheBaseAsItWas) {
    // Each command writes its rows and then reaches the change-group check, which asks
    // whether to drop the undone change: the question fails with the rows written.
    const std::string internalError =
        formatMessage(ui_text::kInternalError, {"no answer for this question"});
    const struct {
        const char* name;
        // alive is the id of the first row, Ann, still alive when the command runs.
        std::function<void(CTavloDoc&, std::int32_t alive)> run;
    } commands[] = {
        {"a phrase",
         [&](CTavloDoc& doc, std::int32_t) {
             const PhraseOutcome outcome =
                 doc.tellMe("a n car wh n colour s red", Moment::fromClock(now()), false);
             EXPECT_EQ(refusalText(outcome.error), internalError);
         }},
        {"destroying the selection",
         [](CTavloDoc& doc, std::int32_t alive) {
             const auto row = doc.infoBase().readInfoitem(alive);
             doc.selectInfoitem(SelectedInfoitem{alive, row->node, row->leaf});
             // A failed destroy returns false and leaves the selection as it was.
             EXPECT_FALSE(doc.destroySelected());
             EXPECT_TRUE(doc.isInfoitemSelected(alive));
         }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        TempDir folder;
        FaultyQuestionsPort faulty;
        // The document is built on the faulty port, so every question it asks throws.
        CTavloDoc doc(faulty, clock, format, words);
        ASSERT_TRUE(doc.newDocument(folder / "base.tvl"));
        const std::int32_t alive = fact(doc, "person", "name", "Ann");
        ASSERT_EQ(endGroup(doc), "");
        clock.advance(10);
        fact(doc, "person", "name", "Bea");
        ASSERT_EQ(endGroup(doc), "");
        clock.advance(10);
        // The undo leaves a change to redo, which makes each command's change-group check ask a
        // question.
        doc.undo(nullptr);
        ASSERT_TRUE(doc.canRedo());
        clock.advance(10);
        CIbStore& store = doc.infoBase();
        // The snapshot adds the last text, link and infoitem ids to the dump, so a counter that
        // was not rolled back shows up as well.
        const auto snapshot = [&store] {
            return dumpBase(*store.database()) + std::to_string(store.lastTextId()) + " " +
                   std::to_string(store.lastLinkId()) + " " +
                   std::to_string(store.lastInfoitemId());
        };
        const std::string before = snapshot();
        const std::size_t messagesBefore = faulty.messages().size();

        command.run(doc, alive);

        // The failure is reported as exactly one error message.
        ASSERT_EQ(faulty.messages().size(), messagesBefore + 1);
        EXPECT_EQ(faulty.messages().back().text, internalError);
        EXPECT_EQ(faulty.messages().back().icon, Icon::Error);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(store.changeFlags(), 0); // no change group left open
        // The undone change is still there to redo after the failure.
        EXPECT_TRUE(doc.canRedo());
    }
}

} // namespace
} // namespace tavlo::test
