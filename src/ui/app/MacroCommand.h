#pragma once

#include "dialogs/MacroDialog.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <cstdint>

class QAction;

namespace tavlo {

class CTavloApp;
class MacroKeys;

// The Macro command of the Options menu and what it starts: the Macro creation
// dialog, the recording of a key sequence with its small "Macro" window, and the
// playing of macros by their function keys, which is on for the whole program.
//
// Closed -> (command) dialog open -> (Start key sequence) recording -> (Finish, or
// the command again) the dialog comes back and runs Ok -> closed, or open again on a
// macro that lacks its keys. Cancel closes the dialog.
class MacroCommand : public QObject {
    Q_OBJECT
public:
    explicit MacroCommand(CTavloApp& app);
    ~MacroCommand() override;

    // The command: finishes the recording under way, else opens the dialog.
    void run();
    // The command's caption and whether it can run now.
    void refresh(QAction& command) const;

    bool recording() const;
    MacroDialog* dialog() const { return dialog_; }
    QDialog* recordingWindow() const { return recordingWindow_; }
    MacroKeys& keys() const { return *keys_; }

    // Ends the recording under way and hands its keys to the dialog.
    void finishRecording();

private:
    void openDialog();
    void startRecording(std::int32_t code);
    void commandsChanged();

    CTavloApp& app_;
    MacroKeys* keys_;
    QPointer<MacroDialog> dialog_;
    QPointer<QDialog> recordingWindow_;
    std::int32_t target_ = 0; // the key whose sequence is being recorded
};

} // namespace tavlo
