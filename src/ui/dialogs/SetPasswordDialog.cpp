/*
 * Lays out three password fields in a form. Ok accepts without comparing them, so checking the
 * current password and matching the new one against its retype falls to whoever reads the
 * accessors.
 */
#include "dialogs/SetPasswordDialog.h"

#include "resources/UiTexts.h"
#include "widgets/HelpWindow.h"
#include "widgets/PasswordEdit.h"
#include "widgets/QtText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace tavlo {

SetPasswordDialog::SetPasswordDialog(bool hasPassword, QWidget* parent)
    : QDialog(parent), current_(passwordEdit(this)), new_(passwordEdit(this)),
      retype_(passwordEdit(this)) {
    setWindowTitle(qt(ui_text::kSetPasswordCaption));
    setProperty("helpPage", QStringLiteral("documents.html#password"));
    // With no password yet, the current-password field is disabled, leaving only the new password
    // and its retype to fill.
    current_->setEnabled(hasPassword);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Current password:"), current_);
    form->addRow(QStringLiteral("New password:"), new_);
    form->addRow(QStringLiteral("Retype new password:"), retype_);
    auto* buttons = okCancelHelp(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

} // namespace tavlo
