#pragma once

#include "views/SearchRequest.h"
#include "widgets/ConceptBox.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace tavlo {

// "Find": what to look for in the views (a typed text or a pasted concept) and the
// options of the search. The dialog stays open beside the main window: Next and
// Previous ask the main window for a step of the search and then take the keyboard
// focus back, the button pressed becoming the default, so that Return repeats it;
// Escape hands the focus to the main window and leaves the dialog open.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(const ConceptBox::Services& services, QWidget* parent = nullptr);

    ConceptBox* box() const { return box_; }
    QCheckBox* allViewsBox() const { return allViews_; }
    QCheckBox* onePerBoxBox() const { return onePerBox_; }
    QCheckBox* sameColumnBox() const { return sameColumn_; }
    QCheckBox* matchCaseBox() const { return matchCase_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }

    // The search the dialog asks for, in one direction.
    SearchRequest request(bool forward) const;
    // Shows the dialog at the top right of the main window the first time, then
    // where the user left it; the box gets the focus with its text selected. A
    // non-empty `text` (with its concept, if any) replaces what the box held.
    void open(const QString& text = {}, const ConceptReference& reference = {});

signals:
    // Next (forward) or Previous (backward) was pressed.
    void stepRequested(bool forward);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void step(bool forward);
    void placeAtTopRight();

    ConceptBox* box_;
    QCheckBox* allViews_;
    QCheckBox* onePerBox_;
    QCheckBox* sameColumn_;
    QCheckBox* matchCase_;
    QPushButton* previous_;
    QPushButton* next_;
    bool placed_ = false;
};

} // namespace tavlo
