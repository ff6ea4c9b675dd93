#pragma once

#include <QAbstractScrollArea>

namespace tavlo {

class CTavloVis;

// The table body: the view's tables one under the other as a grid of cells, three
// sub-columns (datum, from, to) per attribute column. Only the visible grid lines
// are drawn; the focused cell is inverted while the body has the keyboard focus.
class CVisMuro : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CVisMuro(CTavloVis& view, QWidget* parent = nullptr);

    // Updates the scroll ranges after the tables or widths changed.
    void refreshScrollBars();
    // Scrolls so that the focused cell is in sight.
    void ensureFocusVisible();
    int horizontalOffset() const;
    // The grid line under a height of the viewport (1-based; 0 over none).
    int lineAt(int y) const;
    int columnAt(int x) const;
    // The focused grid cell's rectangle in the viewport (where the in-place editor
    // opens).
    QRect focusRect() const;
    // Paints grid lines `first` to `last` into `area`, the grid scrolled by (dx, dy):
    // the screen's body, and the lines of a printed page (`printing`: without the
    // focus).
    void paintGrid(QPainter& painter, int dx, int dy, const QRect& area, int first, int last,
                   bool printing) const;

signals:
    void horizontalOffsetChanged(int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Moves the table focus and says what the model said of it.
    void moveFocus(int line, int column);
    void showContextMenu(const QPoint& at);

    CTavloVis& view_;
};

} // namespace tavlo
