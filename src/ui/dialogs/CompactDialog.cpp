/*
 * Gathers what compacting needs: a file path and one of three history options, numbered 0 for all,
 * 1 for since a moment and 2 for nothing. The moment box is enabled only while option 1 is
 * checked; the toggled handlers and setOption both keep it so. Browse opens a file chooser through
 * the DialogRunner, and the Start button runs tryAccept, which has the caller's checkMoment vet
 * the moment text before accepting.
 */
#include "dialogs/CompactDialog.h"

#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "widgets/DialogRunner.h"
#include "widgets/HelpWindow.h"
#include "widgets/QtText.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavlo {

CompactDialog::CompactDialog(const DialogRunner& dialogs,
                             std::function<bool(const QString&)> checkMoment, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), checkMoment_(std::move(checkMoment)),
      file_(new QLineEdit(this)), moment_(new QLineEdit(this)),
      all_(new QRadioButton(QStringLiteral("Preserve all"), this)),
      since_(new QRadioButton(QStringLiteral("Preserve since:"), this)),
      nothing_(
          new QRadioButton(QStringLiteral("Preserve nothing (maximum disk space freed)"), this)) {
    setWindowTitle(qt(ui_text::kCompactCaption));
    setProperty("helpPage", QStringLiteral("documents.html#compact"));
    auto* browse = new QPushButton(QStringLiteral("&..."), this);
    connect(browse, &QPushButton::clicked, this, &CompactDialog::chooseFile);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);

    auto* history = new QGroupBox(QStringLiteral("History (Ctrl+Z,Ctrl+Y)"), this);
    auto* historyLayout = new QVBoxLayout(history);
    historyLayout->addWidget(all_);
    auto* sinceRow = new QHBoxLayout;
    sinceRow->addWidget(since_);
    sinceRow->addWidget(moment_, 1);
    historyLayout->addLayout(sinceRow);
    historyLayout->addWidget(nothing_);
    // toggled fires for the button losing the check as well as the one gaining it, so the moment
    // box follows every change.
    for (QRadioButton* radio : {all_, since_, nothing_}) {
        connect(radio, &QRadioButton::toggled, this,
                [this] { moment_->setEnabled(since_->isChecked()); });
    }
    // Starts on "Preserve all", with the moment box disabled.
    setOption(0);

    auto* buttons = okCancelHelp(this, QStringLiteral("&Start"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CompactDialog::tryAccept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("File to be compacted:"), this));
    layout->addLayout(fileRow);
    layout->addWidget(history);
    layout->addWidget(new QLabel(
        QStringLiteral("It is recommended that you make a backup copy before starting."), this));
    layout->addWidget(buttons);
}

int CompactDialog::option() const {
    // Returns 1 if since_ is checked, 2 if nothing_ is checked, and 0 otherwise.
    return since_->isChecked() ? 1 : nothing_->isChecked() ? 2 : 0;
}

void CompactDialog::setOption(int option) {
    (option == 1 ? since_ : option == 2 ? nothing_ : all_)->setChecked(true);
    // Set directly, because checking a button that is already checked emits no toggled.
    moment_->setEnabled(option == 1);
}

void CompactDialog::chooseFile() {
    FileChoice choice;
    choice.kind = FileChoice::Kind::Open;
    choice.caption = QString::fromStdString(message(MessageId::CompactSelectCaption));
    choice.filter = QStringLiteral("*.tvl (*.tvl);;") + qt(ui_text::kAllFilesFilter);
    // The chooser starts from the path already in the box.
    choice.startPath = file_->text();
    const QString path = dialogs_.file(this, choice);
    // An empty result, such as a cancelled chooser, keeps the current text.
    if (!path.isEmpty()) {
        file_->setText(path);
    }
}

void CompactDialog::tryAccept() {
    // The moment is checked only for option 1; when no checkMoment was given, any moment is
    // accepted. A refusal here shows no message of its own, only focus and selection.
    if (option() == 1 && checkMoment_ && !checkMoment_(moment_->text())) {
        moment_->setFocus();
        moment_->selectAll();
        return;
    }
    accept();
}

} // namespace tavlo
