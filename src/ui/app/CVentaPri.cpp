/*
 * Builds the main window around a QMdiArea of view frames, with the phrase bar docked on top, a
 * status line, and a summary tree docked on the right, and keeps the commands and panes in step
 * with the active view. The active frame, view and document are not stored: each call works them
 * out from the MDI area's active sub-window. updateCommands runs when a sub-window is activated,
 * when a view's focus changes, when the summary dock's visibility changes, on a timer, and after
 * several commands. closeEvent refuses to close while any child window stays open. The destructor
 * cuts the hooks and connections that would otherwise call back into the window while it is being
 * destroyed.
 */
#include "app/CVentaPri.h"

#include "app/CTavloApp.h"
#include "app/CVentaHij.h"
#include "document/CTavloDoc.h"
#include "panes/CTavloVis.h"
#include "widgets/HelpWindow.h"
#include "widgets/MenuKeysFirst.h"
#include "widgets/PhraseBar.h"
#include "widgets/StatusLine.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace tavlo {

CVentaPri::CVentaPri(CTavloApp& app) : app_(app), mdi_(new QMdiArea(this)) {
    setWindowTitle(QStringLiteral("Tavlo"));
    setObjectName(QStringLiteral("mainFrame"));
    setProperty("helpPage", QStringLiteral("index.html"));
    setAcceptDrops(true);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    // buildToolBar must run before buildMenus, which adds the New, Open, Save, Undo, Redo, Summary
    // and Topics actions to toolBar_. toolBar_ must also exist before its saved visibility is read
    // below.
    buildToolBar();
    buildPhraseBar();
    buildStatusBar();
    buildSummaryBar();
    buildMenus();
    // Restores the saved visibility of the two bars; closeEvent writes both settings back.
    toolBar_->setVisible(app_.settings().toolBarVisible);
    statusBar()->setVisible(app_.settings().statusBarVisible);
    // The activated window passed by the signal is ignored. The lambda works the same when no
    // window is left active, because activeView then returns null.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] {
        refreshSummary();
        updateCommands();
    });
    // Menus, toolbar and accelerators follow the state of the active view.
    auto* idle = new QTimer(this);
    // The timer is parented to the window and fires every 300 milliseconds for as long as the
    // window lives.
    connect(idle, &QTimer::timeout, this, &CVentaPri::updateCommands);
    idle->start(300);
    // One pass now, so the menus' visible, enabled and checked states are right before the first
    // timer tick.
    updateCommands();
}

CVentaPri::~CVentaPri() {
    // Going down: child windows close without asking and without telling anyone,
    // and the docks and views that hide on the way out no longer reach back into
    // this half-destroyed window (the summary bar's visibility change would refresh
    // commands whose actions are already gone).
    mdi_->disconnect(this);
    summaryDock_->disconnect(this);
    for (CVentaHij* frame : frames()) {
        frame->mayClose = nullptr;
        frame->closed = nullptr;
        if (frame->view() != nullptr) {
            // Drops the focusChanged connection that addFrame made for this view.
            frame->view()->disconnect(this);
        }
    }
}

void CVentaPri::buildPhraseBar() {
    phraseBar_ = new PhraseBar(app_.configFolder() / "Dime.log", this);
    phraseBar_->cleanUpBox()->setChecked(true);
    phraseDock_ = new QDockWidget(this);
    phraseDock_->setObjectName(QStringLiteral("phraseBar"));
    // An empty title-bar widget hides the dock's caption. NoDockWidgetFeatures keeps the dock from
    // being closed, moved or floated, so the bar stays fixed at the top.
    phraseDock_->setTitleBarWidget(new QWidget(phraseDock_));
    phraseDock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    phraseDock_->setWidget(phraseBar_);
    addDockWidget(Qt::TopDockWidgetArea, phraseDock_);
    connect(phraseBar_, &PhraseBar::tellMeRequested, this, &CVentaPri::runPhrase);
    connect(phraseBar_, &PhraseBar::presentEntered, &app_, &CTavloApp::presentEntered);
    // Esc and the Tab ring of the summary bar, from every box and button of the bar.
    for (QWidget* part : std::initializer_list<QWidget*>{
             phraseBar_->tellMeBox(), phraseBar_->presentBox(), phraseBar_->matchCaseBox(),
             phraseBar_->cleanUpBox(), phraseBar_->okButton()}) {
        // These filters send the boxes' and button's key presses to eventFilter below, which
        // handles Esc and passes Tab and Backtab on to the summary tree.
        part->installEventFilter(this);
    }
    // The menus' keys win over the editing keys of the boxes, here and in dialogs.
    QApplication::instance()->installEventFilter(new MenuKeysFirst(this));
}

