// The view's commands through their keys, their menu entries and the clipboard.

#include "UiTestSupport.h"
#include "panes/CVisPared.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace tavlo::test {
namespace {

class ViewCommandsTest : public UiTest {
protected:
    void SetUp() override {
        document = startWithNewBase();
        ASSERT_NE(document, nullptr);
        view = frame().activeView();
        // stateFact moves the clock a second after each fact, so the two infoitems get different
        // moments.
        for (const char* datum : {"Ann", "Bob"}) {
            ids.push_back(stateFact(*document, "name", datum));
        }
        ASSERT_TRUE(view->showInfoitems({{ShownInfoitem{ids[0], 1}}, {{ids[1], 1}}}, true));
        // Keys reach only the active window, so the body gets the focus only once the frame has
        // the activation back.
        ASSERT_TRUE(waitUntilFrameActive());
        body()->setFocus();
        // Drops the dialogs recorded during start-up and base creation, so messageTexts holds only
        // what the test itself caused.
        dialogs.clear();
    }

    CVisPared* body() { return view->spokenBody(); }
    // Uses the view's explicit size, since a string_view need not end in a null.
    QString text(std::string_view core) { return QString::fromUtf8(core.data(), core.size()); }
    void answerYes() {
        // Answers only the next modal dialog; later ones fall back to Ok or Accepted.
        handlers.push_back([](QDialog&) { return int(QMessageBox::Yes); });
    }
    // Triggers an Edit menu entry as a click would, after the idle refresh.
    void runMenu(const QString& caption) {
        ASSERT_TRUE(waitUntilFrameActive());
        // Brings each action's enabled state up to date with the current focus before it is
        // checked.
        frame().updateCommands();
        QAction* action = frame().command(caption);
        ASSERT_NE(action, nullptr) << caption.toStdString();
        ASSERT_TRUE(action->isEnabled()) << caption.toStdString();
        action->trigger();
    }

