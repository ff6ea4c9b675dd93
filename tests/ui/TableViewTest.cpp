// Table mode on screen: the panes, their keys and the focus moving between modes.

#include "UiTestSupport.h"
#include "panes/CFriso.h"
#include "panes/CVisMuro.h"
#include "panes/CVisPared.h"
#include "resources/UiTexts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace tavlo::test {
namespace {

// Three persons (each fact makes its own object): three tables.
class TableViewTest : public UiTest {
protected:
    // Three facts are stated, and each one makes its own person object. Each fact is shown as a
    // one-item spoken line. The frame must be active before keys reach the widgets, and the setup
    // dialogs are cleared so the tests count only their own.
    void SetUp() override {
        document = startWithNewBase();
        ASSERT_NE(document, nullptr);
        view = frame().activeView();
        ids = {stateFact(*document, "name", "Ann"), stateFact(*document, "town", "Ribadeo"),
               stateFact(*document, "name", "Bob")};
        std::vector<std::vector<ShownInfoitem>> lines;
        for (std::int32_t id : ids) {
            lines.push_back({ShownInfoitem{id, 1}});
        }
        ASSERT_TRUE(view->showInfoitems(lines, true));
        ASSERT_TRUE(waitUntilFrameActive());
        view->spokenBody()->setFocus();
        dialogs.clear();
    }

    CVisMuro* body() { return view->tableBody(); }
    // The datum sub-column of an attribute, and the grid line showing an infoitem.
    int datumColumn(const char* attribute) const {
        const TableModel& table = view->table();
        for (int column = 1; column <= table.columnCount(); column += 3) {
            if (table.attributeColumn(column)->text == attribute) {
                return column;
            }
        }
        return 0;
    }
    // Lines are 1-based; it returns 0 when no value in that column belongs to the infoitem.
    int lineOf(std::int32_t infoitem, int column) const {
        const TableModel& table = view->table();
        for (int line = 1; line <= table.lineCount(); ++line) {
            const TableValue* value = table.valueAt(line, column);
            if (value != nullptr && value->infoitem == infoitem) {
                return line;
            }
        }
        return 0;
    }
    // Plain Ctrl+2 switches the mode but leaves the keyboard focus behind, so the table body is
    // focused by hand.
    void switchToTable() {
        QTest::keyClick(view->spokenBody(), Qt::Key_2, Qt::ControlModifier);
        body()->setFocus();
    }
    // Built from the pointer and explicit size, because a string_view need not end in a null.
    QString text(std::string_view core) { return QString::fromUtf8(core.data(), core.size()); }

