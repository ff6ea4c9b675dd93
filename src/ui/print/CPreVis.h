#pragma once

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;

namespace tavlo {

struct DialogRunner;
struct PrintSettings;

// The print preview: the pages of a view as they will print, under a tool bar of
// its own: Page setup (printer, paper and margins), the expansion factor, the next
// and previous page, one or two pages at a time, zoom, Close, Print and Help. Page
// Down and Page Up go to the next and previous page; Esc closes. Changing the page
// set-up or the expansion factor stores it in the settings and lays the pages out
// again.
class CPreVis : public QDialog {
    Q_OBJECT
public:
    // `paint` prints the view on the printer it is given (the preview's pages);
    // false when it could not.
    CPreVis(QPrinter& printer, PrintSettings& settings, const DialogRunner& dialogs,
            std::function<bool(QPrinter&)> paint, QWidget* parent = nullptr);

    // Print was pressed: the preview closed for the view to be printed.
    bool printRequested() const { return printRequested_; }
    // Print is offered only while the view may be printed (the base is saved).
    void allowPrinting(bool allowed);

    QPrintPreviewWidget* pages() const { return pages_; }
    QLineEdit* expansionBox() const { return expansion_; }
    // The page shown and the number of pages.
    int currentPage() const;
    int pageCount() const;

    void nextPage();
    void previousPage();
    // Reads the expansion factor box: a number other than the stored factor becomes
    // the factor (as a whole percentage, 1 to 1000) and the pages are laid out again;
    // anything else puts the stored factor back in the box.
    void applyExpansion();

private:
    void buildToolBar();
    void pageSetup();
    void setTwoPages(bool two);
    void showPosition();

    QPrinter& printer_;
    PrintSettings& settings_;
    const DialogRunner& dialogs_;
    std::function<bool(QPrinter&)> paint_;
    QPrintPreviewWidget* pages_ = nullptr;
    QLineEdit* expansion_ = nullptr;
    QAction* pageSetup_ = nullptr;
    QAction* twoPages_ = nullptr;
    QAction* print_ = nullptr;
    QLabel* position_ = nullptr;
    bool printRequested_ = false;
};

} // namespace tavlo
