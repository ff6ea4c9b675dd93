// The menus, the toolbar and the enabling of the main window's commands.

#include "app/CTavloApp.h"
#include "app/CVentaHij.h"
#include "app/CVentaPri.h"
#include "app/MacroCommand.h"
#include "document/CTavloDoc.h"
#include "panes/CTavloVis.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "widgets/CommandTips.h"
#include "widgets/HelpWindow.h"
#include "widgets/Icons.h"
#include "widgets/PhraseBar.h"
#include "widgets/QtText.h"
#include "widgets/StatusLine.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace tavlo {

namespace {

// The "Set title" dialog: a multi-line title where Ctrl+M inserts a line break.
class SetTitleDialog : public QDialog {
public:
    // The frame's current title, line breaks included, is the starting text.
    SetTitleDialog(const QString& title, QWidget* parent)
        : QDialog(parent), edit_(new QPlainTextEdit(this)) {
        // The caption's length is taken from kSetTitleCaption.size(); the prompt and note below
        // are read through data() alone.
        setWindowTitle(QString::fromUtf8(ui_text::kSetTitleCaption.data(),
                                         static_cast<int>(ui_text::kSetTitleCaption.size())));
        setProperty("helpPage", QStringLiteral("views.html#title"));
        edit_->setPlainText(title);
        // With setTabChangesFocus, Tab leaves the box for the buttons instead of typing a tab
        // character.
        edit_->setTabChangesFocus(true);
        // The dialog watches its own edit box's keys in eventFilter below.
        edit_->installEventFilter(this);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QString::fromUtf8(ui_text::kSetTitlePrompt.data()), this));
        layout->addWidget(edit_);
        layout->addWidget(new QLabel(QString::fromUtf8(ui_text::kSetTitleNote.data()), this));
        layout->addWidget(buttons);
    }
    QPlainTextEdit* edit() const { return edit_; }

protected:
    // In a QPlainTextEdit, Return and Enter would normally insert a line break. Here they accept
    // the dialog, so Ctrl+M is the only way to type a line break.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                accept(); // Return confirms; Ctrl+M is the line break
                return true;
            }
            if (key->key() == Qt::Key_M && (key->modifiers() & Qt::ControlModifier)) {
                edit_->insertPlainText(QStringLiteral("\n"));
                // Returning true swallows the key, so the edit box never sees Ctrl+M and only the
                // inserted line break remains.
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    QPlainTextEdit* edit_;
};

// Gives every command of the menus (and so of the toolbar, which shows the same
// actions) the text the status bar shows while the pointer is over it.
void setMenuBarTips(const QMenuBar& bar) {
    // Only the bar's top-level entries with a menu are walked; each of those menus is handed to
    // setStatusTips.
    for (QAction* entry : bar.actions()) {
        if (entry->menu() != nullptr) {
            setStatusTips(*entry->menu());
        }
    }
}

} // namespace

