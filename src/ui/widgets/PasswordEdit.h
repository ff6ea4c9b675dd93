#pragma once

#include <QLineEdit>

namespace tavlo {

// A one-line edit that does not show what is typed.
inline QLineEdit* passwordEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace tavlo
