/*
 * Draws and navigates the spoken body: a scroll area whose vertical bar counts whole lines and
 * whose horizontal bar counts pixels, over SpokenLines whose cells each lay out their parts in
 * their own order. SpokenGeometry, built from the columns, the lines and the first visible line,
 * gives each part's x for painting, hit tests and scrolling, and the header bar uses it too. Moves
 * set the focus on the lines and then call focusChanged, which scrolls the focus into sight,
 * repaints and emits the view's focusChanged. Space toggles selection and, while held, toggles
 * again on each line reached; tooltips show howOldText for the part under the mouse.
 */
#include "panes/CVisPared.h"

#include "document/CTavloDoc.h"
#include "panes/CTavloVis.h"
#include "panes/CViga.h"
#include "panes/PaneCommands.h"
#include "panes/ViewHost.h"
#include "views/RepeatedParts.h"
#include "views/SpokenLine.h"
#include "views/ViewCommands.h"
#include "widgets/CommandTips.h"
#include "widgets/QtText.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace tavlo {

namespace {

// Side parts are marked by their concept's selection, the other parts by their infoitem's.
const QColor kShaded(192, 192, 192);
const QColor kSelectedInfoitem(255, 255, 0);
const QColor kSelectedConcept(0, 255, 255);
const QColor kGridPen(127, 127, 127);
// The rule between two spoken columns: faint, so that it separates cells without
// drawing a grid over the words.
const QColor kColumnRule(216, 216, 216);
// The horizontal single step, in mean character widths.
constexpr int kCharactersPerArrowStep = 3;

} // namespace

CVisPared::CVisPared(CTavloVis& view, QWidget* parent) : QAbstractScrollArea(parent), view_(view) {
    setObjectName(QStringLiteral("spokenBody"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CVisPared::horizontalOffsetChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { view_.spokenHeader()->update(); });
}

int CVisPared::firstVisibleLine() const {
    return verticalScrollBar()->value() + 1;
}

int CVisPared::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int CVisPared::visibleLineCount() const {
    // Whole lines that fit, at least one, so a short viewport still pages by a line; the inner max
    // guards against a zero line height.
    return std::max(1, viewport()->height() / std::max(1, view_.host().bodyLineHeight()));
}

SpokenGeometry CVisPared::geometry() const {
    return SpokenGeometry::of(view_.columns(), view_.lines(), firstVisibleLine());
}

void CVisPared::refreshScrollBars() {
    const int lines = view_.lines().lineCount();
    verticalScrollBar()->setRange(0, std::max(0, lines - visibleLineCount()));
    verticalScrollBar()->setPageStep(visibleLineCount());
    verticalScrollBar()->setSingleStep(1);
    // The horizontal bar counts pixels: its value is the offset the lines and the
    // header bar are painted with. An arrow moves a few characters, a page the
    // width of the body.
    const int total = geometry().totalWidth;
    const int page = std::max(1, viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, total - page));
    horizontalScrollBar()->setPageStep(page);
    horizontalScrollBar()->setSingleStep(kCharactersPerArrowStep *
                                         std::max(1, view_.host().bodyCharWidth()));
    viewport()->update();
}

void CVisPared::resizeEvent(QResizeEvent* event) {
    // Also called when the viewport alone changes size (a scroll bar comes or goes).
    QAbstractScrollArea::resizeEvent(event);
    refreshScrollBars();
    // After a resize the focused part may have fallen out of sight.
    ensureFocusVisible();
}

