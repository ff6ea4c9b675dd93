#pragma once

#include <QWidget>

namespace tavlo {

class CTavloVis;

// The column header strip of table mode: an upper row with the title of each
// entity's columns and a lower row with three items per attribute column (the
// attribute, from, to) carrying the total, sort and focus marks. It scrolls with
// the table body and follows the body's focused column.
class CFriso : public QWidget {
    Q_OBJECT
public:
    explicit CFriso(CTavloVis& view, QWidget* parent = nullptr);
    void setOffset(int x);
    int offset() const { return offset_; }
    // The texts of the two rows as drawn (for tests and the screen reader).
    QStringList upperTexts() const;
    QStringList lowerTexts() const;
    // Paints the two rows into `area`, scrolled left by `offset`: the screen's strip,
    // and that of a printed page (`printing`: without the focus mark).
    void paintRows(QPainter& painter, int offset, const QRect& area, bool printing) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    CTavloVis& view_;
    int offset_ = 0;
};

} // namespace tavlo
