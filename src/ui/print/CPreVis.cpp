/*
 * Shows a view's pages as they will print, through a preview widget that asks for pages with
 * paintRequested and gets them from the paint callback. Page setup and the expansion box write
 * straight into the caller's PrintSettings, then call updatePreview so that the widget asks for
 * the pages again. The page label is refreshed on previewChanged and after each page step. Print
 * only sets a flag and accepts the dialog; the caller reads printRequested afterwards and does the
 * printing.
 */
#include "print/CPreVis.h"

#include "print/ViewPrinter.h"
#include "resources/UiTexts.h"
#include "settings/PrintSettings.h"
#include "widgets/DialogRunner.h"
#include "widgets/HelpWindow.h"
#include "widgets/QtText.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavlo {

namespace {

// The expansion factor is a whole percentage in this range, both ends included.
constexpr int kLowestExpansion = 1;
constexpr int kHighestExpansion = 1000;
// Used both as the dialog's help property and by the Help button.
constexpr QLatin1StringView kHelpPage("views.html#printing");

} // namespace

CPreVis::CPreVis(QPrinter& printer, PrintSettings& settings, const DialogRunner& dialogs,
                 std::function<bool(QPrinter&)> paint, QWidget* parent)
    : QDialog(parent), printer_(printer), settings_(settings), dialogs_(dialogs),
      paint_(std::move(paint)) {
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(qt(ui_text::kPrintPreviewCaption));
    setProperty("helpPage", QString(kHelpPage));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QPrintPreviewWidget(&printer_, this);
    pages_->setObjectName(QStringLiteral("previewPages"));
    connect(pages_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* target) { paint_(*target); });
    // The page count can change whenever the pages are laid out again, so the label is rewritten
    // on each new preview.
    connect(pages_, &QPrintPreviewWidget::previewChanged, this, &CPreVis::showPosition);
    buildToolBar();
    layout->addWidget(pages_, 1);
    // Called after buildToolBar because it checks twoPages_. Any stored value other than 2 gives
    // one page.
    setTwoPages(settings_.previewPages == 2);
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { nextPage(); });
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, [this] { previousPage(); });
    // Pages want room: most of the main window.
    const QSize room = parent != nullptr ? parent->size() : QSize(1000, 800);
    // A parent of 1200 by 900 gives 1080 by 810; a parent 600 wide still gets 640.
    resize(std::max(640, room.width() * 9 / 10), std::max(480, room.height() * 9 / 10));
}

void CPreVis::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The bar is added to the layout before the pages, so it sits above them.
    layout()->addWidget(bar);
    pageSetup_ = bar->addAction(QStringLiteral("Page &setup..."), this, &CPreVis::pageSetup);
    bar->addSeparator();
    auto* label = new QLabel(QStringLiteral("Expansion &factor:"), bar);
    expansion_ = new QLineEdit(QString::number(settings_.scale), bar);
    expansion_->setObjectName(QStringLiteral("expansionFactor"));
    // Room for five digits plus 12 pixels.
    expansion_->setMaximumWidth(
        expansion_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    label->setBuddy(expansion_);
    bar->addWidget(label);
    bar->addWidget(expansion_);
    bar->addWidget(new QLabel(QStringLiteral("%"), bar));
    // Return and leaving the box both apply the factor.
    connect(expansion_, &QLineEdit::editingFinished, this, &CPreVis::applyExpansion);
    bar->addSeparator();
    bar->addAction(QStringLiteral("&Next"), this, &CPreVis::nextPage);
    bar->addAction(QStringLiteral("Pre&vious"), this, &CPreVis::previousPage);
    twoPages_ = bar->addAction(QStringLiteral("&Two pages"));
    twoPages_->setCheckable(true);
    connect(twoPages_, &QAction::toggled, this, &CPreVis::setTwoPages);
    bar->addAction(QStringLiteral("Zoom &in"), pages_, [this] { pages_->zoomIn(); });
    bar->addAction(QStringLiteral("Zoom &out"), pages_, [this] { pages_->zoomOut(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("&Close"), this, &QDialog::reject);
    // The dialog closes accepted with the flag set; nothing is printed here.
    print_ = bar->addAction(QStringLiteral("&Print"), this, [this] {
        printRequested_ = true;
        accept();
    });
    bar->addAction(QStringLiteral("&Help"), this, [] { showHelpPage(QString(kHelpPage)); });
    // Tool buttons show no access keys of their own: Alt with the underlined letter
    // reaches them through their actions.
    for (QAction* action : bar->actions()) {
        if (!action->text().isEmpty()) {
            // For example "Pre&vious" gets Alt+V. Separators have no text and get no shortcut.
            action->setShortcut(QKeySequence::mnemonic(action->text()));
        }
    }
    position_ = new QLabel(bar);
    position_->setObjectName(QStringLiteral("previewPosition"));
    bar->addSeparator();
    bar->addWidget(position_);
}

void CPreVis::allowPrinting(bool allowed) {
    print_->setEnabled(allowed);
}

int CPreVis::currentPage() const {
    return pages_->currentPage();
}

int CPreVis::pageCount() const {
    return pages_->pageCount();
}

void CPreVis::nextPage() {
    // Clamped: on page 3 of 3 it stays on 3. The label is written here rather than left to
    // previewChanged.
    pages_->setCurrentPage(std::min(pageCount(), currentPage() + 1));
    showPosition();
}

void CPreVis::previousPage() {
    pages_->setCurrentPage(std::max(1, currentPage() - 1));
    showPosition();
}

void CPreVis::showPosition() {
    position_->setText(QStringLiteral("Page %1/%2").arg(currentPage()).arg(pageCount()));
}

void CPreVis::setTwoPages(bool two) {
    twoPages_->setChecked(two);
    // The caption names the mode the button switches to, so its letter changes between T and O and
    // the mnemonic shortcut is set again.
    twoPages_->setText(two ? QStringLiteral("&One page") : QStringLiteral("&Two pages"));
    twoPages_->setShortcut(QKeySequence::mnemonic(twoPages_->text()));
    pages_->setViewMode(two ? QPrintPreviewWidget::FacingPagesView
                            : QPrintPreviewWidget::SinglePageView);
    // Stored so that the next preview opens in the same mode.
    settings_.previewPages = two ? 2 : 1;
}

void CPreVis::pageSetup() {
    QPageSetupDialog dialog(&printer_, this);
    // Margins are stored and the pages relaid only when the dialog is accepted.
    if (dialogs_.run(dialog) == QDialog::Accepted) {
        storeMargins(printer_, settings_);
        pages_->updatePreview();
    }
    // The focus goes back to the Page setup button.
    if (QWidget* button = findChild<QToolBar*>()->widgetForAction(pageSetup_)) {
        button->setFocus();
    }
}

void CPreVis::applyExpansion() {
    bool number = false;
    const double typed = expansion_->text().trimmed().toDouble(&number);
    // Truncates: "150.7" gives 150, while "0.5" gives 0 and is refused like "-5" or "abc".
    const int whole = static_cast<int>(typed);
    if (!number || whole < kLowestExpansion || whole > kHighestExpansion) {
        expansion_->setText(QString::number(settings_.scale));
        return;
    }
    // The box always shows the whole value, so "150.0" becomes "150", but the pages are relaid
    // only when the factor really changed.
    expansion_->setText(QString::number(whole));
    if (whole != settings_.scale) {
        settings_.scale = whole;
        pages_->updatePreview();
    }
}

} // namespace tavlo
