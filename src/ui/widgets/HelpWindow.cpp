/*
 * Keeps one help window usable beside modal dialogs. showHelpPage creates or reuses that window,
 * hands it to the active modal dialog through followModalDialog and moveTo, and loads a page from
 * the built-in help resources. moveTo installs an event filter on the new owner, and eventFilter
 * moves the window on when that owner hides. showHelpFor looks up the widget's parents for a
 * "helpPage" property. The HelpKey filter and okCancelHelp's Help button both lead to showHelpFor.
 */
#include "widgets/HelpWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tavlo {

// WA_DeleteOnClose makes closing the window destroy it, which is why showHelpPage holds it in a
// QPointer.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser) {
    setWindowTitle(QStringLiteral("Tavlo Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    browser_->setSearchPaths({QStringLiteral(":/help")});
    browser_->setOpenExternalLinks(true);

    auto* contents = new QPushButton(QStringLiteral("&Contents"));
    auto* back = new QPushButton(QStringLiteral("&Back"));
    auto* forward = new QPushButton(QStringLiteral("&Forward"));
    connect(contents, &QPushButton::clicked, this,
            [this] { showPage(QStringLiteral("index.html")); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    // Back and forward start disabled; the browser's backwardAvailable and forwardAvailable
    // signals enable them once there is history.
    back->setEnabled(false);
    // The caption names the page shown.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString page = browser_->documentTitle();
        setWindowTitle(page.isEmpty() ? QStringLiteral("Tavlo Help")
                                      : page + QStringLiteral(" - Tavlo Help"));
    });
    forward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);
    resize(760, 600);
}

void HelpWindow::showPage(const QString& page) {
    // The page may carry a fragment, e.g. "phrases.html#understanding" loads
    // qrc:/help/phrases.html#understanding.
    browser_->setSource(QUrl(QStringLiteral("qrc:/help/") + page));
}

void HelpWindow::followModalDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    // When the help window itself is the active modal widget it is not made its own parent; it
    // goes to no owner instead.
    moveTo(modal != this ? modal : nullptr);
}

void HelpWindow::moveTo(QWidget* owner) {
    QWidget* previous = parentWidget();
    // Same owner: nothing changes, and the event filter is not installed a second time.
    if (owner == previous) {
        return;
    }
    if (previous != nullptr) {
        previous->removeEventFilter(this);
    }
    // A window that belongs to the modal dialog is not blocked by it. Changing the
    // parent hides the window, so it is shown again where it was.
    const bool shown = isVisible() || (previous != nullptr && !previous->isVisible());
    // The place is read before setParent, since reparenting hides the window.
    const QRect place = geometry();
    setParent(owner, Qt::Window);
    if (owner != nullptr) {
        owner->installEventFilter(this);
    }
    if (shown) {
        setGeometry(place);
        show();
    }
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // The dialog that owns the window is closing: the window stays, on its own or
    // with the modal dialog under it.
    if (watched == parentWidget() && event->type() == QEvent::Hide) {
        QWidget* modal = QApplication::activeModalWidget();
        // The hiding owner and the help window are never chosen, e.g. when one modal dialog closes
        // over another, the window moves to the one below it, else to no window.
        moveTo(modal != watched && modal != this ? modal : nullptr);
    }
    // The event is passed on, never consumed.
    return QWidget::eventFilter(watched, event);
}

HelpWindow* showHelpPage(const QString& page) {
    // One help window serves the whole program; it closes (and is deleted) on its own.
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow;
    }
    // The window is given its owner before it is shown, so a modal dialog does not block it.
    window->followModalDialog();
    window->showPage(page.isEmpty() ? QStringLiteral("index.html") : page);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow* showHelpFor(const QWidget* widget) {
    // The walk ends at the first widget, itself or a parent, with a non-empty "helpPage".
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QString page = w->property("helpPage").toString();
        if (!page.isEmpty()) {
            return showHelpPage(page);
        }
    }
    return showHelpPage(QStringLiteral("index.html"));
}

namespace {

// Answers F1 in a modal dialog with the page of the widget that has the focus.
class HelpKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // With no modal widget open, F1 is left to the main window's own command.
        if (event->type() != QEvent::KeyPress || QApplication::activeModalWidget() == nullptr) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // F1 with modifiers, events to non-widgets, and keys typed in the help window itself pass
        // through unclaimed.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || widget == nullptr ||
            qobject_cast<HelpWindow*>(widget->window()) != nullptr) {
            return false;
        }
        showHelpFor(widget);
        return true;
    }
};

} // namespace

void answerHelpKeyInDialogs(QObject* owner) {
    // The filter is a child of `owner`, so it is deleted with it and then stops filtering.
    qApp->installEventFilter(new HelpKey(owner));
}

QDialogButtonBox* okCancelHelp(QDialog* dialog, const QString& okText) {
    auto* buttons = new QDialogButtonBox(dialog);
    // `accepted` is not connected here; the caller does that.
    buttons->addButton(okText, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(help, &QPushButton::clicked, dialog, [dialog] { showHelpFor(dialog); });
    return buttons;
}

} // namespace tavlo
