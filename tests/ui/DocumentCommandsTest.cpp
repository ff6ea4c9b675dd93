/*
 * Drives the main window's document commands (New, Open, Close, Save, Undo, Password, Summary,
 * Compact) through the UiTest fixture and checks menus, window titles, dialogs and files on disk.
 * Each test begins with no base open; createBase makes one through a save-kind file choice, and
 * stateFact commits one fact per change group so Undo and Save have something to act on. Dialogs
 * are answered by the lambdas pushed onto handlers, in the order they open, so a handler must be
 * queued before the step that opens its dialog. fileChoices and messageTexts record what the
 * application asked and said.
 */
#include "UiTestSupport.h"
#include "dialogs/CompactDialog.h"
#include "dialogs/PasswordRequestDialog.h"
#include "dialogs/SetPasswordDialog.h"
#include "resources/Messages.h"
#include "support/RefusalText.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

namespace tavlo::test {
namespace {

// Turns a UTF-8 std::string from the message tables into a QString so it can be compared with
// widget and message texts.
QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

class DocumentCommandsTest : public UiTest {
protected:
    // Settings are written before start so the application starts from them; clearing dialogs
    // afterwards leaves only those opened by the test's own steps.
    void SetUp() override {
        writeCompleteSettings();
        start();
        dialogs.clear();
    }

