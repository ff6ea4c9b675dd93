/*
 * Shows the program's UserPort requests with Qt widgets. Small helpers map the port's Icon, Answer
 * and Buttons values onto QMessageBox values. ask and showMessage build a box parented on the
 * attached main window and run it through the DialogRunner. Status text goes to the attached
 * StatusLine, while progress and the choice among analyses open their own dialogs. Before attach,
 * boxes have no parent and postStatusMessage does nothing.
 */
#include "app/QtUserPort.h"

#include "dialogs/UnderstandingDialog.h"
#include "resources/Messages.h"
#include "widgets/DialogRunner.h"
#include "widgets/ProgressDialog.h"
#include "widgets/StatusLine.h"

#include <QMessageBox>

namespace tavlo {

namespace {

QMessageBox::Icon boxIcon(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::None:
        break;
    }
    // Icon::None, and any value outside the listed ones, gives a box without an icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton boxButton(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    }
    // A value outside the listed answers gives NoButton.
    return QMessageBox::NoButton;
}

QMessageBox::StandardButtons boxButtons(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // A value outside the listed sets gives a lone Ok button.
    return QMessageBox::Ok;
}

// The answer a closed box gives: Cancel when it has one, else No, else Ok.
Answer escapeAnswer(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        break;
    }
    // OkCancel and YesNoCancel boxes both answer Cancel.
    return Answer::Cancel;
}

} // namespace

void QtUserPort::attach(QWidget* mainWindow, StatusLine* status) {
    mainWindow_ = mainWindow;
    status_ = status;
}

Answer QtUserPort::ask(std::string_view text, Buttons buttons, Icon icon, Answer defaultAnswer) {
    // The text is passed by explicit length, so it needs no terminating null.
    QMessageBox box(boxIcon(icon), QStringLiteral("Tavlo"),
                    QString::fromUtf8(text.data(), static_cast<int>(text.size())),
                    boxButtons(buttons), mainWindow_);
    box.setDefaultButton(boxButton(defaultAnswer));
    // Any result other than the four known buttons falls back to escapeAnswer; for example, a
    // YesNo box yields No.
    switch (dialogs_.run(box)) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return escapeAnswer(buttons);
    }
}

void QtUserPort::showMessage(std::string_view text, Icon icon) {
    QMessageBox box(boxIcon(icon), QStringLiteral("Tavlo"),
                    QString::fromUtf8(text.data(), static_cast<int>(text.size())), QMessageBox::Ok,
                    mainWindow_);
    dialogs_.run(box);
}

void QtUserPort::postStatusMessage(std::string_view text) {
    if (status_ != nullptr) {
        status_->post(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    }
}

std::unique_ptr<ProgressWindow> QtUserPort::openProgress(std::string_view caption, int range,
                                                         bool cancellable) {
    // Cancelling a progress dialog is confirmed by a YesNo question that defaults to No; only Yes
    // stops the process.
    return std::make_unique<ProgressDialog>(
        mainWindow_, QString::fromUtf8(caption.data(), static_cast<int>(caption.size())), range,
        cancellable, [this] {
            return ask(message(MessageId::ConfirmCancelProcess), Buttons::YesNo, Icon::Question,
                       Answer::No) == Answer::Yes;
        });
}

std::optional<std::vector<int>>
QtUserPort::chooseAnalyses(const std::vector<std::vector<std::string>>& sentences) {
    UnderstandingDialog dialog(sentences, mainWindow_);
    // A cancelled dialog gives nullopt; an accepted one gives the indices it reports as chosen.
    if (dialogs_.run(dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosen();
}

} // namespace tavlo