void CVentaPri::buildStatusBar() {
    status_ = new StatusLine(*statusBar(), app_.clock());
    // When the status line calls showTooWide, the text is shown instead in a message box with the
    // exclamation icon, through the app's user port.
    status_->showTooWide = [this](const QString& text) {
        app_.userPort().showMessage(text.toStdString(), Icon::Exclamation);
    };
    status_->clearOnInputIn(mdi_);
}

void CVentaPri::buildSummaryBar() {
    summaryTree_ = new QTreeWidget(this);
    summaryTree_->setHeaderHidden(true);
    // The tree's key presses also go through eventFilter, which sends Tab and Backtab back to the
    // phrase bar.
    summaryTree_->installEventFilter(this);
    summaryDock_ = new QDockWidget(QStringLiteral("Summary"), this);
    summaryDock_->setObjectName(QStringLiteral("summaryBar"));
    summaryDock_->setWidget(summaryTree_);
    addDockWidget(Qt::RightDockWidgetArea, summaryDock_);
    summaryDock_->hide();
    // Every visibility change, including closing the dock with its own button, sets the Summary
    // command's check mark again through updateCommands.
    connect(summaryDock_, &QDockWidget::visibilityChanged, this,
            [this](bool) { updateCommands(); });
}

CVentaHij* CVentaPri::activeFrame() const {
    // qobject_cast gives null when no sub-window is active or when the active one is not a
    // CVentaHij.
    return qobject_cast<CVentaHij*>(mdi_->activeSubWindow());
}

CTavloVis* CVentaPri::activeView() const {
    CVentaHij* frame = activeFrame();
    return frame != nullptr ? frame->view() : nullptr;
}

CTavloDoc* CVentaPri::activeDocument() const {
    CTavloVis* view = activeView();
    return view != nullptr ? &view->document() : nullptr;
}

std::vector<CVentaHij*> CVentaPri::frames() const {
    std::vector<CVentaHij*> all;
    for (QMdiSubWindow* window : mdi_->subWindowList()) {
        // Only CVentaHij windows are listed; any other sub-window is skipped.
        if (auto* frame = qobject_cast<CVentaHij*>(window)) {
            all.push_back(frame);
        }
    }
    return all;
}

CVentaHij* CVentaPri::addFrame(CTavloVis* view) {
    // The frame is created without a parent; addSubWindow places it in the MDI area.
    auto* frame = new CVentaHij(view);
    mdi_->addSubWindow(frame);
    connect(view, &CTavloVis::focusChanged, this, &CVentaPri::updateCommands);
    // The frame is shown maximized and then made active, so activeView returns this view next.
    frame->showMaximized();
    mdi_->setActiveSubWindow(frame);
    return frame;
}

void CVentaPri::runPhrase(const QString& phrase) {
    CTavloVis* view = activeView();
    if (view == nullptr) {
        return;
    }
    // An empty post clears the status line first, so an old message does not stay when the phrase
    // yields none.
    status_->post({});
    const CTavloVis::PhraseResult result = view->runPhrase(phrase, phraseBar_->matchCase());
    // A selection is made only for a range that starts above 0 and whose last is not before its
    // first. For example, first 3 and last 7 selects that span; first 0 selects nothing.
    if (result.range.first > 0 && result.range.last >= result.range.first) {
        phraseBar_->selectInTellMe(result.range.first, result.range.last);
    }
    if (!result.message.isEmpty()) {
        status_->post(result.message);
    }
    // The phrase is remembered whether or not it gave a range or a message.
    phraseBar_->rememberPhrase(phrase);
    updateCommands();
}

