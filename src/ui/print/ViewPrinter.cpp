/*
 * Prints a view page by page from one PrintLayout computed for the printer. Each page is painted
 * with the painter scaled from screen pixels to printer dots, so the view's panes draw with their
 * screen measures. The header and footer come first, and their height becomes the top for the
 * content. The layout's PagePlace then chooses the content: across picks a horizontal slice, and
 * down picks the lines, grid lines or cards. applyMargins and storeMargins convert margins between
 * the settings' whole units and the printer's page layout.
 */
#include "print/ViewPrinter.h"

#include "panes/CFriso.h"
#include "panes/CTavloVis.h"
#include "panes/CViga.h"
#include "panes/CVisMuro.h"
#include "panes/CVisPared.h"
#include "panes/CVisTarjeta.h"
#include "panes/ViewHost.h"
#include "settings/PrintSettings.h"
#include "widgets/QtText.h"

#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace tavlo {

namespace {

// The font as the screen draws it, sized in pixels, so that it scales with the
// page as the panes' pixel widths do.
QFont pixelFont(QFont font, int screenDotsPerInch) {
    // A font sized in points is converted to pixels, for example 10 pt at 96 dpi gives
    // qRound(13.33) = 13 px, never below 1. A font already sized in pixels is kept.
    if (font.pixelSize() <= 0) {
        font.setPixelSize(std::max(1, qRound(font.pointSizeF() * screenDotsPerInch / 72.0)));
    }
    return font;
}

bool measuresInInches() {
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem;
}

} // namespace

ViewPrinter::ViewPrinter(CTavloVis& view, PrintTexts texts, const PrintSettings& settings)
    : view_(view), texts_(std::move(texts)), settings_(settings) {}

PrintLayout ViewPrinter::layOut(const QPrinter& printer) const {
    // The area inside the margins, in printer dots.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const PrintPage page{area.width(), area.height(), printer.resolution(), printer.resolution()};
    PrintMetrics metrics;
    // The screen's dots per inch let the layout map screen pixels to printer dots.
    metrics.screenDotsPerInchX = view_.logicalDpiX();
    metrics.screenDotsPerInchY = view_.logicalDpiY();
    metrics.barLineHeight = view_.host().barLineHeight();
    metrics.bodyLineHeight = view_.host().bodyLineHeight();
    // The header is taller by one line for each title line.
    metrics.titleLines = static_cast<int>(texts_.titleLines.size());
    metrics.expansion = settings_.scale;
    metrics.labelsPerRow = settings_.labelsPerRow;
    metrics.labelsPerColumn = settings_.labelsPerColumn;
    return PrintLayout::of(view_.model(), page, metrics);
}

bool ViewPrinter::print(QPrinter& printer) const {
    const PrintLayout layout = layOut(printer);
    int from = printer.fromPage();
    int to = printer.toPage();
    // A from page of 0 or less means no range was chosen, so every page prints.
    if (from <= 0) {
        from = 1;
        to = layout.pageCount();
    }
    // A range past the end is cut: with 5 pages, 4 to 9 prints 4 and 5.
    to = std::min(to, layout.pageCount());
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    for (int page = from; page <= to; ++page) {
        // begin already opens the first page, so a new page is asked only before each later one.
        if (page > from && !printer.newPage()) {
            return false;
        }
        paintPage(painter, layout, page);
    }
    return painter.end();
}

void ViewPrinter::paintPage(QPainter& painter, const PrintLayout& layout, int page) const {
    // Saved and restored so that the scale does not build up from page to page.
    painter.save();
    painter.scale(layout.scaleX(), layout.scaleY());
    const int top = paintHeaderAndFooter(painter, layout, page);
    const PagePlace place = layout.place(page);
    switch (view_.mode()) {
    case ViewMode::Spoken:
        paintSpoken(painter, layout, place, top);
        break;
    case ViewMode::Table:
        paintTable(painter, layout, place, top);
        break;
    case ViewMode::Card:
        paintLabels(painter, layout, place, top);
        break;
    }
    painter.restore();
}

int ViewPrinter::paintHeaderAndFooter(QPainter& painter, const PrintLayout& layout,
                                      int page) const {
    if (!layout.hasHeaderAndFooter()) {
        return 0;
    }
    const int lineHeight = view_.host().barLineHeight();
    const int width = layout.pageWidth();
    painter.save();
    painter.setFont(pixelFont(view_.host().barFont(), view_.logicalDpiY()));
    painter.setPen(Qt::black);
    // Clipped to the printable height so that no header or footer text spills past the page.
    painter.setClipRect(QRect(0, 0, width, layout.printableHeight()));
    const QRect first(0, 0, width, lineHeight);
    // The base name on the left and the present moment on the right share the first line.
    painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, qt(texts_.base));
    painter.drawText(first, Qt::AlignRight | Qt::AlignVCenter, qt(texts_.present));
    int y = lineHeight;
    for (const std::string& title : texts_.titleLines) {
        painter.drawText(QRect(0, y, width, lineHeight), Qt::AlignCenter, qt(title));
        y += lineHeight;
    }
    // The footer takes the last line of the printable height.
    const QRect footer(0, layout.printableHeight() - lineHeight, width, lineHeight);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, qt(texts_.printTime));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, qt(layout.pageNumberText(page)));
    painter.restore();
    // The header height is one line plus one per title line: with 2 titles and 20-pixel lines it
    // is 60.
    return y;
}

