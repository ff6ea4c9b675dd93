#pragma once

#include "settings/MacroEditor.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace tavlo {

// "Macro creation": the user pages through the function keys, describes a key's
// macro and starts recording its keys. The dialog is modeless and works on a copy
// of the program's macro table, which it hands back at Ok when every macro in it
// has a description and keys; Cancel leaves the program's table as it was. Page Up
// and Page Down move between the keys from anywhere in the dialog.
class MacroDialog : public QDialog {
    Q_OBJECT
public:
    // `post` shows a status message.
    MacroDialog(const MacroTable& table, std::function<void(const QString&)> post,
                QWidget* parent = nullptr);

    QScrollBar* scrollBar() const { return scroll_; }
    QLineEdit* keyField() const { return key_; }
    QPlainTextEdit* descriptionEdit() const { return description_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* okButton() const { return ok_; }
    std::int32_t currentCode() const { return editor_.currentCode(); }

    // The keys recorded for the key that started the sequence; then Ok runs.
    void sequenceRecorded(std::int32_t code, std::vector<std::int32_t> sequence);
    // Ok: commits the copy or stays on a macro without keys.
    void ok();

signals:
    // Start key sequence was accepted for a key: the program records its keys.
    void recordingRequested(std::int32_t code);
    // Ok found every macro complete: this table replaces the program's.
    void committed(const MacroTable& table);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string typed() const;
    void showKey();
    void startSequence();

    MacroEditor editor_;
    std::function<void(const QString&)> post_;
    QScrollBar* scroll_;
    QLineEdit* key_;
    QPlainTextEdit* description_;
    QPushButton* start_;
    QPushButton* ok_;
};

} // namespace tavlo
