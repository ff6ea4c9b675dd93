#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace tavlo {

// The "Understanding" dialog: the user chooses one analysis for each sentence of a
// phrase. The list shows the chosen analysis of every sentence (an analysis may
// take several lines) with the focused sentence's lines selected; Left and Right
// choose the previous or next analysis of the focused sentence, Up and Down focus
// the previous or next sentence.
class UnderstandingDialog : public QDialog {
    Q_OBJECT
public:
    UnderstandingDialog(const std::vector<std::vector<std::string>>& sentences,
                        QWidget* parent = nullptr);

    // The chosen analysis of each sentence, 0-based.
    std::vector<int> chosen() const { return chosen_; }
    int focusedSentence() const { return focused_; }

    QListWidget* list() const { return list_; }
    QString analysisText() const;
    QString sentenceText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void lineClicked(int row);

    std::vector<std::vector<std::vector<QString>>> lines_; // sentence, analysis, line
    std::vector<int> chosen_;
    std::vector<int> sentenceOfRow_;
    int focused_ = 0;
    bool rebuilding_ = false;
    QListWidget* list_;
    QLineEdit* analysis_;
    QLineEdit* sentence_;
};

} // namespace tavlo
