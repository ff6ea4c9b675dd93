// The Export and Import commands of the application: the dialog, then the text
// exchange of the core on the active document.

#include "app/CTavloApp.h"
#include "app/CVentaPri.h"
#include "dialogs/ExchangeDialog.h"
#include "document/CTavloDoc.h"
#include "exchange/TextExport.h"
#include "exchange/TextImport.h"
#include "panes/CTavloVis.h"
#include "widgets/WaitCursor.h"

namespace tavlo {

namespace {

// Every view's in-place editor is closed before an exchange.
void closeInPlaceEditors(CTavloDoc& document) {
    for (DocumentView* view : document.views()) {
        view->closeInPlaceEditor();
    }
}

} // namespace

// The exchange settings are replaced only when the dialog is accepted. The proposed file comes
// from the document's path.
bool CTavloApp::runExchangeDialog(bool exporting, CTavloDoc& document) {
    ExchangeDialog dialog(exporting ? ExchangeDialog::Kind::Export : ExchangeDialog::Kind::Import,
                          settings_.exchange, options_.dialogs,
                          proposedExportFile(QString::fromStdString(document.pathName().string())),
                          main_.get());
    if (options_.dialogs.run(dialog) != QDialog::Accepted) {
        return false;
    }
    settings_.exchange = dialog.settings();
    return true;
}

void CTavloApp::exportActive() {
    // Does nothing without an active document that is open.
    CTavloDoc* document = main_ ? main_->activeDocument() : nullptr;
    if (document == nullptr || !document->isOpen()) {
        return;
    }
    closeInPlaceEditors(*document);
    if (!runExchangeDialog(true, *document)) {
        return;
    }
    WaitCursor wait;
    port_.postStatusMessage({});
    exportText(document->infoBase(), settings_.exchange, settings_.specialWords,
               settings_.momentFormat, port_);
}

void CTavloApp::importActive() {
    CTavloDoc* document = main_ ? main_->activeDocument() : nullptr;
    if (document == nullptr || !document->isOpen()) {
        return;
    }
    closeInPlaceEditors(*document);
    if (!runExchangeDialog(false, *document)) {
        return;
    }
    // The view is looked up again when the lines arrive: the import's dialogs run
    // the event loop, and the view may have gone in between.
    CVentaPri* frame = main_.get();
    // Each imported item becomes a line of its own. The lines are dropped when the active view no
    // longer shows this document.
    const ShowImported show = [this, frame, document](const std::vector<ShownInfoitem>& imported) {
        CTavloVis* view = frame->activeView();
        if (view == nullptr || &view->document() != document) {
            return;
        }
        std::vector<std::vector<ShownInfoitem>> lines;
        lines.reserve(imported.size());
        for (const ShownInfoitem& item : imported) {
            lines.push_back({item});
        }
        view->showInfoitems(lines, cleanUpFirst());
    };
    {
        WaitCursor wait;
        port_.postStatusMessage({});
        importText(document->infoBase(), settings_.exchange, settings_.specialWords,
                   settings_.momentFormat, port_, document, clockMoment(*clock_), document->title(),
                   show);
    }
    main_->refreshSummary();
    main_->updateCommands();
}

} // namespace tavlo