void CVisPared::paintLine(QPainter& painter, const SpokenGeometry& geometry, int lineNumber, int y,
                          int offset, int width, bool printing) {
    // The line is used without a null check; paintEvent passes only lines from the first visible
    // one up to the line count.
    const SpokenLine* line = view_.lines().line(lineNumber);
    const SpokenColumns& columns = view_.columns();
    const SpokenFocus& focus = view_.lines().focus();
    const int lineHeight = view_.host().bodyLineHeight();
    const bool hasFocus = !printing && this->hasFocus();
    CTavloDoc& document = view_.document();
    for (int c = 1; c <= line->cellCount(); ++c) {
        const InfoitemCell& cell = line->cells[static_cast<std::size_t>(c - 1)];
        for (PartCode code : partLayout(cell.order)) {
            // Columns are numbered from 0 and cells from 1, hence c - 1.
            const int w = columns.width(c - 1, code);
            const int x = geometry.partX(columns, c - 1, code) - offset;
            // Parts of no width and parts wholly outside 0 to width are skipped.
            if (w <= 0 || x + w < 0 || x > width) {
                continue;
            }
            const QRect rect(x, y, w, lineHeight);
            QColor background = Qt::white;
            const bool side = code == kFirstSide || code == kSecondSide;
            // Shading wins over selection; black for the focus is applied after both.
            if (cell.shaded) {
                background = kShaded;
            } else if (side && document.isConceptSelected(conceptOfPart(cell, code))) {
                background = kSelectedConcept;
            } else if (!side && document.isInfoitemSelected(cell.infoitem)) {
                background = kSelectedInfoitem;
            }
            const bool focused =
                !printing && focus.line == lineNumber && focus.cell == c && focus.part == code;
            // A part drawn blank (shaded, or repeating the line above) shows the focus
            // as a frame, so that the block it belongs to still reads as one.
            const bool blank = cell.shaded || repeatsLineAbove(view_.lines(), lineNumber, c, code);
            if (focused && hasFocus && !blank) {
                background = Qt::black;
            }
            painter.fillRect(rect, background);
            // A focused blank part gets a 2-pixel frame while the body has focus; without focus
            // any focused part, blank or not, gets a dotted frame.
            if (focused && blank && hasFocus) {
                painter.setPen(QPen(Qt::black, 2));
                painter.drawRect(rect.adjusted(1, 1, -1, -1));
            } else if (focused && !hasFocus) {
                painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
                painter.drawRect(rect.adjusted(0, 0, -1, -1));
            }
            // Blank parts draw no text, only background and frame.
            if (blank) {
                continue;
            }
            painter.setPen(focused && hasFocus ? Qt::white : Qt::black);
            const Qt::Alignment align =
                showsLink(cell, code) && side ? Qt::AlignRight : Qt::AlignLeft;
            painter.save();
            painter.setClipRect(rect);
            painter.drawText(rect.adjusted(3, 0, -4, 0), align | Qt::AlignVCenter,
                             view_.partText(cell, code));
            painter.restore();
        }
        // The rule at the right edge of the cell's column.
        const std::size_t next = static_cast<std::size_t>(c);
        // The rule sits one pixel left of where the next column starts, or of the total width
        // after the last column, and is drawn only inside the viewport.
        const int right = (next < geometry.columnStart.size() ? geometry.columnStart[next]
                                                              : geometry.totalWidth) -
                          offset - 1;
        if (right >= 0 && right < width) {
            painter.setPen(kColumnRule);
            painter.drawLine(right, y, right, y + lineHeight - 1);
        }
    }
}

void CVisPared::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const int first = firstVisibleLine();
    const int lineHeight = view_.host().bodyLineHeight();
    const SpokenGeometry geometry = this->geometry();
    const int last = std::min(view_.lines().lineCount(), first + visibleLineCount());
    for (int l = first; l <= last; ++l) {
        paintLine(painter, geometry, l, (l - first) * lineHeight, horizontalScrollBar()->value(),
                  viewport()->width(), false);
    }
}

void CVisPared::focusChanged() {
    // Scroll first, so the repaint and the view's listeners see the focus in sight.
    ensureFocusVisible();
    viewport()->update();
    emit view_.focusChanged();
}

void CVisPared::ensureFocusVisible() {
    const SpokenFocus& focus = view_.lines().focus();
    if (!focus.isSet()) {
        return;
    }
    const int first = firstVisibleLine();
    const int count = visibleLineCount();
    if (focus.line < first) {
        verticalScrollBar()->setValue(focus.line - 1);
    } else if (focus.line >= first + count) {
        verticalScrollBar()->setValue(focus.line - count);
    }
    const SpokenGeometry geometry = this->geometry();
    const int x = geometry.partX(view_.columns(), focus.cell - 1, focus.part);
    const int w = view_.columns().width(focus.cell - 1, focus.part);
    const int offset = horizontalScrollBar()->value();
    // The left edge is scrolled into sight, or the right edge, never past the left edge when the
    // part is wider than the viewport.
    if (x >= 0 && x < offset) {
        horizontalScrollBar()->setValue(x);
    } else if (x >= 0 && x + w > offset + viewport()->width()) {
        horizontalScrollBar()->setValue(std::min(x, x + w - viewport()->width()));
    }
}

