#include "widgets/MenuKeysFirst.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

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

} // namespace

bool MenuKeysFirst::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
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
