/*
 * Tests of the phrase bar's two boxes. The present box takes only a valid moment, and otherwise
 * puts back its previous text and shows a message. The tell-me box walks the phrase log with Page
 * Up and Page Down, edits words with Control+Delete, and selects the range of an error. Phrases
 * reach Dime.log only when the app shuts down. Each test starts the app itself after the settings
 * are written, so a test can first write a log file for the app to read at start.
 */
#include "UiTestSupport.h"
#include "resources/Messages.h"

#include <QCheckBox>
#include <QTest>

namespace tavlo::test {
namespace {

class PhraseBarTest : public UiTest {
protected:
    // Only the settings are written here, because tests that need a phrase log must write Dime.log
    // before they call start().
    void SetUp() override { writeCompleteSettings(); }
};

TEST_F(PhraseBarTest, PresentBoxTakesAMomentAndPutsTheOldOneBackOtherwise) {
    start();
    QLineEdit* present = bar().presentBox();
    const QString before = present->text();

    present->setFocus();
    // 2020 has no 30 February, so Return is expected to leave the old text in the box and show
    // NotAMomentPresent in the status line.
    present->setText(QStringLiteral("2020/02/30"));
    QTest::keyClick(present, Qt::Key_Return);
    EXPECT_EQ(present->text(), before);
    EXPECT_EQ(statusText(), QString::fromStdString(message(MessageId::NotAMomentPresent)));

    // 2020 is a leap year, so this date is valid; the one-digit month is expected back padded with
    // the weekday ("2020/02/29-Sat") in the box, the app's present and the present history.
    present->setText(QStringLiteral("2020/2/29"));
    QTest::keyClick(present, Qt::Key_Return);
    EXPECT_EQ(present->text(), QStringLiteral("2020/02/29-Sat"));
    EXPECT_EQ(app->present().fieldText(), "2020/02/29-Sat");
    EXPECT_EQ(bar().presentHistory().shown(), "2020/02/29-Sat");
}

TEST_F(PhraseBarTest, PageUpWalksBackThroughThePhraseLog) {
    std::string log;
    // Twelve phrases, oldest first, so Page Up is expected to give phrase 12 first and then count
    // down to phrase 1.
    for (int i = 1; i <= 12; ++i) {
        log += "phrase " + std::to_string(i) + "\n";
    }
    writeFile(dir / "Dime.log", log);
    start();
    QLineEdit* tell = bar().tellMeBox();
    tell->setFocus();
    for (int i = 12; i >= 1; --i) {
        QTest::keyClick(tell, Qt::Key_PageUp);
        EXPECT_EQ(tell->text(), QStringLiteral("phrase %1").arg(i));
    }
    QTest::keyClick(tell, Qt::Key_PageUp); // nothing older: stays
    EXPECT_EQ(tell->text(), QStringLiteral("phrase 1"));
    // Page Down from the oldest entry goes one newer, to phrase 2.
    QTest::keyClick(tell, Qt::Key_PageDown);
    EXPECT_EQ(tell->text(), QStringLiteral("phrase 2"));
}

TEST_F(PhraseBarTest, PhrasesOfARunReachTheLogAtExitOldestFirst) {
    writeFile(dir / "Dime.log", "old\n");
    start();
    createBase();
    QLineEdit* tell = bar().tellMeBox();
    // "first" is told twice in a row, yet the log at exit holds it once.
    for (const char* phrase : {"first", "first", "second"}) {
        tell->setText(QString::fromLatin1(phrase));
        QTest::keyClick(tell, Qt::Key_Return);
    }
    // Before shutdown the file still holds only what it held at start.
    EXPECT_EQ(readFile(dir / "Dime.log"), "old\n");
    app->shutdown();
    EXPECT_EQ(readFile(dir / "Dime.log"), "old\nfirst\nsecond\n");
}

TEST_F(PhraseBarTest, ControlDeleteRemovesUpToTheNextWord) {
    start();
    QLineEdit* tell = bar().tellMeBox();
    tell->setText(QStringLiteral("a person   wh name"));
    // Position 2 is just before "person", so Control+Delete is expected to take "person" and the
    // three spaces after it, up to "wh".
    tell->setCursorPosition(2);
    QTest::keyClick(tell, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(tell->text(), QStringLiteral("a wh name"));
}

TEST_F(PhraseBarTest, AnErrorSelectsItsRangeAndShowsItsMessage) {
    start();
    createBase();
    QLineEdit* tell = bar().tellMeBox();
    // The new base knows no word: the first one looked up is selected and named.
    tell->setText(QStringLiteral("a car wh colour s red"));
    QTest::keyClick(tell, Qt::Key_Return);
    EXPECT_TRUE(frame().statusLine()->showingMessage());
    EXPECT_EQ(statusText(), QString::fromStdString(message(MessageId::NoWordMatches, {"car"})));
    EXPECT_EQ(tell->selectedText(), QStringLiteral("car"));
}

TEST_F(PhraseBarTest, TellMeWithoutAViewDoesNothing) {
    start();
    bar().tellMeBox()->setText(QStringLiteral("a person"));
    QTest::keyClick(bar().tellMeBox(), Qt::Key_Return);
    // With no view open, the phrase is expected to reach neither the history nor the status line.
    EXPECT_TRUE(bar().tellMeHistory().entries().empty());
    EXPECT_FALSE(frame().statusLine()->showingMessage());
}

} // namespace
} // namespace tavlo::test
