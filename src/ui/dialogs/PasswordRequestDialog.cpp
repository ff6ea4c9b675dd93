/*
 * Asks for one password: the field comes from passwordEdit(), Ok simply accepts, and password()
 * reads the field's text on demand, so it can be read after exec() returns while the dialog object
 * still exists.
 */
#include "dialogs/PasswordRequestDialog.h"

#include "resources/UiTexts.h"
#include "widgets/HelpWindow.h"
#include "widgets/PasswordEdit.h"
#include "widgets/QtText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tavlo {

PasswordRequestDialog::PasswordRequestDialog(QWidget* parent)
    : QDialog(parent), password_(tavlo::passwordEdit(this)) {
    setWindowTitle(qt(ui_text::kPasswordRequestCaption));
    setProperty("helpPage", QStringLiteral("documents.html#password"));
    auto* buttons = okCancelHelp(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qt(ui_text::kPasswordRequestText), this));
    layout->addWidget(password_);
    layout->addWidget(buttons);
}

QString PasswordRequestDialog::password() const {
    return password_->text();
}

} // namespace tavlo
