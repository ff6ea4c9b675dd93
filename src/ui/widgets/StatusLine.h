#pragma once

#include <QLabel>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QStatusBar;

namespace tavlo {

class Clock;

// The message pane of the status bar: drawn on a light yellow background while it
// shows a message, plainly while it shows the idle prompt.
class MessagePane : public QLabel {
    Q_OBJECT
public:
    explicit MessagePane(QWidget* parent = nullptr);
    void setMessage(const QString& text, bool highlighted);
    bool highlighted() const { return highlighted_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool highlighted_ = false;
};

// The three panes of the main window's status bar and the rule by which status
// messages are posted: messages posted within 2 seconds of the first one of a burst
// are joined after " | "; an empty message restores the idle prompt. A message too
// wide for its pane is also shown in a message box (through `showTooWide`).
class StatusLine : public QObject {
    Q_OBJECT
public:
    StatusLine(QStatusBar& bar, const Clock& clock);

    // Posts a message (see above).
    void post(const QString& text);
    // What the message pane shows now.
    QString shownText() const;
    bool showingMessage() const { return burstStart_ >= 0; }

    // Panes 1 (focus position) and 2 (kind of the focused item).
    void setPositionText(const QString& text);
    void setKindText(const QString& text);
    QString positionText() const;
    QString kindText() const;

    // Called with the text, "| " turned into paragraph breaks, when the pane is too
    // narrow for it.
    std::function<void(const QString&)> showTooWide;

    // A message is stale once the user goes on working in `area` (the views): the
    // next key or mouse click there restores the idle prompt before it is handled.
    void clearOnInputIn(QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStatusBar& bar_;
    const Clock& clock_;
    MessagePane* message_;
    QLabel* position_;
    QLabel* kind_;
    QString text_;
    std::int64_t burstStart_ = -1;
    QWidget* workArea_ = nullptr;
};

} // namespace tavlo
