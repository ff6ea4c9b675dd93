/*
 * Draws and navigates the table view's body, a scroll area over the TableModel's grid of lines and
 * columns. Both scroll bars count pixels, and their ranges are reset from the model's total height
 * and width whenever the tables or the viewport change. paintGrid maps each line and column to a
 * rectangle through lineTop and columnLeft, skips what falls outside the area, and serves both the
 * screen and printed pages. Keys and clicks move the focus through the view's setTableFocus, and
 * focusRect tells the in-place editor where to open; the focused cell is filled black while the
 * body has focus and framed with a dotted line otherwise.
 */
#include "panes/CVisMuro.h"

#include "document/CTavloDoc.h"
#include "panes/CFriso.h"
#include "panes/CTavloVis.h"
#include "panes/PaneCommands.h"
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
#include <QScrollBar>

namespace tavlo {

namespace {

// Background colours, applied in paintGrid as white or total first, then shaded or selected over
// them, then black for the focused cell.
const QColor kShaded(192, 192, 192);
const QColor kSelectedInfoitem(255, 255, 0);
const QColor kTotal(240, 240, 240);
const QColor kRule(216, 216, 216);
const QColor kRowRule(160, 160, 160);

} // namespace

CVisMuro::CVisMuro(CTavloVis& view, QWidget* parent) : QAbstractScrollArea(parent), view_(view) {
    setObjectName(QStringLiteral("tableBody"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    // Every horizontal scroll is re-emitted as horizontalOffsetChanged with the new pixel offset.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CVisMuro::horizontalOffsetChanged);
    hide();
}

int CVisMuro::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

void CVisMuro::refreshScrollBars() {
    const TableModel& table = view_.table();
    const int lineHeight = view_.host().bodyLineHeight();
    const int height = table.totalHeight(lineHeight);
    // Example: tables 1200 pixels high in a 400-pixel viewport scroll from 0 to 800; tables
    // shorter than the viewport get the range 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    verticalScrollBar()->setSingleStep(lineHeight);
    horizontalScrollBar()->setRange(0, std::max(0, table.totalWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    // An arrow on the horizontal bar moves three mean character widths, at least three pixels.
    horizontalScrollBar()->setSingleStep(3 * std::max(1, view_.host().bodyCharWidth()));
    viewport()->update();
}

void CVisMuro::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    refreshScrollBars();
}

int CVisMuro::lineAt(int y) const {
    const TableModel& table = view_.table();
    const int lineHeight = view_.host().bodyLineHeight();
    // The viewport y plus the vertical scroll value gives grid coordinates; lines are searched in
    // turn, and a point inside no line's band gives 0.
    const int at = y + verticalScrollBar()->value();
    for (int line = 1; line <= table.lineCount(); ++line) {
        const int top = table.lineTop(line, lineHeight);
        if (at >= top && at < top + lineHeight) {
            return line;
        }
    }
    return 0;
}

int CVisMuro::columnAt(int x) const {
    const TableModel& table = view_.table();
    // Same search across columns, with the horizontal scroll value; 0 when the point lies in no
    // column.
    const int at = x + horizontalScrollBar()->value();
    for (int column = 1; column <= table.columnCount(); ++column) {
        const int left = table.columnLeft(column);
        if (at >= left && at < left + table.width(column)) {
            return column;
        }
    }
    return 0;
}

void CVisMuro::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    paintGrid(painter, horizontalScrollBar()->value(), verticalScrollBar()->value(),
              viewport()->rect(), 1, view_.table().lineCount(), false);
}

void CVisMuro::paintGrid(QPainter& painter, int dx, int dy, const QRect& area, int first, int last,
                         bool printing) const {
    const TableModel& table = view_.table();
    const int lineHeight = view_.host().bodyLineHeight();
    const TableFocus& focus = table.focus();
    const PartWording wording = view_.partWording();
    const bool hasFocus = !printing && this->hasFocus();
    CTavloDoc& document = view_.document();
    // Taking the area's origin off dx and dy makes grid positions minus dx and dy land inside the
    // area, whether that is the viewport or a place on a page.
    dx -= area.x();
    dy -= area.y();
    for (int line = std::max(1, first); line <= last; ++line) {
        const int y = table.lineTop(line, lineHeight) - dy;
        // Lines above the area are skipped and the first line below it ends the loop, which relies
        // on lineTop growing with the line number.
        if (y + lineHeight < area.y()) {
            continue;
        }
        if (y > area.bottom()) {
            break;
        }
        const LineBorder border = table.topBorder(line);
        for (int column = 1; column <= table.columnCount(); ++column) {
            const int x = table.columnLeft(column) - dx;
            const int w = table.width(column);
            if (w <= 0 || x + w < area.x() || x > area.right()) {
                continue;
            }
            const QRect rect(x, y, w, lineHeight);
            const GridCell cell = table.cell(line, column, wording);
            const bool focused = !printing && focus.line == line && focus.column == column;
            QColor background = cell.total ? kTotal : QColor(Qt::white);
            if (cell.shaded) {
                background = kShaded;
            } else if (cell.value != nullptr && document.isInfoitemSelected(cell.value->infoitem)) {
                background = kSelectedInfoitem;
            }
            // The black fill shows only while the body holds the keyboard focus; otherwise the
            // focused cell keeps its colour and gets a dotted frame below.
            if (focused && hasFocus) {
                background = Qt::black;
            }
            painter.fillRect(rect, background);
            painter.setPen(kRule);
            // Each cell draws its own right rule, and a top rule only where the model puts a
            // border: black for a table border, grey for the others.
            painter.drawLine(rect.topRight(), rect.bottomRight());
            if (border != LineBorder::None) {
                painter.setPen(border == LineBorder::Table ? Qt::black : kRowRule);
                painter.drawLine(rect.topLeft(), rect.topRight());
            }
            if (focused && !hasFocus) {
                painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
                painter.drawRect(rect.adjusted(0, 0, -1, -1));
            }
            // Shaded and empty cells show their background and rules only.
            if (cell.shaded || cell.text.empty()) {
                continue;
            }
            painter.setPen(focused && hasFocus ? Qt::white : Qt::black);
            painter.save();
            // Clipping keeps long text inside its cell, and save and restore drop the clip again
            // before the next cell.
            painter.setClipRect(rect);
            painter.drawText(rect.adjusted(3, 0, -4, 0),
                             (cell.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                             qt(cell.text));
            painter.restore();
        }
    }
}

void CVisMuro::ensureFocusVisible() {
    const TableModel& table = view_.table();
    const TableFocus& focus = table.focus();
    if (!focus.isSet()) {
        return;
    }
    const int lineHeight = view_.host().bodyLineHeight();
    const int top = table.lineTop(focus.line, lineHeight);
    const int dy = verticalScrollBar()->value();
    // Example: line top 500, height 20, scroll value 300 and a 150-pixel viewport: 520 is past
    // 450, so the bar moves to 370 and the line sits at the bottom.
    if (top < dy) {
        verticalScrollBar()->setValue(top);
    } else if (top + lineHeight > dy + viewport()->height()) {
        verticalScrollBar()->setValue(top + lineHeight - viewport()->height());
    }
    // A column of 0 focuses no cell across, so only the vertical scroll changes.
    if (focus.column > 0) {
        const int left = table.columnLeft(focus.column);
        const int right = left + table.width(focus.column);
        const int dx = horizontalScrollBar()->value();
        if (left < dx) {
            horizontalScrollBar()->setValue(left);
        } else if (right > dx + viewport()->width()) {
            // Taking the minimum keeps the cell's left edge in sight when the cell is wider than
            // the viewport.
            horizontalScrollBar()->setValue(std::min(left, right - viewport()->width()));
        }
    }
}

void CVisMuro::moveFocus(int line, int column) {
    view_.setTableFocus(line, column);
}

void CVisMuro::keyPressEvent(QKeyEvent* event) {
    if (runEditKey(view_, FocusPane::TableBody, *event)) {
        return;
    }
    if (isContextMenuKey(*event)) {
        showContextMenu(QPoint(0, 0));
        return;
    }
    const TableModel& table = view_.table();
    const TableFocus focus = table.focus();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Lines per page for PageUp and PageDown, at least one; the inner max keeps a zero line height
    // from dividing by zero.
    const int page = std::max(1, viewport()->height() / std::max(1, view_.host().bodyLineHeight()));
    switch (event->key()) {
    case Qt::Key_Up:
        if (shift) {
            view_.runCommand(ViewCommand::ExchangeUp, FocusPane::TableBody);
        } else {
            moveFocus(focus.line - 1, focus.column);
        }
        return;
    case Qt::Key_Down:
        if (shift) {
            view_.runCommand(ViewCommand::ExchangeDown, FocusPane::TableBody);
        } else {
            view_.tableFocusDown();
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        if (ctrl) {
            view_.changeTableWidth(focus.column, step * (shift ? view_.host().bodyCharWidth() : 1));
        } else {
            moveFocus(focus.line, focus.column + step);
        }
        return;
    }
    case Qt::Key_Home:
        // Ctrl+Home goes to the first line and Home alone stays on the current line, both at
        // column 1; Ctrl+End and End do the same toward the last line and column.
        moveFocus(ctrl ? 1 : focus.line, 1);
        return;
    case Qt::Key_End:
        moveFocus(ctrl ? table.lineCount() : focus.line, table.columnCount());
        return;
    case Qt::Key_PageUp:
        // The target line may fall outside the grid; it is passed to setTableFocus as it is.
        moveFocus(focus.line - page, focus.column);
        return;
    case Qt::Key_PageDown:
        moveFocus(focus.line + page, focus.column);
        return;
    case Qt::Key_Tab:
        view_.tableHeader()->setFocus();
        return;
    case Qt::Key_Plus:
        // Plus totals the focused column only without Ctrl or Alt; with them it goes on to the
        // scroll area.
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            view_.runCommand(ViewCommand::TotalColumn, FocusPane::TableBody);
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CVisMuro::mousePressEvent(QMouseEvent* event) {
    // A click closes any open editor without running its text, then takes the focus.
    view_.cancelEditor();
    setFocus();
    const QPoint at = event->position().toPoint();
    const int line = lineAt(at.y());
    const int column = columnAt(at.x());
    // A click that hits no cell only takes the focus.
    if (line > 0 && column > 0) {
        moveFocus(line, column);
    }
}

void CVisMuro::contextMenuEvent(QContextMenuEvent* event) {
    showContextMenu(event->pos());
}

void CVisMuro::showContextMenu(const QPoint& at) {
    QMenu menu(this);
    for (const ViewCommandCaption& entry : kTableMenuCommands) {
        addCommandEntry(menu, view_, FocusPane::TableBody, entry.command, qt(entry.caption));
    }
    addFocusCommandEntries(menu, view_, FocusPane::TableBody);
    setStatusTips(menu);
    menu.exec(viewport()->mapToGlobal(at));
}

void CVisMuro::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    // The header strip is repainted along with the viewport on every focus change, in and out.
    view_.tableHeader()->update();
}

void CVisMuro::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
    view_.tableHeader()->update();
}

bool CVisMuro::focusNextPrevChild(bool) {
    return false; // Tab goes to the header strip (keyPressEvent)
}

QRect CVisMuro::focusRect() const {
    const TableModel& table = view_.table();
    const TableFocus& focus = table.focus();
    if (!focus.isSet()) {
        return {};
    }
    const int lineHeight = view_.host().bodyLineHeight();
    // Grid coordinates minus the scroll values give viewport coordinates, the widget the in-place
    // editor opens in.
    return {table.columnLeft(focus.column) - horizontalScrollBar()->value(),
            table.lineTop(focus.line, lineHeight) - verticalScrollBar()->value(),
            table.width(focus.column), lineHeight};
}

} // namespace tavlo
