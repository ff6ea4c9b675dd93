#pragma once

#include <QObject>

namespace tavlo {

// An application-wide event filter that lets the keys of the menus win over the
// editing keys of text boxes. A line edit claims many Control keys for itself (on
// Linux the Emacs-style ones too: Ctrl+U erases the line, Ctrl+K the rest of it,
// Ctrl+A goes to the start), so without this Ctrl+U in the Tell me box would erase
// the phrase instead of showing the summary. A key that is the shortcut of an
// enabled action of the box's window goes to that action; every other key is left
// to the box. A command's key that is also the mnemonic of a menu title (Alt+F of
// Find and of "&File") goes to the command while the command is enabled, and opens
// the menu otherwise.
class MenuKeysFirst : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tavlo
