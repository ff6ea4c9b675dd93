/*
 * Tests of the Show information dialog, whose concept box and three role boxes (informed object,
 * attribute, data) choose which infoitems of the base become lines of the active view. Its "Clean
 * up first" box chooses whether those lines replace the old ones or are added after them. The
 * fixture states three facts into a new base. answerWith queues a handler that takes the next
 * dialog opened, records the box's text and reference at opening, applies the test's settings and
 * tries Ok. runCommand refreshes the commands' states and then triggers the menu command, so each
 * test queues its answer before running the command.
 */
#include "dialogs/ShowInformationDialog.h"

#include "UiTestSupport.h"
#include "panes/CVisPared.h"
#include "widgets/ConceptBox.h"
#include "widgets/ConceptClipboard.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

namespace tavlo::test {
namespace {

// A base about three persons: one whose colour is red, one named Ann, one who likes
// the text "colour".
class ShowInformationDialogTest : public UiTest {
protected:
    void SetUp() override {
        document = startWithNewBase();
        ASSERT_NE(document, nullptr);
        view = frame().activeView();
        // Only the colour fact's id is kept, because TheFocusedConceptFillsTheBox shows it as a
        // line.
        red = stateFact(*document, "colour", "red");
        stateFact(*document, "name", "Ann");
        // Here "colour" is a datum, while in the first fact it is an attribute, so the role boxes
        // are what tell the two apart.
        stateFact(*document, "likes", "colour");
        dialogs.clear();
    }

    // Answers the next Show information dialog: `fill` sets it up, then Ok is pressed.
    // The box's text at opening is kept in `openedWith`.
    void answerWith(std::function<void(ShowInformationDialog&)> fill) {
        handlers.push_back([this, fill](QDialog& dialog) {
            // A reference dynamic_cast throws std::bad_cast if some other dialog comes first, so
            // the test fails instead of answering the wrong dialog.
            auto& show = dynamic_cast<ShowInformationDialog&>(dialog);
            openedWith = show.conceptBox()->text();
            openedReference = show.conceptBox()->reference();
            fill(show);
            // tryAccept may refuse and leave the dialog open; either way the handler returns the
            // dialog's result as it then stands.
            show.tryAccept();
            return show.result();
        });
    }
    void runCommand() {
        // Commands are enabled only when the states are refreshed, so without this the isEnabled
        // check could see a stale state.
        frame().updateCommands();
        QAction* command = frame().command(QStringLiteral("Show information"));
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        // Events posted while the dialog ran are handled before the test inspects the view.
        QApplication::processEvents();
    }

