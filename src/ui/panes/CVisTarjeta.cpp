/*
 * Draws the view's card layout in a scroll area and turns keys and mouse actions into focus moves
 * and layout commands on the view. Layout and viewport coordinates differ by a fixed margin and
 * the scroll bar values, a mapping shared by painting, mouse hit tests and focusRect. The layout's
 * extents set the scroll ranges, which are refreshed on resize and whenever a repaint reports
 * changed extents. A key press is offered in turn to the layout keys, the edit keys, the context
 * menu key and the focus moves, and only then to the scroll area. The drag fields carry a mouse
 * drag from press through moves to release, and each move hands the view only the step since the
 * last one.
 */
#include "panes/CVisTarjeta.h"

#include "document/CTavloDoc.h"
#include "panes/CTavloVis.h"
#include "panes/PaneCommands.h"
#include "panes/ViewHost.h"
#include "resources/UiTexts.h"
#include "views/CardLayout.h"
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

// Room between the pane's edge and the layout, so that the outer borders show.
constexpr int kMargin = 6;
// Room between a box's border and its text.
constexpr int kTextInset = 3;

// Value boxes take kShaded when their first value is shaded, else kSelectedInfoitem when that
// value's infoitem is selected in the document; kBorder is the pen of the outer borders when the
// layout shows borders.
const QColor kShaded(192, 192, 192);
const QColor kSelectedInfoitem(255, 255, 0);
const QColor kBorder(96, 96, 96);

} // namespace

// StrongFocus lets the pane take the keyboard focus by click or Tab; auto fill paints the viewport
// in its palette's Window colour, set to white here, before every paint. The pane starts hidden.
CVisTarjeta::CVisTarjeta(CTavloVis& view, QWidget* parent)
    : QAbstractScrollArea(parent), view_(view) {
    setObjectName(QStringLiteral("cardPane"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    hide();
}

// With kMargin 6 and a horizontal scroll value of 20, layout x 50 lands at viewport x 36; toLayout
// undoes exactly this, so a click at viewport x 36 maps back to layout x 50.
QPoint CVisTarjeta::toViewport(int x, int y) const {
    return {x + kMargin - horizontalScrollBar()->value(),
            y + kMargin - verticalScrollBar()->value()};
}

QPoint CVisTarjeta::toLayout(const QPoint& at) const {
    return {at.x() - kMargin + horizontalScrollBar()->value(),
            at.y() - kMargin + verticalScrollBar()->value()};
}

QRect CVisTarjeta::viewportRect(const CardRect& rect) const {
    return {toViewport(rect.x, rect.y), QSize(rect.width, rect.height)};
}

// The scrollable size is the layout plus a margin on each side; e.g. a layout 500 wide in a
// 400-wide viewport gives a range of 0 to 112. The max(…, 1) guards keep the steps positive when
// the viewport, the character width or the line height is zero.
void CVisTarjeta::refreshScrollBars() {
    const CardLayout& card = view_.card();
    const int width = card.width() + 2 * kMargin;
    const int height = card.height() + 2 * kMargin;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    horizontalScrollBar()->setSingleStep(3 * std::max(1, view_.host().bodyCharWidth()));
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
    verticalScrollBar()->setSingleStep(std::max(1, card.lineHeight()));
    viewport()->update();
}

void CVisTarjeta::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    refreshScrollBars();
}

// A box with neither width nor height (no focus) leaves the scrolling alone. A scroll value equal
// to box.x puts the box kMargin pixels in from the viewport's left edge, and the 2 * kMargin added
// to the right and bottom leaves the same room on the far side. std::min keeps the left or top
// edge in sight when the box is wider or taller than the viewport. QScrollBar clamps each value to
// its range.
void CVisTarjeta::ensureFocusVisible() {
    const CardLayout& card = view_.card();
    const CardRect box = card.boxRect(card.focus());
    if (box.width <= 0 && box.height <= 0) {
        return;
    }
    const int left = box.x;
    const int top = box.y;
    const int right = box.right() + 2 * kMargin;
    const int bottom = box.bottom() + 2 * kMargin;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    if (left < h->value()) {
        h->setValue(left);
    } else if (right > h->value() + viewport()->width()) {
        h->setValue(std::min(left, right - viewport()->width()));
    }
    if (top < v->value()) {
        v->setValue(top);
    } else if (bottom > v->value() + viewport()->height()) {
        v->setValue(std::min(top, bottom - viewport()->height()));
    }
}

// refreshScrollBars already updates the whole viewport, so changed extents always mean a full
// repaint; otherwise only the reported rectangle, mapped into the viewport, is redrawn.
void CVisTarjeta::repaint(const CardRepaint& repaint) {
    if (!repaint.changed) {
        return;
    }
    if (repaint.extentsChanged) {
        refreshScrollBars();
    }
    if (repaint.whole || repaint.extentsChanged) {
        viewport()->update();
    } else {
        viewport()->update(viewportRect(repaint.rect));
    }
}

void CVisTarjeta::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    paintCard(painter, view_.card().card(), toViewport(0, 0), viewport()->rect(), false,
              view_.host().barFont(), view_.host().bodyFont());
}