    CTavloDoc* document = nullptr;
    CTavloVis* view = nullptr;
    // Held in stating order: Ann's name, Ribadeo's town, Bob's name.
    std::vector<std::int32_t> ids;
};

TEST_F(TableViewTest, ShiftSwitchingCarriesTheFocusAndTheStripNamesTheColumns) {
    view->lines().setFocus({2, 1, kSecondSide}); // Ribadeo
    // The Shift variant carries the spoken focus into the table, landing on the same infoitem.
    QTest::keyClick(view->spokenBody(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(view->mode(), ViewMode::Table);
    EXPECT_EQ(QApplication::focusWidget(), body());
    const TableFocus focus = view->table().focus();
    ASSERT_NE(view->table().valueAt(focus.line, focus.column), nullptr);
    EXPECT_EQ(view->table().valueAt(focus.line, focus.column)->infoitem, ids[1]);
    // All three facts are person objects, so the strip has one upper heading.
    EXPECT_EQ(view->tableHeader()->upperTexts(), QStringList{QStringLiteral("person")});
    // The focused column's item carries the mark of a strip without the keyboard focus.
    EXPECT_TRUE(view->tableHeader()->lowerTexts().contains(QStringLiteral(".town")));

    // And back: the spoken focus goes to the same infoitem's datum.
    QTest::keyClick(body(), Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    // The round trip must return the exact spoken focus, datum side included.
    EXPECT_EQ(view->lines().focus(), (SpokenFocus{2, 1, kSecondSide}));
}

TEST_F(TableViewTest, DownOnTheLastLineMakesOneNewGroup) {
    switchToTable();
    const int tables = static_cast<int>(view->table().tables().size());
    // The bound is re-read each pass and goes past the last line more than once, so this checks
    // that repeated Down at the end adds only one empty group.
    for (int i = 0; i < view->table().lineCount() + 2; ++i) {
        QTest::keyClick(body(), Qt::Key_Down);
    }
    EXPECT_EQ(static_cast<int>(view->table().tables().size()), tables + 1);
    EXPECT_TRUE(view->table().tables().back().empty());
    EXPECT_EQ(view->table().focus().line, view->table().lineCount());
}

TEST_F(TableViewTest, ToggleAndDestroyActOnTheFocusedCell) {
    switchToTable();
    // The first value of the grid, whatever the order of the tables.
    view->setTableFocus(1, 1);
    const TableValue* value = view->table().valueAt(1, 1);
    ASSERT_NE(value, nullptr);
    const std::int32_t id = value->infoitem;
    QTest::keyClick(body(), Qt::Key_Space);
    EXPECT_TRUE(document->isInfoitemSelected(id));
    EXPECT_EQ(statusText(), QStringLiteral("1 infoitem selected. "));

    // Moving the clock on keeps the delete messages from being joined to the selection message's
    // burst.
    clock.advance(5);
    // Queued answer for the confirmation box that Delete raises.
    handlers.push_back([](QDialog&) { return int(QMessageBox::Yes); });
    QTest::keyClick(body(), Qt::Key_Delete);
    EXPECT_EQ(messageTexts().back(), text(ui_text::kConfirmDestroy));
    // The destroyed value stays shaded until Ctrl+H refreshes the view.
    EXPECT_TRUE(view->table().hasShadedValues());
    QTest::keyClick(body(), Qt::Key_H, Qt::ControlModifier); // Refresh
    EXPECT_FALSE(view->table().hasShadedValues());
}

TEST_F(TableViewTest, AConceptPastedOnAnEmptyCellIsRecordedForTheRowsObject) {
    switchToTable();
    const int town = datumColumn("town");
    const int name = datumColumn("name");
    view->setTableFocus(lineOf(ids[1], town), town); // Ribadeo
    // Ctrl+C copies the value's text and Ctrl+Shift+C copies its concept; the second Ctrl+C puts
    // "Ribadeo" back, so the paste below records a town.
    QTest::keyClick(body(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Ribadeo"));
    QTest::keyClick(body(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a person"));
    QTest::keyClick(body(), Qt::Key_C, Qt::ControlModifier);

    // Ann's row has no town: pasting records one for her.
    const int annLine = lineOf(ids[0], name);
    view->setTableFocus(annLine, town);
    clock.advance(5);
    QTest::keyClick(body(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(statusText(), QStringLiteral("Concept pasted."));
    // The line is looked up again because the paste may move Ann's row.
    const int line = lineOf(ids[0], name);
    const TableValue* pasted = view->table().valueAt(line, town);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->text, "Ribadeo");
    // Sharing a node with Ann's name fact shows the town was recorded for her object.
    EXPECT_EQ(document->infoBase().readInfoitem(pasted->infoitem)->node,
              document->infoBase().readInfoitem(ids[0])->node);

    // Append all of that row's object (Shift+Ins) shows her name and town again.
    const int lines = view->lines().lineCount();
    // Ann's object now has a name and a town, so appending it adds two spoken lines.
    QTest::keyClick(body(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(view->lines().lineCount(), lines + 2);
}

TEST_F(TableViewTest, CtrlShiftVRecordsNothingInAnEmptyCell) {
    switchToTable();
    const int town = datumColumn("town");
    view->setTableFocus(lineOf(ids[1], town), town); // Ribadeo
    QTest::keyClick(body(), Qt::Key_C, Qt::ControlModifier);
    const int annLine = lineOf(ids[0], datumColumn("name"));
    view->setTableFocus(annLine, town);
    const int lines = view->lines().lineCount();

    clock.advance(5);
    // Unlike Ctrl+V, this leaves the cell empty and adds no spoken lines.
    QTest::keyClick(body(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->table().valueAt(annLine, town), nullptr);
    EXPECT_EQ(view->lines().lineCount(), lines);
}

} // namespace
} // namespace tavlo::test
