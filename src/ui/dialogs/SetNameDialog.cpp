/*
 * Asks for a name, starting from the one passed in; Ok accepts without any check, and name()
 * returns the field's current text.
 */
#include "dialogs/SetNameDialog.h"

#include "resources/UiTexts.h"
#include "widgets/HelpWindow.h"
#include "widgets/QtText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tavlo {

SetNameDialog::SetNameDialog(const QString& name, QWidget* parent)
    : QDialog(parent), name_(new QLineEdit(name, this)) {
    setWindowTitle(qt(ui_text::kSetNameCaption));
    setProperty("helpPage", QStringLiteral("views.html#cards"));
    // Selecting the whole starting name lets the first keystroke replace it.
    name_->selectAll();
    auto* buttons = okCancelHelp(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qt(ui_text::kSetNamePrompt), this));
    layout->addWidget(name_);
    layout->addWidget(buttons);
}

QString SetNameDialog::name() const {
    return name_->text();
}

} // namespace tavlo
