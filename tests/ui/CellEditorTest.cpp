// The in-place editor on screen: opened by its keys over each mode's focus, run
// by Enter, moving on with Tab, refusing with the reason in the status bar.

#include "panes/CellEditor.h"

#include "UiTestSupport.h"
#include "panes/CVisMuro.h"
#include "panes/CVisPared.h"
#include "panes/CVisTarjeta.h"

#include <QTest>

namespace tavlo::test {
namespace {

// Two persons: Ann, and one who lives in Ribadeo.
class CellEditorTest : public UiTest {
protected:
    void SetUp() override {
        document = startWithNewBase();
        ASSERT_NE(document, nullptr);
        view = frame().activeView();
        ann = stateFact(*document, "name", "Ann");
        town = stateFact(*document, "town", "Ribadeo");
        ASSERT_TRUE(view->showInfoitems({{ShownInfoitem{ann, 1}}, {{town, 1}}}, true));
        ASSERT_TRUE(waitUntilFrameActive());
        body()->setFocus();
    }

    CVisPared* body() { return view->spokenBody(); }
    CellEditor* editor() { return view->editor(); }
    void focusPart(int line, PartCode part) {
        ASSERT_TRUE(view->lines().setFocus({line, 1, part}));
        body()->viewport()->update();
    }
    // Types into the open editor, replacing what is selected, and presses a key.
    void typeAndPress(const QString& text, Qt::Key key = Qt::Key_Return,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_NE(editor(), nullptr);
        QTest::keyClicks(editor(), text);
        QTest::keyClick(editor(), key, modifiers);
    }
    std::vector<QString> shown() { return spokenLines(*view); }
    // Whether a line of the view ends with `text`.
    bool showsLineEndingWith(const QString& text) {
        const std::vector<QString> lines = shown();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return line.endsWith(text); });
    }

    CTavloDoc* document = nullptr;
    CTavloVis* view = nullptr;
    std::int32_t ann = 0;
    std::int32_t town = 0;
};

