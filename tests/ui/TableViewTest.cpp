// Table mode on screen: the panes, their keys and the focus moving between modes.

#include "UiTestSupport.h"
#include "panes/CFriso.h"
#include "panes/CVisMuro.h"
#include "panes/CVisPared.h"
#include "resources/UiTexts.h"

#include <QTest>

namespace tavlo::test {
namespace {

// One person with two names and a town: one row whose name column has two lines.
class TableViewTest : public UiTest {
protected:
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
    QString text(std::string_view core) { return QString::fromUtf8(core.data(), core.size()); }

    CTavloDoc* document = nullptr;
    CTavloVis* view = nullptr;
    std::vector<std::int32_t> ids;
};

TEST_F(TableViewTest, ShiftSwitchingCarriesTheFocusAndTheStripNamesTheColumns) {
    view->lines().setFocus({2, 1, kSecondSide}); // Ribadeo
    QTest::keyClick(view->spokenBody(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(view->mode(), ViewMode::Table);
    EXPECT_EQ(QApplication::focusWidget(), body());
    const TableFocus focus = view->table().focus();
    ASSERT_NE(view->table().valueAt(focus.line, focus.column), nullptr);
    EXPECT_EQ(view->table().valueAt(focus.line, focus.column)->infoitem, ids[1]);
    EXPECT_EQ(view->tableHeader()->upperTexts(), QStringList{QStringLiteral("person")});
    // The focused column's item carries the mark of a strip without the keyboard focus.
    EXPECT_TRUE(view->tableHeader()->lowerTexts().contains(QStringLiteral(".town")));

    // And back: the spoken focus goes to the same infoitem's datum.
    QTest::keyClick(body(), Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->lines().focus(), (SpokenFocus{2, 1, kSecondSide}));
}

TEST_F(TableViewTest, DownOnTheLastLineMakesOneNewGroup) {
    QTest::keyClick(view->spokenBody(), Qt::Key_2, Qt::ControlModifier);
    body()->setFocus();
    const int tables = static_cast<int>(view->table().tables().size());
    for (int i = 0; i < view->table().lineCount() + 2; ++i) {
        QTest::keyClick(body(), Qt::Key_Down);
    }
    EXPECT_EQ(static_cast<int>(view->table().tables().size()), tables + 1);
    EXPECT_TRUE(view->table().tables().back().empty());
    EXPECT_EQ(view->table().focus().line, view->table().lineCount());
}

TEST_F(TableViewTest, ToggleAndDestroyActOnTheFocusedCell) {
    QTest::keyClick(view->spokenBody(), Qt::Key_2, Qt::ControlModifier);
    body()->setFocus();
    // The first value of the grid, whatever the order of the tables.
    view->setTableFocus(1, 1);
    const TableValue* value = view->table().valueAt(1, 1);
    ASSERT_NE(value, nullptr);
    const std::int32_t id = value->infoitem;
    QTest::keyClick(body(), Qt::Key_Space);
    EXPECT_TRUE(document->isInfoitemSelected(id));
    EXPECT_EQ(statusText(), QStringLiteral("1 infoitem selected. "));

    clock.advance(5);
    handlers.push_back([](QDialog&) { return int(QMessageBox::Yes); });
    QTest::keyClick(body(), Qt::Key_Delete);
    EXPECT_EQ(messageTexts().back(), text(ui_text::kConfirmDestroy));
    EXPECT_TRUE(view->table().hasShadedValues());
    QTest::keyClick(body(), Qt::Key_H, Qt::ControlModifier); // Refresh
    EXPECT_FALSE(view->table().hasShadedValues());
}

} // namespace
} // namespace tavlo::test
