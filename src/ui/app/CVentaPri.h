#pragma once

#include "views/ViewCommands.h"

#include <QMainWindow>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QDockWidget;
class QMdiArea;
class QMenu;
class QPrinter;
class QToolBar;
class QTreeWidget;

namespace tavlo {

class CTavloApp;
class CTavloDoc;
class CTavloVis;
class CVentaHij;
class PhraseBar;
class StatusLine;

// The main window: menus, toolbar, the phrase bar docked at the top, the status bar
// with its three panes, the summary bar on the right (hidden at start) and the MDI
// area where the views live. It carries the commands that act on the whole program
// and hands the commands of a view to the active one.
class CVentaPri : public QMainWindow {
    Q_OBJECT
public:
    explicit CVentaPri(CTavloApp& app);
    ~CVentaPri() override;

    PhraseBar* phraseBar() const { return phraseBar_; }
    StatusLine* statusLine() const { return status_; }
    QMdiArea* mdiArea() const { return mdi_; }
    QToolBar* toolBar() const { return toolBar_; }
    QDockWidget* summaryBar() const { return summaryDock_; }
    QTreeWidget* summaryTree() const { return summaryTree_; }

    // The view of the topmost child window, or none.
    CTavloVis* activeView() const;
    CVentaHij* activeFrame() const;
    CTavloDoc* activeDocument() const;
    std::vector<CVentaHij*> frames() const;

    // Adds a child window for a view and shows it.
    CVentaHij* addFrame(CTavloVis* view);
    // Runs the text of the Tell me box against the active view.
    void runPhrase(const QString& phrase);
    // Refreshes the enabled and checked state of every command and the status panes.
    void updateCommands();
    // Rebuilds the summary tree from the active document.
    void refreshSummary();
    void setSummaryShown(bool shown);
    void refreshRecentFiles();
    // The action of a menu command, by its caption without "&" and accelerator.
    QAction* command(const QString& caption) const;

    // Print, Print preview and Export view as PDF of the active view. Print asks for
    // the printer first; the preview's Print prints after it closed.
    void printActive();
    void previewActive();
    void exportActivePdf();
    // The printer chosen in Page setup, with the margins of the settings.
    QPrinter& printer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPhraseBar();
    void buildStatusBar();
    void buildSummaryBar();
    void buildMenus();
    void buildFileMenu();
    void buildEditMenu();
    // An Edit menu command for the active view.
    void runViewCommand(ViewCommand command);
    void buildViewMenu();
    void buildOptionsMenu();
    void buildWindowMenu();
    void buildHelpMenu();
    void buildToolBar();
    QAction* addCommand(QMenu* menu, const QString& caption, const QKeySequence& keys = {});
    QAction* addDisabled(QMenu* menu, const QString& caption);
    void setTitle();
    void about();

    CTavloApp& app_;
    PhraseBar* phraseBar_ = nullptr;
    StatusLine* status_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QDockWidget* phraseDock_ = nullptr;
    QDockWidget* summaryDock_ = nullptr;
    QTreeWidget* summaryTree_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    std::vector<QAction*> recentActions_;
    std::vector<QAction*> commands_;
    // Commands that need an open information base / an active view.
    std::vector<QAction*> needView_;
    QAction* save_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* summary_ = nullptr;
    QAction* compact_ = nullptr;
    QAction* newViewCopying_ = nullptr;
    // The Edit menu's entries of the view's commands.
    std::vector<std::pair<ViewCommand, QAction*>> viewCommands_;
    QAction* spokenMode_ = nullptr;
    QAction* tableMode_ = nullptr;
    QAction* cardMode_ = nullptr;
    QAction* toolBarToggle_ = nullptr;
    // Menus shown only while an information base is open.
    std::vector<QMenu*> baseMenus_;
    QAction* cascade_ = nullptr;
    QAction* tile_ = nullptr;
    QAction* statusBarToggle_ = nullptr;
    QAction* macro_ = nullptr;
    QAction* print_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
};

} // namespace tavlo
