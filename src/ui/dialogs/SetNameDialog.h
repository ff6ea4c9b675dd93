#pragma once

#include <QDialog>

class QLineEdit;

namespace tavlo {

// "Set name": another name for a title or attribute box of card mode, shown only in
// the view.
class SetNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit SetNameDialog(const QString& name, QWidget* parent = nullptr);

    QLineEdit* nameEdit() const { return name_; }
    QString name() const;

private:
    QLineEdit* name_;
};

} // namespace tavlo
