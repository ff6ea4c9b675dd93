#pragma once

#include "views/PrintLayout.h"

class QPainter;
class QPrinter;

namespace tavlo {

class CTavloVis;
struct PrintSettings;

// Prints a view in its current mode: the pages of its print layout, each with its
// header and footer, the content painted by the view's own panes as on the screen,
// one screen pixel printed at the expansion factor.
class ViewPrinter {
public:
    // `texts` are the header and footer texts taken when printing began.
    ViewPrinter(CTavloVis& view, PrintTexts texts, const PrintSettings& settings);

    // How the view falls on the printer's pages (inside its margins).
    PrintLayout layOut(const QPrinter& printer) const;
    // Prints the printer's page range, all pages when it has none. False when the
    // printer could not start (nothing printed).
    bool print(QPrinter& printer) const;

private:
    void paintPage(QPainter& painter, const PrintLayout& layout, int page) const;
    // The header and footer lines; returns the height the header takes.
    int paintHeaderAndFooter(QPainter& painter, const PrintLayout& layout, int page) const;
    void paintSpoken(QPainter& painter, const PrintLayout& layout, PagePlace place, int top) const;
    void paintTable(QPainter& painter, const PrintLayout& layout, PagePlace place, int top) const;
    void paintLabels(QPainter& painter, const PrintLayout& layout, PagePlace place, int top) const;

    CTavloVis& view_;
    PrintTexts texts_;
    const PrintSettings& settings_;
};

// The margins of the settings (in the page set-up's units: thousandths of an inch
// where the locale measures in inches, else hundredths of a millimetre) put on a
// printer, and the printer's margins read back into the settings.
void applyMargins(QPrinter& printer, const PrintSettings& settings);
void storeMargins(const QPrinter& printer, PrintSettings& settings);

} // namespace tavlo
