// The File menu's Print, Print preview and Export view as PDF.

#include "app/CTavloApp.h"
#include "app/CVentaHij.h"
#include "app/CVentaPri.h"
#include "document/CTavloDoc.h"
#include "model/Clock.h"
#include "model/MomentFormat.h"
#include "model/UserPort.h"
#include "panes/CTavloVis.h"
#include "print/CPreVis.h"
#include "print/ViewPrinter.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "settings/PrintSettings.h"
#include "storage/CIbStore.h"
#include "widgets/DialogRunner.h"
#include "widgets/QtText.h"

#include <QPrintDialog>
#include <QPrinter>

namespace tavlo {

namespace {

// The header and footer texts of the pages of a frame's view, taken now.
PrintTexts textsFor(CVentaHij& frame, CTavloApp& app) {
    // Each print, preview and export calls this anew, so a preview and the print it leads to each
    // carry the clock time of their own call.
    CTavloVis& view = *frame.view();
    CTavloDoc& document = view.document();
    const MomentFormat& format = app.momentFormat();
    return printTexts(document.title(), document.infoBase().lastChangeMoment(),
                      formatStart(app.presentMoment(), format), frame.title().toStdString(),
                      app.clock().now(), format);
}

} // namespace

// Created on first use and shared by the print dialog, the preview and PDF export, so paper chosen
// in the print dialog carries over to later previews and exports; margins from the print settings
// are applied only at creation.
QPrinter& CVentaPri::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        applyMargins(*printer_, app_.printSettings());
    }
    return *printer_;
}

void CVentaPri::printActive() {
    CVentaHij* frame = activeFrame();
    // Returns silently when there is no active frame or when the document reports canSave();
    // previewActive uses the same test to turn off printing from the preview.
    if (frame == nullptr || frame->view()->document().canSave()) {
        return;
    }
    // The pages show the view as it stands, without an edit half done.
    frame->view()->cancelEditor();
    // The dialog edits the shared printer, so the choices made here stay for later commands.
    QPrintDialog dialog(&printer(), this);
    if (app_.dialogs().run(dialog) != QDialog::Accepted) {
        return;
    }
    const ViewPrinter pages(*frame->view(), textsFor(*frame, app_), app_.printSettings());
    // A failed print shows the generic command-failed error; nothing is retried.
    if (!pages.print(printer())) {
        app_.port().showMessage(ui_text::kCommandFailed, Icon::Error);
    }
}

void CVentaPri::previewActive() {
    CVentaHij* frame = activeFrame();
    if (frame == nullptr) {
        return;
    }
    frame->view()->cancelEditor();
    // Checked before the preview opens; an invalid printer gives the error and no preview at all.
    if (!printer().isValid()) {
        app_.port().showMessage(ui_text::kCommandFailed, Icon::Error);
        return;
    }
    const ViewPrinter pages(*frame->view(), textsFor(*frame, app_), app_.printSettings());
    // The callback holds pages by reference; both are locals of this call and pages is built
    // first, so it outlives the preview that calls it.
    CPreVis preview(
        printer(), app_.printSettings(), app_.dialogs(),
        [&pages](QPrinter& target) { return pages.print(target); }, this);
    preview.allowPrinting(!frame->view()->document().canSave());
    app_.dialogs().run(preview);
    // A print asked for in the preview goes through printActive, which opens the print dialog
    // again and repeats the canSave test.
    if (preview.printRequested() && print_->isEnabled()) {
        printActive();
    }
}

void CVentaPri::exportActivePdf() {
    CVentaHij* frame = activeFrame();
    if (frame == nullptr) {
        return;
    }
    frame->view()->cancelEditor();
    FileChoice choice;
    choice.kind = FileChoice::Kind::Save;
    choice.caption = qt(ui_text::kExportPdfCaption);
    choice.filter = qt(ui_text::kPdfFilter);
    choice.defaultSuffix = QStringLiteral("pdf");
    const QString file = app_.dialogs().file(this, choice);
    // An empty name means the file chooser was cancelled.
    if (file.isEmpty()) {
        return;
    }
    // The pages of the chosen printer's paper and margins, written to the file.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    // Copies the shared printer's page layout, so the PDF has the same paper and margins; this
    // also creates that printer if no command has used it yet.
    pdf.setPageLayout(printer().pageLayout());
    pdf.setOutputFileName(file);
    const ViewPrinter pages(*frame->view(), textsFor(*frame, app_), app_.printSettings());
    if (!pages.print(pdf)) {
        // The error names the file that could not be written.
        app_.port().showMessage(formatMessage(ui_text::kPdfNotWritten, {file.toStdString()}),
                                Icon::Error);
    }
}

} // namespace tavlo
