// The user guide: every page opened from the program shows something, every link
// leads somewhere, the help window stays usable beside a modal dialog, and the
// commands tell what they do in the status bar.

#include "UiTestSupport.h"
#include "dialogs/PasswordRequestDialog.h"
#include "dialogs/UnderstandingDialog.h"
#include "panes/CVisPared.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "widgets/HelpWindow.h"
#include "widgets/Icons.h"
#include "widgets/QtText.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

namespace tavlo::test {
namespace {

// Reads a built-in guide page from the resource tree under :/help/ as UTF-8. A page that cannot be
// opened gives an empty string, so an anchor check against it fails instead of stopping the test.
QString pageText(const QString& page) {
    QFile file(QStringLiteral(":/help/") + page);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The anchor is regex-escaped so characters such as '.' or '-' match literally, and the closing
// quote must follow it. Example: anchor "fonts" matches id="fonts" or name="fonts" but not
// id="fonts2".
bool hasAnchor(const QString& html, const QString& anchor) {
    const QString pattern =
        QStringLiteral("\\b(id|name)=\"%1\"").arg(QRegularExpression::escape(anchor));
    return html.contains(QRegularExpression(pattern));
}

// Where a help request landed: the page asked for (file and anchor), what the
// window showed, and whether the window could be used while the dialog was open.
struct HelpSeen {
    // Only the file name of the source, plus "#" and the fragment when the URL has one; any
    // directory part of the URL is dropped.
    QString asked; // "settings.html#fonts"
    QString caption;
    QString pageTitle;
    QString body;
    // Starts true, so a HelpSeen that read never filled (no help window found) also fails the
    // non-modal check in expectShown.
    bool modal = true;
    // Only askHelp sets this; pressF1 and the command test leave it false.
    bool usableBesideDialog = false;
};

// Takes the first visible HelpWindow among the top-level widgets, or null. Hidden help windows are
// passed over, so one closed earlier is not mistaken for the window just opened.
HelpWindow* openHelpWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<HelpWindow*>(widget); window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

class HelpTest : public UiTest {
protected:
    // Closes the help window a test left open and flushes events, so the next test's
    // openHelpWindow cannot find a leftover window.
    void TearDown() override {
        if (HelpWindow* window = openHelpWindow()) {
            window->close();
        }
        QApplication::processEvents();
    }

    static HelpSeen read(HelpWindow& window) {
        HelpSeen seen;
        const QUrl source = window.browser()->source();
        seen.asked = source.fileName() +
                     (source.hasFragment() ? QStringLiteral("#") + source.fragment() : QString());
        seen.caption = window.windowTitle();
        seen.pageTitle = window.browser()->documentTitle();
        seen.body = window.browser()->toPlainText().trimmed();
        // Counts as modal when either the modal flag or any window modality is set, so an
        // application- or window-modal help window fails expectShown.
        seen.modal = window.isModal() || window.windowModality() != Qt::NonModal;
        return seen;
    }

    // Clicks the help window's Contents button as the window system would deliver
    // it: a window that a modal dialog blocks never gets the click.
    static bool clickContents(HelpWindow& window) {
        QPushButton* contents = nullptr;
        // Keeps the last button with this text; the ampersand is the mnemonic marker of the
        // button's label.
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("&Contents")) {
                contents = button;
            }
        }
        // Without a native window handle there is nothing to deliver a window-system click to, so
        // the click counts as failed.
        if (contents == nullptr || window.windowHandle() == nullptr) {
            return false;
        }
        const QString before = window.browser()->source().toString();
        // The click goes to the QWindow at the button's centre, mapped into window coordinates,
        // rather than to the button itself, so Qt's blocking of windows behind a modal dialog
        // applies.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          contents->mapTo(&window, contents->rect().center()));
        QApplication::processEvents();
        const QString after = window.browser()->source().toString();
        // Success needs the source to change and end on index.html; a window already showing the
        // contents page therefore counts as unusable.
        return after != before && after == QStringLiteral("qrc:/help/index.html");
    }