    // States "a person whose name is Ann" through the store as one change.
    void stateFact(CTavloDoc& document, const std::string& name) {
        CIbStore& store = document.infoBase();
        const SpecialWords& words = app->settings().specialWords;
        // The entity node links "person" with the kInfinity interval, and the attribute and value
        // are looked up or added with the settings' special words, so each call states a fact
        // about a person.
        const std::int32_t node =
            store.findOrAddLink(NumberInterval::kInfinity, store.findOrAddText("person", words));
        // The item is stamped with the fake clock's current moment; tests advance the clock
        // between facts so each change carries a later moment.
        store.addInfoitem(&document, node, store.findOrAddText("name", words),
                          store.findOrAddText(name, words), 0, 2147483647, clockMoment(clock));
        // endChangeGroup closes the additions as one undoable change; an empty refusal text means
        // it was accepted, and any refusal fails the test showing its wording.
        ASSERT_EQ(
            refusalText(store.endChangeGroup(app->port(), app->settings().momentFormat, &document)),
            "");
    }
};

// Compact is enabled and Summary disabled with no base open; after New this swaps, and Save stays
// off because the new base has no unsaved change.
TEST_F(DocumentCommandsTest, NewAsksForAFileAndOpensAViewOfTheNewBase) {
    EXPECT_TRUE(frame().command(QStringLiteral("Compact"))->isEnabled());
    EXPECT_FALSE(frame().command(QStringLiteral("Summary"))->isEnabled());
    CTavloDoc* document = createBase();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(fileChoices.size(), 1u);
    EXPECT_EQ(fileChoices[0].kind, FileChoice::Kind::Save);
    EXPECT_EQ(fileChoices[0].caption, qt(message(MessageId::NewIbCaption)));
    // New and Open offer the same file types.
    EXPECT_EQ(fileChoices[0].filter, QStringLiteral("Tavlo Files (*.tvl);;All Files (*)"));
    // With no file queued, openWithDialog returns null but still records a second, Open-kind
    // choice whose filter must equal New's.
    EXPECT_EQ(app->openWithDialog(), nullptr); // no file chosen
    ASSERT_EQ(fileChoices.size(), 2u);
    EXPECT_EQ(fileChoices[1].kind, FileChoice::Kind::Open);
    EXPECT_EQ(fileChoices[1].filter, fileChoices[0].filter);
    EXPECT_TRUE(std::filesystem::exists(dir / "plan.tvl"));
    ASSERT_NE(frame().activeView(), nullptr);
    EXPECT_EQ(frame().activeFrame()->windowTitle(), QStringLiteral("plan.tvl"));
    // Command states are refreshed before they are read.
    frame().updateCommands();
    EXPECT_FALSE(frame().command(QStringLiteral("Compact"))->isEnabled());
    EXPECT_TRUE(frame().command(QStringLiteral("Summary"))->isEnabled());
    EXPECT_FALSE(frame().command(QStringLiteral("Save"))->isEnabled());
}

// Several views of one base are told apart by a number after the base's title while
// there is more than one; a title the user set stays as it is.
TEST_F(DocumentCommandsTest, ViewsOfOneBaseAreNumberedWhileThereAreSeveral) {
    CTavloDoc* document = createBase(QStringLiteral("friends"));
    ASSERT_NE(document, nullptr);
    CTavloDoc* other = createBase(QStringLiteral("other"));
    ASSERT_NE(other, nullptr);
    const auto captions = [this] {
        QStringList all;
        for (CVentaHij* view : frame().frames()) {
            all << view->windowTitle();
        }
        return all.join(QStringLiteral(", "));
    };
    EXPECT_EQ(captions(), QStringLiteral("friends.tvl, other.tvl"));
    // A second view of friends numbers both of its views, :1 and :2 in frame order, while
    // other.tvl keeps its plain title.
    app->newView(*document);
    EXPECT_EQ(captions(), QStringLiteral("friends.tvl:1, other.tvl, friends.tvl:2"));
    app->newView(*document);
    // The frame at index 2 keeps the user title Mine but still counts among the friends views, so
    // the fourth frame becomes :3.
    frame().frames()[2]->setUserTitle(QStringLiteral("Mine"));
    EXPECT_EQ(captions(), QStringLiteral("friends.tvl:1, other.tvl, Mine, friends.tvl:3"));

    // Closing finishes through the event loop; afterwards the remaining friends views are
    // renumbered, so the former :3 becomes :2.
    frame().frames()[0]->close();
    QApplication::processEvents();
    EXPECT_EQ(captions(), QStringLiteral("other.tvl, Mine, friends.tvl:2"));
    // Closing Mine leaves one friends view, which loses its number.
    frame().frames()[1]->close();
    QApplication::processEvents();
    EXPECT_EQ(captions(), QStringLiteral("other.tvl, friends.tvl"));
}

// Without an open base the menu bar offers File, Options and Help; Edit, View and
// Window come with a base. Cascade and Tile need a window.
TEST_F(DocumentCommandsTest, MenusFollowWhetherABaseIsOpen) {
    // Collects the visible top-level menu titles with the ampersand mnemonics removed, e.g.
    // "&File" gives "File".
    const auto menus = [this] {
        QStringList shown;
        for (QAction* menu : frame().menuBar()->actions()) {
            if (menu->isVisible()) {
                shown << menu->text().remove(QLatin1Char('&'));
            }
        }
        return shown.join(QLatin1Char(' '));
    };
    // Looks the caption up in the Window menu, ampersands removed, and returns null if it is
    // absent; the action is found even while the menu is hidden.
    const auto windowCommand = [this](const QString& caption) -> QAction* {
        for (QAction* menu : frame().menuBar()->actions()) {
            if (menu->text() == QStringLiteral("&Window")) {
                for (QAction* action : menu->menu()->actions()) {
                    if (action->text().remove(QLatin1Char('&')) == caption) {
                        return action;
                    }
                }
            }
        }
        return nullptr;
    };
    EXPECT_EQ(menus(), QStringLiteral("File Options Help"));
    ASSERT_NE(windowCommand(QStringLiteral("Cascade")), nullptr);
    EXPECT_FALSE(windowCommand(QStringLiteral("Cascade"))->isEnabled());
    EXPECT_FALSE(windowCommand(QStringLiteral("Tile"))->isEnabled());

    CTavloDoc* document = createBase();
    ASSERT_NE(document, nullptr);
    frame().updateCommands();
    EXPECT_EQ(menus(), QStringLiteral("File Edit View Options Window Help"));
    EXPECT_TRUE(windowCommand(QStringLiteral("Cascade"))->isEnabled());
    EXPECT_TRUE(windowCommand(QStringLiteral("Tile"))->isEnabled());

    // processEvents lets the closed view's frame go before the menus are checked again.
    ASSERT_TRUE(app->closeDocument(*document));
    QApplication::processEvents();
    EXPECT_EQ(menus(), QStringLiteral("File Options Help"));
    EXPECT_FALSE(windowCommand(QStringLiteral("Tile"))->isEnabled());
}

TEST_F(DocumentCommandsTest, UndoSaveCloseAndReopen) {
    CTavloDoc* document = createBase();
    ASSERT_NE(document, nullptr);
    // Ann and Bob are two separate change groups ten clock units apart, so one Undo takes back
    // only Bob.
    stateFact(*document, "Ann");
    clock.advance(10);
    stateFact(*document, "Bob");
    frame().updateCommands();
    QAction* undo = frame().command(QStringLiteral("Undo"));
    ASSERT_TRUE(undo->isEnabled());
    clock.advance(10);
    undo->trigger();
    EXPECT_TRUE(frame().statusLine()->showingMessage());
    // The undone row is alive again in the redo stack; the view shows what came back.
    frame().updateCommands();
    EXPECT_TRUE(frame().command(QStringLiteral("Redo"))->isEnabled());

    QAction* save = frame().command(QStringLiteral("Save"));
    ASSERT_TRUE(save->isEnabled());
    clock.advance(10);
    // Saving after the undo clears the unsaved state, so Save turns off.
    save->trigger();
    frame().updateCommands();
    EXPECT_FALSE(save->isEnabled());

    // A change after the save: closing asks to save it; No keeps the saved state.
    clock.advance(10);
    // The first handler answers Yes to the question stateFact's change raises about the undone
    // entry; the second answers No to saving on Close, so Cid never reaches the file.
    handlers.push_back([](QDialog&) { return int(QMessageBox::Yes); }); // forget the undone
    stateFact(*document, "Cid");
    handlers.push_back([](QDialog&) { return int(QMessageBox::No); });
    frame().command(QStringLiteral("Close"))->trigger();
    ASSERT_FALSE(messageTexts().empty());
    EXPECT_EQ(messageTexts().back(), QStringLiteral("Save changes to plan.tvl?"));
    EXPECT_EQ(frame().activeView(), nullptr);
    EXPECT_FALSE(app->anyDocumentOpen());

    CTavloDoc* reopened = app->openDocument(QString::fromStdString((dir / "plan.tvl").string()));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->infoBase().lastInfoitemId(), 1); // Ann only: Bob undone, Cid not saved
    // Opening a file puts its path at the front of the recent files.
    EXPECT_EQ(app->settings().recentFiles.front(), (dir / "plan.tvl").string());
}

TEST_F(DocumentCommandsTest, CancelOnTheSaveQuestionKeepsTheViewOpen) {
    CTavloDoc* document = createBase();
    stateFact(*document, "Ann");
    handlers.push_back([](QDialog&) { return int(QMessageBox::Cancel); });
    // Closing the sub-window with an unsaved fact asks to save; Cancel aborts the close.
    frame().mdiArea()->closeActiveSubWindow();
    EXPECT_NE(frame().activeView(), nullptr);
    EXPECT_TRUE(app->anyDocumentOpen());
}

TEST_F(DocumentCommandsTest, APasswordIsAskedWhenTheBaseIsOpenedAgain) {
    CTavloDoc* document = createBase();
    stateFact(*document, "Ann");
    // A base without a password shows the current-password field disabled; new and retyped entries
    // must match.
    handlers.push_back([](QDialog& dialog) {
        auto& passwords = dynamic_cast<SetPasswordDialog&>(dialog);
        EXPECT_FALSE(passwords.currentEdit()->isEnabled());
        passwords.newEdit()->setText(QStringLiteral("secret"));
        passwords.retypeEdit()->setText(QStringLiteral("secret"));
        return int(QDialog::Accepted);
    });
    frame().command(QStringLiteral("Password"))->trigger();
    EXPECT_EQ(messageTexts().back(), qt(message(MessageId::PasswordSet)));
    clock.advance(5);
    // Saving and closing makes the next open read the password-protected file from disk.
    ASSERT_TRUE(document->save());
    ASSERT_TRUE(app->closeDocument(*document));

    handlers.push_back([](QDialog& dialog) {
        dynamic_cast<PasswordRequestDialog&>(dialog).passwordEdit()->setText(
            QStringLiteral("wrong"));
        return int(QDialog::Accepted);
    });
    // A wrong password makes openDocument return null with InvalidPassword shown; the right one
    // opens the base.
    EXPECT_EQ(app->openDocument(QString::fromStdString((dir / "plan.tvl").string())), nullptr);
    EXPECT_EQ(messageTexts().back(), qt(message(MessageId::InvalidPassword)));

    handlers.push_back([](QDialog& dialog) {
        dynamic_cast<PasswordRequestDialog&>(dialog).passwordEdit()->setText(
            QStringLiteral("secret"));
        return int(QDialog::Accepted);
    });
    EXPECT_NE(app->openDocument(QString::fromStdString((dir / "plan.tvl").string())), nullptr);
}

TEST_F(DocumentCommandsTest, SummaryShowsTheStructureOfTheActiveBase) {
    CTavloDoc* document = createBase();
    stateFact(*document, "Ann");
    frame().updateCommands();
    // Summary toggles the summary bar: the first trigger shows it with "person" at the top and its
    // single attribute "name" below, the second hides it.
    frame().command(QStringLiteral("Summary"))->trigger();
    EXPECT_FALSE(frame().summaryBar()->isHidden());
    QTreeWidgetItem* entity = frame().summaryTree()->topLevelItem(0);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->text(0), QStringLiteral("person"));
    ASSERT_EQ(entity->childCount(), 1);
    EXPECT_EQ(entity->child(0)->text(0), QStringLiteral("name"));
    frame().command(QStringLiteral("Summary"))->trigger();
    EXPECT_TRUE(frame().summaryBar()->isHidden());
}

