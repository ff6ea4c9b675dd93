#pragma once

#include "model/UserPort.h"

#include <QPointer>
#include <QWidget>

namespace tavlo {

class StatusLine;
struct DialogRunner;

// The user port of the desktop program: questions and messages are message boxes,
// status messages go to the status line, progress is a modal progress window, and
// the choice among analyses is the Understanding dialog.
class QtUserPort : public UserPort {
public:
    explicit QtUserPort(const DialogRunner& dialogs) : dialogs_(dialogs) {}

    // The window dialogs are centred on and the status line messages go to.
    void attach(QWidget* mainWindow, StatusLine* status);

    Answer ask(std::string_view text, Buttons buttons, Icon icon, Answer defaultAnswer) override;
    void showMessage(std::string_view text, Icon icon) override;
    void postStatusMessage(std::string_view text) override;
    std::unique_ptr<ProgressWindow> openProgress(std::string_view caption, int range,
                                                 bool cancellable) override;
    std::optional<std::vector<int>>
    chooseAnalyses(const std::vector<std::vector<std::string>>& sentences) override;

    const DialogRunner& dialogs() const { return dialogs_; }
    QWidget* mainWindow() const { return mainWindow_; }

private:
    const DialogRunner& dialogs_;
    QPointer<QWidget> mainWindow_;
    StatusLine* status_ = nullptr;
};

} // namespace tavlo
