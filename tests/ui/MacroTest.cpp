/*
 * Tests keyboard macros from recording to playing. Ctrl+F1 opens a MacroDialog that picks a
 * function key and a description; Start hides it and records the keys sent to the main window
 * until the recording window's button or Ctrl+F1 finishes. The macro lands in the settings' macro
 * table as signed key codes, a press positive and its release negative, and is written to
 * Tavlo.ini so it plays after a restart. Playing is set off by the bound key and waited on through
 * MacroCommand's key player. KeyLog watches the key events a widget receives while a macro plays.
 */
#include "UiTestSupport.h"
#include "app/MacroCommand.h"
#include "dialogs/MacroDialog.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "widgets/HelpWindow.h"
#include "widgets/MacroKeys.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

namespace tavlo::test {
namespace {

QString qt(std::string_view text) {
    // The explicit length means the view needs no terminating null.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The key events a widget gets, as "+A" for a press and "-A" for a release, with the
// modifiers they carry ("+A/s" with Shift), and the typed text of presses.
class KeyLog : public QObject {
public:
    explicit KeyLog(QWidget* widget) { widget->installEventFilter(this); }
    QStringList events;
    std::string text() const { return events.join(QLatin1Char(' ')).toStdString(); }

protected:
    // Never consumes an event, since it returns false. Example: Shift+A pressed gives "+A/s"; only
    // Shift is noted, and other modifiers are dropped.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            QString entry =
                (event->type() == QEvent::KeyPress ? QStringLiteral("+") : QStringLiteral("-")) +
                QKeySequence(key->key()).toString();
            if (key->modifiers() & Qt::ShiftModifier) {
                entry += QStringLiteral("/s");
            }
            events << entry;
        }
        return false;
    }
};

class MacroTest : public UiTest {
protected:
    // Keys are sent to the main window's QWindow, so they pass through shortcut handling as real
    // keystrokes would.
    QWindow* window() { return frame().windowHandle(); }
    MacroCommand& macros() { return *app->macroCommand(); }
    // The command is renamed while a macro is being recorded, so either name is tried.
    QAction* macroCommand() {
        QAction* command = frame().command(QStringLiteral("Macro creation"));
        return command != nullptr ? command : frame().command(QStringLiteral("Finish this macro"));
    }
    // Types as the window system does: shortcuts first, then the focus widget.
    void type(const QString& text) {
        for (const QChar c : text) {
            // Each character goes as its Latin-1 byte; the phrases typed here are plain ASCII.
            QTest::keyClick(window(), c.toLatin1());
        }
    }
    bool waitUntilPlayed() {
        // Polls with event processing until the player stops, and gives false if it is still
        // playing when qWaitFor's default timeout runs out.
        return QTest::qWaitFor([this] { return !macros().keys().playing(); });
    }
    MacroDialog* openDialog() {
        // Ctrl+F1 opens the macro dialog; null means no dialog came up.
        QTest::keyClick(window(), Qt::Key_F1, Qt::ControlModifier);
        return macros().dialog();
    }
};

TEST_F(MacroTest, AMacroRecordedInTheTellMeBoxPlaysAfterARestart) {
    const QString phrase = QStringLiteral("a n person wh n name s ann");
    ASSERT_NE(startWithNewBase(), nullptr);
    MacroDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // F2 is the first key offered.
    EXPECT_EQ(dialog->keyField()->text(), QStringLiteral("F2"));
    dialog->descriptionEdit()->setPlainText(QStringLiteral("A person named Ann"));
    // Return on the Start button: its release comes after the recording started.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    dialog->startButton()->setFocus();
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(macros().recording());
    EXPECT_TRUE(dialog->isHidden());
    ASSERT_NE(macros().recordingWindow(), nullptr);
    EXPECT_TRUE(macros().recordingWindow()->isVisible());
    EXPECT_EQ(macroCommand()->text(), qt(message(MessageId::MenuFinishMacro)));
    EXPECT_TRUE(macroCommand()->isEnabled());

    ASSERT_TRUE(waitUntilFrameActive());
    bar().tellMeBox()->setFocus(); // with the mouse: not recorded
    type(phrase);
    QTest::keyClick(window(), Qt::Key_Return);
    // Return in the Tell me box ran the phrase while recording, which must give one spoken line.
    ASSERT_EQ(spokenLines(*frame().activeView()).size(), 1u);
    // The recording window's only push button finishes the recording.
    macros().recordingWindow()->findChild<QPushButton*>()->click();

    // Finishing ran Ok: the macro is the program's and the dialog is gone.
    EXPECT_FALSE(macros().recording());
    // Lets queued events run before checking that the dialog is gone.
    QTest::qWait(0);
    EXPECT_EQ(macros().dialog(), nullptr);
    // The macro is kept under key number 2, matching F2.
    const Macro* macro = app->settings().macros.find(2);
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(macro->description, "A person named Ann");
    std::vector<std::int32_t> expected;
    for (const QChar c : phrase) {
        // Example: 'a' gives 65, space 32 and 'n' 78, each followed by its negative release, and
        // Return adds 13 and -13. The phrase therefore begins 65,-65,32,-32,78,-78, as the ini
        // line expects.
        const std::int32_t code = c == QLatin1Char(' ') ? 32 : c.toUpper().unicode();
        expected.insert(expected.end(), {code, -code});
    }
    expected.insert(expected.end(), {13, -13});
    EXPECT_EQ(macro->sequence, expected);
    EXPECT_EQ(macroCommand()->text(), qt(message(MessageId::MenuMacroCreation)));

    ASSERT_TRUE(app->shutdown());
    EXPECT_NE(readFile(dir / "Tavlo.ini").find("F2_teclas=65;-65;32;-32;78;-78;"),
              std::string::npos);
    // Destroying the application and starting again makes the new one read the macro back from
    // Tavlo.ini.
    app.reset();
    start();
    ASSERT_NE(createBase(QStringLiteral("again")), nullptr);
    ASSERT_TRUE(spokenLines(*frame().activeView()).empty());
    bar().tellMeBox()->setFocus();
    bar().tellMeBox()->clear();
    // F2 plays the macro into the focused Tell me box, which must then hold the phrase and have
    // run it once.
    QTest::keyClick(window(), Qt::Key_F2);
    ASSERT_TRUE(waitUntilPlayed());
    EXPECT_EQ(bar().tellMeBox()->text(), phrase);
    EXPECT_EQ(spokenLines(*frame().activeView()).size(), 1u);
}

TEST_F(MacroTest, HeldKeysAreRecordedAsTheUserSawThemTyped) {
    writeCompleteSettings();
    start();
    MacroDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->descriptionEdit()->setPlainText(QStringLiteral("Shouting"));
    dialog->startButton()->click();
    ASSERT_TRUE(macros().recording());
    ASSERT_TRUE(waitUntilFrameActive());
    // Shift held down, and "a" held while the window system repeats it.
    auto send = [this](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                       const QString& text, bool repeated) {
        // Feeds raw key events to the window as the window system would, including the autorepeat
        // flag, with a count of 1.
        qt_handleKeyEvent(window(), type, key, modifiers, text, repeated, 1);
    };
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, {}, false);
    send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, {}, true);
    send(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), false);
    for (int i = 0; i < 2; ++i) {
        send(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), true);
        send(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), true);
    }
    send(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"), false);
    send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, {}, false);
    EXPECT_EQ(bar().tellMeBox()->text(), QStringLiteral("AAA"));
    QTest::keyClick(window(), Qt::Key_F1, Qt::ControlModifier); // finishes, and is not kept
    EXPECT_FALSE(macros().recording());
    const Macro* macro = app->settings().macros.find(2);
    ASSERT_NE(macro, nullptr);
    // The repeated Shift press is not kept, so 16 appears once. The repeat release and press pairs
    // of A are kept, giving three presses of 65, each with its release, then -16. The Ctrl+F1 that
    // finished the recording is not in the sequence.
    EXPECT_EQ(macro->sequence, (std::vector<std::int32_t>{16, 65, -65, 65, -65, 65, -65, -16}));
}

