#pragma once

#include "model/UserPort.h"

#include <QPointer>
#include <functional>

class QProgressDialog;
class QWidget;

namespace tavlo {

// The progress window of a long operation: a caption, a bar (hidden for a range of
// 0) and a "&Cancel" button (hidden when the operation cannot be cancelled). It is
// modal for the main window and gives the keyboard focus back when it closes.
// Pressing Cancel only asks: the next step asks `confirmCancel` and reports the
// cancellation when it says yes.
class ProgressDialog : public ProgressWindow {
public:
    ProgressDialog(QWidget* parent, const QString& caption, int range, bool cancellable,
                   std::function<bool()> confirmCancel);
    ~ProgressDialog() override;

    bool step(int amount) override;

    QProgressDialog* dialog() const { return dialog_; }
    // As if the user pressed Cancel.
    void pressCancel() { cancelPressed_ = true; }

private:
    QProgressDialog* dialog_;
    QPointer<QWidget> focusBefore_;
    std::function<bool()> confirmCancel_;
    bool cancellable_;
    bool cancelPressed_ = false;
    int value_ = 0;
};

} // namespace tavlo
