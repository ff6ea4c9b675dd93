/*
 * An in-place line editor placed over a box's area, filled with the place's opening text and
 * widened as the text grows. Enter, Escape, Tab and the vertical keys go back to the view, which
 * confirms, cancels or confirms and moves; other keys edit as in any line edit.
 */
#include "panes/CellEditor.h"

#include "panes/CTavloVis.h"
#include "panes/ViewHost.h"
#include "widgets/QtText.h"

#include <QKeyEvent>

namespace tavlo {

CellEditor::CellEditor(CTavloVis& view, const EditPlace& place, const QRect& area, QWidget* parent)
    : QLineEdit(parent), view_(view), place_(place), area_(area) {
    setObjectName(QStringLiteral("cellEditor"));
    setFont(view.host().bodyFont());
    setText(qt(place.openingText));
    // The selection runs from the opening place's start to the end of the text.
    const int start = static_cast<int>(
        QString::fromStdString(place.openingText.substr(0, place.selectionStart)).size());
    setSelection(start, static_cast<int>(text().size()) - start);
    connect(this, &QLineEdit::textChanged, this, &CellEditor::fitText);
    fitText();
    show();
}

void CellEditor::putCaretAtEnd() {
    deselect();
    setCursorPosition(static_cast<int>(text().size()));
}

void CellEditor::fitText() {
    // As wide as the text needs, at least the box, at most up to the pane's edge.
    const QFontMetrics metrics(font());
    // Two average characters plus eight pixels give the caret room. The width never falls below
    // the box's, even where the pane's remaining room is smaller.
    const int wanted = metrics.horizontalAdvance(text()) + metrics.averageCharWidth() * 2 + 8;
    const int room = parentWidget() != nullptr ? parentWidget()->width() - area_.left() : wanted;
    const int width = std::max(area_.width(), std::min(wanted, room));
    const int height = std::max(area_.height(), sizeHint().height());
    setGeometry(area_.left(), area_.top(), width, height);
}

// Deletes from the caret through the rest of the word and the spaces after it: in "ab cd" with the
// caret at 0, "ab " goes.
void CellEditor::deleteToNextWord() {
    const QString shown = text();
    int end = cursorPosition();
    while (end < shown.size() && !shown[end].isSpace()) {
        ++end;
    }
    while (end < shown.size() && shown[end].isSpace()) {
        ++end;
    }
    setSelection(cursorPosition(), end - cursorPosition());
    del();
}

void CellEditor::keyPressEvent(QKeyEvent* event) {
    // Keypad keys are masked so that keypad Enter and arrows act as the main ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    const bool shift = (modifiers & Qt::ShiftModifier) != 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Return (Evolve) pressed again confirms too.
        if (!shift) {
            view_.runEditor();
            return;
        }
        break;
    case Qt::Key_Insert:
        // Ctrl+Shift+Ins (Append) pressed again confirms too; Shift+Ins and Ctrl+Ins
        // paste and copy as in any line edit.
        if ((!ctrl && !shift) || (ctrl && shift)) {
            view_.runEditor();
            return;
        }
        break;
    case Qt::Key_Escape:
        view_.cancelEditor();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!ctrl) {
            // Ctrl+Tab is left to the line edit; the key and Shift tell the view which way to move
            // after confirming.
            view_.runEditor(event->key(), shift);
            return;
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!ctrl && !shift) {
            view_.runEditor(event->key(), false);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (ctrl && !shift) {
            deleteToNextWord();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace tavlo
