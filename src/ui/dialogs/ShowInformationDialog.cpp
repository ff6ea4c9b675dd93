/*
 * Collects a Show information request. The constructor lays out the concept box and five check
 * boxes. choices() and setChoices() move the check states out and in as ShowInformationChoices.
 * tryAccept() builds a ShowInformationRequest from the box and the role boxes and hands it to
 * look_.
 */
#include "dialogs/ShowInformationDialog.h"

#include "widgets/HelpWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tavlo {

ShowInformationDialog::ShowInformationDialog(const ConceptBox::Services& services, Look look,
                                             QWidget* parent)
    : QDialog(parent), look_(std::move(look)), box_(new ConceptBox(services, this)),
      cleanUp_(new QCheckBox(QStringLiteral("Clean &up first"), this)),
      matchCase_(new QCheckBox(QStringLiteral("&Match case and vowel marks"), this)),
      informedObject_(new QCheckBox(QStringLiteral("&Informed object"), this)),
      attribute_(new QCheckBox(QStringLiteral("&Atribute"), this)),
      data_(new QCheckBox(QStringLiteral("&Data"), this)) {
    setWindowTitle(QStringLiteral("Show information"));
    setProperty("helpPage", QStringLiteral("views.html#show-information"));
    auto* label = new QLabel(QStringLiteral("concept/text/text (object)/text (quantity):"), this);
    label->setBuddy(box_);
    box_->setMinimumWidth(320);
    // Each role box runs keepARole() again when toggled, so unchecking the last of the three
    // checks Data. That second toggle then finds a role checked and stops.
    for (QCheckBox* role : {informedObject_, attribute_, data_}) {
        connect(role, &QCheckBox::toggled, this, &ShowInformationDialog::keepARole);
    }
    // Applies the default choices, which check only Data.
    setChoices({});

    auto* buttons = okCancelHelp(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ShowInformationDialog::tryAccept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(box_);
    for (QCheckBox* check : {cleanUp_, matchCase_, informedObject_, attribute_, data_}) {
        layout->addWidget(check);
    }
    layout->addWidget(buttons);
    box_->setFocus();
}

ShowInformationChoices ShowInformationDialog::choices() const {
    return {cleanUp_->isChecked(), matchCase_->isChecked(), informedObject_->isChecked(),
            attribute_->isChecked(), data_->isChecked()};
}

void ShowInformationDialog::setChoices(const ShowInformationChoices& choices) {
    cleanUp_->setChecked(choices.cleanUp);
    matchCase_->setChecked(choices.matchCase);
    informedObject_->setChecked(choices.informedObject);
    attribute_->setChecked(choices.attribute);
    data_->setChecked(choices.data);
    // Calling it directly makes the one-role rule hold after every setChoices() call, whichever
    // toggled signals did or did not fire.
    keepARole();
}

void ShowInformationDialog::keepARole() {
    if (!informedObject_->isChecked() && !attribute_->isChecked() && !data_->isChecked()) {
        data_->setChecked(true);
    }
}

void ShowInformationDialog::tryAccept() {
    // A blank or whitespace-only text closes the dialog as rejected without calling look_.
    if (box_->text().trimmed().isEmpty()) {
        reject();
        return;
    }
    // The box's content is remembered before the search runs, whatever look_ then decides.
    box_->rememberContent();
    ShowInformationRequest request;
    request.text = box_->text().toStdString();
    request.reference = box_->reference();
    request.matchCase = matchCase_->isChecked();
    request.informedObject = informedObject_->isChecked();
    request.attribute = attribute_->isChecked();
    request.data = data_->isChecked();
    // With no look_ the dialog simply accepts. When look_ returns false the dialog stays open with
    // the text selected, so a new one can be typed over it.
    if (!look_ || look_(request, cleanUp_->isChecked())) {
        accept();
        return;
    }
    box_->setFocus();
    box_->selectAll();
}

} // namespace tavlo
