/*
 * Draws and drives the spoken header bar: for every spoken column one item per part, placed with
 * the same SpokenGeometry as the body and shifted left by offset_. Each item shows its sort mark
 * from the view's sort order, and the focused item (column_, code_) adds a focus mark in front.
 * Keys move that focus across parts and columns, change the focused part's width, sort by it, or
 * hand the focus to the body or the phrase bar; on focus-in the bar takes over the body's focused
 * cell and part. paintItems also draws the bar for printed pages, where the focus mark is left
 * out.
 */
#include "panes/CViga.h"

#include "panes/CTavloVis.h"
#include "panes/CVisPared.h"
#include "panes/ViewHost.h"
#include "views/ViewCommands.h"
#include "widgets/CommandTips.h"
#include "widgets/QtText.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace tavlo {

namespace {

const QColor kGridPen(127, 127, 127);

} // namespace

CViga::CViga(CTavloVis& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("spokenHeader"));
    // Click focus only: Tab reaches the bar through the body's key handler, not through Qt's focus
    // chain.
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
}

void CViga::setOffset(int x) {
    offset_ = x;
    update();
}

QString CViga::itemText(int column, PartCode code) const {
    const QString rank = QString::fromStdString(view_.sortOrder().mark(column, code));
    // Every item but the focused one shows its sort mark alone; the focused one puts "* " or ". "
    // before it depending on the keyboard focus.
    if (column != column_ || code != code_) {
        return rank;
    }
    return (hasFocus() ? QStringLiteral("* ") : QStringLiteral(". ")) + rank;
}

void CViga::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintItems(painter, view_.spokenBody()->geometry(), offset_, rect(), false);
}

void CViga::paintItems(QPainter& painter, const SpokenGeometry& geometry, int offset,
                       const QRect& area, bool printing) const {
    // A printed page shades the bar only over its items.
    QRect shaded = area;
    if (printing) {
        // Example: total width 900, offset 200 and an area 1000 wide shade 700 pixels; an offset
        // past the total width shades nothing.
        shaded.setWidth(std::clamp(geometry.totalWidth - offset, 0, area.width()));
    }
    painter.fillRect(shaded, palette().button());
    const SpokenColumns& columns = view_.columns();
    painter.setPen(kGridPen);
    for (int c = 0; c < columns.columnCount(); ++c) {
        // Each column lays out its parts in its own order, so the column's entry in columnOrder
        // picks the layout the parts are walked in.
        for (PartCode code : partLayout(geometry.columnOrder[static_cast<std::size_t>(c)])) {
            const int w = columns.width(c, code);
            const int x = area.x() + geometry.partX(columns, c, code) - offset;
            // Parts of no width and parts wholly outside the area are skipped; partX is in bar
            // coordinates, hence adding the area's x and taking off the offset.
            if (w <= 0 || x + w < area.x() || x > area.right()) {
                continue;
            }
            const QRect cell(x, area.y(), w, area.height());
            // The pen is set again for every rectangle because drawing the previous text left it
            // in the button text colour.
            painter.setPen(kGridPen);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setPen(palette().buttonText().color());
            painter.drawText(cell, Qt::AlignCenter,
                             printing ? QString::fromStdString(view_.sortOrder().mark(c, code))
                                      : itemText(c, code));
        }
    }
}

void CViga::moveFocus(int step) {
    const SpokenGeometry geometry = view_.spokenBody()->geometry();
    const int count = view_.columns().columnCount();
    // With no columns there is nothing to focus, and columnOrder must not be indexed.
    if (count == 0) {
        return;
    }
    const auto& layout = partLayout(geometry.columnOrder[static_cast<std::size_t>(column_)]);
    // The focused part's position in its column's layout; the code reads positions 0 to 5 of each
    // layout.
    int index = static_cast<int>(std::find(layout.begin(), layout.end(), code_) - layout.begin());
    index += step;
    // Stepping before the first or past the last part crosses into the neighbour column's last or
    // first part; at the bar's ends the clamp keeps the end part. Example: index 0, step -1,
    // column 2 gives column 1, index 5.
    if (index < 0 && column_ > 0) {
        --column_;
        index = 5;
    } else if (index > 5 && column_ + 1 < count) {
        ++column_;
        index = 0;
    }
    index = std::clamp(index, 0, 5);
    code_ = partLayout(
        geometry.columnOrder[static_cast<std::size_t>(column_)])[static_cast<std::size_t>(index)];
    update();
}

void CViga::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        if (event->modifiers() & Qt::ControlModifier) {
            // The width of the focused item's part: a pixel, or a mean character
            // with Shift.
            const int amount =
                (event->modifiers() & Qt::ShiftModifier) ? view_.host().bodyCharWidth() : 1;
            // The amount is signed by the arrow, so Ctrl+Shift+Left narrows the part by one mean
            // character width.
            view_.changeWidth(column_, code_, step * amount);
        } else {
            moveFocus(step);
        }
        return;
    }
    case Qt::Key_Space:
        // Space sorts by the focused part, passing Shift and Ctrl as the two flags of sortBy.
        view_.sortBy(column_, code_, event->modifiers() & Qt::ShiftModifier,
                     event->modifiers() & Qt::ControlModifier);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        view_.setFocus();
        return;
    case Qt::Key_Escape:
        view_.host().focusPhraseBar();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CViga::contextMenuEvent(QContextMenuEvent* event) {
    // The bar takes the focus so the width commands act on its focused part, which the menu's
    // lambdas read when triggered.
    setFocus(Qt::PopupFocusReason);
    QMenu menu(this);
    const int mean = view_.host().bodyCharWidth();
    for (const ViewCommandCaption& entry : kSpokenBodyMenuCommands) {
        int change = 0;
        switch (entry.command) {
        case ViewCommand::Wider:
            change = mean;
            break;
        case ViewCommand::Narrower:
            change = -mean;
            break;
        case ViewCommand::PixelWider:
            change = 1;
            break;
        case ViewCommand::PixelNarrower:
            change = -1;
            break;
        default:
            // Menu commands other than the four width changes are left out of this menu.
            continue;
        }
        connect(menu.addAction(qt(entry.caption)), &QAction::triggered, this,
                [this, change] { view_.changeWidth(column_, code_, change); });
    }
    setStatusTips(menu);
    menu.exec(event->globalPos());
}

void CViga::focusInEvent(QFocusEvent* event) {
    const SpokenFocus& focus = view_.lines().focus();
    if (focus.isSet()) {
        // The body's cells are numbered from 1 and the bar's columns from 0, hence the minus one.
        column_ = focus.cell - 1;
        code_ = focus.part;
    }
    QWidget::focusInEvent(event);
    update();
}

void CViga::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

bool CViga::focusNextPrevChild(bool) {
    // Returning false keeps Tab out of Qt's focus chain so keyPressEvent receives it.
    return false;
}

} // namespace tavlo
