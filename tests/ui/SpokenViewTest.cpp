/*
 * Tests of a view's spoken mode and of its switches to the other modes. showInfoitems turns lists
 * of infoitem ids into lines; in the body pane, keys move a focus made of line, cell and part. The
 * header pane sorts, exchanges and resizes columns. Each test starts from a new base with three
 * facts stated in a fixed order, and allFacts makes one one-cell line for each. The cases also
 * cover selection by Space, appending, cancelling generation from its progress dialog, updates on
 * changed infoitems, mode keys and the keyboard focus, horizontal scrolling and a tell-me phrase.
 */
#include "UiTestSupport.h"
#include "panes/CViga.h"
#include "panes/CVisMuro.h"
#include "panes/CVisPared.h"
#include "panes/CVisTarjeta.h"
#include "resources/Messages.h"
#include "support/RefusalText.h"

#include <QAbstractButton>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace tavlo::test {
namespace {

class SpokenViewTest : public UiTest {
protected:
    void SetUp() override {
        document = startWithNewBase();
        ASSERT_NE(document, nullptr);
        view = frame().activeView();
        const std::vector<std::pair<std::string, std::string>> facts = {
            {"name", "Ann"}, {"town", "Ribadeo"}, {"name", "Bob"}};
        for (const auto& [attribute, datum] : facts) {
            ids.push_back(stateFact(attribute, datum));
        }
        dialogs.clear();
    }

    // Hides the base class's stateFact with the fixture's document already bound.
    std::int32_t stateFact(const std::string& attribute, const std::string& datum) {
        return UiTest::stateFact(*document, attribute, datum);
    }

    std::vector<std::vector<ShownInfoitem>> allFacts() const {
        std::vector<std::vector<ShownInfoitem>> lines;
        for (std::int32_t id : ids) {
            // One line per fact, each of one cell, in the order the facts were stated.
            lines.push_back({ShownInfoitem{id, 1}});
        }
        return lines;
    }

