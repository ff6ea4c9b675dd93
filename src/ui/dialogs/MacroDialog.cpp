/*
 * Drives a MacroEditor over a copy of the macro table. The scroll bar picks the function key
 * position, and showKey copies the editor's current key into the controls. The typed description
 * is handed to the editor whenever the position moves, a recording starts or Ok commits. Recording
 * happens elsewhere: startSequence emits recordingRequested, and the owner answers with
 * sequenceRecorded, which runs Ok.
 */
#include "dialogs/MacroDialog.h"

#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "widgets/HelpWindow.h"
#include "widgets/QtText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tavlo {

MacroDialog::MacroDialog(const MacroTable& table, std::function<void(const QString&)> post,
                         QWidget* parent)
    : QDialog(parent), editor_(table), post_(std::move(post)),
      scroll_(new QScrollBar(Qt::Vertical, this)), key_(new QLineEdit(this)),
      description_(new QPlainTextEdit(this)),
      start_(new QPushButton(qt(ui_text::kMacroStartSequence), this)),
      ok_(new QPushButton(QStringLiteral("&Ok"), this)) {
    setWindowTitle(qt(ui_text::kMacroCreationCaption));
    setObjectName(QStringLiteral("macroDialog"));
    setProperty("helpPage", QStringLiteral("settings.html#macros"));
    setModal(false);

    // Positions run from 1 to kMacroKeyCount, and single and page steps are 1, so every scroll
    // moves by exactly one key.
    scroll_->setRange(1, static_cast<int>(kMacroKeyCount));
    scroll_->setSingleStep(1);
    scroll_->setPageStep(1);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int position) {
        if (position != editor_.position()) {
            // The description typed for the key being left goes to the editor along with the new
            // position.
            editor_.moveTo(position, typed());
            showKey();
        }
    });
    key_->setReadOnly(true);
    // Tab moves the focus instead of inserting a tab character into the description.
    description_->setTabChangesFocus(true);
    description_->installEventFilter(this);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(start_, QDialogButtonBox::ActionRole);
    buttons->addButton(ok_, QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    ok_->setDefault(true);
    connect(start_, &QPushButton::clicked, this, &MacroDialog::startSequence);
    connect(ok_, &QPushButton::clicked, this, &MacroDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { showHelpFor(this); });

    auto* prompt = new QLabel(qt(ui_text::kMacroCreationPrompt), this);
    prompt->setWordWrap(true);
    auto* fields = new QFormLayout;
    fields->addRow(qt(ui_text::kMacroFunctionKey), key_);
    fields->addRow(qt(ui_text::kMacroDescription), description_);
    auto* left = new QVBoxLayout;
    left->addWidget(prompt);
    left->addLayout(fields);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(scroll_);
    layout->addLayout(left, 1);
    layout->addWidget(buttons);
    showKey();
}

std::string MacroDialog::typed() const {
    return description_->toPlainText().toStdString();
}

// Blocks the scroll bar's signals while syncing it, so setting its value does not reach the
// valueChanged handler and call moveTo again.
void MacroDialog::showKey() {
    const QSignalBlocker quiet(scroll_);
    scroll_->setValue(editor_.position());
    key_->setText(qt(macroKeyName(editor_.currentCode())));
    description_->setPlainText(qt(editor_.description()));
    // For a key that cannot have a macro, the description and Start are disabled and Ok takes the
    // focus.
    const bool editable = editor_.canHaveMacro();
    description_->setEnabled(editable);
    start_->setEnabled(editable);
    if (editable) {
        description_->setFocus();
        description_->selectAll();
    } else {
        ok_->setFocus();
    }
}

bool MacroDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == description_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // Only the current key's position changes; the scroll bar tells the rest.
            scroll_->setValue(editor_.position() + (key == Qt::Key_PageUp ? -1 : 1));
            // Returning true keeps the text edit from handling the key itself. At either end
            // QScrollBar clamps the value, so the key stays the same.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MacroDialog::startSequence() {
    // When the editor refuses, the focus returns to the description and a status message asks for
    // one.
    if (!editor_.startSequence(typed())) {
        description_->setFocus();
        post_(qt(message(MessageId::MacroDescriptionRequired)));
        return;
    }
    emit recordingRequested(editor_.currentCode());
}

void MacroDialog::sequenceRecorded(std::int32_t code, std::vector<std::int32_t> sequence) {
    editor_.setSequence(code, std::move(sequence));
    // Finishing a recording runs Ok, which either commits or reports the next incomplete macro.
    ok();
}

void MacroDialog::ok() {
    // A true result means some macro has a description but no keys; the editor's current key is
    // shown and the dialog stays open.
    if (editor_.commit(typed())) {
        showKey();
        post_(qt(message(MessageId::MacroDescriptionWithoutSequence)));
        return;
    }
    // Emitted before accept(), so receivers get the table while the dialog is still open.
    emit committed(editor_.table());
    accept();
}

} // namespace tavlo
