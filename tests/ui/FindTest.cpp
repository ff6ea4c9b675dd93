#include "UiTestSupport.h"
#include "dialogs/FindDialog.h"
#include "panes/CVisPared.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

namespace tavlo::test {
namespace {

// Two views of one base: the first shows Ann and Ribadeo, the second Bob and Ann.
class FindTest : public UiTest {
protected:
    void SetUp() override {
        document = startWithNewBase();
        ASSERT_NE(document, nullptr);
        const std::int32_t ann = UiTest::stateFact(*document, "name", "Ann");
        const std::int32_t ribadeo = UiTest::stateFact(*document, "town", "Ribadeo");
        const std::int32_t bob = UiTest::stateFact(*document, "name", "Bob");
        first = frame().activeView();
        ASSERT_TRUE(first->showInfoitems({{{ann, 1}}, {{ribadeo, 1}}}, true));
        second = app->newView(*document);
        ASSERT_TRUE(second->showInfoitems({{{bob, 1}}, {{ann, 1}}}, true));
        activate(first);
        dialogs.clear();
    }

    void activate(CTavloVis* view) {
        for (CVentaHij* child : frame().frames()) {
            if (child->view() == view) {
                frame().mdiArea()->setActiveSubWindow(child);
            }
        }
        frame().updateCommands();
    }

    // Opens the Find dialog (Alt+F) and has it look for `text`.
    FindDialog& openFind(const QString& text) {
        frame().command(QStringLiteral("Find"))->trigger();
        FindDialog* dialog = app->findDialog();
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialog->box()->setContent(text);
        return *dialog;
    }

    static QString found(int count) {
        return QString::fromStdString(message(MessageId::FoundCount, {std::to_string(count)}));
    }

    CTavloDoc* document = nullptr;
    CTavloVis* first = nullptr;
    CTavloVis* second = nullptr;
};

TEST_F(FindTest, TheDialogOpensWithTheFocusedConceptAndItsViewOptionsExcludeEachOther) {
    first->lines().setFocus({1, 1, kSecondSide});
    ASSERT_TRUE(waitUntilFrameActive());
    // Alt+F is the command's, not the File menu's.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    FindDialog* dialog = app->findDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->box()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(dialog->box()->reference().document, document->identity());

    QCheckBox* all = dialog->allViewsBox();
    QCheckBox* column = dialog->sameColumnBox();
    all->click();
    EXPECT_TRUE(all->isChecked());
    column->click();
    EXPECT_TRUE(column->isChecked());
    EXPECT_FALSE(all->isChecked());
    all->click();
    EXPECT_FALSE(column->isChecked());
    dialog->onePerBoxBox()->click(); // the other two are free
    dialog->matchCaseBox()->click();
    EXPECT_TRUE(all->isChecked());

    // Next asks the main window for a step; the pressed button becomes the default.
    dialog->box()->setContent(QStringLiteral("Ribadeo"));
    dialog->previousButton()->click();
    EXPECT_EQ(statusText(), QString::fromStdString(message(MessageId::PassedViewEnd)) + found(1));
    EXPECT_EQ(first->lines().focus(), (SpokenFocus{2, 1, kSecondSide}));
    EXPECT_TRUE(dialog->previousButton()->isDefault());
    EXPECT_FALSE(dialog->nextButton()->isDefault());

    // Escape leaves the dialog open.
    QTest::keyClick(dialog->box()->edit(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(FindTest, FindNextGoesOnInTheOtherViewAndEndsTheCycleWhereItBegan) {
    FindDialog& dialog = openFind(QStringLiteral("ann"));
    dialog.allViewsBox()->setChecked(true);
    const auto findNext = [&] {
        // Without a window manager the X server may pass over the first request.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            frame().activateWindow();
            return QApplication::activeWindow() == &frame();
        }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    };

    findNext();
    EXPECT_EQ(frame().activeView(), first);
    EXPECT_EQ(first->lines().focus(), (SpokenFocus{1, 1, kSecondSide}));
    EXPECT_EQ(statusText(), found(1));

    findNext();
    EXPECT_EQ(frame().activeView(), second);
    EXPECT_EQ(second->lines().focus(), (SpokenFocus{2, 1, kSecondSide}));
    EXPECT_EQ(statusText(), QString::fromStdString(message(MessageId::PassedViewEnd)) + found(2));
    EXPECT_TRUE(dialogs.empty());

    // Past the end of the second view the search is back where it began.
    findNext();
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(messageTexts()[0],
              QString::fromStdString(message(MessageId::SearchCycleFinished, {"2"})));

    // Without "in all views" the active view goes round alone.
    dialog.allViewsBox()->setChecked(false);
    findNext();
    EXPECT_EQ(frame().activeView(), second);
    EXPECT_EQ(second->lines().focus(), (SpokenFocus{2, 1, kSecondSide}));
    EXPECT_EQ(messageTexts().size(), 2u);
}

TEST_F(FindTest, FindNextInTableModeMovesTheGridFocusAndKeepsTheMode) {
    first->setMode(ViewMode::Table);
    TableModel& table = first->table();
    // Where Ribadeo's cell is; its sub-column too narrow to show the focus.
    TableFocus ribadeo;
    for (int line = 1; line <= table.lineCount(); ++line) {
        for (int column = 1; column <= table.columnCount(); ++column) {
            if (table.cell(line, column, first->partWording()).text == "Ribadeo") {
                ribadeo = {line, column};
            }
        }
    }
    ASSERT_TRUE(ribadeo.isSet());
    first->setTableFocus(ribadeo.line == 1 ? 2 : 1, ribadeo.column == 1 ? 4 : 1);
    table.setWidth(ribadeo.column, 3);
    frame().updateCommands();
    EXPECT_TRUE(frame().command(QStringLiteral("Find next"))->isEnabled());

    FindDialog& dialog = openFind(QStringLiteral("ribadeo"));
    dialog.nextButton()->click();
    EXPECT_EQ(first->mode(), ViewMode::Table);
    EXPECT_EQ(table.focus(), ribadeo);
    EXPECT_EQ(table.width(ribadeo.column), 7);
    EXPECT_TRUE(statusText().contains(QString::fromStdString(
        std::string(ui_text::kColumnWiderForFocus) + message(MessageId::FoundCount, {"1"}))))
        << statusText().toStdString();

    // The long status text may have come in a message box too: the last box counts.
    dialog.box()->setContent(QStringLiteral("Lugo"));
    dialog.nextButton()->click();
    ASSERT_FALSE(messageTexts().empty());
    EXPECT_EQ(messageTexts().back(), QStringLiteral("Lugo\n\nText (moment or title) not found."));
}

} // namespace
} // namespace tavlo::test