    CTavloDoc* document = nullptr;
    CTavloVis* view = nullptr;
    std::vector<std::int32_t> ids;
};

TEST_F(SpokenViewTest, ShownInfoitemsAreLinesWithAFocusTheArrowKeysMove) {
    ASSERT_TRUE(view->showInfoitems(allFacts(), true));
    ASSERT_EQ(view->lines().lineCount(), 3);
    EXPECT_EQ(view->positionText(), QStringLiteral("Line: 1/3   Column: 1/6"));
    EXPECT_EQ(view->kindText(), QString::fromStdString(message(MessageId::PartNameObject)));
    // Lines are counted from 1, cells from 0.
    EXPECT_EQ(view->partText(view->lines().line(1)->cells[0], kSecondSide), QStringLiteral("Ann"));

    CVisPared* body = view->spokenBody();
    QTest::keyClick(body, Qt::Key_Right);
    EXPECT_EQ(view->kindText(), QString::fromStdString(message(MessageId::PartNameAttribute)));
    QTest::keyClick(body, Qt::Key_End);
    EXPECT_EQ(view->kindText(), QString::fromStdString(message(MessageId::PartNameTitle)));
    QTest::keyClick(body, Qt::Key_Down);
    QTest::keyClick(body, Qt::Key_Down);
    QTest::keyClick(body, Qt::Key_Down); // not past the last line
    EXPECT_EQ(view->positionText(), QStringLiteral("Line: 3/3   Column: 6/6"));
    // Home goes to column 1 of the same line, the first side.
    QTest::keyClick(body, Qt::Key_Home);
    EXPECT_EQ(view->lines().focus(), (SpokenFocus{3, 1, kFirstSide}));

    // Every part is at least its widest text plus 7 pixels.
    const QFontMetrics metrics(app->bodyFont());
    EXPECT_GE(view->columns().width(0, kSecondSide),
              metrics.horizontalAdvance(QStringLiteral("Ribadeo")) + 7);
}

TEST_F(SpokenViewTest, HeaderSpaceSortsShiftArrowsExchangeCtrlArrowsChangeWidths) {
    ASSERT_TRUE(view->showInfoitems(allFacts(), true)); // Ann, Ribadeo, Bob
    const auto data = [&] {
        std::vector<QString> texts;
        for (const SpokenLine& line : view->lines().lines()) {
            texts.push_back(view->partText(line.cells[0], kSecondSide));
        }
        return texts;
    };
    CViga* header = view->spokenHeader();
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(header, Qt::Key_Right); // to the datum side
    }
    // Space in the header sorts by the focused column in ascending order, and the header marks the
    // column "1/".
    QTest::keyClick(header, Qt::Key_Space);
    EXPECT_EQ(data(), (std::vector<QString>{"Ann", "Bob", "Ribadeo"}));
    EXPECT_TRUE(header->itemText(0, kSecondSide).endsWith(QStringLiteral("1/")));
    // Shift+Space sorts in descending order and marks the column "1\".
    QTest::keyClick(header, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(data(), (std::vector<QString>{"Ribadeo", "Bob", "Ann"}));
    EXPECT_TRUE(header->itemText(0, kSecondSide).endsWith(QStringLiteral("1\\")));

    CVisPared* body = view->spokenBody();
    view->lines().setFocus({1, 1, kSecondSide});
    QTest::keyClick(body, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(data(), (std::vector<QString>{"Bob", "Ribadeo", "Ann"}));
    EXPECT_EQ(view->lines().focus().line, 2);
    EXPECT_FALSE(header->itemText(0, kSecondSide).contains(QLatin1Char('1')));

    const int wide = view->columns().width(0, kSecondSide);
    // Ctrl+Left in the body narrows the column by one pixel, and Ctrl+Shift+Right in the header
    // widens it by one body character width.
    QTest::keyClick(body, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(view->columns().width(0, kSecondSide), wide - 1);
    QTest::keyClick(header, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->columns().width(0, kSecondSide), wide - 1 + app->bodyCharWidth());
}

TEST_F(SpokenViewTest, SpaceTogglesTheFocusedInfoitemOrSideAndDeselectAllEmptiesTheSelection) {
    ASSERT_TRUE(view->showInfoitems(allFacts(), true)); // Ann, Ribadeo, Bob of one person
    CVisPared* body = view->spokenBody();
    // With the focus on the attribute part, Space selects only that line's infoitem.
    view->lines().setFocus({1, 1, kAttributePart});
    QTest::keyClick(body, Qt::Key_Space);
    EXPECT_TRUE(document->isInfoitemSelected(ids[0]));
    EXPECT_EQ(statusText(), QStringLiteral("1 infoitem selected. "));

    // The person's side: every infoitem of it counts as selected through it.
    view->lines().setFocus({2, 1, kFirstSide});
    QTest::keyClick(body, Qt::Key_Space);
    EXPECT_TRUE(document->isInfoitemSelected(ids[1]));
    // The side counts as one selected concept, the person.
    EXPECT_EQ(document->selectedConcepts().size(), 1u);

    frame().updateCommands(); // as the idle refresh would
    frame().command(QStringLiteral("Deselect all"))->trigger();
    EXPECT_FALSE(document->hasSelection());
    EXPECT_EQ(statusText(), QStringLiteral("No information selected."));
    // The focus is still on the side, so Space selects it again and a second Space deselects it.
    QTest::keyClick(body, Qt::Key_Space); // and again: the side toggles on
    EXPECT_TRUE(document->hasSelection());
    QTest::keyClick(body, Qt::Key_Space);
    EXPECT_FALSE(document->hasSelection());
}

TEST_F(SpokenViewTest, AppendingPutsTheFocusOnTheFirstNewLine) {
    ASSERT_TRUE(view->showInfoitems({allFacts()[0]}, true));
    ASSERT_TRUE(view->showInfoitems({allFacts()[1], allFacts()[2]}, false));
    EXPECT_EQ(view->lines().lineCount(), 3);
    EXPECT_EQ(view->lines().focus(), (SpokenFocus{2, 1, kFirstSide}));
}

TEST_F(SpokenViewTest, CancellingTheGenerationBringsBackThePreviousLines) {
    ASSERT_TRUE(view->showInfoitems({allFacts()[0]}, true));
    // The zero-time timer fires once the event loop runs inside showInfoitems, and clicks the
    // buttons of any progress dialog open at that moment, which cancels the generation.
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* progress = qobject_cast<QProgressDialog*>(widget)) {
                for (auto* button : progress->findChildren<QAbstractButton*>()) {
                    button->click();
                }
            }
        }
    });
    // The handler answers Yes to the confirmation that asks whether to cancel.
    handlers.push_back([](QDialog&) { return int(QMessageBox::Yes); }); // cancel? Yes
    // A cancelled generation returns false and leaves the one line shown before.
    EXPECT_FALSE(view->showInfoitems(allFacts(), true));
    EXPECT_EQ(view->lines().lineCount(), 1);
    const auto texts = messageTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], QString::fromStdString(message(MessageId::ConfirmCancelProcess)));
    EXPECT_EQ(texts[1], QStringLiteral("Generating views canceled."));
}

