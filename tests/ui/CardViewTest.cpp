// Card mode on screen: switching to it, moving a box with the mouse, naming a box
// and the print options of labels.

#include "UiTestSupport.h"
#include "dialogs/CardPrintOptionsDialog.h"
#include "dialogs/SetNameDialog.h"
#include "panes/CFriso.h"
#include "panes/CVisMuro.h"
#include "panes/CVisPared.h"
#include "panes/CVisTarjeta.h"
#include "resources/UiTexts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace tavlo::test {
namespace {

// Two cars and their two owners, linked into one group: one card with a car kind
// and a person kind, two objects each.
class CardViewTest : public UiTest {
protected:
    void SetUp() override {
        // Each phrase must leave the status line quiet, or tell stops the setup and reports the
        // message.
        document = startWithNewBase();
        ASSERT_NE(document, nullptr);
        view = frame().activeView();
        for (const char* phrase :
             {"a n person wh n name s Ana", "a n person wh name s Ben",
              "a n car =c wh n make s Volvo ; a car =c wh n colour s red",
              "a car =c wh make s Volvo ; a person =p wh name s Ben ; a car =c wh n owner s a "
              "person =p",
              "a n car =c wh n make s Fiat ; a car =c wh n colour s blue",
              "a car =c wh make s Fiat ; a person =p wh name s Ana ; a car =c wh n owner s a "
              "person =p",
              "a car =c wh make s Volvo ; a person =p wh name s Ana ; a car =c wh n owner s a "
              "person =p"}) {
            tell(QString::fromUtf8(phrase));
        }
        // One line per car with its make, colour and owner, before the persons are asked for.
        tell(QStringLiteral("a car wh make s ? and wh colour s ? and wh owner s ?"));
        bar().cleanUpBox()->setChecked(false);
        tell(QStringLiteral("a person wh name s ?"));
        // The persons came after the cars: Group table joins them to their cars.
        view->setMode(ViewMode::Table);
        view->runCommand(ViewCommand::GroupTable, FocusPane::TableBody);
        view->setMode(ViewMode::Spoken);
        // Waits for the frame to be active so the key clicks in the tests reach the focused
        // widgets.
        ASSERT_TRUE(waitUntilFrameActive());
        view->spokenBody()->setFocus();
        // Dialogs seen during setup are dropped, so each test counts only its own.
        dialogs.clear();
    }

    void tell(const QString& phrase) {
        frame().runPhrase(phrase);
        // Names the phrase and the status text, so a failing setup shows which phrase was refused.
        ASSERT_FALSE(frame().statusLine()->showingMessage())
            << phrase.toStdString() << ": " << statusText().toStdString();
    }

