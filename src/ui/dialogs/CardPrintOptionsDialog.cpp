/*
 * A dialog of one check box and two count boxes, filled from the caller's values. labelsPerRow and
 * labelsPerColumn read their boxes through countIn, so each gives 0 for text that is not an
 * integer from 1 to 999. The Ok button is wired to tryAccept instead of accept, and tryAccept
 * checks both boxes before closing.
 */
#include "dialogs/CardPrintOptionsDialog.h"

#include "model/UserPort.h"
#include "resources/UiTexts.h"
#include "widgets/HelpWindow.h"
#include "widgets/QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavlo {

namespace {

constexpr int kFewestLabels = 1;
constexpr int kMostLabels = 999;

// The count in a box; 0 when it is no integer in range.
int countIn(const QLineEdit* edit) {
    bool ok = false;
    // Surrounding spaces are trimmed: " 12 " gives 12, while "12a", "0" and "1000" all give 0.
    const int count = edit->text().trimmed().toInt(&ok);
    return ok && count >= kFewestLabels && count <= kMostLabels ? count : 0;
}

} // namespace

CardPrintOptionsDialog::CardPrintOptionsDialog(UserPort& port, bool noHeaderOrFooter,
                                               int labelsPerRow, int labelsPerColumn,
                                               QWidget* parent)
    : QDialog(parent), port_(port),
      noHeaderOrFooter_(new QCheckBox(qt(ui_text::kNoHeaderOrFooter), this)),
      row_(new QLineEdit(QString::number(labelsPerRow), this)),
      column_(new QLineEdit(QString::number(labelsPerColumn), this)) {
    setWindowTitle(qt(ui_text::kCardPrintOptionsCaption));
    setProperty("helpPage", QStringLiteral("views.html#cards"));
    noHeaderOrFooter_->setChecked(noHeaderOrFooter);
    auto* numbers = new QFormLayout;
    numbers->addRow(qt(ui_text::kLabelsInEachRow), row_);
    numbers->addRow(qt(ui_text::kLabelsInEachColumn), column_);
    auto* buttons = okCancelHelp(this);
    // Only accepted is rerouted, to tryAccept; Cancel keeps the default handling set up by
    // okCancelHelp.
    connect(buttons, &QDialogButtonBox::accepted, this, &CardPrintOptionsDialog::tryAccept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(noHeaderOrFooter_);
    layout->addLayout(numbers);
    layout->addWidget(buttons);
}

bool CardPrintOptionsDialog::noHeaderOrFooter() const {
    return noHeaderOrFooter_->isChecked();
}

int CardPrintOptionsDialog::labelsPerRow() const {
    return countIn(row_);
}

int CardPrintOptionsDialog::labelsPerColumn() const {
    return countIn(column_);
}

void CardPrintOptionsDialog::tryAccept() {
    // The row box is checked first, so when both boxes are bad, the message and the focus go to
    // the row box.
    for (QLineEdit* edit : {row_, column_}) {
        if (countIn(edit) == 0) {
            const QString text = qt(ui_text::kIntegerBetween).arg(kFewestLabels).arg(kMostLabels);
            port_.showMessage(text.toStdString(), Icon::Exclamation);
            edit->setFocus();
            // The bad text is selected, so typing replaces it.
            edit->selectAll();
            return;
        }
    }
    accept();
}

} // namespace tavlo