void CVentaPri::refreshSummary() {
    // The tree is cleared first, so no active document, a hidden dock or a closed base each leave
    // it empty.
    summaryTree_->clear();
    CTavloDoc* document = activeDocument();
    if (document == nullptr || !summaryDock_->isVisible() || !document->isOpen()) {
        return;
    }
    CIbStore& store = document->infoBase();
    // Turns an id into display text. A missing text and an exception from readText both give an
    // empty string, so one bad id leaves a blank item and the rebuild goes on.
    auto text = [&store](std::int32_t id) {
        try {
            return QString::fromStdString(store.readText(id).value_or(std::string()));
        } catch (const std::exception&) {
            return QString();
        }
    };
    // The tree has three levels: each entity, then its attributes labelled by stem, then each
    // attribute's leaf entities.
    for (const auto& entity : store.structureSummary().entities) {
        auto* entityItem = new QTreeWidgetItem(summaryTree_, {text(entity.entity)});
        for (const auto& attribute : entity.attributes) {
            auto* attributeItem = new QTreeWidgetItem(entityItem, {text(attribute.stem)});
            for (std::int32_t leaf : attribute.leafEntities) {
                new QTreeWidgetItem(attributeItem, {text(leaf)});
            }
        }
    }
    summaryTree_->expandAll();
}

void CVentaPri::setSummaryShown(bool shown) {
    if (shown) {
        // The dock is shown before refreshSummary, because refreshSummary returns early while the
        // dock is hidden.
        summaryDock_->show();
        refreshSummary();
        summaryTree_->setFocus();
    } else {
        // Focus is read before hiding. If the tree had it, the Tell me box takes it, so focus is
        // not left on a hidden widget.
        const bool hadFocus = summaryTree_->hasFocus();
        summaryDock_->hide();
        if (hadFocus) {
            phraseBar_->tellMeBox()->setFocus();
        }
    }
    updateCommands();
}

void CVentaPri::closeEvent(QCloseEvent* event) {
    // closeAllSubWindows runs each frame's closeEvent, where mayClose can refuse. Any frame still
    // listed afterwards means a refusal, and the main window stays open.
    mdi_->closeAllSubWindows();
    if (!mdi_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    // The bars' visibility is saved only on a close that goes through, after every view window has
    // closed.
    app_.settings().toolBarVisible = !toolBar_->isHidden();
    app_.settings().statusBarVisible = !statusBar()->isHidden();
    QMainWindow::closeEvent(event);
}

void CVentaPri::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted; for any other drag no drop arrives.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CVentaPri::dropEvent(QDropEvent* event) {
    // Each local file among the dropped URLs is opened in turn; other URLs are skipped.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            app_.openDocument(url.toLocalFile());
        }
    }
    event->acceptProposedAction();
}

bool CVentaPri::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QMainWindow::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool summaryShown = summaryDock_->isVisible();
    // Esc from any watched box or from the tree returns focus to the active view. With no view,
    // Esc falls through to the base filter.
    if (key->key() == Qt::Key_Escape) {
        if (CTavloVis* view = activeView()) {
            view->setFocus();
            return true;
        }
    }
    // While the summary is shown, Tab on OK and Backtab on Tell me go into the tree. Tab and
    // Backtab in the tree go back to Tell me and OK, which closes the ring. While the summary is
    // hidden, Tab moves as usual.
    if (key->key() == Qt::Key_Tab && watched == phraseBar_->okButton() && summaryShown) {
        summaryTree_->setFocus();
        return true;
    }
    if (key->key() == Qt::Key_Backtab && watched == phraseBar_->tellMeBox() && summaryShown) {
        summaryTree_->setFocus();
        return true;
    }
    // These two tests do not check summaryShown, since the tree can hold focus only while its dock
    // is shown.
    if (watched == summaryTree_ && key->key() == Qt::Key_Tab) {
        phraseBar_->tellMeBox()->setFocus();
        return true;
    }
    if (watched == summaryTree_ && key->key() == Qt::Key_Backtab) {
        phraseBar_->okButton()->setFocus();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tavlo