// Kinds, attributes and objects are counted from 1: CardFocus{k, 0, 0} is a kind's title box, {k,
// a, 0} an attribute's name box and {k, a, o} a value box. Title and name boxes of a kind are
// drawn in the bar font, then its value boxes in the body font. On screen the focused box is
// filled black with white text while the pane has the keyboard focus, and only outlined with dots
// while it does not.
void CVisTarjeta::paintCard(QPainter& painter, int cardNumber, const QPoint& origin,
                            const QRect& clip, bool printing, const QFont& barFont,
                            const QFont& bodyFont) const {
    const CardLayout& card = view_.card();
    const TableModel& table = view_.table();
    const int lineHeight = card.lineHeight();
    // A printed label shows no focus.
    const CardFocus focus = printing ? CardFocus{} : card.focus();
    const PartWording wording = view_.partWording();
    CTavloDoc& document = view_.document();
    const bool showFocus = !printing && hasFocus();

    // One box: its background, its border, the inner rectangle of a selected box and
    // the focus; `drawText` writes its texts in the pen it is given.
    const auto drawBox = [&](const CardBox& box, int height, const CardFocus& at,
                             const QColor& background, const auto& drawText) {
        // Titles are one line high; name and value boxes are lineHeight times the attribute's line
        // count. Boxes outside the clip are skipped whole.
        const QRect rect(origin + QPoint(box.x, box.y), QSize(box.width, height));
        if (!rect.intersects(clip)) {
            return;
        }
        // This compares the whole focus, including its line and part, which is why a value box
        // passes the focus itself as `at` when kind, attribute and object match.
        const bool focused = at == focus;
        painter.fillRect(rect, focused && showFocus ? QColor(Qt::black) : background);
        if (card.borders()) {
            painter.setPen(kBorder);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
        if (box.selected) {
            painter.setPen(focused && showFocus ? QColor(Qt::white) : QColor(Qt::black));
            painter.drawRect(rect.adjusted(1, 1, -2, -2));
        }
        if (focused && !showFocus) {
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
        // The clip keeps the text one pixel inside the border, and save/restore keeps that clip
        // and the text pen from reaching the next box.
        painter.save();
        painter.setClipRect(rect.adjusted(1, 1, -1, -1));
        painter.setPen(focused && showFocus ? QColor(Qt::white) : QColor(Qt::black));
        drawText(rect);
        painter.restore();
    };

    const std::vector<CardKind>& kinds = card.kinds();
    for (int k = 1; k <= static_cast<int>(kinds.size()); ++k) {
        const CardKind& kind = kinds[static_cast<std::size_t>(k - 1)];
        painter.setFont(barFont);
        drawBox(kind.title, lineHeight, CardFocus{k, 0, 0}, Qt::white, [&](const QRect& rect) {
            painter.drawText(rect.adjusted(kTextInset, 0, -kTextInset, 0),
                             Qt::AlignRight | Qt::AlignVCenter, qt(kind.title.text));
        });
        for (int a = 1; a <= static_cast<int>(kind.attributes.size()); ++a) {
            const CardAttribute& attribute = kind.attributes[static_cast<std::size_t>(a - 1)];
            const int height = lineHeight * attribute.lines;
            // The name is written on the box's first line only; its right end is cut by the clip
            // set in drawBox.
            drawBox(attribute.box, height, CardFocus{k, a, 0}, Qt::white, [&](const QRect& rect) {
                painter.drawText(
                    QRect(rect.left() + kTextInset, rect.top(), rect.width(), lineHeight),
                    Qt::AlignLeft | Qt::AlignVCenter, qt(attribute.box.text));
            });
        }
        painter.setFont(bodyFont);
        // attribute.valueBoxes must hold at least `objects` entries, since each object's box is
        // taken by index o - 1.
        const int objects = card.objectsOnCard(table, k, cardNumber);
        for (int a = 1; a <= static_cast<int>(kind.attributes.size()); ++a) {
            const CardAttribute& attribute = kind.attributes[static_cast<std::size_t>(a - 1)];
            const int height = lineHeight * attribute.lines;
            for (int o = 1; o <= objects; ++o) {
                // A null row still draws the box, white and empty.
                const AttributeRow* row = card.valuesAt(table, k, a, o, cardNumber);
                const CardBox& box = attribute.valueBoxes[static_cast<std::size_t>(o - 1)];
                // A box shows its values one a line; the focus is on one of them.
                CardFocus at{k, a, o};
                if (focus.kind == k && focus.attribute == a && focus.object == o) {
                    at = focus;
                }
                // Only the first value decides the colour, and shading takes precedence over a
                // selected infoitem.
                QColor background = Qt::white;
                if (row != nullptr && !row->values.empty()) {
                    const TableValue& first = row->values.front();
                    if (first.shaded) {
                        background = kShaded;
                    } else if (document.isInfoitemSelected(first.infoitem)) {
                        background = kSelectedInfoitem;
                    }
                }
                drawBox(box, height, at, background, [&](const QRect& rect) {
                    if (row == nullptr) {
                        return;
                    }
                    // Each value takes the next line down; values beyond the box's height fall
                    // outside the clip and are not seen. The range goes right-aligned on the same
                    // line whenever either end has text, so an empty start and an end of "x" show
                    // as " - x".
                    for (std::size_t v = 0; v < row->values.size(); ++v) {
                        const TableValue& value = row->values[v];
                        QRect line(rect.left() + kTextInset,
                                   rect.top() + static_cast<int>(v) * lineHeight,
                                   rect.width() - 2 * kTextInset, lineHeight);
                        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                                         qt(valueText(value, SubColumn::Datum, wording)));
                        const QString from = qt(valueText(value, SubColumn::From, wording));
                        const QString to = qt(valueText(value, SubColumn::To, wording));
                        if (!from.isEmpty() || !to.isEmpty()) {
                            painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter,
                                             from + QStringLiteral(" - ") + to);
                        }
                    }
                });
            }
        }
    }
}