// Every menu command goes through here. The action is added to the menu, given its keys if there
// are any, and recorded in commands_, which command() searches by caption.
QAction* CVentaPri::addCommand(QMenu* menu, const QString& caption, const QKeySequence& keys) {
    auto* action = menu->addAction(caption);
    if (!keys.isEmpty()) {
        action->setShortcut(keys);
        // With WindowShortcut, the keys act while the main window or a widget inside it is active.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    // Every command first clears the status message.
    connect(
        action, &QAction::triggered, this, [this] { status_->post({}); }, Qt::DirectConnection);
    commands_.push_back(action);
    return action;
}

QAction* CVentaPri::addDisabled(QMenu* menu, const QString& caption) {
    // Commands whose behaviour comes with later work: present, shown, not usable.
    QAction* action = addCommand(menu, caption);
    action->setEnabled(false);
    action->setProperty("unavailable", true);
    return action;
}

// Compares captions without "&" and accelerator, so "&Save\tCtrl+S" is found as "Save". CTavloApp
// finds "Find next" and "Find previous" this way. Returns the first match, or null when none
// matches.
QAction* CVentaPri::command(const QString& caption) const {
    for (QAction* action : commands_) {
        if (plainCaption(action->text()) == caption) {
            return action;
        }
    }
    return nullptr;
}

void CVentaPri::buildMenus() {
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildOptionsMenu();
    buildWindowMenu();
    buildHelpMenu();
    // These lookups rely on captions made by buildFileMenu and buildHelpMenu, so the menus must be
    // built first; save_, undo_, redo_ and summary_ are set there too.
    command(QStringLiteral("New"))->setIcon(toolIcon(ToolIcon::New));
    command(QStringLiteral("Open"))->setIcon(toolIcon(ToolIcon::Open));
    save_->setIcon(toolIcon(ToolIcon::Save));
    undo_->setIcon(toolIcon(ToolIcon::Undo));
    redo_->setIcon(toolIcon(ToolIcon::Redo));
    summary_->setIcon(toolIcon(ToolIcon::Summary));
    command(QStringLiteral("Topics"))->setIcon(toolIcon(ToolIcon::Help));
    // Tips are given once every menu exists. The recent-file entries are set afterwards, so the
    // shared tip below is the one they keep.
    setMenuBarTips(*menuBar());
    for (QAction* recent : recentActions_) {
        recent->setStatusTip(qt(ui_text::kRecentFileTip));
    }
    // The toolbar reuses the menus' own actions, so the enabled and checked states set in
    // updateCommands show in both places.
    for (const char* name : {"New", "Open", "Save"}) {
        toolBar_->addAction(command(QString::fromLatin1(name)));
    }
    toolBar_->addSeparator();
    toolBar_->addAction(undo_);
    toolBar_->addAction(redo_);
    toolBar_->addSeparator();
    toolBar_->addAction(summary_);
    toolBar_->addAction(command(QStringLiteral("Topics")));
}

void CVentaPri::buildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    // The toolbar can be moved; its visibility is restored in the constructor and saved in
    // closeEvent.
    toolBar_->setMovable(true);
}

void CVentaPri::buildFileMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    connect(
        addCommand(file, QStringLiteral("&New...\tCtrl+N"), QKeySequence(QStringLiteral("Ctrl+N"))),
        &QAction::triggered, &app_, [this] { app_.newDocument(); });
    connect(addCommand(file, QStringLiteral("&Open...\tCtrl+O"),
                       QKeySequence(QStringLiteral("Ctrl+O"))),
            &QAction::triggered, &app_, [this] { app_.openWithDialog(); });
    // Close, Password, Export, Import, Print preview and PDF export go into needView_, so
    // updateCommands enables them only while a view is active.
    QAction* close = addCommand(file, QStringLiteral("&Close"));
    connect(close, &QAction::triggered, this, [this] {
        if (CTavloDoc* document = activeDocument()) {
            app_.closeDocument(*document);
        }
    });
    needView_.push_back(close);
    // updateCommands enables Save only while the active document canSave.
    save_ =
        addCommand(file, QStringLiteral("&Save\tCtrl+S"), QKeySequence(QStringLiteral("Ctrl+S")));
    connect(save_, &QAction::triggered, this, [this] {
        if (CTavloDoc* document = activeDocument()) {
            document->save();
        }
    });
    QAction* password = addCommand(file, QStringLiteral("Pass&word..."));
    connect(password, &QAction::triggered, this, [this] {
        if (CTavloDoc* document = activeDocument()) {
            app_.changePassword(*document);
        }
    });
    needView_.push_back(password);
    file->addSeparator();
    // updateCommands enables Compact only while no base is open.
    compact_ = addCommand(file, QStringLiteral("Co&mpact..."));
    connect(compact_, &QAction::triggered, &app_, &CTavloApp::compact);
    QAction* exportCommand = addCommand(file, QStringLiteral("&Export..."));
    connect(exportCommand, &QAction::triggered, &app_, &CTavloApp::exportActive);
    QAction* importCommand = addCommand(file, QStringLiteral("&Import..."));
    connect(importCommand, &QAction::triggered, &app_, &CTavloApp::importActive);
    needView_.push_back(exportCommand);
    needView_.push_back(importCommand);
    file->addSeparator();
    // Print is kept out of needView_. updateCommands enables it only when there is an active
    // document with nothing to save.
    print_ = addCommand(file, QStringLiteral("Prin&t..."));
    connect(print_, &QAction::triggered, this, &CVentaPri::printActive);
    QAction* preview = addCommand(file, QStringLiteral("&Print preview\tCtrl+P"),
                                  QKeySequence(QStringLiteral("Ctrl+P")));
    connect(preview, &QAction::triggered, this, &CVentaPri::previewActive);
    QAction* pdf = addCommand(file, QStringLiteral("Export view as P&DF..."));
    connect(pdf, &QAction::triggered, this, &CVentaPri::exportActivePdf);
    needView_.push_back(preview);
    needView_.push_back(pdf);
    file->addSeparator();
    // recentMenu_ points at the File menu itself; the recent entries sit between two of its
    // separators.
    recentMenu_ = file;
    // A fixed set of kRecentFileCount hidden entries is made once. refreshRecentFiles relabels
    // them and shows as many as there are recent files.
    for (std::size_t i = 0; i < kRecentFileCount; ++i) {
        // Added with addAction, not addCommand. So recent entries are not in commands_, do not
        // clear the status, and command() cannot find them.
        QAction* recent = file->addAction(QString());
        recent->setVisible(false);
        connect(recent, &QAction::triggered, this,
                [this, recent] { app_.openDocument(recent->data().toString()); });
        recentActions_.push_back(recent);
    }
    file->addSeparator();
    // Exit closes the main window through closeEvent, where any child window can keep the program
    // open.
    connect(addCommand(file, QStringLiteral("E&xit")), &QAction::triggered, this, &QWidget::close);
    refreshRecentFiles();
}