TEST_F(SpokenViewTest, ChangedInfoitemsAreShadedAndTheirReplacementsAdded) {
    ASSERT_TRUE(view->showInfoitems(allFacts(), true));
    Hint hint = Hint::of(HintCode::InfoitemsChanged);
    hint.changedIds = {{ids[0], ids[2]}, {ids[1], 0}};
    view->update(hint);
    const SpokenLine& first = *view->lines().line(1);
    ASSERT_EQ(first.cellCount(), 2);
    EXPECT_TRUE(first.cells[0].shaded);
    EXPECT_EQ(first.cells[1].infoitem, ids[2]);
    EXPECT_TRUE(view->lines().line(2)->cells[0].shaded);

    view->update(Hint::of(HintCode::NoLongerStored, ids[2]));
    EXPECT_EQ(view->lines().line(3)->cells[0].infoitem, kNoStoredInfoitem);
}

TEST_F(SpokenViewTest, ModesSwitchThePanesAndCleanViewEmptiesIt) {
    ASSERT_TRUE(view->showInfoitems(allFacts(), true));
    frame().command(QStringLiteral("Table Mode"))->trigger();
    EXPECT_EQ(view->mode(), ViewMode::Table);
    EXPECT_TRUE(view->spokenBody()->isHidden());
    EXPECT_FALSE(view->tableBody()->isHidden());
    view->setMode(ViewMode::Card);
    EXPECT_FALSE(view->cardPane()->isHidden());
    view->setMode(ViewMode::Spoken);
    EXPECT_FALSE(view->spokenBody()->isHidden());

    // The copy becomes the active view, so Clean view empties the copy and leaves the original's
    // three lines.
    frame().command(QStringLiteral("New view copying"))->trigger();
    CTavloVis* copy = frame().activeView();
    ASSERT_NE(copy, view);
    EXPECT_EQ(copy->lines().lineCount(), 3);

    frame().command(QStringLiteral("Clean view"))->trigger();
    EXPECT_TRUE(copy->lines().empty());
    EXPECT_EQ(view->lines().lineCount(), 3);
}