// Only kind, attribute and object are chosen here; the rest of the current focus is kept, except
// that the line goes back to the first one and the part back to the datum.
void CVisTarjeta::moveFocus(int kind, int attribute, int object) {
    CardFocus focus = view_.card().focus();
    focus.kind = kind;
    focus.attribute = attribute;
    focus.object = object;
    focus.line = 0;
    focus.part = SubColumn::Datum;
    view_.setCardFocus(focus);
}

// Returns true only when the key ran something; false lets keyPressEvent try the edit keys and the
// focus moves. Modifiers other than Shift, Ctrl and Alt are masked off, so keypad Enter still
// counts as unmodified.
bool CVisTarjeta::runLayoutKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const auto run = [this](ViewCommand command) {
        view_.runCommand(command, FocusPane::CardPane);
        return true;
    };
    const bool shift = mods == Qt::ShiftModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Up:
        // With no Shift the && stops before run, so a plain Up falls through to the focus moves.
        return shift && run(ViewCommand::PixelUp);
    case Qt::Key_Down:
        return shift && run(ViewCommand::PixelDown);
    case Qt::Key_Left:
        if (shift) {
            return run(ViewCommand::PixelLeft);
        }
        // Ctrl alone runs the pixel variant of the width change, Ctrl+Shift the other one.
        if (ctrl || ctrlShift) {
            return run(ctrl ? ViewCommand::PixelNarrower : ViewCommand::Narrower);
        }
        return false;
    case Qt::Key_Right:
        if (shift) {
            return run(ViewCommand::PixelRight);
        }
        if (ctrl || ctrlShift) {
            return run(ctrl ? ViewCommand::PixelWider : ViewCommand::Wider);
        }
        return false;
    case Qt::Key_Z:
        return mods == Qt::AltModifier && run(ViewCommand::UndoLayout);
    case Qt::Key_Y:
        return mods == Qt::AltModifier && run(ViewCommand::RedoLayout);
    case Qt::Key_Period:
        // Accepts the period with or without Shift and nothing else.
        return (mods & ~Qt::ShiftModifier) == Qt::NoModifier && run(ViewCommand::ToggleBox);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return names a title or attribute box anew; on a value box it rectifies
        // (the Edit keys).
        if (mods == Qt::NoModifier && view_.card().canModifyText()) {
            return run(ViewCommand::ModifyText);
        }
        return false;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (mods == Qt::NoModifier) {
            view_.cardPage(event->key() == Qt::Key_PageDown);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The context menu key opens the menu at the viewport's top-left corner. Up from a title
// (attribute 0) goes to the previous kind's last attribute: with three attributes in kind 1, focus
// {2, 0, o} becomes {1, 3, o}; Down past the last attribute goes to the next kind's title. Left
// stops at object 0, Ctrl+Home goes to the first kind's title, and End goes to the kind's object
// count. Unhandled keys reach the scroll area, which scrolls.
void CVisTarjeta::keyPressEvent(QKeyEvent* event) {
    if (runLayoutKey(event) || runEditKey(view_, FocusPane::CardPane, *event)) {
        return;
    }
    if (isContextMenuKey(*event)) {
        showContextMenu(QPoint(0, 0));
        return;
    }
    const CardFocus focus = view_.card().focus();
    const int kinds = static_cast<int>(view_.card().kinds().size());
    // A kind below 1 has no attributes, so Down from an unset focus moves to a kind instead of an
    // attribute.
    const auto attributesOf = [this](int kind) {
        return kind < 1 ? 0
                        : static_cast<int>(view_.card()
                                               .kinds()[static_cast<std::size_t>(kind - 1)]
                                               .attributes.size());
    };
    switch (event->key()) {
    case Qt::Key_Up:
        if (focus.attribute > 0) {
            moveFocus(focus.kind, focus.attribute - 1, focus.object);
        } else if (focus.kind > 1) {
            moveFocus(focus.kind - 1, attributesOf(focus.kind - 1), focus.object);
        }
        return;
    case Qt::Key_Down:
        if (focus.attribute < attributesOf(focus.kind)) {
            moveFocus(focus.kind, focus.attribute + 1, focus.object);
        } else if (focus.kind < kinds) {
            moveFocus(focus.kind + 1, 0, focus.object);
        }
        return;
    case Qt::Key_Left:
        moveFocus(focus.kind, focus.attribute, std::max(0, focus.object - 1));
        return;
    case Qt::Key_Right:
        moveFocus(focus.kind, focus.attribute, focus.object + 1);
        return;
    case Qt::Key_Home:
        moveFocus(event->modifiers() & Qt::ControlModifier ? 1 : focus.kind,
                  event->modifiers() & Qt::ControlModifier ? 0 : focus.attribute, 0);
        return;
    case Qt::Key_End:
        moveFocus(focus.kind, focus.attribute,
                  view_.card().objectsOnCard(view_.table(), focus.kind));
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Any open editor is cancelled before the focus moves. Any button moves the focus to the box hit,
// and a miss changes nothing; only the left button starts a drag, which begins with no movement
// applied.
void CVisTarjeta::mousePressEvent(QMouseEvent* event) {
    view_.cancelEditor();
    setFocus();
    const QPoint at = toLayout(event->position().toPoint());
    const CardFocus hit = view_.card().boxAt(view_.table(), at.x(), at.y());
    if (!hit.isSet()) {
        return;
    }
    view_.setCardFocus(hit);
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragMoved_ = false;
        dragStart_ = at;
        dragDone_ = {};
    }
}

// Ending the drag here keeps the second click from moving boxes; only a value box opens the
// editor.
void CVisTarjeta::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of the two put the focus on the box: the edit opens there.
    mousePressEvent(event);
    dragging_ = false;
    if (event->button() == Qt::LeftButton && view_.card().focus().onValue()) {
        view_.startEdit();
    }
}

// `wanted` is the whole offset since the press and `step` what is not applied yet: pressing at
// (100, 50), then moving to (104, 50) and to (107, 52) sends steps (4, 0) and (3, 2). dragDone_
// advances even when the view reports no move, so that step is not sent again.
void CVisTarjeta::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        return;
    }
    const QPoint wanted = toLayout(event->position().toPoint()) - dragStart_;
    const QPoint step = wanted - dragDone_;
    if (step.isNull()) {
        return;
    }
    // The first step of a drag makes a new state of the layout; the later ones
    // change that state.
    dragMoved_ = view_.dragCardBoxes(step.x(), step.y(), dragMoved_) || dragMoved_;
    dragDone_ = wanted;
}

