/*
 * Builds the modeless Find dialog around a concept box and four option check boxes. request()
 * turns their state into a SearchRequest, and Next/Previous are reported through stepRequested.
 * open shows and focuses the dialog, placing it at the main window's top right only on its first
 * call. step moves the default button and, if still visible, takes the focus back after the signal
 * has been emitted.
 */
#include "dialogs/FindDialog.h"

#include "resources/UiTexts.h"
#include "widgets/HelpWindow.h"
#include "widgets/QtText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlo {

FindDialog::FindDialog(const ConceptBox::Services& services, QWidget* parent)
    : QDialog(parent), box_(new ConceptBox(services, this)),
      allViews_(new QCheckBox(qt(ui_text::kFindInAllViews), this)),
      onePerBox_(new QCheckBox(qt(ui_text::kFindOnePerBox), this)),
      sameColumn_(new QCheckBox(qt(ui_text::kFindInSameColumn), this)),
      matchCase_(new QCheckBox(qt(ui_text::kFindMatchCase), this)),
      previous_(new QPushButton(qt(ui_text::kFindPrevious), this)),
      next_(new QPushButton(qt(ui_text::kFindNext), this)) {
    setWindowTitle(qt(ui_text::kFindCaption));
    setObjectName(QStringLiteral("findDialog"));
    setProperty("helpPage", QStringLiteral("views.html#find"));
    setModal(false);

    // Going through every view and keeping to one column cannot both hold.
    connect(allViews_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            sameColumn_->setChecked(false);
        }
    });
    // Unchecking sends `false`, which the other lambda ignores, so the two boxes cannot toggle
    // each other back and forth.
    connect(sameColumn_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            allViews_->setChecked(false);
        }
    });

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(previous_, QDialogButtonBox::ActionRole);
    buttons->addButton(next_, QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(qt(ui_text::kFindClose), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    // Return searches forward until Previous is used.
    next_->setDefault(true);
    connect(next_, &QPushButton::clicked, this, [this] { step(true); });
    connect(previous_, &QPushButton::clicked, this, [this] { step(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(help, &QPushButton::clicked, this, [this] { showHelpFor(this); });

    auto* prompt = new QLabel(qt(ui_text::kFindPrompt), this);
    prompt->setBuddy(box_->edit());
    auto* fields = new QVBoxLayout;
    fields->addWidget(prompt);
    fields->addWidget(box_);
    for (QCheckBox* option : {allViews_, onePerBox_, sameColumn_, matchCase_}) {
        fields->addWidget(option);
    }
    fields->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addWidget(buttons);
}

SearchRequest FindDialog::request(bool forward) const {
    SearchRequest request;
    request.forward = forward;
    request.text = box_->text().toStdString();
    request.reference = box_->reference();
    request.options.allViews = allViews_->isChecked();
    request.options.onePerBox = onePerBox_->isChecked();
    request.options.sameColumn = sameColumn_->isChecked();
    request.options.matchCase = matchCase_->isChecked();
    return request;
}

void FindDialog::open(const QString& text, const ConceptReference& reference) {
    // An empty `text` keeps what the box held, such as the last search.
    if (!text.isEmpty()) {
        box_->setContent(text, reference);
    }
    if (!placed_) {
        placeAtTopRight();
        placed_ = true;
    }
    show();
    activateWindow();
    box_->edit()->setFocus(Qt::OtherFocusReason);
    box_->selectAll();
}

void FindDialog::placeAtTopRight() {
    // Sizes the dialog first so that frameGeometry() gives its final width.
    adjustSize();
    if (parentWidget() == nullptr) {
        return;
    }
    const QWidget* main = parentWidget()->window();
    const QRect area = main->geometry(); // the client area, in screen coordinates
    // The +1 is there because QRect::right() is left + width - 1. Example: an area at x 100 and
    // 800 wide has right 899; a frame 300 wide goes to x 600, ending at 899.
    move(area.right() - frameGeometry().width() + 1, area.top());
}

void FindDialog::step(bool forward) {
    box_->rememberContent();
    QPushButton* pressed = forward ? next_ : previous_;
    // Making the pressed button the default lets Return repeat the last direction.
    pressed->setDefault(true);
    (forward ? previous_ : next_)->setDefault(false);
    emit stepRequested(forward);
    // The step may have activated another view; the dialog takes the keys back.
    if (isVisible()) {
        activateWindow();
        pressed->setFocus(Qt::OtherFocusReason);
    }
}

void FindDialog::keyPressEvent(QKeyEvent* event) {
    // Plain Escape is consumed so QDialog's default reject does not close the dialog; Escape with
    // modifiers still goes to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (parentWidget() != nullptr) {
            parentWidget()->window()->activateWindow();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tavlo