void ViewPrinter::paintSpoken(QPainter& painter, const PrintLayout& layout, PagePlace place,
                              int top) const {
    const int width = layout.pageWidth();
    // The second page across with a width of 700 starts 700 pixels in, so wide lines go on across
    // pages.
    const int offset = (place.across - 1) * width;
    const int barHeight = view_.host().barLineHeight();
    const int lineHeight = view_.host().bodyLineHeight();
    const int first = layout.firstLine(place.down);
    const SpokenGeometry geometry =
        SpokenGeometry::of(view_.columns(), view_.lines(), std::max(1, first));
    painter.setClipRect(QRect(0, top, width, barHeight));
    painter.setFont(pixelFont(view_.host().barFont(), view_.logicalDpiY()));
    view_.spokenHeader()->paintItems(painter, geometry, offset, QRect(0, top, width, barHeight),
                                     true);
    const QRect body(0, top + barHeight, width, layout.pageHeight());
    painter.setClipRect(body);
    painter.setFont(pixelFont(view_.host().bodyFont(), view_.logicalDpiY()));
    for (int line = first; line <= layout.lastLine(place.down); ++line) {
        view_.spokenBody()->paintLine(painter, geometry, line,
                                      body.y() + (line - first) * lineHeight, offset, width, true);
    }
}

void ViewPrinter::paintTable(QPainter& painter, const PrintLayout& layout, PagePlace place,
                             int top) const {
    const int width = layout.pageWidth();
    const int offset = (place.across - 1) * width;
    // The table header is two bar lines tall.
    const int headerHeight = 2 * view_.host().barLineHeight();
    const QRect header(0, top, width, headerHeight);
    painter.setClipRect(header);
    painter.setFont(pixelFont(view_.host().barFont(), view_.logicalDpiY()));
    view_.tableHeader()->paintRows(painter, offset, header, true);
    const QRect body(0, top + headerHeight, width, layout.pageHeight());
    painter.setClipRect(body);
    painter.setFont(pixelFont(view_.host().bodyFont(), view_.logicalDpiY()));
    const int first = layout.firstGridLine(place.down);
    // The first grid line's top is passed as dy, so the grid paints from that line at the top of
    // the body.
    const int dy = view_.table().lineTop(first, view_.host().bodyLineHeight());
    view_.tableBody()->paintGrid(painter, offset, dy, body, first, layout.lastGridLine(place.down),
                                 true);
}

void ViewPrinter::paintLabels(QPainter& painter, const PrintLayout& layout, PagePlace place,
                              int top) const {
    const CardLayout& card = view_.card();
    // Both fonts are made once for every label on the page.
    const QFont bar = pixelFont(view_.host().barFont(), view_.logicalDpiY());
    const QFont body = pixelFont(view_.host().bodyFont(), view_.logicalDpiY());
    const int first = layout.firstCard(place.down);
    for (int number = first; number <= layout.lastCard(place.down); ++number) {
        // Cards are numbered from 0 on each page to find their cell.
        const int index = number - first;
        const QRect cell(layout.labelX(index), top + layout.labelY(index), layout.labelCellWidth(),
                         layout.labelCellHeight());
        // The label is centred in its cell, and cut to it when it is larger.
        const QPoint origin(cell.x() + (cell.width() - card.width()) / 2,
                            cell.y() + (cell.height() - card.height()) / 2);
        painter.setClipRect(cell);
        view_.cardPane()->paintCard(painter, number, origin, cell, true, bar, body);
    }
}

void applyMargins(QPrinter& printer, const PrintSettings& settings) {
    const bool inches = measuresInInches();
    // Settings count 1000 to the inch or 100 to the millimetre: 750 is 0.75 in and 2000 is 20 mm.
    const double unit = inches ? 1000.0 : 100.0;
    const QPageLayout::Unit units = inches ? QPageLayout::Inch : QPageLayout::Millimeter;
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(units);
    // Each margin is at least what the printer cannot print.
    const QMarginsF least = layout.minimumMargins();
    const QMarginsF margins(std::max(settings.leftMargin / unit, least.left()),
                            std::max(settings.topMargin / unit, least.top()),
                            std::max(settings.rightMargin / unit, least.right()),
                            std::max(settings.bottomMargin / unit, least.bottom()));
    printer.setPageMargins(margins, units);
}

void storeMargins(const QPrinter& printer, PrintSettings& settings) {
    const bool inches = measuresInInches();
    const QMarginsF margins =
        printer.pageLayout().margins(inches ? QPageLayout::Inch : QPageLayout::Millimeter);
    const double unit = inches ? 1000.0 : 100.0;
    // Rounded to whole units: 0.7504 in is stored as 750.
    settings.leftMargin = qRound(margins.left() * unit);
    settings.topMargin = qRound(margins.top() * unit);
    settings.rightMargin = qRound(margins.right() * unit);
    settings.bottomMargin = qRound(margins.bottom() * unit);
}

} // namespace tavlo
