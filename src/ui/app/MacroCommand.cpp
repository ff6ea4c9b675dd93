/*
 * Runs the Macro command. MacroKeys is installed as an application-wide event filter for this
 * object's whole life, and it records and plays key sequences. openDialog shows a non-modal
 * MacroDialog whose recordingRequested signal starts a recording: the dialog is hidden and a small
 * tool window appears. finishRecording brings the dialog back with the keys. dialog_ and
 * recordingWindow_ are QPointers, so they read null once Qt deletes the windows, and every state
 * change calls commandsChanged so the main frame refreshes the command.
 */
#include "app/MacroCommand.h"

#include "app/CTavloApp.h"
#include "app/CVentaPri.h"
#include "dialogs/MacroDialog.h"
#include "panes/CTavloVis.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "widgets/MacroKeys.h"
#include "widgets/QtText.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlo {

MacroCommand::MacroCommand(CTavloApp& app)
    : app_(app), keys_(new MacroKeys(app.settings().macros, this)) {
    keys_->postStatus = [this](const QString& text) {
        app_.userPort().postStatusMessage(text.toStdString());
    };
    QApplication::instance()->installEventFilter(keys_);
}

// The filter is removed here, before keys_, a child of this object, is destroyed by QObject.
MacroCommand::~MacroCommand() {
    QApplication::instance()->removeEventFilter(keys_);
    delete recordingWindow_;
    delete dialog_;
}

bool MacroCommand::recording() const {
    return keys_->recording();
}

void MacroCommand::run() {
    if (recording()) {
        finishRecording();
    } else if (dialog_ == nullptr) {
        openDialog();
    }
}

void MacroCommand::refresh(QAction& command) const {
    command.setText(
        qt(message(recording() ? MessageId::MenuFinishMacro : MessageId::MenuMacroCreation)));
    // Enabled when no dialog is open, or while recording so the command can act as Finish.
    command.setEnabled(dialog_ == nullptr || recording());
}

void MacroCommand::commandsChanged() {
    if (CVentaPri* frame = app_.mainFrame()) {
        frame->updateCommands();
    }
}

void MacroCommand::openDialog() {
    auto* dialog = new MacroDialog(
        app_.settings().macros,
        [this](const QString& text) { app_.userPort().postStatusMessage(text.toStdString()); },
        app_.mainFrame());
    dialog_ = dialog;
    connect(dialog, &MacroDialog::recordingRequested, this, &MacroCommand::startRecording);
    connect(dialog, &MacroDialog::committed, this,
            [this](const MacroTable& table) { app_.settings().macros = table; });
    // dialog_ is cleared at once, while the widget itself is deleted later by the event loop.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        dialog->deleteLater();
        dialog_ = nullptr;
        commandsChanged();
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    commandsChanged();
}

void MacroCommand::startRecording(std::int32_t code) {
    CVentaPri* frame = app_.mainFrame();
    target_ = code;
    // Hidden, not closed, so the dialog keeps its state for finishRecording; this runs only from
    // the dialog's signal, so dialog_ is set.
    dialog_->hide();

    // A small window beside the work, which does not take the keyboard.
    auto* window = new QDialog(frame, Qt::Tool);
    window->setObjectName(QStringLiteral("macroRecording"));
    window->setWindowTitle(qt(ui_text::kMacroRecordingCaption));
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* finish = new QPushButton(qt(ui_text::kMacroFinish), window);
    finish->setAutoDefault(false);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(finish);
    connect(finish, &QPushButton::clicked, this, &MacroCommand::finishRecording);
    // Closing the window finishes the recording too.
    connect(window, &QDialog::rejected, this, &MacroCommand::finishRecording);
    recordingWindow_ = window;
    // Wide enough for the window manager to show its caption.
    window->setMinimumWidth(window->fontMetrics().horizontalAdvance(window->windowTitle()) * 6);
    window->adjustSize();
    const QRect area = frame->mdiArea()->geometry();
    // Placed inside the MDI area's top-right corner in screen coordinates: moved left by the
    // window's frame width plus 16, and down by 16.
    window->move(frame->mapToGlobal(area.topRight()) -
                 QPoint(window->frameGeometry().width() + 16, -16));
    window->show();

    keys_->startRecording();
    // The user goes on working in the main window, where the active view (or the
    // phrase bar when there is none) takes the keys.
    frame->raise();
    frame->activateWindow();
    if (CTavloVis* view = frame->activeView()) {
        view->setFocus();
    } else {
        app_.focusPhraseBar();
    }
    commandsChanged();
}

void MacroCommand::finishRecording() {
    // The Finish button, closing the window and the command all lead here; once the first of them
    // has stopped the recording, the others return.
    if (!recording()) {
        return;
    }
    std::vector<std::int32_t> sequence = keys_->finishRecording();
    if (recordingWindow_ != nullptr) {
        // Disconnected first, so no later signal from the dying window reaches this object.
        recordingWindow_->disconnect(this);
        recordingWindow_->hide();
        recordingWindow_->deleteLater();
    }
    // If the dialog was closed meanwhile, the recorded sequence is dropped.
    if (dialog_ != nullptr) {
        dialog_->show();
        dialog_->raise();
        dialog_->activateWindow();
        dialog_->sequenceRecorded(target_, std::move(sequence));
    }
    commandsChanged();
}

} // namespace tavlo
