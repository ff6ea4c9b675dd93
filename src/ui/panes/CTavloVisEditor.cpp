// The view's in-place editor: where it opens, what runs its text, and how an edit
// goes on from box to box.

#include "document/CTavloDoc.h"
#include "model/UserPort.h"
#include "panes/CTavloVis.h"
#include "panes/CVisMuro.h"
#include "panes/CVisPared.h"
#include "panes/CVisTarjeta.h"
#include "panes/CellEditor.h"
#include "panes/ViewHost.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tavlo {

// Opens, runs and closes the view's single in-place CellEditor, held in editor_. openEditor asks
// the model for an edit place and lays the editor over the focused cell of whichever body the view
// mode shows; startEdit and startEditByTyping pick the editing mode and open it. runEditor applies
// the editor's text through runCellEdit, closes the editor, refreshes the panes and, when a key
// ended the edit, lets the pane move its focus with that key and opens a new editor in the same
// mode, so an edit carries on from cell to cell. Every close goes through closeEditorWidget, which
// resets the model's editing mode to Closed and nulls editor_.
void CTavloVis::openEditor(EditingMode mode) {
    // Asking again for the mode that is already open confirms the current edit instead of
    // reopening it.
    if (editor_ != nullptr && editor_->place().mode == mode) {
        runEditor();
        return;
    }
    // An editor of another mode is closed first, and the status message is cleared so an earlier
    // warning does not stay beside the new edit.
    cancelEditor();
    host_.port().postStatusMessage({});
    const std::optional<EditPlace> place = model_.editPlace(mode, wording());
    // With no place for this mode no editor opens and editor_ stays null, which startEdit checks
    // afterwards.
    if (!place) {
        return;
    }
    QRect area;
    QWidget* viewport = nullptr;
    switch (model_.mode()) {
    case ViewMode::Spoken:
        body_->ensureFocusVisible();
        area = body_->focusRect();
        viewport = body_->viewport();
        break;
    case ViewMode::Table:
        area = tableBody_->focusRect();
        viewport = tableBody_->viewport();
        break;
    case ViewMode::Card:
        area = cardPane_->focusRect();
        viewport = cardPane_->viewport();
        break;
    }
    // The editing mode is set before the editor is built; closeEditorWidget sets it back to
    // Closed.
    model_.setEditingMode(mode);
    editor_ = new CellEditor(*this, *place, area, viewport);
    editor_->setFocus(Qt::OtherFocusReason);
    emit focusChanged();
}

bool CTavloVis::startEdit() {
    EditingMode mode = EditingMode::Rectify;
    // Rectify is tried first; outside spoken mode a cell that refuses it falls back to Append, or
    // else Insert, while in spoken mode Rectify is kept and the check below decides.
    if (model_.mode() != ViewMode::Spoken && !model_.admitsEdit(EditingMode::Rectify)) {
        mode = model_.admitsEdit(EditingMode::Append) ? EditingMode::Append : EditingMode::Insert;
    }
    if (!model_.admitsEdit(mode)) {
        return false;
    }
    openEditor(mode);
    if (editor_ == nullptr) {
        return false;
    }
    // Appending or inserting starts with the caret after the existing text.
    if (mode != EditingMode::Rectify) {
        editor_->putCaretAtEnd();
    }
    return true;
}

bool CTavloVis::startEditByTyping(const QKeyEvent& event) {
    const QString typed = event.text();
    // Only a letter or digit typed without Ctrl or Alt starts an edit; anything else stays with
    // the pane.
    if (typed.isEmpty() || !typed.front().isLetterOrNumber() ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0 || !startEdit()) {
        return false;
    }
    // The keystroke is sent again into the new editor, so the typed character becomes its first
    // text instead of being lost.
    QKeyEvent again(QEvent::KeyPress, event.key(), event.modifiers(), typed);
    QCoreApplication::sendEvent(editor_, &again);
    return true;
}

void CTavloVis::runEditor(int key, bool shift) {
    if (editor_ == nullptr) {
        return;
    }
    const EditPlace place = editor_->place();
    const std::string text = editor_->text().toStdString();
    // Key 0 means the edit was confirmed in place; any other key is a move to follow once the text
    // is saved.
    const bool confirm = key == 0;
    if (confirm && isUnchanged(place, text, wording()) && switchesPart(place)) {
        // Outside spoken mode an unchanged datum or attribute goes over to the other.
        const QRect area = editor_->geometry();
        QWidget* viewport = editor_->parentWidget();
        // deleteLater defers the deletion to the event loop; the old editor's geometry and parent
        // were read first so the new one takes the same place.
        editor_->deleteLater();
        editor_ = new CellEditor(*this, switchedPlace(place, wording()), area, viewport);
        editor_->setFocus(Qt::OtherFocusReason);
        return;
    }
    std::vector<std::vector<ShownInfoitem>> shown;
    if (!runCellEdit(place, text, document_, host_.presentMoment(), host_.matchCase(), shown) ||
        editor_ == nullptr) {
        return; // refused, or something the run set off closed the editor already
    }
    // The status bar may hold a warning the run went on after: closing keeps it.
    closeEditorWidget();
    if (!shown.empty()) {
        showInfoitems(shown, false);
    }
    // A rectified or evolved infoitem is replaced by a new one, so the model moves the focus onto
    // the replacement.
    if (place.mode == EditingMode::Rectify || place.mode == EditingMode::Evolve) {
        model_.focusReplacementOf(place.cell.infoitem);
    }
    refreshPanes();
    QWidget* pane = bodyPane(mode());
    pane->setFocus(Qt::OtherFocusReason);
    if (confirm) {
        return;
    }
    // Tab moves right and Shift+Tab left, the Shift kept from the pane.
    const int moved = key == Qt::Key_Tab       ? (shift ? Qt::Key_Left : Qt::Key_Right)
                      : key == Qt::Key_Backtab ? Qt::Key_Left
                                               : key;
    // The pane gets the move as a plain key press, so its own handler moves the focus one cell;
    // the new editor then opens over that cell in the same mode.
    QKeyEvent press(QEvent::KeyPress, moved, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &press);
    openEditor(place.mode);
}

void CTavloVis::cancelEditor() {
    if (editor_ == nullptr) {
        return;
    }
    // The body takes the focus back only if the editor held it, so cancelling because of a click
    // elsewhere does not pull the focus away from there.
    const bool hadFocus = editor_->hasFocus();
    closeEditorWidget();
    if (hadFocus) {
        bodyPane(mode())->setFocus(Qt::OtherFocusReason);
    }
}

void CTavloVis::closeEditorWidget() {
    // Callers test editor_ for null and focusChanged listeners read the editing mode, so both are
    // reset before the signal goes out.
    model_.setEditingMode(EditingMode::Closed);
    editor_->hide();
    editor_->deleteLater();
    editor_ = nullptr;
    emit focusChanged();
}

} // namespace tavlo
