#pragma once

#include "model/MomentFormat.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tavlo {

// The "Moment format" dialog, opened on a copy of the moment format. Ok corrects
// what was entered; when the correction changed anything the dialog shows the
// corrected values, says so through `postStatus` and stays open.
class MomentFormatDialog : public QDialog {
    Q_OBJECT
public:
    MomentFormatDialog(const MomentFormat& format, std::function<void()> correctionMade,
                       QWidget* parent = nullptr);

    const MomentFormat& format() const { return format_; }
    // Ok: reads, corrects, closes when nothing needed correcting.
    void tryAccept();

    QLineEdit* dateSeparatorEdit() const { return dateSeparator_; }
    QLineEdit* weekdayEdit(int day) const { return weekdays_[static_cast<std::size_t>(day)]; }

private:
    void show(const MomentFormat& format);
    MomentFormat read() const;

    MomentFormat format_;
    std::function<void()> correctionMade_;
    QComboBox* precision_;
    QLineEdit* dateSeparator_;
    QLineEdit* timeSeparator_;
    QLineEdit* dateTimeSeparator_;
    QComboBox* dateOrder_;
    QCheckBox* seeWeekday_;
    std::array<QLineEdit*, 7> weekdays_{};
};

} // namespace tavlo
