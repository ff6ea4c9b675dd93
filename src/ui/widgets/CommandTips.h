#pragma once

#include <QString>

class QMenu;

namespace tavlo {

// A menu caption without its access-key marks, its "..." and its keys: the name
// a command's status-bar tip is kept under.
QString plainCaption(QString caption);

// Gives every entry of the menu the tip the status bar shows while the pointer is
// over it.
void setStatusTips(QMenu& menu);

} // namespace tavlo
