#pragma once

#include "model/Keywords.h"

#include <QDialog>
#include <array>
#include <functional>

class QLineEdit;

namespace tavlo {

// The "Special words" dialog, opened on a copy of the special words. Ok corrects
// what was entered; when the correction changed anything the corrected words are
// shown, `correctionMade` is called and the dialog stays open.
class KeywordsDialog : public QDialog {
    Q_OBJECT
public:
    KeywordsDialog(const SpecialWords& words, std::function<void()> correctionMade,
                   QWidget* parent = nullptr);

    const SpecialWords& words() const { return words_; }
    void tryAccept();
    QLineEdit* edit(SpecialWord word) const { return edits_[static_cast<std::size_t>(word)]; }

private:
    void show(const SpecialWords& words);

    SpecialWords words_;
    std::function<void()> correctionMade_;
    std::array<QLineEdit*, kSpecialWordCount> edits_{};
};

} // namespace tavlo
