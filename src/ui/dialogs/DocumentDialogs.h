#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QRadioButton;

namespace tavlo {

struct DialogRunner;

// "Password request": one password field, asked when a protected base is opened.
class PasswordRequestDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordRequestDialog(QWidget* parent = nullptr);
    QLineEdit* passwordEdit() const { return password_; }
    QString password() const;

private:
    QLineEdit* password_;
};

// "Set password": the current password (enabled only when the base has one), the
// new one and its retype.
class SetPasswordDialog : public QDialog {
    Q_OBJECT
public:
    SetPasswordDialog(bool hasPassword, QWidget* parent = nullptr);
    QLineEdit* currentEdit() const { return current_; }
    QLineEdit* newEdit() const { return new_; }
    QLineEdit* retypeEdit() const { return retype_; }

private:
    QLineEdit* current_;
    QLineEdit* new_;
    QLineEdit* retype_;
};

// "Compact": the file to compact and how much history to keep. Start checks that a
// moment typed for "Preserve since:" is a moment; `checkMoment` says whether it is
// (and tells the user when not).
class CompactDialog : public QDialog {
    Q_OBJECT
public:
    CompactDialog(const DialogRunner& dialogs, std::function<bool(const QString&)> checkMoment,
                  QWidget* parent = nullptr);

    QLineEdit* fileEdit() const { return file_; }
    QLineEdit* momentEdit() const { return moment_; }
    // 0 preserve all, 1 preserve since, 2 preserve nothing.
    int option() const;
    void setOption(int option);
    void tryAccept();

private:
    void chooseFile();

    const DialogRunner& dialogs_;
    std::function<bool(const QString&)> checkMoment_;
    QLineEdit* file_;
    QLineEdit* moment_;
    QRadioButton* all_;
    QRadioButton* since_;
    QRadioButton* nothing_;
};

} // namespace tavlo
