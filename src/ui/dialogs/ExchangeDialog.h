#pragma once

#include "settings/ExchangeSettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tavlo {

struct DialogRunner;

// The dialogs of the Export and Import commands. Both edit a copy of the exchange
// settings: the file, the column separator (the tab character or another one), the
// text delimiter and the foreign key connector; Export adds the fill check box,
// Import the truncation mark and whether to show the imported information. The
// caller stores `settings()` back when the dialog was accepted.
class ExchangeDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Export, Import };

    // `proposedFile` is the export file the browse button offers while the file
    // edit is empty (the active base's name with the extension "txt").
    ExchangeDialog(Kind kind, const ExchangeSettings& settings, const DialogRunner& dialogs,
                   const QString& proposedFile, QWidget* parent = nullptr);

    // The settings as the controls show them now.
    ExchangeSettings settings() const;

    QLineEdit* fileEdit() const { return file_; }
    QRadioButton* tabButton() const { return tab_; }
    QRadioButton* otherButton() const { return other_; }
    QLineEdit* separatorEdit() const { return separator_; }
    QLineEdit* delimiterEdit() const { return delimiter_; }
    QLineEdit* connectorEdit() const { return connector_; }
    QCheckBox* fillBox() const { return fill_; }              // Export only
    QLineEdit* truncationEdit() const { return truncation_; } // Import only
    QCheckBox* showBox() const { return show_; }              // Import only

    // The browse button: asks for the file through the dialog runner.
    void chooseFile();

private:
    QWidget* buildSeparatorGroup();

    Kind kind_;
    ExchangeSettings settings_;
    const DialogRunner& dialogs_;
    QString proposedFile_;
    QLineEdit* file_;
    QRadioButton* tab_ = nullptr;
    QRadioButton* other_ = nullptr;
    QLineEdit* separator_ = nullptr;
    QLineEdit* delimiter_;
    QLineEdit* connector_;
    QCheckBox* fill_ = nullptr;
    QLineEdit* truncation_ = nullptr;
    QCheckBox* show_ = nullptr;
};

// The file an export proposes for a base: its name with the extension replaced by
// "txt", or ".txt" appended when the name has no extension.
QString proposedExportFile(const QString& basePath);

} // namespace tavlo
