/*
 * A concept box holds either free text or a concept reference shown by its title, and keeps the
 * line edit read-only while a reference is held. Keys reach handleKey through an event filter
 * before the edit. There, paste and copy go through the concept clipboard and Page Up or Page Down
 * browse the shared history, like the scroll arrows do. Any other key that changes the text
 * releases the reference first. rememberContent adds the current text and reference to the
 * history.
 */
#include "widgets/ConceptBox.h"

#include "resources/Messages.h"
#include "widgets/ConceptClipboard.h"
#include "widgets/PhraseBar.h"
#include "widgets/QtText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace tavlo {

namespace {

// Keys that do not touch the text: they leave a held concept alone.
bool leavesTextAlone(const QKeyEvent& key) {
    // Every key not listed, arrows and Home among them, releases a held concept.
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_F1:
        return true;
    default:
        return false;
    }
}

} // namespace

ConceptBox::ConceptBox(const Services& services, QWidget* parent)
    : QWidget(parent), history_(*services.history), resolveTitle_(services.resolveTitle),
      postStatus_(services.postStatus), edit_(new QLineEdit(this)),
      scroller_(new QScrollBar(Qt::Vertical, this)) {
    edit_->setObjectName(QStringLiteral("conceptText"));
    // The filter lets handleKey see each key before the line edit does.
    edit_->installEventFilter(this);
    setFocusProxy(edit_);

    // The scroll bar only pages: its slider stays in the middle so that both arrows
    // always work.
    scroller_->setRange(0, 2);
    scroller_->setValue(1);
    // The bar is as tall as the edit beside it.
    scroller_->setFixedHeight(edit_->sizeHint().height());
    scroller_->setFocusPolicy(Qt::NoFocus);
    connect(scroller_, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderSingleStepSub) {
            browse(true);
        } else if (action == QAbstractSlider::SliderSingleStepAdd) {
            browse(false);
        }
        // Each click puts the slider back in the middle, whichever part of the bar was clicked.
        scroller_->setSliderPosition(1);
        edit_->setFocus();
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit_, 1);
    layout->addWidget(scroller_);
}

QString ConceptBox::text() const {
    return edit_->text();
}

void ConceptBox::setContent(const QString& text, const ConceptReference& reference) {
    showEntry({text.toStdString(), reference});
    position_.reset();
}

void ConceptBox::selectAll() {
    edit_->setCursorPosition(0);
    edit_->selectAll();
}

void ConceptBox::rememberContent() {
    history_.add({text().toStdString(), reference_});
    position_.reset(1);
}

void ConceptBox::showEntry(const ConceptEntry& entry) {
    reference_ = entry.reference;
    edit_->setText(qt(entry.text));
    // The edit is read-only exactly while a reference is held.
    edit_->setReadOnly(!reference_.empty());
}

void ConceptBox::release() {
    // The text stays; only the reference and the read-only state go.
    reference_ = {};
    edit_->setReadOnly(false);
}

void ConceptBox::browse(bool older) {
    // An entry is shown only when the position moved, and it brings its own reference.
    if (older ? position_.older(history_) : position_.newer(history_)) {
        showEntry(history_.at(position_.value()));
    }
}

void ConceptBox::paste() {
    if (const std::optional<ConceptReference> pasted = concept_clipboard::read()) {
        if (const std::optional<QString> title =
                resolveTitle_ ? resolveTitle_(*pasted) : std::nullopt) {
            showEntry({title->toStdString(), *pasted});
            edit_->selectAll();
            if (postStatus_) {
                postStatus_(qt(message(MessageId::ConceptPasted)));
            }
            return;
        }
    }
    // Any plain paste first drops a held reference so that the edit can take the text.
    release();
    edit_->paste();
}

void ConceptBox::copy() {
    // Plain text goes to the ordinary clipboard; a held reference goes with its title to the
    // concept clipboard.
    if (reference_.empty()) {
        edit_->copy();
    } else {
        concept_clipboard::put(reference_, edit_->text());
    }
}

bool ConceptBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        return handleKey(*static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool ConceptBox::handleKey(QKeyEvent& key) {
    // Paste and Copy are matched by the platform's standard keys before anything else, so they
    // work while the edit is read-only.
    if (key.matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    if (key.matches(QKeySequence::Copy)) {
        copy();
        return true;
    }
    // Page keys browse whatever modifiers are held.
    if (key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown) {
        browse(key.key() == Qt::Key_PageUp);
        return true;
    }
    // The release comes before the key reaches the edit, so the typed key edits the now writable
    // text.
    if (!reference_.empty() && !leavesTextAlone(key)) {
        release();
    }
    if (key.key() == Qt::Key_Delete && (key.modifiers() & Qt::ControlModifier)) {
        deleteToNextWord(*edit_);
        return true;
    }
    // False lets the line edit handle the key itself.
    return false;
}

} // namespace tavlo
