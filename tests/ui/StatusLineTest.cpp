#include "UiTestSupport.h"
#include "resources/Messages.h"

namespace tavlo::test {
namespace {

class StatusLineTest : public UiTest {
protected:
    void SetUp() override {
        writeCompleteSettings();
        start();
    }
};

TEST_F(StatusLineTest, MessagesWithinTwoSecondsOfABurstAreJoined) {
    StatusLine& status = *frame().statusLine();
    status.post(QStringLiteral("one"));
    status.post(QStringLiteral("two"));
    EXPECT_EQ(statusText(), QStringLiteral("one | two"));
    clock.advance(1);
    status.post(QStringLiteral("three"));
    EXPECT_EQ(statusText(), QStringLiteral("one | two | three"));
    clock.advance(1); // two seconds after the burst began
    status.post(QStringLiteral("four"));
    EXPECT_EQ(statusText(), QStringLiteral("four"));
    status.post({});
    EXPECT_EQ(statusText(), QString::fromStdString(message(MessageId::HelpPrompt)));
    EXPECT_FALSE(status.showingMessage());
}

TEST_F(StatusLineTest, AMessageTooWideForItsPaneIsAlsoShownInABox) {
    StatusLine& status = *frame().statusLine();
    dialogs.clear();
    status.post(QStringLiteral("short"));
    EXPECT_TRUE(dialogs.empty());
    clock.advance(5);
    const QString wide = QString(400, QLatin1Char('w'));
    status.post(wide);
    status.post(QStringLiteral("next"));
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].text, wide + QStringLiteral(" \n\nnext"));
}

// A message goes stale when the user goes on: a key or a click in a view, or a new
// entry in the Present box, brings back the idle prompt. Typing in Tell me, where the
// user may be mending the phrase the message is about, keeps it.
TEST_F(StatusLineTest, AStaleMessageGivesWayToTheIdlePrompt) {
    const QString idle = QString::fromStdString(message(MessageId::HelpPrompt));
    ASSERT_NE(createBase(), nullptr);
    StatusLine& status = *frame().statusLine();
    const QString generating = QString::fromStdString(message(MessageId::ImportGeneratingViews));

    status.post(generating);
    QTest::keyClicks(bar().tellMeBox(), QStringLiteral("a"));
    EXPECT_EQ(statusText(), generating);
    QTest::keyClick(frame().activeView(), Qt::Key_Down);
    EXPECT_EQ(statusText(), idle);

    status.post(generating);
    QTest::mouseClick(frame().activeView(), Qt::LeftButton);
    EXPECT_EQ(statusText(), idle);

    QLineEdit* present = bar().presentBox();
    const QString moment = present->text();
    present->setFocus();
    present->setText(QStringLiteral("no moment"));
    QTest::keyClick(present, Qt::Key_Return);
    EXPECT_EQ(statusText(), QString::fromStdString(message(MessageId::NotAMomentPresent)));
    clock.advance(1);
    present->setText(QStringLiteral("2020/2/29"));
    QTest::keyClick(present, Qt::Key_Return);
    EXPECT_EQ(statusText(), idle);
}

} // namespace
} // namespace tavlo::test
