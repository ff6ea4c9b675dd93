#include "widgets/MenuKeysFirst.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <algorithm>

namespace tavlo {

namespace {

// Keys typed as text or used to move within a box are never a menu's: only keys
// with Control, Alt or Meta and the function keys are looked up.
bool mayBeMenuKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers commandModifiers =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return (key.modifiers() & commandModifiers) != 0 ||
           (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35);
}

bool isActionShortcut(const QWidget& window, const QKeySequence& keys) {
    for (const QAction* action : window.findChildren<QAction*>()) {
        if (action->isEnabled() && action->shortcuts().contains(keys)) {
            return true;
        }
    }
    for (const QAction* action : window.actions()) {
        if (action->isEnabled() && action->shortcuts().contains(keys)) {
            return true;
        }
    }
    return false;
}

// The enabled command of the window whose key is also the mnemonic of a title of the
// window's menu bar (Alt+F for "&File"); nullptr when there is none.
QAction* commandOnMnemonic(const QWidget& window, const QKeySequence& keys) {
    const auto* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (bar == nullptr) {
        return nullptr;
    }
    const auto titles = bar->actions();
    if (std::none_of(titles.begin(), titles.end(), [&](const QAction* title) {
            return title->isVisible() && QKeySequence::mnemonic(title->text()) == keys;
        })) {
        return nullptr;
    }
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->isEnabled() && action->shortcuts().contains(keys)) {
            return action;
        }
    }
    return nullptr;
}

// Qt finds both the command and the menu title for such a key and gives it to
// neither; the command wins. Its override is accepted, so that Qt's shortcuts leave
// the key alone, and the key press that follows runs the command.
bool runCommandOnMnemonic(QObject* watched, QEvent* event) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (key->modifiers() != Qt::AltModifier || widget == nullptr || widget->window() == nullptr) {
        return false;
    }
    QAction* command = commandOnMnemonic(*widget->window(), QKeySequence(key->keyCombination()));
    if (command == nullptr) {
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
    } else {
        command->trigger();
    }
    return true;
}

} // namespace

bool MenuKeysFirst::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        return runCommandOnMnemonic(watched, event);
    }
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    if (runCommandOnMnemonic(watched, event)) {
        return true;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (box == nullptr || !mayBeMenuKey(*key) || box->window() == nullptr) {
        return false;
    }
    // Taking the override event away unanswered leaves the key to the shortcut.
    return isActionShortcut(*box->window(), QKeySequence(key->keyCombination()));
}

} // namespace tavlo
