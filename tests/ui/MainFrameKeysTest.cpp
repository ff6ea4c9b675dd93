#include "UiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace tavlo::test {
namespace {

class MainFrameKeysTest : public UiTest {
protected:
    void SetUp() override {
        writeCompleteSettings();
        start();
        ASSERT_NE(createBase(), nullptr);
        dialogs.clear();
    }

    void tell(const QString& phrase) {
        QLineEdit* tellMe = bar().tellMeBox();
        tellMe->setFocus();
        tellMe->setText(phrase);
        QTest::keyClick(tellMe, Qt::Key_Return);
        // The progress window of the run took the activation for a moment.
        frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
        QApplication::processEvents();
        ASSERT_FALSE(frame().statusLine()->showingMessage()) << statusText().toStdString();
    }

    bool viewHasFocus() {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && frame().activeView()->isAncestorOf(focus);
    }
};

// The keys a line edit binds for itself on Linux (Emacs style and the standard ones)
// go to a menu command that has them, in both boxes of the phrase bar, and leave
// the box's text alone.
TEST_F(MainFrameKeysTest, MenuKeysWinOverTheEditingKeysOfTheBoxes) {
    struct Case {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Ctrl+U", Qt::Key_U, Qt::ControlModifier},
        {"Ctrl+K", Qt::Key_K, Qt::ControlModifier},
        {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
        {"Ctrl+H", Qt::Key_H, Qt::ControlModifier},
        {"Ctrl+W", Qt::Key_W, Qt::ControlModifier},
        {"Ctrl+E", Qt::Key_E, Qt::ControlModifier},
        {"Ctrl+D", Qt::Key_D, Qt::ControlModifier},
        {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
        {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},
        {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier},
    };
    for (QLineEdit* box : {bar().tellMeBox(), bar().presentBox()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + c.keys);
            // A command of the main window on the key (Ctrl+U is the summary's own,
            // Ctrl+A Show information's).
            const QKeySequence keys(QString::fromLatin1(c.keys));
            QAction* summary = frame().command(QStringLiteral("Summary"));
            QAction* command = nullptr;
            for (QAction* own : {summary, frame().command(QStringLiteral("Show information"))}) {
                if (own->shortcut() == keys) {
                    command = own;
                }
            }
            std::unique_ptr<QAction> added;
            if (command == nullptr) {
                added = std::make_unique<QAction>(&frame());
                added->setShortcut(QKeySequence(QString::fromLatin1(c.keys)));
                frame().addAction(added.get());
                command = added.get();
            }
            int triggered = 0;
            QObject::connect(command, &QAction::triggered, box, [&triggered] { ++triggered; });
            // The Present box takes its text when it loses the focus: a valid moment.
            const QString text =
                box == bar().presentBox() ? box->text() : QStringLiteral("a person wh name s ?");
            box->setFocus();
            box->setText(text);
            box->setCursorPosition(5);
            box->setModified(false);
            QTest::keyClick(box, c.key, c.modifiers);
            EXPECT_EQ(triggered, 1);
            EXPECT_EQ(box->text(), text);
            command->disconnect(box);
            if (command == summary) {
                frame().setSummaryShown(false);
            }
        }
    }
}

// A key no command has stays the box's own.
TEST_F(MainFrameKeysTest, OtherControlKeysStillEditTheBox) {
    QLineEdit* tellMe = bar().tellMeBox();
    tellMe->setFocus();
    tellMe->setText(QStringLiteral("abc def"));
    // Deletes the word before the caret: no command has it.
    QTest::keyClick(tellMe, Qt::Key_Backspace, Qt::ControlModifier);
    QTest::keyClicks(tellMe, QStringLiteral("x"));
    EXPECT_EQ(tellMe->text(), QStringLiteral("abc x"));
}

// Esc from any part of the phrase bar and from the summary tree goes to the view.
TEST_F(MainFrameKeysTest, EscFromThePhraseBarAndTheSummaryGoesToTheView) {
    tell(QStringLiteral("a n person wh n name s Ann"));
    frame().setSummaryShown(true);
    const std::vector<std::pair<const char*, QWidget*>> parts = {
        {"Tell me", bar().tellMeBox()},
        {"Present", bar().presentBox()},
        {"Match case", bar().matchCaseBox()},
        {"Clean up", bar().cleanUpBox()},
        {"Ok", bar().okButton()},
        {"summary", frame().summaryTree()},
    };
    for (const auto& [name, part] : parts) {
        SCOPED_TRACE(name);
        part->setFocus();
        ASSERT_TRUE(part->hasFocus());
        QTest::keyClick(part, Qt::Key_Escape);
        EXPECT_TRUE(viewHasFocus());
    }
    // The Present box kept the present moment.
    EXPECT_EQ(bar().presentBox()->text().toStdString(), app->present().fieldText());
}

// Esc from the view goes back to Tell me with the last phrase selected, so that
// typing replaces it.
TEST_F(MainFrameKeysTest, EscFromTheViewSelectsTheLastPhrase) {
    const QString phrase = QStringLiteral("a n person wh n name s Ann");
    tell(phrase);
    ASSERT_TRUE(viewHasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QLineEdit* tellMe = bar().tellMeBox();
    ASSERT_TRUE(tellMe->hasFocus());
    EXPECT_EQ(tellMe->selectedText(), phrase);
    QTest::keyClicks(tellMe, QStringLiteral("a person"));
    EXPECT_EQ(tellMe->text(), QStringLiteral("a person"));
}

} // namespace
} // namespace tavlo::test