    // Runs a dialog as the program would (application modal), asks for its help
    // with its Help button or, when it has none, with F1, and reads the help window.
    int askHelp(QDialog& dialog) {
        // Application modality is what would block every other window, the help window included,
        // unless it is opened outside that block.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QApplication::processEvents();
        QPushButton* help = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("&Help")) {
                help = button;
            }
        }
        if (help != nullptr) {
            help->click();
        } else {
            // F1 goes to the dialog's focus widget, or to the dialog when nothing in it has the
            // focus.
            QWidget* focus = dialog.focusWidget();
            QTest::keyClick(focus != nullptr ? focus : &dialog, Qt::Key_F1);
        }
        QApplication::processEvents();
        HelpWindow* window = openHelpWindow();
        EXPECT_NE(window, nullptr) << dialog.windowTitle().toStdString();
        if (window != nullptr) {
            HelpSeen seen = read(*window);
            seen.usableBesideDialog = clickContents(*window);
            // One entry per dialog whose help window was found, in the order the dialogs came up;
            // the dialog test compares the entries by position.
            seenInDialogs.push_back(seen);
            // The QPointer turns null if the help window is destroyed, which the dialog test
            // checks after each dialog has been hidden.
            shownWindow = window;
        }
        dialog.hide();
        // The dialog is hidden again and Rejected is handed back as the result of the handler that
        // called this.
        return QDialog::Rejected;
    }

    // Presses F1 in a widget of the main window and reads the help window.
    HelpSeen pressF1(QWidget* widget) {
        // The help window opened last has taken the keyboard.
        frame().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame()));
        // F1 is sent straight to the widget after it has the focus, so the page chosen depends on
        // which widget asked.
        widget->setFocus();
        QApplication::processEvents();
        QTest::keyClick(widget, Qt::Key_F1);
        QApplication::processEvents();
        HelpWindow* window = openHelpWindow();
        EXPECT_NE(window, nullptr);
        // With no window the empty HelpSeen still goes to expectShown, where its empty fields and
        // its modal default make it fail.
        return window != nullptr ? read(*window) : HelpSeen{};
    }

    static void expectShown(const HelpSeen& seen, const QString& asked) {
        SCOPED_TRACE(asked.toStdString());
        EXPECT_EQ(seen.asked.toStdString(), asked.toStdString());
        EXPECT_FALSE(seen.pageTitle.isEmpty());
        // The page's title must appear in the window caption.
        EXPECT_TRUE(seen.caption.contains(seen.pageTitle)) << seen.caption.toStdString();
        EXPECT_FALSE(seen.body.isEmpty());
        EXPECT_FALSE(seen.modal);
        // Example: "settings.html#fonts" splits into page "settings.html" and anchor "fonts";
        // "index.html" gives an empty anchor, and the anchor check is skipped.
        const QString page = asked.section(QLatin1Char('#'), 0, 0);
        const QString anchor = asked.section(QLatin1Char('#'), 1);
        if (!anchor.isEmpty()) {
            // The anchor is looked up in the page's source from the resources, not in what the
            // browser rendered.
            EXPECT_TRUE(hasAnchor(pageText(page), anchor));
        }
    }

    std::vector<HelpSeen> seenInDialogs;
    QPointer<HelpWindow> shownWindow;
};

TEST_F(HelpTest, EveryLinkOfEveryPageLeadsToAPageAndAnchorThatExist) {
    // Every .html page in the built-in guide, sorted by name.
    const QStringList pages = QDir(QStringLiteral(":/help"))
                                  .entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    ASSERT_TRUE(pages.contains(QStringLiteral("index.html"))) << "the guide is not built in";
    // Captures the double-quoted href of each <a> tag; hrefs in single quotes or without quotes
    // are not seen.
    const QRegularExpression link(QStringLiteral("<a\\s[^>]*href=\"([^\"]*)\""));
    int links = 0;
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QString html = pageText(page);
        // Each page is shown in a fresh window, which must give it a title and some visible text.
        HelpWindow window;
        window.showPage(page);
        EXPECT_FALSE(window.browser()->documentTitle().isEmpty());
        EXPECT_FALSE(window.browser()->toPlainText().trimmed().isEmpty());
        for (auto it = link.globalMatch(html); it.hasNext();) {
            // Relative links are resolved against the page's own URL. Example: "#fonts" on
            // settings.html gives qrc:/help/settings.html#fonts, and "documents.html#export" gives
            // qrc:/help/documents.html#export.
            const QUrl target =
                QUrl(QStringLiteral("qrc:/help/") + page).resolved(QUrl(it.next().captured(1)));
            if (target.scheme() != QStringLiteral("qrc")) {
                continue; // a web address: opened by the desktop's browser
            }
            ++links;
            const QString file = target.fileName();
            SCOPED_TRACE(target.toString().toStdString());
            // A link to a page that is not built in stops the test at the first one found.
            ASSERT_TRUE(pages.contains(file));
            if (target.hasFragment()) {
                EXPECT_TRUE(hasAnchor(pageText(file), target.fragment()));
            }
        }
    }
    EXPECT_GT(links, pages.size()); // every page links back to the contents, and more
}