TEST_F(MacroTest, TheDialogPagesThroughTheKeysAndRefusesIncompleteMacros) {
    writeCompleteSettings();
    start();
    MacroDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(macroCommand()->isEnabled());
    EXPECT_EQ(macroCommand()->text(), qt(message(MessageId::MenuMacroCreation)));
    QPlainTextEdit* description = dialog->descriptionEdit();

    QTest::keyClick(description, Qt::Key_PageUp);
    EXPECT_EQ(dialog->keyField()->text(), QStringLiteral("F2"));
    // Setting the scroll bar jumps straight to a key: 44 shows Ctrl+Shift+F12, and PageDown then
    // goes no further.
    dialog->scrollBar()->setValue(44);
    EXPECT_EQ(dialog->keyField()->text(), QStringLiteral("Ctrl+Shift+F12"));
    QTest::keyClick(description, Qt::Key_PageDown);
    EXPECT_EQ(dialog->keyField()->text(), QStringLiteral("Ctrl+Shift+F12"));
    QTest::keyClick(description, Qt::Key_PageUp);
    EXPECT_EQ(dialog->keyField()->text(), QStringLiteral("Ctrl+Shift+F11"));
    QTest::keyClick(description, Qt::Key_PageUp);
    EXPECT_EQ(dialog->keyField()->text(), QStringLiteral("Ctrl+Shift+F10"));
    EXPECT_FALSE(description->isEnabled());
    EXPECT_FALSE(dialog->startButton()->isEnabled());
    EXPECT_TRUE(dialog->okButton()->hasFocus());

    // Start without a description.
    dialog->scrollBar()->setValue(2);
    EXPECT_EQ(dialog->keyField()->text(), QStringLiteral("F3"));
    EXPECT_TRUE(description->hasFocus());
    dialog->startButton()->click();
    // Start is refused without a description: nothing is recorded and the status line says why.
    EXPECT_FALSE(macros().recording());
    EXPECT_EQ(statusText(), qt(message(MessageId::MacroDescriptionRequired)));

    // Ok with a description and no keys stays open on that key.
    description->setPlainText(QStringLiteral("Nothing yet"));
    dialog->scrollBar()->setValue(1);
    // Ok is refused while a key has a description but no keys. The dialog stays open and comes
    // back to F3, although the scroll bar was moved off it.
    dialog->okButton()->click();
    EXPECT_EQ(macros().dialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->keyField()->text(), QStringLiteral("F3"));
    EXPECT_EQ(description->toPlainText(), QStringLiteral("Nothing yet"));
    EXPECT_TRUE(description->hasFocus());
    EXPECT_TRUE(statusText().endsWith(qt(message(MessageId::MacroDescriptionWithoutSequence))));

    // Help opens the guide at the macros beside the dialog.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("&Help")) {
            button->click();
        }
    }
    HelpWindow* help = nullptr;
    // Takes the last visible help window among the top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<HelpWindow*>(widget); window && window->isVisible()) {
            help = window;
        }
    }
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->browser()->source().fileName(), QStringLiteral("settings.html"));
    EXPECT_EQ(help->browser()->source().fragment(), QStringLiteral("macros"));
    help->close();

    // Cancel leaves the program's table as it was.
    QTest::keyClick(description, Qt::Key_Escape);
    QTest::qWait(0);
    EXPECT_EQ(macros().dialog(), nullptr);
    EXPECT_TRUE(app->settings().macros.empty());
    // The command was disabled while the dialog was open and is enabled again once it has gone.
    EXPECT_TRUE(macroCommand()->isEnabled());
}