TEST_F(DocumentCommandsTest, CompactRefusesAMomentThatIsNone) {
    CTavloDoc* document = createBase();
    stateFact(*document, "Ann");
    clock.advance(5);
    ASSERT_TRUE(document->save());
    // The base is closed first because Compact is enabled with no base open and works on a file
    // named in its dialog.
    ASSERT_TRUE(app->closeDocument(*document));
    frame().updateCommands();
    handlers.push_back([this](QDialog& dialog) {
        auto& compact = dynamic_cast<CompactDialog&>(dialog);
        compact.fileEdit()->setText(QString::fromStdString((dir / "plan.tvl").string()));
        // Option 1 with an unparseable moment leaves the dialog open (result 0) and shows
        // NotAMoment first; switching to option 2 then lets tryAccept close it.
        compact.setOption(1);
        compact.momentEdit()->setText(QStringLiteral("not a moment"));
        compact.tryAccept();
        EXPECT_EQ(compact.result(), 0); // still open
        compact.setOption(2);
        compact.tryAccept();
        return compact.result();
    });
    frame().command(QStringLiteral("Compact"))->trigger();
    const auto texts = messageTexts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], qt(message(MessageId::NotAMoment)));
    EXPECT_TRUE(std::filesystem::exists(dir / "plan.tvl"));
}

} // namespace
} // namespace tavlo::test