TEST_F(HelpTest, F1AndTheHelpCommandsOpenTheirPages) {
    writeCompleteSettings();
    start();
    // Each part of the main window opens its own page: the Tell me box the phrase bar's page, the
    // summary tree the contents page, and the view body (the CVisPared inside the active view) the
    // views page.
    expectShown(pressF1(bar().tellMeBox()), QStringLiteral("phrasebar.html"));
    expectShown(pressF1(frame().summaryTree()), QStringLiteral("index.html"));
    createBase();
    ASSERT_NE(frame().activeView(), nullptr);
    auto* body = frame().activeView()->findChild<CVisPared*>();
    ASSERT_NE(body, nullptr);
    expectShown(pressF1(body), QStringLiteral("views.html"));

    const struct {
        const char* command;
        const char* page;
    } commands[] = {{"Topics", "views.html"}, {"Tutorial", "tutorial.html"}};
    for (const auto& c : commands) {
        // The help window opened before has taken the activation, so the main window is activated
        // again and the view body refocused before each command runs.
        frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
        body->setFocus();
        frame().command(QString::fromLatin1(c.command))->trigger();
        QApplication::processEvents();
        HelpWindow* window = openHelpWindow();
        ASSERT_NE(window, nullptr) << c.command;
        expectShown(read(*window), QString::fromLatin1(c.page));
    }
}

// Each dialog is shown modal; its help opens beside it, can be clicked while the
// dialog is open, and stays open after the dialog has gone.
TEST_F(HelpTest, EveryDialogOpensItsPageInAWindowUsableBesideIt) {
    writeCompleteSettings();
    // The first handler answers the welcome dialog that comes up during start, which is why the
    // expected list begins with the contents page's clock anchor.
    handlers.push_back([this](QDialog& dialog) { return askHelp(dialog); }); // welcome
    start();
    ASSERT_EQ(seenInDialogs.size(), 1u);

    struct Case {
        const char* command;
        const char* page;
        bool needsBase;
    };
    const Case cases[] = {
        {"Moment format", "settings.html#moment-format", false},
        {"Special words", "settings.html#special-words", false},
        {"Bar font", "settings.html#fonts", false}, // no Help button: F1
        {"Compact", "documents.html#compact", false},
        {"Password", "documents.html#password", true},
        {"Export", "documents.html#export", true},
        {"Import", "documents.html#import", true},
        {"Set title", "views.html#title", true}, // no Help button: F1
        {"Show information", "views.html#show-information", true},
    };
    std::vector<QString> expected{QStringLiteral("index.html#clock")};
    for (const Case& c : cases) {
        // A base is created only once, for the first case that needs one; the cases after it reuse
        // it.
        if (c.needsBase && frame().activeView() == nullptr) {
            createBase();
        }
        // Refreshes the commands' enabled states after a base may have been created, before
        // checking the command is enabled.
        frame().updateCommands();
        // One handler is queued per command, for the dialog that command brings up.
        handlers.push_back([this](QDialog& dialog) { return askHelp(dialog); });
        QAction* command = frame().command(QString::fromLatin1(c.command));
        ASSERT_NE(command, nullptr) << c.command;
        ASSERT_TRUE(command->isEnabled()) << c.command;
        command->trigger();
        QApplication::processEvents();
        expected.emplace_back(QString::fromLatin1(c.page));
        // Exactly one help snapshot must have been added for this command's dialog.
        ASSERT_EQ(seenInDialogs.size(), expected.size()) << c.command;
        EXPECT_TRUE(shownWindow && shownWindow->isVisible())
            << c.command << ": the help window went with the dialog";
    }

    // Dialogs that come up in the middle of other work.
    UnderstandingDialog understanding({{"a", "{a}"}}, &frame());
    // These dialogs are built and run directly, with a one-entry table for the understanding
    // dialog, and go through the same help checks.
    askHelp(understanding);
    expected.emplace_back(QStringLiteral("phrases.html#understanding"));
    PasswordRequestDialog password(&frame());
    askHelp(password);
    expected.emplace_back(QStringLiteral("documents.html#password"));

    ASSERT_EQ(seenInDialogs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expectShown(seenInDialogs[i], expected[i]);
        EXPECT_TRUE(seenInDialogs[i].usableBesideDialog)
            << expected[i].toStdString() << ": blocked by its dialog";
    }
}