void CVentaPri::refreshRecentFiles() {
    const auto& files = app_.settings().recentFiles;
    // Entries past the end of the list are hidden, and files past the last entry are not shown.
    // For example, with two files the first two entries read "&1 <path>" and "&2 <path>" and the
    // rest are hidden.
    for (std::size_t i = 0; i < recentActions_.size(); ++i) {
        QAction* action = recentActions_[i];
        if (i < files.size()) {
            const QString path = QString::fromStdString(files[i]);
            // The label number is i + 1, so the first file gets mnemonic 1.
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
            action->setData(path);
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}

void CVentaPri::buildEditMenu() {
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // Edit, View and Window go into baseMenus_, which updateCommands shows only while some
    // document is open.
    baseMenus_.push_back(edit);
    undo_ =
        addCommand(edit, QStringLiteral("&Undo\tCtrl+Z"), QKeySequence(QStringLiteral("Ctrl+Z")));
    connect(undo_, &QAction::triggered, this, [this] {
        if (CTavloDoc* document = activeDocument()) {
            document->undo(activeView());
        }
    });
    redo_ =
        addCommand(edit, QStringLiteral("&Redo\tCtrl+Y"), QKeySequence(QStringLiteral("Ctrl+Y")));
    connect(redo_, &QAction::triggered, this, [this] {
        if (CTavloDoc* document = activeDocument()) {
            document->redo(activeView());
        }
    });
    edit->addSeparator();
    // The view's commands. Most keys of the list are the keys of the view's panes,
    // which turn them into these commands; only the accelerators below are the
    // window's own.
    for (const ViewCommandCaption& entry : kEditMenuCommands) {
        QAction* action = addCommand(edit, qt(entry.caption));
        const ViewCommand command = entry.command;
        // Only these five commands get window accelerators here; all others get none from this
        // switch.
        switch (command) {
        case ViewCommand::ShowInformation:
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
            break;
        case ViewCommand::Find:
            action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F));
            break;
        case ViewCommand::FindNext:
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
            break;
        case ViewCommand::FindPrevious:
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F")));
            break;
        case ViewCommand::CleanView:
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
            break;
        default:
            break;
        }
        // The window context is set on every entry, so the five accelerators act from anywhere in
        // the main window.
        action->setShortcutContext(Qt::WindowShortcut);
        // command is captured by value, so each action runs its own command.
        connect(action, &QAction::triggered, this, [this, command] { runViewCommand(command); });
        // viewCommands_ lets updateCommands enable each entry from the active view's isEnabled.
        viewCommands_.emplace_back(command, action);
        // A separator follows Find previous, Deselect all and Paste concept, splitting the menu
        // into groups.
        if (command == ViewCommand::FindPrevious || command == ViewCommand::DeselectAll ||
            command == ViewCommand::PasteConcept) {
            edit->addSeparator();
        }
    }
}

