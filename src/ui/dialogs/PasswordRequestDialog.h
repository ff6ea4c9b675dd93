#pragma once

#include <QDialog>

class QLineEdit;

namespace tavlo {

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

} // namespace tavlo