// The release position is applied as a last move before the drag ends.
void CVisTarjeta::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_) {
        mouseMoveEvent(event);
    }
    dragging_ = false;
}

void CVisTarjeta::contextMenuEvent(QContextMenuEvent* event) {
    showContextMenu(event->pos());
}

// The Borders entry names the action that will happen next, from the current border setting.
// Separators follow the listed commands to group the menu, and the focus commands come after the
// layout ones. exec blocks until the menu closes.
void CVisTarjeta::showContextMenu(const QPoint& at) {
    QMenu menu(this);
    for (const ViewCommandCaption& entry : kCardMenuCommands) {
        QString caption = qt(entry.caption);
        if (entry.command == ViewCommand::Borders) {
            caption = qt(view_.card().borders() ? ui_text::kHideBorders : ui_text::kShowBorders);
        }
        addCommandEntry(menu, view_, FocusPane::CardPane, entry.command, caption);
        if (entry.command == ViewCommand::RedoLayout ||
            entry.command == ViewCommand::PrintOptions ||
            entry.command == ViewCommand::PixelRight ||
            entry.command == ViewCommand::PixelNarrower) {
            menu.addSeparator();
        }
    }
    addFocusCommandEntries(menu, view_, FocusPane::CardPane);
    setStatusTips(menu);
    menu.exec(viewport()->mapToGlobal(at));
}

// Gaining or losing the keyboard focus switches the focused box between the filled and the dotted
// look, so the whole viewport is redrawn.
void CVisTarjeta::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CVisTarjeta::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool CVisTarjeta::focusNextPrevChild(bool) {
    return false; // Tab stays in the pane
}

QRect CVisTarjeta::focusRect() const {
    const CardLayout& card = view_.card();
    const CardRect box = card.boxRect(card.focus());
    const int lineHeight = card.lineHeight();
    return viewportRect({box.x, box.y + card.focus().line * lineHeight, box.width,
                         std::min(lineHeight, box.height)});
}

} // namespace tavlo