// Show information, Find, Find next and Find previous go to the app. Show information also takes
// the Tell me box's selected text, and the find commands can search across views. Every other
// command goes to the active view.
void CVentaPri::runViewCommand(ViewCommand command) {
    CTavloVis* view = activeView();
    if (view == nullptr) {
        return;
    }
    switch (command) {
    case ViewCommand::ShowInformation:
        app_.showInformationCommand(*view, phraseBar_->tellMeBox()->selectedText());
        return;
    case ViewCommand::Find:
        app_.openFind();
        return;
    case ViewCommand::FindNext:
    case ViewCommand::FindPrevious:
        app_.findStep(command == ViewCommand::FindNext);
        return;
    default:
        view->runCommand(command);
        return;
    }
}

void CVentaPri::buildViewMenu() {
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    baseMenus_.push_back(view);
    // Each row gives a caption, two shortcuts, the member that receives the action, and the mode
    // the action selects.
    struct Mode {
        const char* caption;
        const char* keys;
        const char* shiftKeys;
        QAction** action;
        ViewMode mode;
    };
    const Mode modes[] = {
        {"&Spoken Mode\tCtrl+1, Ctrl+Shift+1", "Ctrl+1", "Ctrl+Shift+1", &spokenMode_,
         ViewMode::Spoken},
        {"&Table Mode\tCtrl+2, Ctrl+Shift+2", "Ctrl+2", "Ctrl+Shift+2", &tableMode_,
         ViewMode::Table},
        {"&Card Mode\tCtrl+3, Ctrl+Shift+3", "Ctrl+3", "Ctrl+Shift+3", &cardMode_, ViewMode::Card},
    };
    for (const Mode& mode : modes) {
        QAction* action = addCommand(view, QString::fromLatin1(mode.caption));
        // Ctrl+n and Ctrl+Shift+n trigger the same action. The handler reads the Shift state when
        // it is triggered and passes it to setMode.
        action->setShortcuts({QKeySequence(QString::fromLatin1(mode.keys)),
                              QKeySequence(QString::fromLatin1(mode.shiftKeys))});
        // Qt flips a checkable action's check on each trigger, so the handler sets it again from
        // the view's actual mode.
        action->setCheckable(true);
        const ViewMode number = mode.mode;
        connect(action, &QAction::triggered, this, [this, number, action] {
            if (CTavloVis* active = activeView()) {
                active->setMode(number, QApplication::keyboardModifiers() & Qt::ShiftModifier);
            }
            // For example, with Spoken active, pressing Ctrl+1 again would untick Spoken; this
            // line ticks it back. With no view, the check is cleared.
            action->setChecked(activeView() != nullptr && activeView()->mode() == number);
        });
        *mode.action = action;
        // The three mode entries are enabled only with an active view; updateCommands ticks the
        // one matching the view's mode.
        needView_.push_back(action);
    }
}

