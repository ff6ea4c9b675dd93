#pragma once

#include "language/PhraseHistory.h"

#include <QWidget>
#include <filesystem>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tavlo {

// The phrase bar docked above the views: the "Tell me:" box where phrases are
// typed, the "Present:" box that sets the present moment, the two options read
// when a phrase runs, and "O&k". Each box keeps a history paged with Page Up and
// Page Down or its small scroll bar; the Tell me history reaches into the phrase
// log, which is appended when the bar goes.
class PhraseBar : public QWidget {
    Q_OBJECT
public:
    PhraseBar(const std::filesystem::path& logPath, QWidget* parent = nullptr);
    ~PhraseBar() override;

    QLineEdit* tellMeBox() const { return tellMe_; }
    QLineEdit* presentBox() const { return present_; }
    QCheckBox* matchCaseBox() const { return matchCase_; }
    QCheckBox* cleanUpBox() const { return cleanUp_; }
    QPushButton* okButton() const { return ok_; }

    bool matchCase() const;
    bool cleanUpFirst() const;

    // Selects the characters first..last (1-based, counted in characters) of the
    // Tell me box and scrolls them into view.
    void selectInTellMe(int first, int last);
    // Adds the text of the Tell me box to its history (after a run).
    void rememberPhrase(const QString& text);
    // Shows a text in the Present box.
    void setPresentText(const QString& text);

    PhraseHistory& tellMeHistory() { return tellHistory_; }
    PhraseHistory& presentHistory() { return presentHistory_; }

    // Writes this run's phrases to the log (also done when the bar goes).
    void writeLog();

signals:
    // Enter in the Tell me box or O&k.
    void tellMeRequested(const QString& phrase);
    // Enter in the Present box, or the box losing the focus.
    void presentEntered(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void page(QLineEdit* box, PhraseHistory& history, bool older);
    void confirmPresent(bool lostFocus);
    QScrollBar* makeHistoryScroller(QLineEdit* box, PhraseHistory& history);

    PhraseHistory tellHistory_;
    PhraseHistory presentHistory_;
    QLineEdit* tellMe_;
    QLineEdit* present_;
    QCheckBox* matchCase_;
    QCheckBox* cleanUp_;
    QPushButton* ok_;
    bool logWritten_ = false;
};

// Deletes from the caret to the start of the next word: the characters up to and
// including the next run of spaces.
void deleteToNextWord(QLineEdit& box);

} // namespace tavlo
