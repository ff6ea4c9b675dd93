#pragma once

#include <QDialog>

class QLineEdit;

namespace tavlo {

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

} // namespace tavlo
