#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QRadioButton;

namespace tavlo {

struct DialogRunner;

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
