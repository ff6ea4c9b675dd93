/*
 * Walks the tutorial page against the main window. The page's marked phrases and expected results
 * are read from the source tree, each phrase is typed into Tell me, and the spoken lines are
 * compared. The same session then goes through table mode, sorting and totals, an unknown word,
 * Undo and Redo, Save, Export and in-place editing. The fixture clock is moved on before each step
 * so status bursts stay apart; queued `handlers` answer dialogs and queued `files` answer file
 * prompts. A second test rebuilds the tutorial base and grabs a picture of the window.
 */
#include "UiTestSupport.h"
#include "dialogs/ExchangeDialog.h"
#include "dialogs/UnderstandingDialog.h"
#include "panes/CFriso.h"
#include "panes/CVisMuro.h"
#include "panes/CVisPared.h"
#include "panes/CellEditor.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"

#include <QAction>
#include <QCheckBox>
#include <QRegularExpression>
#include <QTest>

namespace tavlo::test {
namespace {

// A phrase of the tutorial page and the lines the page says it shows.
struct TutorialStep {
    // The text typed into Tell me.
    QString phrase;
    // Expected spoken lines, in order.
    std::vector<QString> lines;
};

// Group 1 is the data-result attribute and group 2 is the phrase, which cannot contain '<'. The
// attribute is split on " / ", so "A / B" gives the lines {"A", "B"}. The regex is static and
// compiled once.
std::vector<TutorialStep> tutorialSteps() {
    const std::string page =
        readFile(std::filesystem::path(TAVLO_SOURCE_DIR) / "src/ui/resources/help/tutorial.html");
    static const QRegularExpression marked(
        QStringLiteral(R"re(<code class="phrase" data-result="([^"]*)">([^<]*)</code>)re"));
    std::vector<TutorialStep> steps;
    auto it = marked.globalMatch(QString::fromStdString(page));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        TutorialStep step{match.captured(2), {}};
        for (const QString& line : match.captured(1).split(QStringLiteral(" / "))) {
            step.lines.push_back(line);
        }
        steps.push_back(step);
    }
    return steps;
}

class TutorialWalkTest : public UiTest {
protected:
    void SetUp() override {
        writeCompleteSettings();
        start();
        dialogs.clear();
    }

    // Types a phrase in Tell me and presses Enter; an Understanding dialog that comes
    // up is continued with its preselected analyses.
    void type(const QString& phrase) {
        // Ten seconds is past the two-second join, so this phrase's messages start a fresh burst.
        clock.advance(10);
        QLineEdit* tell = bar().tellMeBox();
        tell->clear();
        QTest::keyClicks(tell, phrase);
        // Failing here separates a typing failure from a failure to understand the phrase.
        ASSERT_EQ(tell->text(), phrase);
        QTest::keyClick(tell, Qt::Key_Return);
    }

    std::vector<QString> shown() { return spokenLines(*frame().activeView()); }
};

TEST_F(TutorialWalkTest, TheTutorialWorksInTheMainWindow) {
    // File > New names the base and opens a view of it.
    files.push_back(QString::fromStdString((dir / "friends.tvl").string()));
    frame().command(QStringLiteral("New"))->trigger();
    ASSERT_NE(frame().activeView(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(dir / "friends.tvl"));

    const QString understanding =
        QString::fromUtf8(ui_text::kUnderstandingCaption.data(),
                          static_cast<int>(ui_text::kUnderstandingCaption.size()));
    int continued = 0; // Understanding dialogs continued as they came up
    const std::vector<TutorialStep> steps = tutorialSteps();
    ASSERT_GE(steps.size(), 6u);
    for (const TutorialStep& step : steps) {
        SCOPED_TRACE(step.phrase.toStdString());
        const std::size_t before = dialogs.size();
        type(step.phrase);
        // Any dialog raised while typing must be an Understanding dialog, which the fixture
        // continues.
        for (std::size_t d = before; d < dialogs.size(); ++d) {
            EXPECT_EQ(dialogs[d].title, understanding);
            ++continued;
        }
        // No message left showing means the phrase went through without complaint.
        EXPECT_FALSE(frame().statusLine()->showingMessage()) << statusText().toStdString();
        EXPECT_EQ(shown(), step.lines);
    }
    EXPECT_GT(continued, 0);
    // Each typed step adds one history entry.
    EXPECT_EQ(bar().tellMeHistory().entries().size(), steps.size());

    // The table half: the last answer as tables, sorted by name descending, with a
    // count of the towns.
    CTavloVis* view = frame().activeView();
    ASSERT_TRUE(waitUntilFrameActive());
    view->spokenBody()->setFocus();
    QTest::keyClick(view->spokenBody(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(view->mode(), ViewMode::Table);
    EXPECT_EQ(view->tableHeader()->upperTexts(), QStringList{QStringLiteral("person")});
    // Tab moves from the body to the strip, and Left is pressed until the focus reaches column 1.
    QTest::keyClick(view->tableBody(), Qt::Key_Tab);
    CFriso* strip = view->tableHeader();
    while (view->table().focus().column > 1) {
        QTest::keyClick(strip, Qt::Key_Left);
    }
    QTest::keyClick(strip, Qt::Key_Space, Qt::ShiftModifier);
    // The mark and Bob in the first cell show the name column sorted descending.
    EXPECT_TRUE(strip->lowerTexts().contains(QStringLiteral("*1\\name")));
    const PartWording wording = view->partWording();
    EXPECT_EQ(view->table().cell(1, 1, wording).text, "Bob");
    // Three Right presses move the strip focus on from column 1, and Plus then adds a total column
    // there.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(strip, Qt::Key_Right);
    }
    QTest::keyClick(strip, Qt::Key_Plus);
    EXPECT_FALSE(view->table().totalColumns().empty());
    // Tab returns to the body so that Ctrl+1 reaches it and goes back to spoken mode.
    QTest::keyClick(strip, Qt::Key_Tab);
    QTest::keyClick(view->tableBody(), Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(view->mode(), ViewMode::Spoken);

    // A question naming a town the base does not know selects the word and says so.
    type(QStringLiteral("a person wh town s Madrid"));
    EXPECT_EQ(statusText(), QString::fromStdString(message(MessageId::NoWordMatches, {"Madrid"})));
    EXPECT_EQ(bar().tellMeBox()->selectedText(), QStringLiteral("Madrid"));

    // Undo takes Bob's town away, Redo brings it back.
    const QString pairs = QStringLiteral("a person wh name s ? and wh town s ?");
    clock.advance(10);
    // Command states are refreshed before checking that Undo is enabled; the pairs are then asked
    // again so the view shows the undone state, with Ann's line alone.
    frame().updateCommands();
    ASSERT_TRUE(frame().command(QStringLiteral("Undo"))->isEnabled());
    frame().command(QStringLiteral("Undo"))->trigger();
    type(pairs);
    EXPECT_EQ(shown(), std::vector<QString>{
                           QStringLiteral("a person wh name s Ann | a person wh town s Ribadeo")});
    clock.advance(10);
    frame().updateCommands();
    ASSERT_TRUE(frame().command(QStringLiteral("Redo"))->isEnabled());
    frame().command(QStringLiteral("Redo"))->trigger();
    type(pairs);
    EXPECT_EQ(shown(), steps.back().lines);

    // Save, then Export the saved base as a plain table.
    clock.advance(10);
    frame().updateCommands();
    ASSERT_TRUE(frame().command(QStringLiteral("Save"))->isEnabled());
    frame().command(QStringLiteral("Save"))->trigger();
    frame().updateCommands();
    EXPECT_FALSE(frame().command(QStringLiteral("Save"))->isEnabled());

    const std::string target = (dir / "friends.txt").string();
    // Fills the export dialog with the target and unchecks the fill box. Any other dialog is
    // rejected, so the test fails instead of waiting.
    handlers.push_back([&](QDialog& dialog) {
        auto* exchange = dynamic_cast<ExchangeDialog*>(&dialog);
        EXPECT_NE(exchange, nullptr);
        if (exchange == nullptr) {
            return int(QDialog::Rejected);
        }
        exchange->fileEdit()->setText(QString::fromStdString(target));
        exchange->fillBox()->setChecked(false);
        return int(QDialog::Accepted);
    });
    frame().command(QStringLiteral("Export"))->trigger();
    EXPECT_EQ(readFile(target), "\"person\"\n\"~id\"\t\"name\"\t\"town\"\n1\t\"Ann\"\t\"Ribadeo\"\n"
                                "2\t\"Bob\"\t\"Lugo\"\n\n\n");
    EXPECT_EQ(messageTexts().back(),
              QString::fromStdString(message(MessageId::ExportSuccessful, {target})));

    // Editing in place: Bob's town corrected, then evolved from 2030 on.
    type(pairs);
    view->spokenBody()->setFocus();
    ASSERT_TRUE(view->lines().setFocus({2, 2, kSecondSide}));
    QTest::keyClick(view->spokenBody(), Qt::Key_Return);
    ASSERT_NE(view->editor(), nullptr);
    // Enter opens the editor with the old value selected, so typing replaces it.
    EXPECT_EQ(view->editor()->selectedText(), QStringLiteral("Lugo "));
    clock.advance(10);
    QTest::keyClicks(view->editor(), QStringLiteral("Vigo"));
    QTest::keyClick(view->editor(), Qt::Key_Return);
    ASSERT_EQ(view->editor(), nullptr) << statusText().toStdString();
    // Ctrl+H refreshes the view so the corrected town is shown.
    QTest::keyClick(view->spokenBody(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(shown().back(), QStringLiteral("a person wh name s Bob | a person wh town s Vigo"));
    ASSERT_TRUE(view->lines().setFocus({2, 2, kSecondSide}));
    // Ctrl+Return opens the editor for a change from a moment on. The old town then ends on
    // 2029/12/31, the day before 2030/01/01, when Lugo begins.
    QTest::keyClick(view->spokenBody(), Qt::Key_Return, Qt::ControlModifier);
    clock.advance(10);
    QTest::keyClicks(view->editor(), QStringLiteral("fr 2030/01/01 Lugo"));
    QTest::keyClick(view->editor(), Qt::Key_Return);
    ASSERT_EQ(view->editor(), nullptr) << statusText().toStdString();
    QTest::keyClick(view->spokenBody(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(shown().back(), QStringLiteral("a person wh name s Bob | "
                                             "a person wh town s to 2029/12/31-Mon Vigo | "
                                             "a person wh town b fr 2030/01/01-Tue Lugo"));
}

// The picture of the main window in the documentation: the tutorial's base asked
// for every name with the town, the summary bar shown. Saved where TAVLO_SCREENSHOT
// says.
TEST_F(TutorialWalkTest, MainWindowScreenshot) {
    files.push_back(QString::fromStdString((dir / "friends.tvl").string()));
    frame().command(QStringLiteral("New"))->trigger();
    ASSERT_NE(frame().activeView(), nullptr);
    for (const TutorialStep& step : tutorialSteps()) {
        type(step.phrase);
    }
    // Adding Cid gives the name-and-town question a third line.
    type(QStringLiteral("a n person wh name s Cid and wh n town s fr 2020/03/01 Vigo"));
    type(QStringLiteral("a person wh name s ? and wh town s ?"));
    ASSERT_EQ(shown().size(), 3u);
    // A fixed size and the summary bar shown keep the picture the same between runs; processing
    // events lets the window lay out and paint before the grab.
    frame().resize(1000, 560);
    frame().setSummaryShown(true);
    frame().statusLine()->post(QStringLiteral("3 lines shown."));
    QApplication::processEvents();
    const QPixmap shot = frame().grab();
    EXPECT_FALSE(shot.isNull());
    // The picture is written only when the environment variable names a target.
    const QString target = qEnvironmentVariable("TAVLO_SCREENSHOT");
    if (!target.isEmpty()) {
        EXPECT_TRUE(shot.save(target));
    }
}

} // namespace
} // namespace tavlo::test
