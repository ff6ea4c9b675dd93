#pragma once

#include "model/InfoitemCell.h"
#include "views/SpokenColumns.h"

#include <QWidget>

namespace tavlo {

class CTavloVis;

// The spoken header bar: one item per part of every spoken column, laid out as the
// body below it and scrolled with it. The item of its focused part carries "* "
// while the bar has the keyboard focus and ". " while it has not.
class CViga : public QWidget {
    Q_OBJECT
public:
    explicit CViga(CTavloVis& view, QWidget* parent = nullptr);
    void setOffset(int x);
    // How far the bar is scrolled to the left, in pixels (the body's offset).
    int offset() const { return offset_; }
    int focusedColumn() const { return column_; }
    int focusedCode() const { return code_; }
    // The text of an item as drawn (focus mark included).
    QString itemText(int column, PartCode code) const;
    // Paints the items into `area`, scrolled left by `offset`: the screen's bar, and
    // that of a printed page (`printing`: the sort marks without the focus mark).
    void paintItems(QPainter& painter, const SpokenGeometry& geometry, int offset,
                    const QRect& area, bool printing) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    bool focusNextPrevChild(bool next) override;

private:
    void moveFocus(int step);

    CTavloVis& view_;
    int offset_ = 0;
    int column_ = 0;
    PartCode code_ = kFirstSide;
};

} // namespace tavlo