TEST_F(MacroTest, PlayingReleasesTheHeldShiftAroundTheKeysAndSkipsUnknownCodes) {
    writeCompleteSettings();
    start();
    // Key code 20 is the one expected to be skipped, and the status line names it.
    app->settings().macros.insert(Macro{5 + kMacroShift, "Shift+F5", {20, 65, -65, -20, 66, -66}});
    app->settings().macros.insert(Macro{6, "F6 only", {67, -67}});
    QLineEdit* tell = bar().tellMeBox();
    tell->setFocus();
    tell->clear();
    KeyLog log(tell);

    // The keys are held while the macro plays, and the function key never arrives.
    QTest::keyPress(window(), Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntilPlayed());
    QTest::keyRelease(window(), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(log.text(), "+Shift/s -Shift +A -A +B -B +Shift/s -Shift");
    EXPECT_EQ(tell->text(), QStringLiteral("ab"));
    EXPECT_EQ(statusText(), qt(ui_text::kMacroKeysSkipped).arg(QStringLiteral("20")));

    // Shift+F6 is not F6: the key goes on as it is.
    log.events.clear();
    // Only plain F6 has a macro, so Shift+F6 reaches the box unchanged and adds no text.
    QTest::keyClick(window(), Qt::Key_F6, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntilPlayed());
    EXPECT_EQ(log.text(), "+Shift/s +F6/s -F6/s -Shift");
    EXPECT_EQ(tell->text(), QStringLiteral("ab"));
}

} // namespace
} // namespace tavlo::test
