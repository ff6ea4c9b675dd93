/*
 * Drives the whole application through startup and shutdown with the UiTest fixture. `start()`
 * launches it, `dialogs` records each box it raises, `dir` holds the settings file, and
 * `app->shutdown()` writes that file back. The tests cover a first run with no settings, a second
 * run on the settings written by the first, the sections written at exit, a read-only settings
 * file, and a base named on the command line.
 */
#include "UiTestSupport.h"
#include "dialogs/KeywordsDialog.h"
#include "dialogs/MomentFormatDialog.h"
#include "resources/Messages.h"
#include "support/RefusalText.h"

#include <QStatusBar>
#include <QToolBar>
#include <filesystem>

namespace tavlo::test {
namespace {

// Message texts come as std::string, so this converts them before they are compared with captured
// QString dialog texts.
QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

class StartupTest : public UiTest {};

TEST_F(StartupTest, FirstStartCorrectsBothRecordsWelcomesAndRecordsTheFirstRun) {
    start();
    const QString unknown = qt(message(MessageId::UnknownIniData));
    // With no settings file, each of the two records is first reported as unknown data and then
    // corrected in its own dialog, moment format before special words. The welcome comes last, so
    // exactly five dialogs appear in this order.
    ASSERT_EQ(dialogs.size(), 5u);
    EXPECT_EQ(dialogs[0].text, unknown);
    EXPECT_EQ(dialogs[1].title, QStringLiteral("Moment format"));
    EXPECT_EQ(dialogs[2].text, unknown);
    EXPECT_EQ(dialogs[3].title, QStringLiteral("Special words"));
    EXPECT_EQ(dialogs[4].title, QStringLiteral("Welcome to Tavlo, information base manager"));
    // The computer's time to the second: 2023/11/14-23:13:20 in Madrid.
    EXPECT_TRUE(dialogs[4].text.contains(QStringLiteral("23:13:20")))
        << dialogs[4].text.toStdString();
    // This flag is written during startup, so the settings file already exists before any
    // shutdown.
    EXPECT_TRUE(readFile(dir / "Tavlo.ini").find("PrimeraVez=1") != std::string::npos);

    EXPECT_TRUE(frame().isMaximized());
    // Focus may be nowhere when the test window is not active, so either outcome passes.
    EXPECT_TRUE(bar().tellMeBox()->hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_TRUE(bar().cleanUpFirst());
    EXPECT_FALSE(bar().matchCase());
    EXPECT_FALSE(bar().presentBox()->text().isEmpty());
    EXPECT_TRUE(frame().summaryBar()->isHidden());
    EXPECT_EQ(statusText(), qt(message(MessageId::HelpPrompt)));
}

TEST_F(StartupTest, ASecondStartWithTheWrittenSettingsShowsOnlyTheWelcome) {
    start();
    // The shutdown must succeed so the settings are written; the reset destroys the first instance
    // and the clear leaves only the second start's dialogs to count.
    ASSERT_TRUE(app->shutdown());
    app.reset();
    dialogs.clear();
    start();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, QStringLiteral("Welcome to Tavlo, information base manager"));
}

TEST_F(StartupTest, ExitWritesEverySection) {
    writeCompleteSettings();
    start();
    // Hiding the tool bar before exit is what makes ToolBar=0 expected, while the untouched status
    // bar gives StatusBar=1.
    frame().toolBar()->hide();
    ASSERT_TRUE(app->shutdown());
    const std::string ini = readFile(dir / "Tavlo.ini");
    for (const char* section :
         {"[Ejecucion]", "[Barras]", "[Momento]", "[FuenteBarra]", "[FuenteCuerpo]", "[Especiales]",
          "[ExportarImportar]", "[Impresion]"}) {
        EXPECT_NE(ini.find(section), std::string::npos) << section;
    }
    EXPECT_NE(ini.find("ToolBar=0"), std::string::npos);
    EXPECT_NE(ini.find("StatusBar=1"), std::string::npos);
}

TEST_F(StartupTest, AReadOnlySettingsFileIsToldOnceAtExit) {
    writeCompleteSettings();
    start();
    // The file becomes read-only only after a successful start, so the failure shows up at the
    // exit write alone; clearing the dialogs lets the test check it is reported exactly once.
    std::filesystem::permissions(dir / "Tavlo.ini", std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    dialogs.clear();
    EXPECT_FALSE(app->shutdown());
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(messageTexts()[0], qt(message(MessageId::CantAccessIni)));
    std::filesystem::permissions(dir / "Tavlo.ini", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}

TEST_F(StartupTest, AFileOnTheCommandLineIsOpened) {
    writeCompleteSettings();
    start();
    createBase(QStringLiteral("kept"));
    // A base without infoitems is deleted when closed; keep one row in it.
    CTavloDoc* document = frame().activeDocument();
    ASSERT_NE(document, nullptr);
    CIbStore& store = document->infoBase();
    // This builds one infoitem: a "person" entity linked over an infinite interval, attribute
    // "name", value "Ann", a range from 0 to the largest int32, and the fixture clock's moment.
    const std::int32_t entity = store.findOrAddText("person", app->settings().specialWords);
    const std::int32_t node = store.findOrAddLink(NumberInterval::kInfinity, entity);
    store.addInfoitem(document, node, store.findOrAddText("name", app->settings().specialWords),
                      store.findOrAddText("Ann", app->settings().specialWords), 0, 2147483647,
                      clockMoment(clock));
    // An empty refusal text means the change group was accepted.
    ASSERT_EQ(
        refusalText(store.endChangeGroup(app->port(), app->settings().momentFormat, document)), "");
    ASSERT_TRUE(document->save());
    ASSERT_TRUE(app->closeDocument(*document));
    app->shutdown();
    app.reset();

    // The path is passed as a command-line argument, and the opened view's frame is titled with
    // the file name.
    start({QString::fromStdString((dir / "kept.tvl").string())});
    ASSERT_NE(frame().activeView(), nullptr);
    EXPECT_EQ(frame().activeFrame()->windowTitle(), QStringLiteral("kept.tvl"));
}

} // namespace
} // namespace tavlo::test