TEST_F(HelpTest, TheWelcomeShowsThePictureAndSendsToTheLinuxClockSettings) {
    writeCompleteSettings();
    bool picture = false;
    // The cast to a reference throws if the welcome dialog is not a message box. Ok is given back
    // as the dialog's answer.
    handlers.push_back([&picture](QDialog& dialog) {
        picture = !dynamic_cast<QMessageBox&>(dialog).iconPixmap().isNull();
        return int(QMessageBox::Ok);
    });
    start();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, qt(ui_text::kWelcomeCaption));
    EXPECT_TRUE(picture);
    const QString text = dialogs[0].text;
    // The welcome text must point to the desktop's Date & Time settings and to timedatectl, and
    // must not mention Windows paths.
    EXPECT_TRUE(text.startsWith(QStringLiteral("The date-time in your computer is:\n\n ")));
    EXPECT_FALSE(text.contains(QStringLiteral("Control Panel")));
    EXPECT_FALSE(text.contains(QStringLiteral("Start\\")));
    EXPECT_TRUE(text.contains(QStringLiteral("Date & Time")));
    EXPECT_TRUE(text.contains(QStringLiteral("timedatectl")));
}

TEST_F(HelpTest, EveryCommandTellsWhatItDoesWhileThePointerIsOverIt) {
    writeCompleteSettings();
    start();
    for (QAction* entry : frame().menuBar()->actions()) {
        // Every top-level entry of the menu bar must open a menu; a bare action there stops the
        // test.
        ASSERT_NE(entry->menu(), nullptr);
        for (QAction* action : entry->menu()->actions()) {
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->statusTip().isEmpty()) << action->text().toStdString();
            }
        }
    }

    QToolBar* toolBar = frame().toolBar();
    ASSERT_FALSE(toolBar->actions().isEmpty());
    for (QAction* action : toolBar->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        SCOPED_TRACE(action->text().toStdString());
        // A clear picture at the toolbar's sizes.
        for (int size : {16, 24}) {
            // The icon must give a pixmap at both toolbar sizes.
            EXPECT_FALSE(action->icon().pixmap(size, size).isNull()) << size;
        }
        QWidget* button = toolBar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        const QPointF inside = QRectF(button->rect()).center();
        // A synthetic enter event at the button's centre, with its local, window and global
        // positions. It must put the action's status tip on the status bar, and the leave event
        // must clear it.
        QEnterEvent enter(inside, button->mapTo(&frame(), inside), button->mapToGlobal(inside));
        QApplication::sendEvent(button, &enter);
        EXPECT_EQ(frame().statusBar()->currentMessage().toStdString(),
                  action->statusTip().toStdString());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        EXPECT_TRUE(frame().statusBar()->currentMessage().isEmpty());
    }
}

TEST(ProgramIcon, IsDrawnAtEverySizeEvenWithoutTheBundledDrawing) {
    for (int size : {16, 24, 32, 64}) {
        // The program icon must give a pixmap at every size from 16 to 64 pixels.
        EXPECT_FALSE(programIcon().pixmap(size, size).isNull()) << size;
    }
    for (ToolIcon which : {ToolIcon::New, ToolIcon::Open, ToolIcon::Save, ToolIcon::Undo,
                           ToolIcon::Redo, ToolIcon::Summary, ToolIcon::Help}) {
        const QIcon icon = drawnToolIcon(which);
        for (int size : {16, 24}) {
            // availableSizes lists only the sizes an icon holds images for, so each tool icon must
            // have been drawn at 16 and 24 pixels, not merely scaled to them.
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)))
                << static_cast<int>(which) << " at " << size;
        }
    }
}

} // namespace
} // namespace tavlo::test