    CVisTarjeta* pane() { return view->cardPane(); }
    const CardLayout& card() { return view->card(); }
    // The middle of a box in the pane's viewport.
    QPoint centreOf(const CardFocus& box) {
        // boxRect is in card coordinates; toViewport maps the centre into the pane's viewport, for
        // example x 100 and width 40 give card x 120.
        const CardRect rect = card().boxRect(box);
        return pane()->toViewport(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }
    // The kind whose title box reads `title`.
    int kindOf(const std::string& title) {
        // Returns the 1-based kind number that CardFocus uses, or 0 when no title matches; a kind
        // at index 0 gives 1.
        for (std::size_t k = 0; k < card().kinds().size(); ++k) {
            if (card().kinds()[k].title.text == title) {
                return static_cast<int>(k) + 1;
            }
        }
        return 0;
    }
    // Built from pointer and size, so the string_view does not need a terminating NUL.
    QString text(std::string_view core) { return QString::fromUtf8(core.data(), core.size()); }

    CTavloDoc* document = nullptr;
    CTavloVis* view = nullptr;
};

TEST_F(CardViewTest, CtrlShift3CarriesTheFocusToTheBoxOfTheSameInfoitem) {
    // The first line's datum.
    const SpokenLine& first = *view->lines().line(1);
    view->lines().setFocus({1, 1, kSecondSide});
    const std::int32_t id = first.cells[0].infoitem;
    QTest::keyClick(view->spokenBody(), Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(view->mode(), ViewMode::Card);
    EXPECT_EQ(QApplication::focusWidget(), pane());
    ASSERT_NE(card().focusedValue(view->table()), nullptr);
    EXPECT_EQ(card().focusedValue(view->table())->infoitem, id);
    // The single group of the setup is group 1 of 1.
    EXPECT_TRUE(view->positionText().startsWith(QStringLiteral("Group: 1/1")));

    // Ctrl+3 alone keeps the card's own focus; from table mode it stays in the pane.
    QTest::keyClick(pane(), Qt::Key_2, Qt::ControlModifier);
    view->setTableFocus(1, 1);
    QTest::keyClick(view->tableBody(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), pane());
    // The card keeps the value it had focused, not the one at table focus 1,1.
    EXPECT_EQ(card().focusedValue(view->table())->infoitem, id);
}

TEST_F(CardViewTest, ADraggedBoxIsOneLayoutStateThatAltZTakesBack) {
    QTest::keyClick(view->spokenBody(), Qt::Key_3, Qt::ControlModifier);
    const int cars = kindOf("car");
    ASSERT_EQ(card().objectsOnCard(view->table(), cars), 2);
    // Fields are kind, attribute (1-based) and object, so this is car object 2 on attribute 1.
    const CardFocus box{cars, 1, 2}; // the second car's first value
    const CardRect before = card().boxRect(box);
    const int states = card().stateCount();

    const QPoint start = centreOf(box);
    QTest::mousePress(pane()->viewport(), Qt::LeftButton, {}, start);
    EXPECT_EQ(card().focus(), box);
    // Each offset is from the press point, not from the last move, so the final offset 15,7 is the
    // whole shift; the events are built by hand so that each move carries the held left button.
    for (const QPoint& step : {QPoint(4, 2), QPoint(9, 5), QPoint(15, 7)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(start + step),
                         pane()->viewport()->mapToGlobal(QPointF(start + step)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane()->viewport(), &move);
    }
    QTest::mouseRelease(pane()->viewport(), Qt::LeftButton, {}, start + QPoint(15, 7));
    EXPECT_EQ(card().boxRect(box),
              (CardRect{before.x + 15, before.y + 7, before.width, before.height}));
    // The whole drag, with three moves, adds one layout state, not one per move.
    EXPECT_EQ(card().stateCount(), states + 1);

    // Alt+Z restores the earlier rectangle and Alt+Y moves it again by the same 15 pixels.
    QTest::keyClick(pane(), Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(card().boxRect(box), before);
    QTest::keyClick(pane(), Qt::Key_Y, Qt::AltModifier);
    EXPECT_EQ(card().boxRect(box).x, before.x + 15);
}

TEST_F(CardViewTest, ReturnOnAnAttributeBoxNamesItsColumnForTheView) {
    QTest::keyClick(view->spokenBody(), Qt::Key_3, Qt::ControlModifier);
    // Object 0 is the attribute's own box rather than a value of an object.
    view->setCardFocus({kindOf("car"), 1, 0});
    const QString old = QString::fromStdString(card().focusedText());
    // The handler answers the Set name dialog with "brand"; any other dialog leaves the test
    // failing.
    handlers.push_back([](QDialog& dialog) {
        auto* setName = dynamic_cast<SetNameDialog*>(&dialog);
        EXPECT_NE(setName, nullptr);
        if (setName != nullptr) {
            setName->nameEdit()->setText(QStringLiteral("brand"));
        }
        return int(QDialog::Accepted);
    });
    QTest::keyClick(pane(), Qt::Key_Return);
    ASSERT_EQ(dialogs.size(), 1U);
    EXPECT_EQ(dialogs.back().title, text(ui_text::kSetNameCaption));
    EXPECT_TRUE(view->tableHeader()->lowerTexts().join(' ').contains(QStringLiteral("brand")));

    // Alt+Z in the pane also undoes the naming, bringing back the old column text.
    QTest::keyClick(pane(), Qt::Key_Z, Qt::AltModifier);
    EXPECT_FALSE(view->tableHeader()->lowerTexts().join(' ').contains(QStringLiteral("brand")));
    EXPECT_TRUE(view->tableHeader()->lowerTexts().join(' ').contains(old));
}

TEST_F(CardViewTest, AConceptPastedOnABoxEmptiedByHideIsRecordedForTheBoxsObject) {
    QTest::keyClick(view->spokenBody(), Qt::Key_3, Qt::ControlModifier);
    const int cars = kindOf("car");
    // Attribute numbers are 1-based: the check below reads attributes[1] for number 2.
    const int colour = 2;
    ASSERT_EQ(card().kinds()[static_cast<std::size_t>(cars - 1)].attributes[1].box.text, "colour");
    view->setCardFocus({cars, colour, 1});
    const TableValue* first = card().focusedValue(view->table());
    ASSERT_NE(first, nullptr);
    const std::int32_t leaf = first->leaf;
    // Copies the concept of the first car's colour; its leaf is what the paste must record.
    QTest::keyClick(pane(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(statusText(), text(ui_text::kConceptCopied));

    view->setCardFocus({cars, colour, 2});
    // Hide empties the box but leaves the focus on it, so the paste goes to an empty box of object
    // 2.
    QTest::keyClick(pane(), Qt::Key_Delete, Qt::ControlModifier); // Hide
    EXPECT_EQ(card().focusedValue(view->table()), nullptr);
    EXPECT_EQ(card().focus(), (CardFocus{cars, colour, 2}));

    QTest::keyClick(pane(), Qt::Key_V, Qt::ControlModifier);
    const TableValue* pasted = card().focusedValue(view->table());
    ASSERT_NE(pasted, nullptr);
    // The pasted value has the copied leaf and belongs to the box's object, the second car.
    EXPECT_EQ(pasted->leaf, leaf);
    EXPECT_EQ(card().focus().object, 2);
}

// With Shift a concept is pasted only onto a value, as in table mode.
TEST_F(CardViewTest, CtrlShiftVRecordsNothingInAnEmptyBox) {
    QTest::keyClick(view->spokenBody(), Qt::Key_3, Qt::ControlModifier);
    const int cars = kindOf("car");
    const int colour = 2;
    view->setCardFocus({cars, colour, 1});
    QTest::keyClick(pane(), Qt::Key_C, Qt::ControlModifier);
    view->setCardFocus({cars, colour, 2});
    QTest::keyClick(pane(), Qt::Key_Delete, Qt::ControlModifier); // Hide
    ASSERT_EQ(card().focusedValue(view->table()), nullptr);
    const int lines = view->lines().lineCount();

    // Any recording would happen at a later clock value, which is what would add a line.
    clock.advance(5);
    QTest::keyClick(pane(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(card().focusedValue(view->table()), nullptr);
    // An unchanged line count shows the Shift paste recorded nothing.
    EXPECT_EQ(view->lines().lineCount(), lines);
}

TEST_F(CardViewTest, PrintOptionsRefuseCountsOutOfRangeAndKeepTheOthersInTheSettings) {
    QTest::keyClick(view->spokenBody(), Qt::Key_3, Qt::ControlModifier);
    handlers.push_back([](QDialog& dialog) {
        auto* options = dynamic_cast<CardPrintOptionsDialog*>(&dialog);
        EXPECT_NE(options, nullptr);
        if (options == nullptr) {
            return int(QDialog::Rejected);
        }
        // 0 and 1000 fall outside 1 to 999 and "two" is no integer; each one is refused and leaves
        // the dialog open.
        for (const char* wrong : {"0", "1000", "two"}) {
            options->rowEdit()->setText(QString::fromUtf8(wrong));
            options->tryAccept();
            EXPECT_FALSE(options->result() == QDialog::Accepted) << wrong;
        }
        // 4 and 999 are accepted, 999 being the upper bound.
        options->rowEdit()->setText(QStringLiteral("4"));
        options->columnEdit()->setText(QStringLiteral("999"));
        options->noHeaderOrFooterBox()->setChecked(true);
        options->tryAccept();
        return options->result();
    });
    view->runCommand(ViewCommand::PrintOptions, FocusPane::CardPane);
    const QString range = QStringLiteral("Please enter an integer between 1 and 999.");
    // One range message for each of the three refused entries.
    EXPECT_EQ(messageTexts(), (std::vector<QString>{range, range, range}));
    // The accepted counts end up in the application's settings.
    EXPECT_EQ(app->settings().print.labelsPerRow, 4);
    EXPECT_EQ(app->settings().print.labelsPerColumn, 999);
    EXPECT_TRUE(card().noHeaderOrFooter());
}

// The picture of card mode in the documentation, saved where TAVLO_CARD_SCREENSHOT
// says: the group of two cars and their owners, a box moved and one selected.
TEST_F(CardViewTest, CardScreenshot) {
    QTest::keyClick(view->spokenBody(), Qt::Key_3, Qt::ControlModifier);
    const int cars = kindOf("car");
    view->setCardFocus({cars, 2, 1});
    QTest::keyClick(pane(), Qt::Key_Period);
    view->setCardFocus({cars, 0, 0});
    // Shift+Right moves the focused box; twelve presses give the moved box in the picture.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(pane(), Qt::Key_Right, Qt::ShiftModifier);
    }
    view->setCardFocus({kindOf("person"), 1, 2});
    // A fixed frame size keeps the picture the same from run to run.
    frame().resize(900, 480);
    QApplication::processEvents();
    const QPixmap shot = frame().grab();
    EXPECT_FALSE(shot.isNull());
    const QString target = qEnvironmentVariable("TAVLO_CARD_SCREENSHOT");
    // The picture is taken in every run but saved only when the variable names a file.
    if (!target.isEmpty()) {
        EXPECT_TRUE(shot.save(target));
    }
}

} // namespace
} // namespace tavlo::test
