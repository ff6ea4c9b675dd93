#pragma once

#include "views/CellEditing.h"

#include <QLineEdit>

namespace tavlo {

class CTavloVis;

// The one-line editor a view opens over the focused part, grid cell or box of its
// body pane to insert, append, rectify or evolve. It shows the place's opening text
// in the body font, widens with its text up to the pane's right edge, and hands
// its keys to the view: Enter and Ins run the text, Escape cancels, and Tab,
// Shift+Tab, Page Up, Page Down, Up and Down run it and go on editing the next box.
class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    // `area` is the pane's rectangle to cover, in the coordinates of `parent` (the
    // pane's viewport, which clips the editor).
    CellEditor(CTavloVis& view, const EditPlace& place, const QRect& area, QWidget* parent);

    const EditPlace& place() const { return place_; }
    // The caret at the end of the text, nothing selected (an edit started by typing
    // that adds to the text).
    void putCaretAtEnd();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab are the editor's keys, not a move to another widget.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void fitText();
    // Deletes from the caret to the start of the next word.
    void deleteToNextWord();

    CTavloVis& view_;
    EditPlace place_;
    QRect area_;
};

} // namespace tavlo
