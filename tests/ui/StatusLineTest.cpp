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

} // namespace
} // namespace tavlo::test