void CVentaPri::buildOptionsMenu() {
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    // Summary is in neither needView_ nor baseMenus_; updateCommands enables it while any document
    // is open.
    summary_ = addCommand(options, QStringLiteral("S&ummary\tCtrl+U"),
                          QKeySequence(QStringLiteral("Ctrl+U")));
    summary_->setCheckable(true);
    // The toggle works from the dock's actual visibility, not from the action's checked state.
    connect(summary_, &QAction::triggered, this,
            [this] { setSummaryShown(!summaryDock_->isVisible()); });
    toolBarToggle_ = addCommand(options, QStringLiteral("&Toolbar"));
    toolBarToggle_->setCheckable(true);
    // These take the checked state Qt has just flipped; updateCommands reads the bars' visibility
    // back into the checks.
    connect(toolBarToggle_, &QAction::triggered, this,
            [this](bool on) { toolBar_->setVisible(on); });
    statusBarToggle_ = addCommand(options, QStringLiteral("&Status bar"));
    statusBarToggle_->setCheckable(true);
    connect(statusBarToggle_, &QAction::triggered, this,
            [this](bool on) { statusBar()->setVisible(on); });
    options->addSeparator();
    connect(addCommand(options, QStringLiteral("Moment &format...")), &QAction::triggered, &app_,
            &CTavloApp::editMomentFormat);
    connect(addCommand(options, QStringLiteral("B&ar font...")), &QAction::triggered, &app_,
            [this] { app_.chooseFont(0); });
    // The two font commands differ only in the argument: 0 for the bar font, 1 for the body font.
    connect(addCommand(options, QStringLiteral("B&ody font...")), &QAction::triggered, &app_,
            [this] { app_.chooseFont(1); });
    connect(addCommand(options, QStringLiteral("Special &words...")), &QAction::triggered, &app_,
            &CTavloApp::editSpecialWords);
    // Ctrl+F1 also finishes a recording from the small window that shows it.
    macro_ = addCommand(options, QStringLiteral("&Macro...\tCtrl+F1"),
                        QKeySequence(QStringLiteral("Ctrl+F1")));
    // With ApplicationShortcut, Ctrl+F1 acts in every window of the program, not only in the main
    // one.
    macro_->setShortcutContext(Qt::ApplicationShortcut);
    connect(macro_, &QAction::triggered, this, [this] {
        // When there is no macro command object, the command does nothing.
        if (MacroCommand* macros = app_.macroCommand()) {
            macros->run();
        }
    });
}

void CVentaPri::buildWindowMenu() {
    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    baseMenus_.push_back(window);
    QAction* newView = addCommand(window, QStringLiteral("New &view"));
    // New view opens another view of the active document; New view copying below also passes the
    // active view.
    connect(newView, &QAction::triggered, this, [this] {
        if (CTavloDoc* document = activeDocument()) {
            app_.newView(*document);
        }
    });
    needView_.push_back(newView);
    newViewCopying_ = addCommand(window, QStringLiteral("New view cop&ying\tCtrl+Shift+W"),
                                 QKeySequence(QStringLiteral("Ctrl+Shift+W")));
    // New view copying is not in needView_; updateCommands enables it only while the active view
    // has lines.
    connect(newViewCopying_, &QAction::triggered, this, [this] {
        if (CTavloVis* view = activeView()) {
            app_.newView(view->document(), view);
        }
    });
    QAction* title = addCommand(window, QStringLiteral("S&et title..."));
    connect(title, &QAction::triggered, this, &CVentaPri::setTitle);
    needView_.push_back(title);
    QAction* next = addCommand(window, QStringLiteral("&Next view\tCtrl+Tab"),
                               QKeySequence(QStringLiteral("Ctrl+Tab")));
    // Next and Previous move through the MDI area's sub-windows in its activation order.
    connect(next, &QAction::triggered, mdi_, &QMdiArea::activateNextSubWindow);
    QAction* previous = addCommand(window, QStringLiteral("&Previous view\tCtrl+Shift+Tab"),
                                   QKeySequence(QStringLiteral("Ctrl+Shift+Tab")));
    connect(previous, &QAction::triggered, mdi_, &QMdiArea::activatePreviousSubWindow);
    QAction* close = addCommand(window, QStringLiteral("Cl&ose view\tCtrl+F4"),
                                QKeySequence(QStringLiteral("Ctrl+F4")));
    // Closing a view goes through the frame's closeEvent, so mayClose can keep it open.
    connect(close, &QAction::triggered, mdi_, &QMdiArea::closeActiveSubWindow);
    window->addSeparator();
    // Cascade and Tile are added with addAction, not addCommand. They are not in commands_ and do
    // not clear the status, and updateCommands enables them while any sub-window exists.
    cascade_ = window->addAction(QStringLiteral("&Cascade"));
    connect(cascade_, &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
    tile_ = window->addAction(QStringLiteral("T&ile"));
    connect(tile_, &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);
    for (QAction* action : {next, previous, close}) {
        needView_.push_back(action);
    }
}

void CVentaPri::buildHelpMenu() {
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* topics = addCommand(help, QStringLiteral("T&opics\tF1"), QKeySequence(Qt::Key_F1));
    // With ApplicationShortcut, F1 reaches this command from dialogs and other windows too.
    topics->setShortcutContext(Qt::ApplicationShortcut);
    answerHelpKeyInDialogs(this);
    connect(topics, &QAction::triggered, this, [] {
        // Help is for the active modal dialog if there is one, otherwise for the widget that has
        // focus.
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr) {
            window = QApplication::focusWidget();
        }
        showHelpFor(window);
    });
    connect(addCommand(help, QStringLiteral("&Tutorial")), &QAction::triggered, this,
            [] { showHelpPage(QStringLiteral("tutorial.html")); });
    help->addSeparator();
    connect(addCommand(help, QStringLiteral("&About Tavlo...")), &QAction::triggered, this,
            &CVentaPri::about);
}

