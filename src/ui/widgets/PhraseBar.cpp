/*
 * The phrase bar's widget: it lays out the two boxes, each followed by a small scroll bar that
 * pages its history, the two options and O&k, and handles both boxes' keys and focus loss in its
 * own event filter. Page Up, Page Down and the scroll bar's arrows show an older or newer entry of
 * a PhraseHistory in the box. Enter in Tell me, or O&k, emits tellMeRequested. Enter in Present,
 * or Present losing the focus, emits presentEntered and stores the text. Only the Tell me history
 * is appended to the log, once, by writeLog or by the destructor.
 */
#include "widgets/PhraseBar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace tavlo {

namespace {

// The UTF-16 index of a character (code point) position of a text.
int indexOfCharacter(const QString& text, int characters) {
    // Walks code points: a high surrogate with a unit after it counts as two UTF-16 units. For
    // example, in a text of "a", an emoji and "b" (four units), 2 characters give index 0, then 1,
    // then 3. A count past the end stops at text.size().
    int index = 0;
    for (int c = 0; c < characters && index < text.size(); ++c) {
        index += text.at(index).isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
    }
    return index;
}

// Converts a core std::string for the box, as paging the history needs.
QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Two passes from the caret: first over the rest of the word, then over the spaces after it. In
// "ab  cd" with the caret at 0, end stops at 4 and "ab  " goes. With the caret on a space only the
// spaces go.
void deleteToNextWord(QLineEdit& box) {
    const QString text = box.text();
    const int start = box.cursorPosition();
    int end = start;
    while (end < text.size() && text.at(end) != QLatin1Char(' ')) {
        ++end;
    }
    while (end < text.size() && text.at(end) == QLatin1Char(' ')) {
        ++end;
    }
    // The caret at the end of the text, or nothing to cross, leaves the text alone.
    if (end > start) {
        box.setSelection(start, end - start);
        box.del();
    }
}

// Both boxes get an object name and a label buddy, so the label's Alt key moves the focus into the
// box.
PhraseBar::PhraseBar(const std::filesystem::path& logPath, QWidget* parent)
    : QWidget(parent), tellHistory_(logPath), tellMe_(new QLineEdit(this)),
      present_(new QLineEdit(this)),
      matchCase_(new QCheckBox(QStringLiteral("&Match case and vowel marks"), this)),
      cleanUp_(new QCheckBox(QStringLiteral("&Clean up first"), this)),
      ok_(new QPushButton(QStringLiteral("O&k"), this)) {
    setProperty("helpPage", QStringLiteral("phrasebar.html"));
    tellMe_->setObjectName(QStringLiteral("tellMe"));
    present_->setObjectName(QStringLiteral("present"));
    auto* tellLabel = new QLabel(QStringLiteral("&Tell me:"), this);
    tellLabel->setBuddy(tellMe_);
    auto* presentLabel = new QLabel(QStringLiteral("&Present:"), this);
    presentLabel->setBuddy(present_);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->addWidget(tellLabel, 0, 0);
    grid->addWidget(tellMe_, 0, 1);
    // Column 2 holds each box's history scroll bar. O&k spans both rows in column 4.
    grid->addWidget(makeHistoryScroller(tellMe_, tellHistory_), 0, 2);
    grid->addWidget(matchCase_, 0, 3);
    grid->addWidget(ok_, 0, 4, 2, 1);
    grid->addWidget(presentLabel, 1, 0);
    grid->addWidget(present_, 1, 1);
    grid->addWidget(makeHistoryScroller(present_, presentHistory_), 1, 2);
    grid->addWidget(cleanUp_, 1, 3);
    grid->setColumnStretch(1, 1);
    ok_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    // The bar filters its own boxes, so paging, Ctrl+Delete and Enter are handled before the line
    // edits see them.
    tellMe_->installEventFilter(this);
    present_->installEventFilter(this);
    // O&k sends the same request as Enter in the Tell me box.
    connect(ok_, &QPushButton::clicked, this, [this] { emit tellMeRequested(tellMe_->text()); });
    setTabOrder(tellMe_, present_);
    setTabOrder(present_, matchCase_);
    setTabOrder(matchCase_, cleanUp_);
    setTabOrder(cleanUp_, ok_);
}

PhraseBar::~PhraseBar() {
    writeLog();
}

// The flag makes the append happen once, even when writeLog is called before the destructor.
void PhraseBar::writeLog() {
    if (!logWritten_) {
        logWritten_ = true;
        tellHistory_.appendToLog();
    }
}

QScrollBar* PhraseBar::makeHistoryScroller(QLineEdit* box, PhraseHistory& history) {
    auto* bar = new QScrollBar(Qt::Vertical, this);
    // A range of 0..2 with the slider kept at 1 leaves both arrows usable. Only the arrows page:
    // any other action just puts the slider back in the middle.
    bar->setRange(0, 2);
    bar->setValue(1);
    bar->setFixedHeight(box->sizeHint().height());
    // The bar never takes the focus. After paging Present, the focus goes to that box, so its
    // later focus loss confirms the text shown.
    bar->setFocusPolicy(Qt::NoFocus);
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar, box, &history](int action) {
        if (action == QAbstractSlider::SliderSingleStepSub) {
            page(box, history, true);
        } else if (action == QAbstractSlider::SliderSingleStepAdd) {
            page(box, history, false);
        }
        bar->setSliderPosition(1);
        if (box == present_) {
            present_->setFocus();
        }
    });
    return bar;
}

