#pragma once

#include <QAbstractScrollArea>
#include <QPoint>

namespace tavlo {

class CTavloVis;
struct CardRect;
struct CardRepaint;

// The card pane: one table of the view at a time drawn as a card of boxes, laid out
// by the view's card layout. Keys and the mouse move the focus between boxes, move
// and resize them (a mouse drag is one step of the layout's history) and go from
// card to card.
class CVisTarjeta : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CVisTarjeta(CTavloVis& view, QWidget* parent = nullptr);

    // Updates the scroll ranges after the layout's extents changed.
    void refreshScrollBars();
    // Scrolls so that the focused box is in sight.
    void ensureFocusVisible();
    // Repaints what a move or a width change asks for.
    void repaint(const CardRepaint& repaint);
    // Where the layout's origin is drawn in the viewport, and back.
    QPoint toViewport(int x, int y) const;
    QPoint toLayout(const QPoint& at) const;
    // The focused line of the focused box in the viewport (where the in-place editor
    // opens).
    QRect focusRect() const;
    // Paints card `card` with the layout's origin at `origin`, leaving out boxes
    // outside `clip`: the screen's card, and a printed label (`printing`: without the
    // focus, in the fonts given).
    void paintCard(QPainter& painter, int card, const QPoint& origin, const QRect& clip,
                   bool printing, const QFont& barFont, const QFont& bodyFont) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A double click on a value box edits it, as a typed letter would.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool runLayoutKey(QKeyEvent* event);
    void moveFocus(int kind, int attribute, int object);
    void showContextMenu(const QPoint& at);
    QRect viewportRect(const CardRect& rect) const;

    CTavloVis& view_;
    // A drag in progress: where the button went down (layout pixels) and how far
    // the boxes have moved since.
    bool dragging_ = false;
    bool dragMoved_ = false;
    QPoint dragStart_;
    QPoint dragDone_;
};

} // namespace tavlo
