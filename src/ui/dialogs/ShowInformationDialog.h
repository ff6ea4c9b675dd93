#pragma once

#include "document/ShowInformation.h"
#include "widgets/ConceptBox.h"

#include <QDialog>
#include <functional>

class QCheckBox;

namespace tavlo {

// The check boxes of the Show information dialog, kept by the program between runs.
struct ShowInformationChoices {
    bool cleanUp = false;
    bool matchCase = false;
    bool informedObject = false;
    bool attribute = false;
    bool data = true;
};

// "Show information": a concept box for the text or concept to look for, the roles
// it must play, and whether the view is emptied first. Ok hands the request to
// `look` (with the clean-up choice), which says whether the dialog may close; an
// empty text closes it without asking anything. At least one role stays checked:
// unchecking the last one checks "Data" again.
class ShowInformationDialog : public QDialog {
    Q_OBJECT
public:
    using Look = std::function<bool(const ShowInformationRequest& request, bool cleanUp)>;

    ShowInformationDialog(const ConceptBox::Services& services, Look look,
                          QWidget* parent = nullptr);

    ConceptBox* conceptBox() const { return box_; }
    QCheckBox* cleanUpBox() const { return cleanUp_; }
    QCheckBox* matchCaseBox() const { return matchCase_; }
    QCheckBox* informedObjectBox() const { return informedObject_; }
    QCheckBox* attributeBox() const { return attribute_; }
    QCheckBox* dataBox() const { return data_; }

    ShowInformationChoices choices() const;
    void setChoices(const ShowInformationChoices& choices);
    // Ok.
    void tryAccept();

private:
    void keepARole();

    Look look_;
    ConceptBox* box_;
    QCheckBox* cleanUp_;
    QCheckBox* matchCase_;
    QCheckBox* informedObject_;
    QCheckBox* attribute_;
    QCheckBox* data_;
};

} // namespace tavlo