// Switching modes by their keys with the keyboard focus in a pane moves the focus to
// the body pane of the new mode, and back to the spoken body, in every order.
TEST_F(SpokenViewTest, ModeKeysMoveTheKeyboardFocusToTheNewModesBody) {
    ASSERT_TRUE(view->showInfoitems(allFacts(), true));
    ASSERT_TRUE(waitUntilFrameActive());
    // After the frame is active, the keyboard focus is expected on the spoken body.
    ASSERT_EQ(QApplication::focusWidget(), view->spokenBody());
    struct Step {
        Qt::Key key;
        QWidget* body;
    };
    // The order covers each switch between the three modes in both directions.
    const Step steps[] = {{Qt::Key_2, view->tableBody()}, {Qt::Key_3, view->cardPane()},
                          {Qt::Key_2, view->tableBody()}, {Qt::Key_1, view->spokenBody()},
                          {Qt::Key_3, view->cardPane()},  {Qt::Key_1, view->spokenBody()}};
    for (const Step& step : steps) {
        // The key goes to whatever holds the focus, so each step starts from the pane the step
        // before focused.
        QTest::keyClick(QApplication::focusWidget(), step.key, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), step.body)
            << "after Ctrl+" << step.key - Qt::Key_0 << " the focus is on "
            << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                      : QStringLiteral("nothing"));
        EXPECT_TRUE(step.body->isVisible());
    }
    // With the focus in the phrase bar, switching leaves it there.
    QTest::keyClick(view->spokenBody(), Qt::Key_Escape);
    QWidget* phrase = QApplication::focusWidget();
    ASSERT_NE(phrase, view->spokenBody());
    QTest::keyClick(phrase, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), phrase);
    EXPECT_EQ(view->mode(), ViewMode::Table);
}

// Keys that move the focus to the right end of wide lines scroll the body there, and
// the scroll bar, the body and the header bar all say the same offset.
TEST_F(SpokenViewTest, ScrollingToTheRightEndPutsTheScrollBarAtItsMaximum) {
    std::vector<ShownInfoitem> wide;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        wide.push_back({ids[i], 1});
    }
    // Two lines of three cells each in a 500-pixel window are wider than the body, so there is
    // something to scroll.
    ASSERT_TRUE(view->showInfoitems({wide, wide}, true));
    view->window()->resize(500, 400);
    QApplication::processEvents();
    CVisPared* body = view->spokenBody();
    QScrollBar* bar = body->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the lines are wider than the view";
    QTest::keyClick(body, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(body, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    // Stepping right part by part is expected to end at the same scroll position as End.
    for (int i = 0; i < 18; ++i) {
        QTest::keyClick(body, Qt::Key_Right);
    }
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(view->spokenHeader()->offset(), bar->value());
    EXPECT_EQ(body->horizontalOffset(), bar->value());

    // An arrow of the bar moves some characters, a page the width of the body.
    EXPECT_GE(bar->singleStep(), app->bodyCharWidth());
    EXPECT_EQ(bar->pageStep(), body->viewport()->width());

    // A narrower window keeps the focused part (at the right end) in sight.
    QTest::keyClick(body, Qt::Key_End);
    const SpokenFocus focus = view->lines().focus();
    view->window()->resize(300, 400);
    QApplication::processEvents();
    // The focus's cell counts from 1 and partX's from 0, so one is subtracted; both edges of the
    // part must lie within the viewport.
    const SpokenGeometry geometry = body->geometry();
    const int left = geometry.partX(view->columns(), focus.cell - 1, focus.part) - bar->value();
    const int right = left + view->columns().width(focus.cell - 1, focus.part);
    EXPECT_GE(left, 0);
    EXPECT_LE(right, body->viewport()->width());
    EXPECT_EQ(view->spokenHeader()->offset(), bar->value());
}

TEST_F(SpokenViewTest, ATellMePhraseShowsItsResults) {
    // Two of the three facts are names, so this question is expected to give two lines.
    bar().tellMeBox()->setText(QStringLiteral("a person wh name s ?"));
    QTest::keyClick(bar().tellMeBox(), Qt::Key_Return);
    EXPECT_EQ(view->lines().lineCount(), 2);
}

} // namespace
} // namespace tavlo::test
