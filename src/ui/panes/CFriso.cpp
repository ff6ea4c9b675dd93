/*
 * Draws and drives the two-row column header of table mode. It reads the header items of the
 * view's TableModel on every paint, shifted left by offset_, which setOffset() takes from the
 * table body's horizontal scrolling. The same paintRows() serves both the screen and printed
 * pages. Keys, clicks and the context menu become calls on CTavloVis, which changes the table and
 * has the strip repainted. The lower row depends on whether the strip has focus, so focus changes
 * repaint it.
 */
#include "panes/CFriso.h"

#include "panes/CTavloVis.h"
#include "panes/CVisMuro.h"
#include "panes/ViewHost.h"
#include "views/TableModel.h"
#include "views/ViewCommands.h"
#include "widgets/CommandTips.h"
#include "widgets/QtText.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace tavlo {

namespace {

const QColor kGridPen(127, 127, 127);

} // namespace

CFriso::CFriso(CTavloVis& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("tableHeader"));
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    // Starts hidden; the view shows it only while table mode is on.
    hide();
}

void CFriso::setOffset(int x) {
    offset_ = x;
    update();
}

QStringList CFriso::upperTexts() const {
    QStringList texts;
    for (const HeaderItem& item : view_.table().upperHeader()) {
        texts << qt(item.text);
    }
    return texts;
}

QStringList CFriso::lowerTexts() const {
    QStringList texts;
    for (const HeaderItem& item :
         view_.table().lowerHeader(view_.host().specialWords(), hasFocus())) {
        texts << qt(item.text);
    }
    return texts;
}

void CFriso::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRows(painter, offset_, rect(), false);
}

void CFriso::paintRows(QPainter& painter, int offset, const QRect& area, bool printing) const {
    const TableModel& table = view_.table();
    // A printed page shades the strip only over the table.
    QRect shaded = area;
    if (printing) {
        // On a page the shading stops at the table's right end. With a total width of 500, an
        // offset of 100 and an 800-wide area it covers 400 pixels, and it shrinks to 0 when the
        // table is scrolled fully out of the area.
        shaded.setWidth(std::clamp(table.totalWidth() - offset, 0, area.width()));
    }
    painter.fillRect(shaded, palette().button());
    // Each row takes half the height of the area; the lower row starts one row height down.
    const int rowHeight = area.height() / 2;
    const auto paintRow = [&](const std::vector<HeaderItem>& items, int y) {
        int x = area.x() - offset;
        for (const HeaderItem& item : items) {
            // Items of width 0 take no room and are not drawn. Other items are drawn only when
            // part of them falls within the area, while x still advances by every width so that
            // later items keep their places.
            if (item.width > 0 && x + item.width >= area.x() && x <= area.right()) {
                const QRect cell(x, y, item.width, rowHeight);
                painter.setPen(kGridPen);
                // Shrinking the rectangle by one pixel keeps the grid line inside the cell.
                painter.drawRect(cell.adjusted(0, 0, -1, -1));
                painter.setPen(palette().buttonText().color());
                painter.save();
                painter.setClipRect(cell);
                // A text wider than its item starts at its left edge, so that the
                // marks in front of it stay in sight.
                const QRect room = cell.adjusted(2, 0, -2, 0);
                const QString text = qt(item.text);
                const bool fits = painter.fontMetrics().horizontalAdvance(text) <= room.width();
                painter.drawText(room, (fits ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                                 text);
                painter.restore();
            }
            x += item.width;
        }
    };
    paintRow(table.upperHeader(), area.y());
    // The last argument asks for the focus mark only on screen, not on a printed page.
    paintRow(table.lowerHeader(view_.host().specialWords(), hasFocus(), !printing),
             area.y() + rowHeight);
}

void CFriso::keyPressEvent(QKeyEvent* event) {
    const TableFocus focus = view_.table().focus();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Ctrl with Left or Right changes the focused column's width by one pixel, or by one body
        // character when Shift is also held. Shift alone exchanges the column with its neighbour.
        // A plain arrow moves the focus one column in the same line.
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        if (ctrl) {
            view_.changeTableWidth(focus.column, step * (shift ? view_.host().bodyCharWidth() : 1));
        } else if (shift) {
            view_.runCommand(step < 0 ? ViewCommand::ExchangeLeft : ViewCommand::ExchangeRight,
                             FocusPane::TableHeader);
        } else {
            view_.setTableFocus(focus.line, focus.column + step);
        }
        update();
        return;
    }
    case Qt::Key_Space:
        // Shift and Ctrl are passed as the descending and add-up arguments of sortTable().
        view_.sortTable(focus.column, shift, ctrl);
        return;
    case Qt::Key_Plus:
        view_.runCommand(ViewCommand::TotalColumn, FocusPane::TableHeader);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab and Backtab hand the focus to the view, which passes it on to the body of its mode.
        view_.setFocus();
        return;
    case Qt::Key_Escape:
        view_.host().focusPhraseBar();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CFriso::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const int column = view_.tableBody()->columnAt(event->position().toPoint().x());
    // The column is found by the table body, which shares the strip's horizontal coordinates. Only
    // presses on the lower row over a column above 0 move the focus, and the focused line is kept.
    if (column > 0 && event->position().y() >= height() / 2) {
        view_.setTableFocus(view_.table().focus().line, column);
    }
}

void CFriso::contextMenuEvent(QContextMenuEvent* event) {
    setFocus(Qt::PopupFocusReason);
    QMenu menu(this);
    // Each entry is enabled and run as if from the table header, whatever pane had the focus
    // before. The menu runs modally, so its actions and their connections last only while it is
    // open.
    for (const ViewCommandCaption& entry : kTableMenuCommands) {
        QAction* action = menu.addAction(qt(entry.caption));
        action->setEnabled(view_.isEnabled(entry.command, FocusPane::TableHeader));
        const ViewCommand command = entry.command;
        connect(action, &QAction::triggered, this,
                [this, command] { view_.runCommand(command, FocusPane::TableHeader); });
    }
    setStatusTips(menu);
    menu.exec(event->globalPos());
}

void CFriso::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The lower row is drawn differently with focus, so gaining or losing it repaints the strip.
    update();
}

void CFriso::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// Returning false keeps Qt from moving the focus on Tab and Backtab, so keyPressEvent() receives
// them.
bool CFriso::focusNextPrevChild(bool) {
    return false;
}

} // namespace tavlo
