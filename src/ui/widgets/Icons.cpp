#include "widgets/Icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

// The resource initialiser must be named outside any namespace.
static void initTavloResources() {
    Q_INIT_RESOURCE(tavlo);
}

namespace tavlo {

namespace {

// Colours of the drawn pictures: the freedesktop (Tango) palette most Linux icon
// themes grew from, so the drawings sit well next to a theme's icons.
const QColor kOutline(0x2e, 0x34, 0x36);
const QColor kBlue(0x34, 0x65, 0xa4);
const QColor kDarkBlue(0x20, 0x4a, 0x87);
const QColor kLightBlue(0x72, 0x9f, 0xcf);
const QColor kYellow(0xed, 0xd4, 0x00);
const QColor kDarkYellow(0xc4, 0xa0, 0x00);
const QColor kBrown(0x8f, 0x59, 0x02);
const QColor kGreen(0x4e, 0x9a, 0x06);
const QColor kGrey(0xd3, 0xd7, 0xcf);

using Drawing = std::function<void(QPainter&)>;

// Draws a picture given in a square of `design` units at each size a toolbar or
// window uses, so every size is drawn sharp instead of scaled from another.
QIcon drawnIcon(qreal design, std::initializer_list<int> sizes, const Drawing& draw) {
    QIcon icon;
    for (int size : sizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / design, size / design);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPen outline(const QColor& colour, qreal width = 1.5) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawPage(QPainter& p) {
    QPainterPath page;
    page.moveTo(4.5, 2.5);
    page.lineTo(14.5, 2.5);
    page.lineTo(19.5, 7.5);
    page.lineTo(19.5, 21.5);
    page.lineTo(4.5, 21.5);
    page.closeSubpath();
    p.setPen(outline(kOutline));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(kGrey);
    p.drawPolygon(QPolygonF({{14.5, 2.5}, {14.5, 7.5}, {19.5, 7.5}}));
    // A green plus: something new comes into being.
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(16.5, 17.5), 6, 6);
    p.setPen(outline(Qt::white, 2.2));
    p.drawLine(QPointF(16.5, 14), QPointF(16.5, 21));
    p.drawLine(QPointF(13, 17.5), QPointF(20, 17.5));
}

void drawFolder(QPainter& p) {
    p.setPen(outline(kBrown));
    p.setBrush(kDarkYellow);
    p.drawPolygon(QPolygonF({{2, 4.5}, {9, 4.5}, {11, 6.5}, {20.5, 6.5}, {20.5, 19.5}, {2, 19.5}}));
    p.setBrush(Qt::white);
    p.setPen(outline(kOutline, 1));
    p.drawRect(QRectF(5, 8, 13, 8));
    p.setPen(outline(kBrown));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF({{2, 19.5}, {5, 10.5}, {22.5, 10.5}, {20, 19.5}}));
}

void drawDisk(QPainter& p) {
    p.setPen(outline(kDarkBlue));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 3.25, 12, 7.5));
    p.setBrush(kGrey);
    p.drawRect(QRectF(7, 14, 10, 7));
    p.setBrush(kDarkBlue);
    p.drawRect(QRectF(13, 15.5, 2.5, 4.5));
}

// A curved arrow pointing back (left); redo draws it mirrored.
void drawBackArrow(QPainter& p) {
    QPainterPath arc;
    arc.moveTo(20, 20);
    arc.cubicTo(20.5, 13, 16, 9, 9, 9);
    p.setPen(outline(kBlue, 3.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.setPen(outline(kDarkBlue, 1));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({{2, 9}, {10, 2.5}, {10, 15.5}}));
}

void drawForwardArrow(QPainter& p) {
    p.translate(24, 0);
    p.scale(-1, 1);
    drawBackArrow(p);
}

// A window with a tree in a pane on its right: the summary bar.
void drawSummary(QPainter& p) {
    p.setPen(outline(kOutline));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 3.5, 19, 17));
    p.setBrush(kLightBlue);
    p.drawRect(QRectF(12.5, 3.5, 9, 17));
    p.setPen(outline(kDarkBlue, 1.6));
    p.drawLine(QPointF(14.5, 7.5), QPointF(19.5, 7.5));
    p.drawLine(QPointF(16.5, 11.5), QPointF(19.5, 11.5));
    p.drawLine(QPointF(16.5, 15.5), QPointF(19.5, 15.5));
    p.setPen(outline(kGrey, 1.6));
    p.drawLine(QPointF(5, 7.5), QPointF(10, 7.5));
    p.drawLine(QPointF(5, 11.5), QPointF(10, 11.5));
    p.drawLine(QPointF(5, 15.5), QPointF(10, 15.5));
}

// A blue disc with a white question mark.
void drawHelp(QPainter& p) {
    p.setPen(outline(kDarkBlue, 1));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(12, 12), 10.5, 10.5);
    QPainterPath mark;
    mark.moveTo(8.5, 9);
    mark.cubicTo(8.5, 4.5, 15.5, 4.5, 15.5, 9);
    mark.cubicTo(15.5, 11.5, 12, 11.5, 12, 14.5);
    p.setPen(outline(Qt::white, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 18.3), 1.7, 1.7);
}

// The same picture as icons/tavlo.svg: a blue card with a yellow heading and the
// lines of three infoitems.
void drawProgram(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x5d, 0x8a));
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 8, 8);
    p.setBrush(QColor(0xff, 0xd2, 0x00));
    p.drawRoundedRect(QRectF(12, 14, 40, 8), 2, 2);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(12, 27, 40, 6), 2, 2);
    p.drawRoundedRect(QRectF(12, 37, 40, 6), 2, 2);
    p.setBrush(QColor(0x7f, 0xff, 0x7f));
    p.drawRoundedRect(QRectF(12, 47, 26, 6), 2, 2);
}

} // namespace

void registerResources() {
    static const bool registered = (initTavloResources(), true);
    (void)registered;
}

QIcon programIcon() {
    QIcon bundled(QStringLiteral(":/icons/tavlo.svg"));
    if (!bundled.pixmap(64, 64).isNull()) {
        return bundled;
    }
    return drawnIcon(64, {16, 24, 32, 48, 64, 128}, drawProgram);
}

QIcon drawnToolIcon(ToolIcon which) {
    const Drawing drawings[] = {drawPage,         drawFolder,  drawDisk, drawBackArrow,
                                drawForwardArrow, drawSummary, drawHelp};
    return drawnIcon(24, {16, 24, 32, 48}, drawings[static_cast<int>(which)]);
}

QIcon toolIcon(ToolIcon which) {
    // Freedesktop names; the summary bar has no standard one, so it is asked for
    // under the name the common themes use for a tree view.
    const char* const names[] = {"document-new", "document-open",  "document-save", "edit-undo",
                                 "edit-redo",    "view-list-tree", "help-contents"};
    QIcon fallback = drawnToolIcon(which);
    if (which == ToolIcon::Help) {
        fallback = QIcon::fromTheme(QStringLiteral("help-browser"), fallback);
    }
    return QIcon::fromTheme(QString::fromLatin1(names[static_cast<int>(which)]), fallback);
}

} // namespace tavlo
