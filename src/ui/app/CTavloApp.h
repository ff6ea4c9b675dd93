#pragma once

#include "app/QtUserPort.h"
#include "dialogs/ShowInformationDialog.h"
#include "document/CTavloDoc.h"
#include "document/DocumentView.h"
#include "model/PresentMoment.h"
#include "panes/ViewHost.h"
#include "settings/Profile.h"
#include "settings/Settings.h"
#include "views/ConceptHistory.h"
#include "views/ViewSearch.h"
#include "widgets/ConceptBox.h"
#include "widgets/DialogRunner.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace tavlo {

class CTavloDoc;
class CTavloVis;
class CVentaHij;
class CVentaPri;
class FindDialog;
class Clock;
class InstanceServer;
class MacroCommand;

// The application: owns the settings records (read from Tavlo.ini at start-up and
// written back at exit), the present moment, the fonts, the open documents and the
// main window. It runs the start-up sequence and the document commands that are
// not tied to one view.
class CTavloApp : public QObject, public ViewHost {
    Q_OBJECT
public:
    struct Options {
        std::filesystem::path configFolder; // where Tavlo.ini and Dime.log live
        const Clock* clock = nullptr;       // the system clock when not given
        DialogRunner dialogs;               // empty: real dialogs
        bool listenForOtherStarts = true;   // take files forwarded by a second start
    };

    explicit CTavloApp(Options options);
    ~CTavloApp() override;

    // The start-up sequence; false ends the program. `files` are the information
    // bases named on the command line.
    bool start(const QStringList& files);
    // Writes every settings record; a failed write is told once. False when any
    // write failed.
    bool shutdown();

    Settings& settings() { return settings_; }
    PresentMoment& present() { return present_; }
    const Clock& clock() const { return *clock_; }
    QtUserPort& userPort() { return port_; }
    const DialogRunner& dialogs() const override { return options_.dialogs; }
    CVentaPri* mainFrame() const { return main_.get(); }
    // The Macro command and the playing of macros; none before start-up.
    MacroCommand* macroCommand() const { return macros_.get(); }
    const std::filesystem::path& configFolder() const { return options_.configFolder; }
    std::filesystem::path settingsPath() const;

    // --- Documents -------------------------------------------------------------
    const std::vector<std::unique_ptr<CTavloDoc>>& documents() const { return documents_; }
    bool anyDocumentOpen() const { return !documents_.empty(); }
    // New: asks for a file name and creates the base there.
    CTavloDoc* newDocument();
    // Opens a base (or activates the view of one already open).
    CTavloDoc* openDocument(const QString& path);
    // Asks for a file and opens it.
    CTavloDoc* openWithDialog();
    // Closes every view of a document after asking to save its changes; false when
    // the user cancelled.
    bool closeDocument(CTavloDoc& document);
    // Opens a view of a document in a new child window; with `copyFrom` the new view
    // shows the same lines.
    CTavloVis* newView(CTavloDoc& document, const CTavloVis* copyFrom = nullptr);
    void changePassword(CTavloDoc& document);
    void compact();
    // Export and Import on the active document: the dialog, then the exchange.
    void exportActive();
    void importActive();

    // --- Concept boxes ---------------------------------------------------------------
    // What the concept boxes of the Find and Show information dialogs share: their
    // history, the titles of pasted concepts and the status bar.
    ConceptBox::Services conceptBoxServices();
    ConceptHistory& conceptHistory() { return conceptHistory_; }
    // The title of a concept of an open base; nothing when no open base has it.
    std::optional<QString> conceptTitleOf(const ConceptReference& reference);
    // The Show information command on a view: the dialog opens with the concept the
    // spoken focus is on when the view has the keyboard, else with `supplied`.
    void showInformationCommand(CTavloVis& view, const QString& supplied);

    // --- Searching the views -----------------------------------------------------------
    // Find...: shows the Find dialog, with the concept under the active view's focus.
    void openFind();
    // Find next / Find previous: one step of the search for what the Find dialog holds
    // (the dialog opens instead while it holds nothing).
    void findStep(bool forward);
    FindDialog* findDialog() const;

    // --- Settings commands ---------------------------------------------------------
    void editMomentFormat();
    void editSpecialWords();
    // role 0: the bar font, 1: the body font.
    void chooseFont(int role);
    // Delivers a hint to every view of every open document.
    void announce(const Hint& hint);
    // The user confirmed a text in the Present box.
    void presentEntered(const QString& text);

    // --- ViewHost ---------------------------------------------------------------------
    UserPort& port() override { return port_; }
    const SpecialWords& specialWords() const override { return settings_.specialWords; }
    const MomentFormat& momentFormat() const override { return settings_.momentFormat; }
    const Moment& presentMoment() const override { return present_.moment(); }
    QFont barFont() const override { return barFont_; }
    QFont bodyFont() const override { return bodyFont_; }
    int barLineHeight() const override;
    int bodyLineHeight() const override;
    int bodyCharWidth() const override;
    void focusPhraseBar() override;
    bool cleanUpFirst() const override;
    bool matchCase() const override;
    void showInformation(CTavloVis& view, const QString& text) override;
    PrintSettings& printSettings() override { return settings_.print; }

private:
    bool loadFonts();
    void firstRun();
    void showWelcome();
    void addRecentFile(const QString& path);
    PasswordRequest passwordRequest();
    void viewClosed(CVentaHij& frame);
    // Captions of a document's views: its title, numbered ("friends.tvl:2") while it
    // has more than one view; `leaving` is a view that is closing.
    void numberViewCaptions(const CTavloDoc& document, const CVentaHij* leaving = nullptr);
    // Runs the Show information dialog over a view with a first content for its box.
    void runShowInformation(CTavloVis& view, const ConceptEntry& initial);
    // Runs the Export or Import dialog; on Start its settings are kept.
    bool runExchangeDialog(bool exporting, CTavloDoc& document);

    Options options_;
    std::unique_ptr<Clock> ownClock_;
    const Clock* clock_;
    Profile profile_;
    Settings settings_;
    PresentMoment present_;
    QtUserPort port_;
    QFont barFont_;
    QFont bodyFont_;
    std::vector<std::unique_ptr<CTavloDoc>> documents_;
    ConceptHistory conceptHistory_;
    ShowInformationChoices showInformationChoices_; // kept for the session
    CTavloDoc* closing_ = nullptr; // the document whose views close without asking again
    std::unique_ptr<CVentaPri> main_;
    std::unique_ptr<MacroCommand> macros_;
    InstanceServer* server_ = nullptr;
    // The search is one for the whole program: its cycle may go through every view.
    ViewSearch search_;
    QPointer<FindDialog> find_;
};

// The font a settings font description names, and back.
QFont toQFont(const FontDescription& description);
FontDescription fromQFont(const QFont& font, const FontDescription& previous);

} // namespace tavlo