TEST_F(CellEditorTest, ReturnOpensRectifyOverEachPartAndEnterRunsIt) {
    // Each edit corrects the infoitem the one before made; Refresh leaves only it.
    struct Case {
        PartCode part;
        QString opening;
        QString typed;
        QString line;
    };
    const Case cases[] = {
        {kSecondSide, "Ann ", "Eva", "a person wh name s Eva"},
        {kFirstSide, "a person ", "a n dog", "a dog wh name s Eva"},
        {kAttributePart, "wh name", "wh n nick", "a dog wh nick s Eva"},
        {kFromPart, "", "fr 2020/01/01", "a dog wh nick s fr 2020/01/01-Wed Eva"},
        {kToPart, "", "to 2030/12/31", "a dog wh nick s fr 2020/01/01-Wed to 2030/12/31-Tue Eva"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        focusPart(1, c.part);
        QTest::keyClick(body(), Qt::Key_Return);
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->text(), c.opening);
        EXPECT_EQ(editor()->selectedText(), c.opening);
        EXPECT_TRUE(editor()->hasFocus());
        clock.advance(2);
        typeAndPress(c.typed);
        ASSERT_EQ(editor(), nullptr) << statusText().toStdString();
        EXPECT_TRUE(body()->hasFocus());
        QTest::keyClick(body(), Qt::Key_H, Qt::ControlModifier); // Refresh
        EXPECT_EQ(shown().front(), c.line);
    }
    // One Undo takes the last edit back.
    clock.advance(2);
    QTest::keyClick(body(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(body(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(showsLineEndingWith(cases[3].line));
}

TEST_F(CellEditorTest, ALetterStartsRectifyAndARefusalKeepsTheEditorOpen) {
    // V is also Ctrl+V's key: without Ctrl it is a letter like any other.
    focusPart(1, kSecondSide);
    QTest::keyClick(body(), Qt::Key_V);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("v"));
    clock.advance(2);
    typeAndPress(QStringLiteral("iolet"));
    ASSERT_EQ(editor(), nullptr) << statusText().toStdString();
    QTest::keyClick(body(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(shown().front(), QStringLiteral("a person wh name s violet"));

    QTest::keyClick(body(), Qt::Key_Return);
    clock.advance(2);
    typeAndPress(QStringLiteral("a cat"));
    ASSERT_NE(editor(), nullptr) << "refused: the editor stays with its text";
    EXPECT_EQ(editor()->text(), QStringLiteral("a cat"));
    EXPECT_EQ(statusText(), QStringLiteral("No word matches 'cat'."));
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(body()->hasFocus());
    EXPECT_EQ(shown().front(), QStringLiteral("a person wh name s violet"));
}

TEST_F(CellEditorTest, EvolveAndInsertInSpokenModeAndInsTwiceConfirms) {
    focusPart(1, kSecondSide);
    QTest::keyClick(body(), Qt::Key_Return, Qt::ControlModifier);
    clock.advance(2);
    typeAndPress(QStringLiteral("fr 2020/01/01 Eva"));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(shown().front(), QStringLiteral("a person wh name s Ann | "
                                              "a person wh name w to 2019/12/31-Tue Ann | "
                                              "a person wh name s fr 2020/01/01-Wed Eva"));

    // Ins opens an empty editor; Ins again (the menu command too) runs its phrase.
    QTest::keyClick(body(), Qt::Key_Insert);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QString());
    QTest::keyClicks(editor(), QStringLiteral("a n dog wh n name s Rex"));
    clock.advance(2);
    view->runCommand(ViewCommand::Insert);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(shown().back(), QStringLiteral("a dog wh name s Rex"));
}

TEST_F(CellEditorTest, InTableModeTabMovesOnAndAnUnchangedDatumSwitchesToTheAttribute) {
    QTest::keyClick(body(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier); // on Ann
    CVisMuro* table = view->tableBody();
    table->setFocus();
    ASSERT_NE(view->table().valueAt(view->table().focus().line, view->table().focus().column),
              nullptr);
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("Ann "));
    // Enter on the text as it was: the attribute of the same infoitem.
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("wh name"));
    QTest::keyClick(editor(), Qt::Key_Escape);

    // Rectified, then Tab: the focus goes right, to the from-moment, and Rectify
    // opens there.
    const int column = view->table().focus().column;
    QTest::keyClick(table, Qt::Key_Return);
    clock.advance(2);
    typeAndPress(QStringLiteral("Eva"), Qt::Key_Tab);
    ASSERT_NE(editor(), nullptr) << statusText().toStdString();
    EXPECT_EQ(view->table().focus().column, column + 1);
    EXPECT_EQ(editor()->place().kind, CellKind::InitialMoment);
    EXPECT_EQ(editor()->place().mode, EditingMode::Rectify);
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_TRUE(showsLineEndingWith(QStringLiteral("a person wh name s Eva")));

    // Insert proposes a new object of the column's entity and attribute.
    QTest::keyClick(table, Qt::Key_Insert);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), QStringLiteral("a n person wh name s "));
    QTest::keyClick(editor(), Qt::Key_End);
    clock.advance(2);
    typeAndPress(QStringLiteral("Zoe"));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(shown().back(), QStringLiteral("a person wh name s Zoe"));

    // Switching modes closes an open editor.
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_NE(editor(), nullptr);
    view->setMode(ViewMode::Spoken);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(view->mode(), ViewMode::Spoken);
}

TEST_F(CellEditorTest, InCardModeALetterOnAnEmptyValueBoxAppendsToItsObject) {
    QTest::keyClick(body(), Qt::Key_3, Qt::ControlModifier);
    CVisTarjeta* pane = view->cardPane();
    pane->setFocus();
    // The town box of the person without a town.
    const CardLayout& card = view->card();
    const auto focusEmptyValueBox = [&] {
        for (int a = 1; a <= static_cast<int>(card.kinds().front().attributes.size()); ++a) {
            for (int o = 1; o <= 2; ++o) {
                view->setCardFocus({1, a, o});
                if (card.focusedValue(view->table()) == nullptr &&
                    card.focusedObject(view->table()) != nullptr) {
                    return true;
                }
            }
        }
        return false;
    };
    ASSERT_TRUE(focusEmptyValueBox());
    QTest::keyClick(pane, Qt::Key_L);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->place().mode, EditingMode::Append);
    EXPECT_TRUE(editor()->text().startsWith(QStringLiteral("a person wh n ")));
    EXPECT_TRUE(editor()->text().endsWith(QStringLiteral(" s l")))
        << editor()->text().toStdString();
    clock.advance(2);
    typeAndPress(QStringLiteral("ugo"));
    EXPECT_EQ(editor(), nullptr) << statusText().toStdString();
    EXPECT_TRUE(showsLineEndingWith(QStringLiteral(" s lugo")));
}

} // namespace
} // namespace tavlo::test