    CTavloDoc* document = nullptr;
    CTavloVis* view = nullptr;
    std::vector<std::int32_t> ids;
};

TEST_F(ViewCommandsTest, DestroyAndHideFromTheirKeysAndTheirMenuEntries) {
    // Focus is given as line, cell and part; lines and cells count from 1, while cells[0] is the
    // first cell.
    view->lines().setFocus({1, 1, kAttributePart});
    answerYes();
    QTest::keyClick(body(), Qt::Key_Delete);
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(messageTexts()[0], text(ui_text::kConfirmDestroy));
    // Destroying shades the cell instead of removing the line.
    EXPECT_TRUE(view->lines().line(1)->cells[0].shaded);

    // Refresh takes the shaded line away.
    QTest::keyClick(body(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(spokenLines(*view), (std::vector<QString>{"a person wh name s Bob"}));

    // The change made next is stamped at a later moment than the earlier destroy.
    clock.advance(5);
    answerYes();
    runMenu(QStringLiteral("Destroy"));
    EXPECT_TRUE(view->lines().line(1)->cells[0].shaded);

    // Hide leaves the base alone.
    ASSERT_TRUE(view->showInfoitems({{ShownInfoitem{ids[0], 1}}}, true));
    body()->setFocus();
    // End moves the focus to where no infoitem is, so Ctrl+Delete only reports in the status line
    // that there is nothing to hide.
    QTest::keyClick(body(), Qt::Key_End);
    QTest::keyClick(body(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(statusText(), text(ui_text::kNoInformationToHide));
    QTest::keyClick(body(), Qt::Key_Home);
    runMenu(QStringLiteral("Hide"));
    EXPECT_TRUE(view->lines().empty());
    // Hiding emptied the view, yet the infoitem can still be read from the store.
    EXPECT_TRUE(document->infoBase().readInfoitem(ids[0]).has_value());
}

TEST_F(ViewCommandsTest, AppendAllAddsTheFocusedSidesInfoitemsAfterTheLine) {
    // Bob's infoitems: his name, then it again from the menu.
    view->lines().setFocus({2, 1, kSecondSide});
    // Ctrl+Insert and the menu entry each append Bob's fact seen from his side, hence the two
    // equal lines at the end.
    QTest::keyClick(body(), Qt::Key_Insert, Qt::ControlModifier);
    runMenu(QStringLiteral("Append all"));
    EXPECT_EQ(spokenLines(*view),
              (std::vector<QString>{"a person wh name s Ann", "a person wh name s Bob",
                                    "Bob s th name a person", "Bob s th name a person"}));
    QTest::keyClick(body(), Qt::Key_X, Qt::ControlModifier);
    // Cutting is refused through the status line, with no dialog.
    EXPECT_EQ(statusText(), text(ui_text::kCantCutToClipboard));
}

TEST_F(ViewCommandsTest, AConceptCopiedInOneViewPastesInAnotherOfTheSameBaseOnly) {
    view->lines().setFocus({2, 1, kSecondSide}); // Bob
    QTest::keyClick(body(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(statusText(), text(ui_text::kConceptCopied));
    // Copying a concept also puts its words on the system clipboard as plain text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Bob"));

    // A second view of the same base, so a change made in one must show in both.
    CTavloVis* second = app->newView(*document, view);
    ASSERT_NE(second, nullptr);
    second->lines().setFocus({1, 1, kSecondSide}); // Ann
    second->spokenBody()->setFocus();
    clock.advance(5);
    QTest::keyClick(second->spokenBody(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(statusText(), QString::fromStdString(message(MessageId::ConceptPasted)));
    // Both views shade Ann's cell and show Bob next to it.
    for (CTavloVis* shown : {view, second}) {
        EXPECT_EQ(spokenLines(*shown).front(),
                  QStringLiteral("a person wh name s Ann | a person wh name s Bob"));
        EXPECT_TRUE(shown->lines().line(1)->cells[0].shaded);
    }

    // Another base refuses it; plain text is no concept.
    CTavloDoc* other = createBase(QStringLiteral("other"));
    ASSERT_NE(other, nullptr);
    CTavloVis* otherView = frame().activeView();
    const std::int32_t id = stateFact(*other, "name", "Cy");
    ASSERT_TRUE(otherView->showInfoitems({{ShownInfoitem{id, 1}}}, true));
    otherView->lines().setFocus({1, 1, kSecondSide});
    QTest::keyClick(otherView->spokenBody(), Qt::Key_V, Qt::ControlModifier);
    // The clipboard still holds the concept copied from the first base, which this base refuses.
    EXPECT_EQ(statusText(), text(ui_text::kConceptFromAnotherIb));
    // Plain text replaces the concept even with the same words, and pasting it then raises a
    // message box instead of a status text.
    QGuiApplication::clipboard()->setText(QStringLiteral("Bob"));
    QTest::keyClick(otherView->spokenBody(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(messageTexts().back(), text(ui_text::kNoConceptInClipboard));
}

TEST_F(ViewCommandsTest, TheEditMenuAndTheContextMenuCommandsActOnTheFocus) {
    view->lines().setFocus({1, 1, kAttributePart});
    runMenu(QStringLiteral("Toggle"));
    EXPECT_TRUE(document->isInfoitemSelected(ids[0]));

    view->lines().setFocus({2, 1, kSecondSide}); // Bob
    runMenu(QStringLiteral("Copy concept"));
    view->lines().setFocus({1, 1, kSecondSide}); // Ann
    clock.advance(5);
    runMenu(QStringLiteral("Paste concept"));
    EXPECT_TRUE(view->lines().line(1)->cells[0].shaded);

    // What the body's context menu runs.
    const int wide = view->columns().width(0, kSecondSide);
    for (ViewCommand command : {ViewCommand::Wider, ViewCommand::PixelNarrower}) {
        view->runCommand(command, FocusPane::SpokenBody);
    }
    // One body character wider, then one pixel narrower: a width of 80 with a character width of 8
    // ends at 87.
    EXPECT_EQ(view->columns().width(0, kSecondSide), wide + app->bodyCharWidth() - 1);
    view->runCommand(ViewCommand::ExchangeDown, FocusPane::SpokenBody);
    // The focus moves down with the exchanged line.
    EXPECT_EQ(view->lines().focus().line, 2);
    view->runCommand(ViewCommand::Refresh, FocusPane::SpokenBody);
    EXPECT_EQ(spokenLines(*view),
              (std::vector<QString>{"a person wh name s Bob", "a person wh name s Bob"}));
    EXPECT_FALSE(view->howOld());
    view->runCommand(ViewCommand::HowOld, FocusPane::SpokenBody);
    EXPECT_TRUE(view->howOld());
    // An age text is shown for the attribute part but none for the first side.
    EXPECT_FALSE(view->howOldText(1, 1, kAttributePart).isEmpty());
    EXPECT_TRUE(view->howOldText(1, 1, kFirstSide).isEmpty());

    runMenu(QStringLiteral("Clean view"));
    EXPECT_TRUE(view->lines().empty());
}

TEST_F(ViewCommandsTest, SpaceHeldWhileMovingSelectsEachLineReached) {
    view->lines().setFocus({1, 1, kAttributePart});
    // While Space is held, the Down move selects the line it reaches as well as the one it started
    // on.
    QTest::keyPress(body(), Qt::Key_Space);
    QTest::keyClick(body(), Qt::Key_Down);
    QTest::keyRelease(body(), Qt::Key_Space);
    EXPECT_TRUE(document->isInfoitemSelected(ids[0]));
    EXPECT_TRUE(document->isInfoitemSelected(ids[1]));
    EXPECT_EQ(statusText(), QStringLiteral("2 infoitems selected. "));
    // Released: moving selects nothing more.
    QTest::keyClick(body(), Qt::Key_Up);
    // A single Space click toggles the focused line, taking Ann out of the selection.
    QTest::keyClick(body(), Qt::Key_Space);
    EXPECT_FALSE(document->isInfoitemSelected(ids[0]));
    EXPECT_TRUE(document->isInfoitemSelected(ids[1]));
}

TEST_F(ViewCommandsTest, SwitchingModesWithShiftSaysWhenTheFocusWasOnNoData) {
    view->lines().setFocus({1, 1, kAttributePart});
    answerYes();
    QTest::keyClick(body(), Qt::Key_Delete); // the focused cell is shaded now
    // Ctrl+Shift+2 switches to table mode, and because the focused cell is shaded the status line
    // says the focus was on no data.
    QTest::keyClick(body(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->mode(), ViewMode::Table);
    EXPECT_EQ(statusText(), text(ui_text::kFocusNotOnData));
}

} // namespace
} // namespace tavlo::test
