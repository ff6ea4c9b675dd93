#pragma once

#include "views/ViewCommands.h"

class QAction;
class QKeyEvent;
class QMenu;
class QString;

namespace tavlo {

class CTavloVis;

// What the body panes of a view share of their keys and context menus. A pane
// handles its own keys first (the spoken body its Space, which selects while held
// down) and hands the others here.

// The Edit keys of a body pane (`pane`): Space toggles, Del destroys and Ctrl+Del
// hides; Ctrl+Ins appends all of the focused concept and Shift+Ins, in table and
// card mode, of its object; Ctrl+C copies the concept and Ctrl+Shift+C, in table
// and card mode, the object; Ctrl+V pastes a concept, Ctrl+Shift+V too but only
// onto a value, never into an empty cell or box; Ctrl+X says that nothing is cut;
// Ctrl+H refreshes, Ctrl+T groups the tables and Esc goes to the phrase bar. Ins
// inserts, Ctrl+Shift+Ins appends, Return rectifies and Ctrl+Return evolves in the
// in-place editor, and a letter or digit starts an edit there. Returns whether the
// key was one of these.
bool runEditKey(CTavloVis& view, FocusPane pane, const QKeyEvent& event);

// Whether a key asks for the context menu: the Menu key, or Shift+F10.
bool isContextMenuKey(const QKeyEvent& event);

// Adds a command to a pane's context menu, enabled as the view says with the
// keyboard focus in `pane`, and run from there.
QAction* addCommandEntry(QMenu& menu, CTavloVis& view, FocusPane pane, ViewCommand command,
                         const QString& caption);

// What every body pane's context menu ends with, after its own commands: a
// separator and the Edit menu's commands on the focus (Toggle, Append all, Destroy,
// Hide, Copy concept, Paste concept), captioned as the Edit menu has them.
void addFocusCommandEntries(QMenu& menu, CTavloVis& view, FocusPane pane);

} // namespace tavlo