    CTavloDoc* document = nullptr;
    CTavloVis* view = nullptr;
    std::int32_t red = 0;
    QString openedWith;
    ConceptReference openedReference;
};

TEST_F(ShowInformationDialogTest, EachRoleShowsItsInfoitemsAndTheChoicesStayForTheSession) {
    struct Case {
        QString text;
        bool informedObject, attribute, data;
        std::vector<QString> shown;
    };
    const std::vector<Case> cases{
        {QStringLiteral("colour"),
         false,
         true,
         false,
         {QStringLiteral("a person wh colour s red")}},
        {QStringLiteral("COLOUR"),
         false,
         false,
         true,
         {QStringLiteral("a person wh likes s colour")}},
        {QStringLiteral("a person"),
         true,
         false,
         false,
         {QStringLiteral("a person wh colour s red"), QStringLiteral("a person wh name s Ann"),
          QStringLiteral("a person wh likes s colour")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        answerWith([&](ShowInformationDialog& dialog) {
            // "Clean up first" is checked so that each case replaces the lines of the case before
            // it.
            dialog.cleanUpBox()->setChecked(true);
            dialog.conceptBox()->setContent(c.text);
            dialog.dataBox()->setChecked(true); // so that any role may be unchecked
            dialog.informedObjectBox()->setChecked(c.informedObject);
            dialog.attributeBox()->setChecked(c.attribute);
            dialog.dataBox()->setChecked(c.data);
        });
        runCommand();
        // An empty queue shows that the dialog did open and was answered.
        EXPECT_TRUE(handlers.empty());
        EXPECT_EQ(spokenLines(*view), c.shown);
    }
    EXPECT_TRUE(messageTexts().empty());

    // The last choices come back; without "Clean up first" the lines are appended.
    answerWith([](ShowInformationDialog& dialog) {
        // These are the last case's choices: clean up, informed object only.
        EXPECT_TRUE(dialog.cleanUpBox()->isChecked());
        EXPECT_TRUE(dialog.informedObjectBox()->isChecked());
        EXPECT_FALSE(dialog.dataBox()->isChecked());
        dialog.cleanUpBox()->setChecked(false);
        dialog.conceptBox()->setContent(QStringLiteral("Ann"));
        dialog.dataBox()->setChecked(true);
    });
    runCommand();
    EXPECT_EQ(view->lines().lineCount(), 4);
    EXPECT_EQ(view->lines().focus().line, 4);
}

TEST_F(ShowInformationDialogTest, UncheckingTheLastRoleChecksDataAgain) {
    // Built directly with no stored choices, the dialog starts with only the data role checked.
    ShowInformationDialog dialog(app->conceptBoxServices(), {}, &frame());
    EXPECT_TRUE(dialog.dataBox()->isChecked());
    // Unchecking the only checked role is undone at once.
    dialog.dataBox()->setChecked(false);
    EXPECT_TRUE(dialog.dataBox()->isChecked());
    dialog.attributeBox()->setChecked(true);
    dialog.dataBox()->setChecked(false);
    EXPECT_FALSE(dialog.dataBox()->isChecked());
    dialog.attributeBox()->setChecked(false);
    EXPECT_TRUE(dialog.dataBox()->isChecked());
    // Choices with every box false are expected to follow the same rule.
    dialog.setChoices({false, false, false, false, false});
    EXPECT_TRUE(dialog.dataBox()->isChecked());
}

TEST_F(ShowInformationDialogTest, NothingFoundOrAConceptOfAnotherBaseIsRefusedAndTheDialogStays) {
    // The datum under the focus of a view of another base, copied as a view does.
    CTavloDoc* other = createBase(QStringLiteral("other"));
    ASSERT_NE(other, nullptr);
    UiTest::stateFact(*other, "colour", "red");
    // A reference to the other base's "red" is put on the concept clipboard with the text "red",
    // as a view of that base would copy it.
    concept_clipboard::put({other->identity(), other->infoBase().findText("red")},
                           QStringLiteral("red"));

    // Creating the other base changed the active window, so the first base's view is made active
    // again for the command to act on its base.
    for (QMdiSubWindow* window : frame().mdiArea()->subWindowList()) {
        if (window->isAncestorOf(view)) {
            frame().mdiArea()->setActiveSubWindow(window);
        }
    }
    ASSERT_EQ(frame().activeView(), view);
    answerWith([this](ShowInformationDialog& dialog) {
        dialog.conceptBox()->setContent(QStringLiteral("blue"));
        // No text of the base is "blue", so Ok is refused with the not-found message and the
        // dialog stays open.
        dialog.tryAccept();
        EXPECT_FALSE(dialog.conceptBox()->edit()->isReadOnly());
        // Ctrl+V pastes the clipboard's concept: the box shows "red" and turns read-only, since it
        // now holds a reference instead of typed text.
        QTest::keyClick(dialog.conceptBox()->edit(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dialog.conceptBox()->text(), QStringLiteral("red"));
        EXPECT_TRUE(dialog.conceptBox()->edit()->isReadOnly());
        EXPECT_EQ(statusText(), QStringLiteral("Concept pasted."));
    });
    // Ok with the pasted concept is refused as well, so both messages come in this order and the
    // view stays empty.
    runCommand();
    EXPECT_EQ(messageTexts(),
              (std::vector<QString>{
                  QStringLiteral("blue\n\nText (attribute or title) not found in the IB."),
                  QStringLiteral("red\n\nCan't find concept from another IB.")}));
    ASSERT_FALSE(dialogs.empty());
    EXPECT_TRUE(view->lines().empty());
}

TEST_F(ShowInformationDialogTest, TheFocusedConceptFillsTheBox) {
    ASSERT_TRUE(view->showInfoitems({{ShownInfoitem{red, 1}}}, true));
    ASSERT_TRUE(waitUntilFrameActive());
    view->spokenBody()->setFocus();
    ASSERT_TRUE(view->spokenBody()->hasFocus());
    // The focus is put on the datum "red" before the dialog opens.
    QTest::keyClick(view->spokenBody(), Qt::Key_End); // a person wh colour s [red]
    answerWith([](ShowInformationDialog&) {});
    // Ctrl+A in the body opens Show information, which the queued handler answers unchanged.
    QTest::keyClick(view->spokenBody(), Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(openedWith, QStringLiteral("red"));
    // The box is expected to carry the base's identity and the datum's id, not just the text.
    EXPECT_EQ(openedReference,
              (ConceptReference{document->identity(), document->infoBase().findText("red")}));
    // Appended, as "Clean up first" is not checked.
    EXPECT_EQ(view->lines().lineCount(), 2);
}

TEST_F(ShowInformationDialogTest, APhraseThatIsNoSentenceAsksForInformationAboutIt) {
    // "red" is no sentence, so Return opens Show information with the text only, and the reference
    // stays empty.
    answerWith([](ShowInformationDialog&) {});
    bar().tellMeBox()->setText(QStringLiteral("red"));
    QTest::keyClick(bar().tellMeBox(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(openedWith, QStringLiteral("red"));
    EXPECT_TRUE(openedReference.empty());
    EXPECT_EQ(spokenLines(*view),
              (std::vector<QString>{QStringLiteral("a person wh colour s red")}));
    // The parser's message about not understanding the phrase is expected not to be shown.
    EXPECT_NE(statusText(), QStringLiteral("Can't understand something after this word."));
}

} // namespace
} // namespace tavlo::test
