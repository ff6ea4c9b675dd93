/*
 * Turns a body pane's keys and context menus into view commands. runEditKey reduces the modifiers
 * to exact combinations and first lets typing open the in-place editor. It then maps each key to
 * runCommand, or to a direct call on the view or its host, and returns false for any key it leaves
 * to the caller. The menu helpers connect each entry to runCommand with the same pane, so an entry
 * and its key act on the same focus.
 */
#include "panes/PaneCommands.h"

#include "model/UserPort.h"
#include "panes/CTavloVis.h"
#include "panes/ViewHost.h"
#include "resources/UiTexts.h"
#include "views/CardLayout.h"
#include "views/TableModel.h"
#include "widgets/QtText.h"

#include <QKeyEvent>
#include <QMenu>

namespace tavlo {

namespace {

// Whether the focus is on a value, shaded or not; a spoken part always is.
bool focusOnValue(const CTavloVis& view, FocusPane pane) {
    switch (pane) {
    case FocusPane::TableBody: {
        const TableFocus& focus = view.table().focus();
        return view.table().valueAt(focus.line, focus.column) != nullptr;
    }
    case FocusPane::CardPane:
        return view.card().focusedValue(view.table()) != nullptr;
    default:
        return true;
    }
}

} // namespace

bool runEditKey(CTavloVis& view, FocusPane pane, const QKeyEvent& event) {
    // Only Shift, Ctrl and Alt count, so other modifier bits such as the keypad flag on Enter are
    // ignored.
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Each flag is an exact match: Ctrl+Shift sets only ctrlShift, and any combination with Alt
    // sets none of them.
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shift = mods == Qt::ShiftModifier;
    const bool ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    // run always returns true, so `condition && run(...)` runs the command only when the condition
    // holds and otherwise reports the key as not handled.
    const auto run = [&](ViewCommand command) {
        view.runCommand(command, pane);
        return true;
    };
    // A letter or digit typed without Ctrl starts an edit and goes on into the editor.
    if ((mods == Qt::NoModifier || shift) && view.startEditByTyping(event)) {
        return true;
    }
    switch (event.key()) {
    case Qt::Key_Space:
        return mods == Qt::NoModifier && run(ViewCommand::Toggle);
    case Qt::Key_Delete:
        if (mods == Qt::NoModifier || ctrl) {
            return run(ctrl ? ViewCommand::Hide : ViewCommand::Destroy);
        }
        return false;
    case Qt::Key_Insert:
        // Ctrl alone appends all of the concept and Shift alone all of the object. Ctrl+Shift
        // appends in the editor, and every other combination, no modifier among them, inserts.
        if (ctrl || shift) {
            view.appendAllFrom(pane, shift);
            return true;
        }
        return run(ctrlShift ? ViewCommand::Append : ViewCommand::Insert);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier || ctrl) {
            return run(ctrl ? ViewCommand::Evolve : ViewCommand::Rectify);
        }
        return false;
    case Qt::Key_C:
        if (ctrl || ctrlShift) {
            view.copyConceptFrom(pane, ctrlShift);
            return true;
        }
        return false;
    case Qt::Key_V:
        if (!ctrl && !ctrlShift) {
            return false;
        }
        // With Shift a concept is pasted only onto a value, never recorded anew.
        if (ctrlShift && !focusOnValue(view, pane)) {
            // Nothing is pasted, yet the key is still reported as handled, so the pane does
            // nothing else with it.
            return true;
        }
        return run(ViewCommand::PasteConcept);
    case Qt::Key_X:
        if (ctrl) {
            // Ctrl+X is taken with only a status message.
            view.host().port().postStatusMessage(ui_text::kCantCutToClipboard);
            return true;
        }
        return false;
    case Qt::Key_H:
        return ctrl && run(ViewCommand::Refresh);
    case Qt::Key_T:
        return ctrl && run(ViewCommand::GroupTable);
    case Qt::Key_Escape:
        // Escape goes to the phrase bar whatever modifiers are held.
        view.host().focusPhraseBar();
        return true;
    default:
        return false;
    }
}

bool isContextMenuKey(const QKeyEvent& event) {
    // The modifiers are compared whole, so Ctrl+Shift+F10 is not a menu key.
    return event.key() == Qt::Key_Menu ||
           (event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier);
}

QAction* addCommandEntry(QMenu& menu, CTavloVis& view, FocusPane pane, ViewCommand command,
                         const QString& caption) {
    QAction* action = menu.addAction(caption);
    // The enabled state is read once, when the entry is added.
    action->setEnabled(view.isEnabled(command, pane));
    // The view is the connection's context, so the connection ends when the view is destroyed and
    // the captured reference is never used after that.
    QObject::connect(action, &QAction::triggered, &view,
                     [&view, command, pane] { view.runCommand(command, pane); });
    return action;
}

void addFocusCommandEntries(QMenu& menu, CTavloVis& view, FocusPane pane) {
    menu.addSeparator();
    // The Edit menu's list is walked in its own order and only six commands are kept, so they
    // appear in Edit menu order with the Edit menu's captions.
    for (const ViewCommandCaption& entry : kEditMenuCommands) {
        switch (entry.command) {
        case ViewCommand::Toggle:
        case ViewCommand::AppendAll:
        case ViewCommand::Destroy:
        case ViewCommand::Hide:
        case ViewCommand::CopyConcept:
        case ViewCommand::PasteConcept:
            addCommandEntry(menu, view, pane, entry.command, qt(entry.caption));
            break;
        default:
            break;
        }
    }
}

} // namespace tavlo