void CVisPared::moveLines(int step) {
    SpokenLines& lines = view_.lines();
    const SpokenFocus focus = lines.focus();
    if (!focus.isSet()) {
        return;
    }
    // Clamping keeps the target within 1 to the line count, so PageDown near the end lands on the
    // last line; the cell is clamped to the target line's cell count and the part is kept.
    const int target = std::clamp(focus.line + step, 1, lines.lineCount());
    const SpokenLine* line = lines.line(target);
    SpokenFocus moved{target, std::clamp(focus.cell, 1, std::max(1, line->cellCount())),
                      focus.part};
    // The view is updated only when setFocus returns true.
    if (lines.setFocus(moved)) {
        focusChanged();
    }
}

void CVisPared::moveParts(int step) {
    SpokenLines& lines = view_.lines();
    const SpokenFocus focus = lines.focus();
    const SpokenLine* line = lines.line(focus.line);
    if (line == nullptr) {
        return;
    }
    // Parts are numbered along the whole line, so a step past a cell's last part reaches the next
    // cell's first; a position off the line gives cell 0 and the focus stays.
    const PartPlace place =
        partAtPosition(*line, positionOfPart(*line, focus.cell, focus.part) + step);
    if (place.cell == 0) {
        return;
    }
    lines.setFocus({focus.line, place.cell, place.code});
    focusChanged();
}

void CVisPared::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Null when the focus names no line; Home and End check it.
    const SpokenLine* line = view_.lines().line(view_.lines().focus().line);
    // Space is the spoken body's own: held down while moving, it selects each cell
    // reached.
    if (event->key() == Qt::Key_Space) {
        // Auto-repeats are ignored, so a held Space toggles once; the held state lasts until its
        // release or a focus loss.
        if (!event->isAutoRepeat()) {
            spaceHeld_ = true;
            view_.runCommand(ViewCommand::Toggle, FocusPane::SpokenBody);
        }
        return;
    }
    if (runEditKey(view_, FocusPane::SpokenBody, *event)) {
        return;
    }
    if (isContextMenuKey(*event)) {
        showContextMenu(focusRect().bottomLeft());
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (event->modifiers() & Qt::ShiftModifier) {
            // Shift with Up or Down exchanges lines instead of moving; the flag is true for Up.
            view_.exchangeLine(event->key() == Qt::Key_Up);
            break;
        }
        moveLines(event->key() == Qt::Key_Up ? -1 : 1);
        // Space held down while moving selects (or deselects) each cell reached.
        if (spaceHeld_) {
            // The toggle comes after the move, so it acts on the newly focused cell.
            view_.toggle();
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        if (!ctrl) {
            moveParts(step);
            break;
        }
        // Ctrl changes the width of the focused part: by a pixel, by a mean character
        // with Shift.
        const SpokenFocus& focus = view_.lines().focus();
        const int amount =
            (event->modifiers() & Qt::ShiftModifier) ? view_.host().bodyCharWidth() : 1;
        // Focus cells count from 1 and width columns from 0, hence the minus one.
        view_.changeWidth(focus.cell - 1, focus.part, step * amount);
        break;
    }
    case Qt::Key_Home:
        if (line != nullptr) {
            view_.lines().setFocus(
                {view_.lines().focus().line, 1, partLayout(line->cells[0].order)[0]});
            focusChanged();
        }
        break;
    case Qt::Key_End:
        if (line != nullptr && line->cellCount() > 0) {
            // Six parts per cell, so cellCount * 6 is taken as the position of the line's last
            // part: with 3 cells, position 18.
            const PartPlace last = partAtPosition(*line, line->cellCount() * 6);
            view_.lines().setFocus({view_.lines().focus().line, last.cell, last.code});
            focusChanged();
        }
        break;
    case Qt::Key_PageUp:
        moveLines(-visibleLineCount());
        break;
    case Qt::Key_PageDown:
        moveLines(visibleLineCount());
        break;
    case Qt::Key_Tab:
        view_.spokenHeader()->setFocus();
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void CVisPared::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld_ = false;
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

QRect CVisPared::focusRect() const {
    const SpokenFocus& focus = view_.lines().focus();
    if (!focus.isSet()) {
        return {};
    }
    const int lineHeight = view_.host().bodyLineHeight();
    const int x = geometry().partX(view_.columns(), focus.cell - 1, focus.part) -
                  horizontalScrollBar()->value();
    // The rectangle counts from the first visible line, so it lies outside the viewport when the
    // focus is scrolled away.
    const int y = (focus.line - firstVisibleLine()) * lineHeight;
    return {x, y, view_.columns().width(focus.cell - 1, focus.part), lineHeight};
}

void CVisPared::contextMenuEvent(QContextMenuEvent* event) {
    showContextMenu(event->pos());
}

void CVisPared::showContextMenu(const QPoint& at) {
    QMenu menu(this);
    for (const ViewCommandCaption& entry : kSpokenBodyMenuCommands) {
        QAction* action =
            addCommandEntry(menu, view_, FocusPane::SpokenBody, entry.command, qt(entry.caption));
        if (entry.command == ViewCommand::HowOld) {
            action->setCheckable(true);
            // HowOld shows as checked while the view's howOld is on.
            action->setChecked(view_.howOld());
        }
        // Separators split the menu into groups, after ExchangeDown and after PixelNarrower.
        if (entry.command == ViewCommand::ExchangeDown ||
            entry.command == ViewCommand::PixelNarrower) {
            menu.addSeparator();
        }
    }
    addFocusCommandEntries(menu, view_, FocusPane::SpokenBody);
    setStatusTips(menu);
    menu.exec(viewport()->mapToGlobal(at));
}

bool CVisPared::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        const PartPlaceAt place = partAt(at);
        const QString text =
            place.line > 0 ? view_.howOldText(place.line, place.cell, place.code) : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, viewport());
        }
        // Returning true in both cases keeps the scroll area from handling the tooltip itself.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

