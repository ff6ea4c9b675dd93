/*
 * Fills the main window's status bar: a MessagePane that paints its own highlighted messages, plus
 * two fixed panes on the right. StatusLine joins messages posted close together into one burst. It
 * offers the joined text to showTooWide when the pane is too narrow. Once clearOnInputIn is
 * called, it acts as an application-wide event filter that brings back the idle prompt on input in
 * the work area.
 */
#include "widgets/StatusLine.h"

#include "model/Clock.h"
#include "resources/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStatusBar>

namespace tavlo {

namespace {

// The text shown while no message is up.
QString idlePrompt() {
    return QString::fromStdString(message(MessageId::HelpPrompt));
}

} // namespace

MessagePane::MessagePane(QWidget* parent) : QLabel(parent) {
    setMinimumWidth(20);
    // An ignored horizontal policy keeps a long message from widening the status bar.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void MessagePane::setMessage(const QString& text, bool highlighted) {
    highlighted_ = highlighted;
    setText(text);
    // Repaints even when the text is unchanged, so a change of highlight alone shows.
    update();
}

void MessagePane::paintEvent(QPaintEvent* event) {
    if (!highlighted_) {
        QLabel::paintEvent(event);
        return;
    }
    // A highlighted message skips QLabel's painting: a filled background, then one left-aligned,
    // vertically centred line inset by 2 pixels and clipped to the pane.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 191));
    painter.setClipRect(rect());
    painter.setPen(Qt::black);
    painter.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

StatusLine::StatusLine(QStatusBar& bar, const Clock& clock)
    : QObject(&bar), bar_(bar), clock_(clock), message_(new MessagePane(&bar)),
      position_(new QLabel(&bar)), kind_(new QLabel(&bar)) {
    const QFontMetrics metrics(bar.font());
    // Pane 1 is at least 1.5 times the width of 18 digits in the bar's font, and pane 2 twice the
    // width of 17.
    position_->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("123456789012345678")) * 3 /
                               2);
    kind_->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("12345678901234567")) * 2);
    position_->setText(QStringLiteral(" "));
    kind_->setText(QStringLiteral(" "));
    // The message pane takes the spare width. Permanent widgets sit at the right.
    bar_.addWidget(message_, 1);
    bar_.addPermanentWidget(position_);
    bar_.addPermanentWidget(kind_);
    message_->setMessage(idlePrompt(), false);
}

void StatusLine::post(const QString& text) {
    if (text.isEmpty()) {
        text_.clear();
        // A burstStart_ of -1 ends the burst, so showingMessage() turns false.
        burstStart_ = -1;
        message_->setMessage(idlePrompt(), false);
        return;
    }
    const std::int64_t now = clock_.now();
    // A burst is measured from its first message, not the last one. Messages at 10, 11 and 12 give
    // "A | B" at 11, then a new burst "C" at 12.
    if (burstStart_ >= 0 && now - burstStart_ < 2) {
        text_ += QStringLiteral(" | ") + text;
    } else {
        text_ = text;
        burstStart_ = now;
    }
    message_->setMessage(text_, true);
    // The width is measured with a trailing comma as a small margin.
    const int needed = message_->fontMetrics().horizontalAdvance(text_ + QLatin1Char(','));
    if (message_->isVisible() && message_->width() < needed && showTooWide) {
        QString paragraphs = text_;
        // Only "| " is replaced, so "A | B" becomes "A ", a blank line, then "B".
        paragraphs.replace(QStringLiteral("| "), QStringLiteral("\n\n"));
        showTooWide(paragraphs);
    }
}

void StatusLine::clearOnInputIn(QWidget* area) {
    workArea_ = area;
    // The filter goes on the whole application, so it sees events meant for any widget.
    QApplication::instance()->installEventFilter(this);
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (showingMessage() && workArea_ != nullptr &&
        (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::Wheel)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The prompt comes back before the widget handles the event. The filter never consumes it.
        if (widget != nullptr && workArea_->isAncestorOf(widget)) {
            post({});
        }
    }
    return QObject::eventFilter(watched, event);
}

QString StatusLine::shownText() const {
    return message_->text();
}

void StatusLine::setPositionText(const QString& text) {
    // An empty text becomes a single space, as the constructor sets.
    position_->setText(text.isEmpty() ? QStringLiteral(" ") : text);
}

void StatusLine::setKindText(const QString& text) {
    kind_->setText(text.isEmpty() ? QStringLiteral(" ") : text);
}

QString StatusLine::positionText() const {
    return position_->text();
}

QString StatusLine::kindText() const {
    return kind_->text();
}

} // namespace tavlo
