/*
 * Builds the Export and Import dialogs from a copy of the exchange settings and reads the controls
 * back into a new settings value. The constructor creates the shared controls, then either the
 * fill box (export) or the truncation mark and show box (import), leaving the other kind's
 * pointers null. settings() tests those nulls, so it writes back only the fields this kind shows.
 * chooseFile runs the file chooser through the dialog runner, and proposedExportFile derives the
 * name an empty export edit is given first.
 */
#include "dialogs/ExchangeDialog.h"

#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "widgets/DialogRunner.h"
#include "widgets/HelpWindow.h"
#include "widgets/QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavlo {

namespace {

// Limits the edit to one character and sizes it for about three wide letters plus a fixed margin,
// so a single character of any width fits.
QLineEdit* oneCharacterEdit(const std::string& text, QWidget* parent) {
    auto* edit = new QLineEdit(qt(text), parent);
    edit->setMaxLength(1);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 12);
    return edit;
}

} // namespace

// Compares the last dot with the last slash, so a dot inside a directory name is not taken as an
// extension: "/x/base.ib" (slash 2, dot 7) gives "/x/base.txt", while "/a.b/base" (slash 4, dot 2)
// gives "/a.b/base.txt". With neither, both are -1 and ".txt" is appended.
QString proposedExportFile(const QString& basePath) {
    const int slash = static_cast<int>(basePath.lastIndexOf(QLatin1Char('/')));
    const int dot = static_cast<int>(basePath.lastIndexOf(QLatin1Char('.')));
    if (dot > slash) {
        return basePath.left(dot + 1) + QStringLiteral("txt");
    }
    return basePath + QStringLiteral(".txt");
}

ExchangeDialog::ExchangeDialog(Kind kind, const ExchangeSettings& settings,
                               const DialogRunner& dialogs, const QString& proposedFile,
                               QWidget* parent)
    : QDialog(parent), kind_(kind), settings_(settings), dialogs_(dialogs),
      proposedFile_(proposedFile),
      file_(new QLineEdit(qt(kind == Kind::Export ? settings.exportFile : settings.importFile),
                          this)),
      delimiter_(oneCharacterEdit(settings.textDelimiter, this)),
      connector_(new QLineEdit(qt(settings.connector), this)) {
    // The file edit above already started from the export or import file according to `kind`.
    const bool exporting = kind == Kind::Export;
    setWindowTitle(exporting ? QStringLiteral("Export") : QStringLiteral("Import"));
    setProperty("helpPage", exporting ? QStringLiteral("documents.html#export")
                                      : QStringLiteral("documents.html#import"));

    auto* browse = new QPushButton(QStringLiteral("&..."), this);
    connect(browse, &QPushButton::clicked, this, &ExchangeDialog::chooseFile);
    auto* fileLabel = new QLabel(
        exporting ? QStringLiteral("Destination &file:") : QStringLiteral("Original &file:"), this);
    fileLabel->setBuddy(file_);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Text &delimiter:"), delimiter_);
    form->addRow(QStringLiteral("Foreign &key connector:"), connector_);
    if (exporting) {
        // The box is not a form row; it goes under the form in the main layout.
        fill_ = new QCheckBox(QStringLiteral("Fill with spaces to complete column &width"), this);
        fill_->setChecked(settings.fill);
    } else {
        truncation_ = new QLineEdit(qt(settings.truncationMark), this);
        form->addRow(QStringLiteral("Truncation &mark:"), truncation_);
        show_ = new QCheckBox(QStringLiteral("Show &imported information"), this);
        show_->setChecked(settings.showImported);
    }

    auto* buttons = okCancelHelp(this, QStringLiteral("&Start"));
    // Start accepts without checking anything; the caller reads settings() afterwards.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileLabel);
    layout->addLayout(fileRow);
    layout->addWidget(buildSeparatorGroup());
    layout->addLayout(form);
    // Exactly one of the two pointers is non-null for this kind, so this adds the one created
    // above.
    layout->addWidget(exporting ? fill_ : show_);
    if (!exporting) {
        layout->addWidget(new QLabel(QStringLiteral("If the active IB has any information, it is "
                                                    "recommended\nthat you make a backup copy "
                                                    "before starting."),
                                     this));
    }
    layout->addWidget(buttons);
}

QWidget* ExchangeDialog::buildSeparatorGroup() {
    auto* group = new QGroupBox(QStringLiteral("Column separator"), this);
    tab_ = new QRadioButton(QStringLiteral("&tab character"), group);
    other_ = new QRadioButton(QStringLiteral("&another character:"), group);
    // A tab separator is stored as "\t"; it is shown by the radio button, with the character edit
    // empty and disabled.
    const bool tab = settings_.columnSeparator == "\t";
    separator_ = oneCharacterEdit(tab ? std::string() : settings_.columnSeparator, group);
    (tab ? tab_ : other_)->setChecked(true);
    // Set explicitly because the toggled connection below is made only after the initial check.
    separator_->setEnabled(!tab);
    connect(other_, &QRadioButton::toggled, separator_, &QWidget::setEnabled);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(tab_);
    auto* otherRow = new QHBoxLayout;
    otherRow->addWidget(other_);
    otherRow->addWidget(separator_);
    otherRow->addStretch(1);
    layout->addLayout(otherRow);
    return group;
}

ExchangeSettings ExchangeDialog::settings() const {
    // Starting from the copy keeps the fields this kind does not show at their stored values.
    ExchangeSettings result = settings_;
    (kind_ == Kind::Export ? result.exportFile : result.importFile) = file_->text().toStdString();
    result.columnSeparator =
        tab_->isChecked() ? std::string("\t") : separator_->text().toStdString();
    result.textDelimiter = delimiter_->text().toStdString();
    result.connector = connector_->text().toStdString();
    if (fill_ != nullptr) {
        result.fill = fill_->isChecked();
    }
    if (truncation_ != nullptr) {
        result.truncationMark = truncation_->text().toStdString();
    }
    if (show_ != nullptr) {
        result.showImported = show_->isChecked();
    }
    return result;
}

void ExchangeDialog::chooseFile() {
    FileChoice choice;
    const bool exporting = kind_ == Kind::Export;
    choice.kind = exporting ? FileChoice::Kind::Save : FileChoice::Kind::Open;
    choice.caption =
        qt(message(exporting ? MessageId::ExportSelectCaption : MessageId::ImportSelectCaption));
    choice.filter =
        qt(ui_text::kTextFilesFilter) + QStringLiteral(";;") + qt(ui_text::kAllFilesFilter);
    if (exporting) {
        choice.defaultSuffix = QStringLiteral("txt");
        // An empty export edit receives the proposed file before the chooser opens, so the chooser
        // starts there and the edit keeps it even when the chooser is cancelled.
        if (file_->text().isEmpty()) {
            file_->setText(proposedFile_);
        }
    }
    choice.startPath = file_->text();
    const QString path = dialogs_.file(this, choice);
    // An empty path, as from a cancelled chooser, leaves the edit as it was.
    if (!path.isEmpty()) {
        file_->setText(path);
    }
}

} // namespace tavlo
