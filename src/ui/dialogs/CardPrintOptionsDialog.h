#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace tavlo {

class UserPort;

// "Print options in card mode": whether labels are printed without the page's
// header and footer, and how many labels go across and down a page. Ok is refused,
// with the range message, while a count is not an integer from 1 to 999.
class CardPrintOptionsDialog : public QDialog {
    Q_OBJECT
public:
    CardPrintOptionsDialog(UserPort& port, bool noHeaderOrFooter, int labelsPerRow,
                           int labelsPerColumn, QWidget* parent = nullptr);

    QCheckBox* noHeaderOrFooterBox() const { return noHeaderOrFooter_; }
    QLineEdit* rowEdit() const { return row_; }
    QLineEdit* columnEdit() const { return column_; }
    bool noHeaderOrFooter() const;
    int labelsPerRow() const;
    int labelsPerColumn() const;
    void tryAccept();

private:
    UserPort& port_;
    QCheckBox* noHeaderOrFooter_;
    QLineEdit* row_;
    QLineEdit* column_;
};

} // namespace tavlo
