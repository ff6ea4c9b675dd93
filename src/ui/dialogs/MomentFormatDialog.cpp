/*
 * Edits a moment format. The constructor builds the precision and date-order combo boxes, three
 * one-character separator fields, a weekday check box and seven weekday shortcut fields, and
 * show() fills them from format_. Ok runs tryAccept(), which gathers the fields with read() and
 * lets MomentFormat::correct() adjust them. When correct() returns true the dialog stays open and
 * shows the adjusted values; otherwise it closes. format() returns the values stored by the last
 * Ok.
 */
#include "dialogs/MomentFormatDialog.h"

#include "widgets/HelpWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlo {

namespace {

// Separator fields hold at most one character, so each separator is either empty or a single
// character; the 40-pixel cap keeps the field narrow.
QLineEdit* oneCharacterEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(1);
    edit->setMaximumWidth(40);
    return edit;
}

} // namespace

// Member widgets are created in the initializer list with the dialog as their parent, so Qt
// deletes them with it. Combo entries are added in index order: index 0 of precision is "1 day"
// and index 0 of date order is "day month year". show() and read() copy these indexes directly to
// and from the integer fields.
MomentFormatDialog::MomentFormatDialog(const MomentFormat& format,
                                       std::function<void()> correctionMade, QWidget* parent)
    : QDialog(parent), format_(format), correctionMade_(std::move(correctionMade)),
      precision_(new QComboBox(this)), dateSeparator_(oneCharacterEdit(this)),
      timeSeparator_(oneCharacterEdit(this)), dateTimeSeparator_(oneCharacterEdit(this)),
      dateOrder_(new QComboBox(this)),
      seeWeekday_(new QCheckBox(QStringLiteral("&See weekday"), this)) {
    setWindowTitle(QStringLiteral("Moment format"));
    setProperty("helpPage", QStringLiteral("settings.html#moment-format"));
    precision_->addItems({QStringLiteral("1 day"), QStringLiteral("1 hour"),
                          QStringLiteral("1 minute"), QStringLiteral("1 second")});
    dateOrder_->addItems({QStringLiteral("day month year"), QStringLiteral("month day year"),
                          QStringLiteral("year month day"), QStringLiteral("year day month")});

    auto* top = new QFormLayout;
    top->addRow(QStringLiteral("Maximum temporary\nvisual precision"), precision_);
    top->addRow(QStringLiteral("Date order"), dateOrder_);
    top->addRow(QString(), seeWeekday_);

    auto* separators = new QGroupBox(QStringLiteral("Separators"), this);
    auto* separatorForm = new QFormLayout(separators);
    separatorForm->addRow(QStringLiteral("date:"), dateSeparator_);
    separatorForm->addRow(QStringLiteral("time:"), timeSeparator_);
    separatorForm->addRow(QStringLiteral("date time:"), dateTimeSeparator_);

    auto* shortcuts = new QGroupBox(QStringLiteral("Weekday shortcuts"), this);
    auto* shortcutForm = new QFormLayout(shortcuts);
    const char* names[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                            "Thursday", "Friday", "Saturday"};
    // The weekdays_ index is the day number, from Sunday = 0 to Saturday = 6. show() and read()
    // use the same index for format.weekdays.
    for (std::size_t day = 0; day < 7; ++day) {
        weekdays_[day] = new QLineEdit(this);
        shortcutForm->addRow(QString::fromLatin1(names[day]), weekdays_[day]);
    }

    auto* buttons = okCancelHelp(this);
    // Ok goes to tryAccept() rather than straight to accept(), so every close through Ok passes
    // the correction step.
    connect(buttons, &QDialogButtonBox::accepted, this, &MomentFormatDialog::tryAccept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    auto* groups = new QHBoxLayout;
    groups->addWidget(separators);
    groups->addWidget(shortcuts);
    layout->addLayout(groups);
    layout->addWidget(buttons);
    // Fills every field from the format passed in; all widgets must exist before this call, hence
    // its place at the end.
    show(format_);
}

void MomentFormatDialog::show(const MomentFormat& format) {
    precision_->setCurrentIndex(format.precision);
    dateOrder_->setCurrentIndex(format.dateOrder);
    seeWeekday_->setChecked(format.seeWeekday != 0);
    dateSeparator_->setText(QString::fromStdString(format.dateSeparator));
    timeSeparator_->setText(QString::fromStdString(format.timeSeparator));
    dateTimeSeparator_->setText(QString::fromStdString(format.dateTimeSeparator));
    for (std::size_t day = 0; day < 7; ++day) {
        weekdays_[day]->setText(QString::fromStdString(format.weekdays[day]));
    }
}

MomentFormat MomentFormatDialog::read() const {
    // Starting from a copy of format_ keeps any member that has no field on the dialog unchanged.
    MomentFormat format = format_;
    format.precision = precision_->currentIndex();
    format.dateOrder = dateOrder_->currentIndex();
    // The check box is stored as the integer 1 or 0; show() treats any nonzero value as checked.
    format.seeWeekday = seeWeekday_->isChecked() ? 1 : 0;
    format.dateSeparator = dateSeparator_->text().toStdString();
    format.timeSeparator = timeSeparator_->text().toStdString();
    format.dateTimeSeparator = dateTimeSeparator_->text().toStdString();
    for (std::size_t day = 0; day < 7; ++day) {
        format.weekdays[day] = weekdays_[day]->text().toStdString();
    }
    return format;
}

// If correct() returns true the dialog stays open: the adjusted values become format_, are shown
// again so the user sees them, and correctionMade_ runs when one was given. Otherwise the values
// read are stored in format_ and the dialog accepts.
void MomentFormatDialog::tryAccept() {
    MomentFormat format = read();
    if (format.correct()) {
        format_ = format;
        show(format_);
        if (correctionMade_) {
            correctionMade_();
        }
        return;
    }
    format_ = format;
    accept();
}

} // namespace tavlo