bool PhraseBar::matchCase() const {
    return matchCase_->isChecked();
}

bool PhraseBar::cleanUpFirst() const {
    return cleanUp_->isChecked();
}

void PhraseBar::selectInTellMe(int first, int last) {
    const QString text = tellMe_->text();
    // first is 1-based and last is inclusive, so the selection spans code points first-1 to last.
    // In "abc", first 2 and last 3 give from 1 and to 3, which selects "bc". Values below 1 clamp
    // to the start.
    const int from = indexOfCharacter(text, std::max(0, first - 1));
    const int to = indexOfCharacter(text, std::max(0, last));
    tellMe_->setFocus();
    // The caret is put at the end of the range before the selection is made, so the selection ends
    // at `to`.
    tellMe_->setCursorPosition(to);
    tellMe_->setSelection(from, to - from);
}

void PhraseBar::rememberPhrase(const QString& text) {
    tellHistory_.add(text.toStdString());
}

void PhraseBar::setPresentText(const QString& text) {
    present_->setText(text);
}

void PhraseBar::page(QLineEdit* box, PhraseHistory& history, bool older) {
    // When the history has no further entry in that direction, the box keeps its text.
    if (older ? history.older() : history.newer()) {
        box->setText(qt(history.shown()));
    }
}

void PhraseBar::confirmPresent(bool lostFocus) {
    // The signal goes out before the text is stored. A focus loss stores it with pushFront; Enter
    // stores it with add.
    emit presentEntered(present_->text());
    if (lostFocus) {
        presentHistory_.pushFront(present_->text().toStdString());
    } else {
        presentHistory_.add(present_->text().toStdString());
    }
}

bool PhraseBar::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr) {
        return QWidget::eventFilter(watched, event);
    }
    PhraseHistory& history = box == tellMe_ ? tellHistory_ : presentHistory_;
    // Focus that goes to a popup, such as the context menu, or to another window does not confirm
    // Present. Returning false still lets the box handle its focus-out.
    if (event->type() == QEvent::FocusOut && box == present_ &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        confirmPresent(true);
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    // The paging keys are consumed, so the line edit never gets them.
    case Qt::Key_PageUp:
        page(box, history, true);
        return true;
    case Qt::Key_PageDown:
        page(box, history, false);
        return true;
    case Qt::Key_Delete:
        // Only Ctrl+Delete is replaced. Plain Delete falls through to the box.
        if (key->modifiers() & Qt::ControlModifier) {
            deleteToNextWord(*box);
            return true;
        }
        break;
    // Enter is consumed in both boxes once it has been acted on.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (box == tellMe_) {
            emit tellMeRequested(tellMe_->text());
        } else {
            confirmPresent(false);
        }
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavlo
