/*
 * Drives a QProgressDialog for a long operation. Cancel only sets a flag. step() pumps events when
 * the operation is cancellable, asks confirmCancel_ about a pending press, and moves the bar. The
 * destructor cuts the dialog's connections, hides it, schedules its deletion and gives the
 * activation and focus back.
 */
#include "widgets/ProgressDialog.h"

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>

namespace tavlo {

// The focus widget is taken before the dialog shows. Being a QPointer, it is null afterwards if
// that widget has been deleted.
ProgressDialog::ProgressDialog(QWidget* parent, const QString& caption, int range, bool cancellable,
                               std::function<bool()> confirmCancel)
    : dialog_(new QProgressDialog(parent)), focusBefore_(QApplication::focusWidget()),
      confirmCancel_(std::move(confirmCancel)), cancellable_(cancellable) {
    dialog_->setWindowTitle(QStringLiteral("Tavlo"));
    dialog_->setLabelText(caption);
    // With auto close and reset off, reaching the maximum neither hides nor resets the dialog. A
    // minimum duration of 0 shows it at once.
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    dialog_->setWindowModality(Qt::WindowModal);
    // Cancel is a request that the next step confirms, not an immediate reset.
    QObject::disconnect(dialog_, &QProgressDialog::canceled, dialog_, &QProgressDialog::cancel);
    if (cancellable) {
        auto* button = new QPushButton(QStringLiteral("&Cancel"), dialog_);
        dialog_->setCancelButton(button);
        // The lambda captures this, which is why the destructor disconnects everything.
        QObject::connect(dialog_, &QProgressDialog::canceled, [this] { cancelPressed_ = true; });
    } else {
        dialog_->setCancelButton(nullptr);
    }
    // A range of 0 or less gives a hidden bar, and the maximum stays 0.
    if (range > 0) {
        dialog_->setRange(0, range);
    } else {
        auto* bar = new QProgressBar(dialog_);
        bar->setVisible(false);
        dialog_->setBar(bar);
        dialog_->setRange(0, 0);
    }
    dialog_->setValue(0);
    dialog_->show();
}

ProgressDialog::~ProgressDialog() {
    QWidget* owner = dialog_->parentWidget();
    // The dialog outlives this object until its deletion comes round, and closing
    // it emits canceled: nothing may reach back into this object by then.
    QObject::disconnect(dialog_, nullptr, nullptr, nullptr);
    dialog_->hide();
    dialog_->deleteLater();
    if (owner != nullptr) {
        owner->activateWindow();
    }
    if (focusBefore_) {
        focusBefore_->setFocus();
    }
}

bool ProgressDialog::step(int amount) {
    bool cancel = false;
    if (cancellable_) {
        // Cancel clicks only arrive while events are processed. A dialog that cannot be cancelled
        // never pumps events here.
        QApplication::processEvents();
        if (cancelPressed_) {
            cancelPressed_ = false;
            // The request is cleared either way, so a refusal needs a new press. An empty
            // confirmCancel_ never cancels.
            cancel = confirmCancel_ && confirmCancel_();
        }
    }
    // value_ is the running total and may pass the maximum: with a range of 10 and steps of 4 the
    // bar shows 4, 8, then 10 (the total is 12).
    value_ += amount;
    if (dialog_->maximum() > 0) {
        dialog_->setValue(std::min(value_, dialog_->maximum()));
    }
    return cancel;
}

} // namespace tavlo
