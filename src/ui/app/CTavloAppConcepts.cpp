// What the application gives the concept boxes of its dialogs (the history they
// share, the titles of concepts pasted from any open base, the status bar), and the
// Show information command.

#include "app/CTavloApp.h"
#include "app/CVentaPri.h"
#include "document/CTavloDoc.h"
#include "document/ShowInformation.h"
#include "panes/CTavloVis.h"
#include "storage/Engine.h"
#include "widgets/PhraseBar.h"
#include "widgets/QtText.h"
#include "widgets/WaitCursor.h"

#include <QLineEdit>

namespace tavlo {

// Gives the concept boxes the shared history, a title lookup across the open bases, and a way to
// post status messages.
ConceptBox::Services CTavloApp::conceptBoxServices() {
    return {&conceptHistory_,
            [this](const ConceptReference& reference) { return conceptTitleOf(reference); },
            [this](const QString& text) { port_.postStatusMessage(text.toStdString()); }};
}

// Only the first open document whose identity matches is searched. If it has no such concept, or a
// storage error is shown, nothing is returned and no other document is tried.
std::optional<QString> CTavloApp::conceptTitleOf(const ConceptReference& reference) {
    for (const std::unique_ptr<CTavloDoc>& document : documents_) {
        if (document->identity() != reference.document || !document->isOpen()) {
            continue;
        }
        try {
            if (const std::optional<std::string> title =
                    conceptTitle(document->infoBase(), specialWords(), reference.number)) {
                return qt(*title);
            }
        } catch (const storage::StorageError& error) {
            port_.showMessage(error.what(), Icon::Error);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void CTavloApp::showInformationCommand(CTavloVis& view, const QString& supplied) {
    // The concept under the focus of the view's body, when the keyboard is there.
    const FocusPane pane = view.focusPane();
    // A focused concept is used only when the keyboard is in one of these body panes. Otherwise,
    // or when nothing is focused, the supplied text fills the box with no reference.
    if (pane == FocusPane::SpokenBody || pane == FocusPane::TableBody ||
        pane == FocusPane::CardPane) {
        if (const std::optional<ConceptEntry> focused = view.focusedConcept()) {
            runShowInformation(view, *focused);
            return;
        }
    }
    runShowInformation(view, {supplied.toStdString(), {}});
}

void CTavloApp::showInformation(CTavloVis& view, const QString& text) {
    runShowInformation(view, {text.toStdString(), {}});
}

void CTavloApp::runShowInformation(CTavloVis& view, const ConceptEntry& initial) {
    ShowInformationOutcome found;
    bool cleanUp = false;
    CTavloDoc& document = view.document();
    ShowInformationDialog dialog(
        conceptBoxServices(),
        [&](const ShowInformationRequest& request, bool cleanUpFirst) {
            WaitCursor wait;
            port_.postStatusMessage({});
            found = tavlo::showInformation(document, request);
            cleanUp = cleanUpFirst;
            if (found.status == ShowInformationOutcome::Status::Refused) {
                port_.showMessage(found.refusal->text, Icon::Exclamation);
            }
            return found.status == ShowInformationOutcome::Status::Found ||
                   found.status == ShowInformationOutcome::Status::Nothing;
        },
        main_.get());
    dialog.setChoices(showInformationChoices_);
    dialog.conceptBox()->setContent(qt(initial.text), initial.reference);
    dialog.conceptBox()->selectAll();
    const int result = dialogs().run(dialog);
    // The dialog's choices are kept for the session even when it was cancelled.
    showInformationChoices_ = dialog.choices();
    // The lines are shown only when the dialog was accepted and its last search found something.
    if (result == QDialog::Accepted && found.status == ShowInformationOutcome::Status::Found) {
        view.closeInPlaceEditor();
        view.showInfoitems(found.lines, cleanUp);
    }
}

} // namespace tavlo
