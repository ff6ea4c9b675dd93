#pragma once

#include "views/SpokenColumns.h"

#include <QAbstractScrollArea>

namespace tavlo {

class CTavloVis;

// The spoken body: the view's lines, one body line high each, in columns of the six
// parts of their cells. Only the visible lines are drawn. The focused part is drawn
// inverted while the body has the keyboard focus.
class CVisPared : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CVisPared(CTavloVis& view, QWidget* parent = nullptr);

    // Updates the scroll ranges after the lines or widths changed.
    void refreshScrollBars();
    // Scrolls so that the focused part is in sight.
    void ensureFocusVisible();
    int firstVisibleLine() const; // 1-based
    // How far the lines are scrolled to the left, in pixels: the horizontal scroll
    // bar's value, which is also what the lines are painted with.
    int horizontalOffset() const;
    int visibleLineCount() const;
    SpokenGeometry geometry() const;

    // Moves the focus by lines or parts (as the arrow keys do).
    void moveLines(int step);
    void moveParts(int step);
    // The focused part's rectangle in the viewport.
    QRect focusRect() const;

    // Paints line `lineNumber` at height y, the columns shifted left by `offset`,
    // leaving out what lies beyond `width`: the screen's lines, and those of a
    // printed page (`printing`: without the focus).
    void paintLine(QPainter& painter, const SpokenGeometry& geometry, int lineNumber, int y,
                   int offset, int width, bool printing);

signals:
    void horizontalOffsetChanged(int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A part of a line under a point of the viewport; line 0 over nothing.
    struct PartPlaceAt {
        int line = 0;
        int cell = 0;
        PartCode code{};
    };
    PartPlaceAt partAt(const QPoint& at) const;
    void showContextMenu(const QPoint& at);
    void focusChanged();

    CTavloVis& view_;
    // Space is down (not counting the keyboard's repeats).
    bool spaceHeld_ = false;
};

} // namespace tavlo