CVisPared::PartPlaceAt CVisPared::partAt(const QPoint& at) const {
    const int lineHeight = view_.host().bodyLineHeight();
    const int lineNumber = firstVisibleLine() + at.y() / std::max(1, lineHeight);
    const SpokenLine* line = view_.lines().line(lineNumber);
    if (line == nullptr || at.y() < 0) {
        return {};
    }
    const SpokenGeometry geometry = this->geometry();
    // The viewport x plus the horizontal scroll value gives geometry coordinates, as partX uses.
    const int x = at.x() + horizontalScrollBar()->value();
    for (int c = 1; c <= line->cellCount(); ++c) {
        for (PartCode code : partLayout(line->cells[static_cast<std::size_t>(c - 1)].order)) {
            const int left = geometry.partX(view_.columns(), c - 1, code);
            const int w = view_.columns().width(c - 1, code);
            if (x >= left && x < left + w) {
                return {lineNumber, c, code};
            }
        }
    }
    // A point in a gap or past the line's parts gives no place; callers treat line > 0 as a hit.
    return {};
}

void CVisPared::mousePressEvent(QMouseEvent* event) {
    // A click closes any open editor without running its text before it moves the focus.
    view_.cancelEditor();
    setFocus();
    const PartPlaceAt place = partAt(event->position().toPoint());
    // A click that hits no part only takes the keyboard focus.
    if (place.line > 0) {
        view_.lines().setFocus({place.line, place.cell, place.code});
        focusChanged();
    }
}

void CVisPared::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

bool CVisPared::focusNextPrevChild(bool) {
    return false; // Tab goes to the header bar (keyPressEvent)
}

void CVisPared::focusOutEvent(QFocusEvent* event) {
    // A Space let go elsewhere never reaches this pane: moving here later must not
    // go on selecting.
    spaceHeld_ = false;
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace tavlo