void CVentaPri::setTitle() {
    // With no active frame, no dialog opens.
    CVentaHij* frame = activeFrame();
    if (frame == nullptr) {
        return;
    }
    SetTitleDialog dialog(frame->title(), this);
    // Only an accepted dialog changes the title. The text, line breaks included, becomes the user
    // title, which from then on wins over document renames.
    if (app_.dialogs().run(dialog) == QDialog::Accepted) {
        frame->setUserTitle(dialog.edit()->toPlainText());
    }
}

void CVentaPri::about() {
    QMessageBox box(
        QMessageBox::Information, QString::fromUtf8(ui_text::kAboutCaption.data()),
        QStringLiteral("Tavlo %1\nInformation base manager").arg(QStringLiteral(TAVLO_VERSION)),
        QMessageBox::Ok, this);
    // The box runs through the app's dialog runner, like the Set title dialog.
    app_.dialogs().run(box);
}

void CVentaPri::updateCommands() {
    // The document comes from the active view, so every document-based state below is off when no
    // view is active.
    CTavloVis* view = activeView();
    CTavloDoc* document = view != nullptr ? &view->document() : nullptr;
    // Without an open base the menu bar holds File, Options and Help only.
    for (QMenu* menu : baseMenus_) {
        // These menus are shown while any document is open, even when no view is active.
        menu->menuAction()->setVisible(app_.anyDocumentOpen());
    }
    // Cascade and Tile need only some sub-window, not an active CTavloVis view.
    const bool anyWindow = !mdi_->subWindowList().isEmpty();
    cascade_->setEnabled(anyWindow);
    tile_->setEnabled(anyWindow);
    for (QAction* action : needView_) {
        action->setEnabled(view != nullptr);
    }
    // Save and Print are opposites for one document. A base with unsaved changes enables Save and
    // disables Print; once it is saved, it is the reverse.
    save_->setEnabled(document != nullptr && document->canSave());
    // Printing waits until the base is saved, so that its header's last change is
    // one that lasts.
    print_->setEnabled(document != nullptr && !document->canSave());
    undo_->setEnabled(document != nullptr && document->canUndo());
    redo_->setEnabled(document != nullptr && document->canRedo());
    summary_->setEnabled(app_.anyDocumentOpen());
    summary_->setChecked(summaryDock_->isVisible());
    // Compact is enabled only while no document is open at all.
    compact_->setEnabled(!app_.anyDocumentOpen());
    newViewCopying_->setEnabled(view != nullptr && !view->lines().empty());
    for (const auto& [command, action] : viewCommands_) {
        // Each Edit entry asks the active view whether its command is enabled now.
        action->setEnabled(view != nullptr && view->isEnabled(command));
    }
    spokenMode_->setChecked(view != nullptr && view->mode() == ViewMode::Spoken);
    tableMode_->setChecked(view != nullptr && view->mode() == ViewMode::Table);
    cardMode_->setChecked(view != nullptr && view->mode() == ViewMode::Card);
    // The toggles read the bars' actual visibility, so hiding a bar by other means still updates
    // its check.
    toolBarToggle_->setChecked(!toolBar_->isHidden());
    statusBarToggle_->setChecked(!statusBar()->isHidden());
    if (const MacroCommand* macros = app_.macroCommand()) {
        // The macro command object sets the Macro action's own state.
        macros->refresh(*macro_);
    }
    // With no active view, both status panes are emptied.
    status_->setPositionText(view != nullptr ? view->positionText() : QString());
    status_->setKindText(view != nullptr ? view->kindText() : QString());
}

} // namespace tavlo
