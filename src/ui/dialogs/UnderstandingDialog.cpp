/*
 * Lets the user pick one analysis for each sentence. The constructor splits each analysis string
 * into lines and stores them in lines_ (sentence, analysis, line), with chosen_ starting at 0 for
 * every sentence. rebuild() refills the list from lines_, chosen_ and focused_, and records in
 * sentenceOfRow_ which sentence each row belongs to. Arrow keys reach eventFilter() and a pressed
 * row reaches lineClicked(); both change chosen_ or focused_ and then call rebuild().
 */
#include "dialogs/UnderstandingDialog.h"

#include "resources/UiTexts.h"
#include "widgets/HelpWindow.h"
#include "widgets/QtText.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlo {

UnderstandingDialog::UnderstandingDialog(const std::vector<std::vector<std::string>>& sentences,
                                         QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), analysis_(new QLineEdit(this)),
      sentence_(new QLineEdit(this)) {
    setWindowTitle(qt(ui_text::kUnderstandingCaption));
    setProperty("helpPage", QStringLiteral("phrases.html#understanding"));
    setSizeGripEnabled(true);
    for (const auto& analyses : sentences) {
        std::vector<std::vector<QString>> shown;
        for (const std::string& analysis : analyses) {
            shown.push_back({});
            for (const QString& line : qt(analysis).split(QLatin1Char('\n'))) {
                shown.back().push_back(line);
            }
        }
        // A sentence given no analyses still gets one analysis of one empty line. So lines_[s] is
        // never empty, and index 0 in chosen_ stays valid for rebuild() and eventFilter().
        if (shown.empty()) {
            shown.push_back({QString()});
        }
        lines_.push_back(std::move(shown));
        chosen_.push_back(0);
    }

    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fixed-pitch font takes the dialog font's point size when it has one. A font sized in
    // pixels reports -1 here, and then the fixed font keeps its own size.
    fixed.setPointSize(font().pointSize() > 0 ? font().pointSize() : fixed.pointSize());
    list_->setFont(fixed);
    // Multiple selection lets all lines of the focused sentence be selected at once.
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The filter sees the list's key presses before the list does, so the arrow keys change
    // analyses and sentences instead of moving the list's current row.
    list_->installEventFilter(this);
    analysis_->setReadOnly(true);
    sentence_->setReadOnly(true);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Analysis:"), analysis_);
    fields->addRow(QStringLiteral("Sentence:"), sentence_);

    auto* buttons = okCancelHelp(this, QStringLiteral("C&ontinue"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qt(ui_text::kUnderstandingPrompt), this));
    layout->addWidget(list_, 1);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    connect(list_, &QListWidget::itemPressed, this,
            [this](QListWidgetItem* item) { lineClicked(list_->row(item)); });
    rebuild();
    resize(520, 320);
    list_->setFocus();
}

QString UnderstandingDialog::analysisText() const {
    return analysis_->text();
}

QString UnderstandingDialog::sentenceText() const {
    return sentence_->text();
}

void UnderstandingDialog::rebuild() {
    // While rebuilding_ is set, lineClicked() ignores signals, so clearing and refilling the list
    // cannot start a nested rebuild.
    rebuilding_ = true;
    list_->clear();
    sentenceOfRow_.clear();
    int firstFocusedRow = -1;
    for (std::size_t s = 0; s < lines_.size(); ++s) {
        // Only the chosen analysis of each sentence is listed. Its lines are selected when that
        // sentence is the focused one, and the first such row is kept for scrolling.
        for (const QString& line : lines_[s][static_cast<std::size_t>(chosen_[s])]) {
            auto* item = new QListWidgetItem(line, list_);
            const bool focused = static_cast<int>(s) == focused_;
            item->setSelected(focused);
            if (focused && firstFocusedRow < 0) {
                firstFocusedRow = list_->count() - 1;
            }
            sentenceOfRow_.push_back(static_cast<int>(s));
        }
    }
    if (firstFocusedRow >= 0) {
        list_->scrollToItem(list_->item(firstFocusedRow));
    }
    if (lines_.empty()) {
        analysis_->clear();
        sentence_->clear();
    } else {
        const auto f = static_cast<std::size_t>(focused_);
        // Both fields count from 1. With chosen_[f] = 1 out of 3 analyses the Analysis field reads
        // 2/3, and focused_ = 0 out of 4 sentences gives a Sentence field of 1/4.
        analysis_->setText(QStringLiteral("%1/%2").arg(chosen_[f] + 1).arg(lines_[f].size()));
        sentence_->setText(QStringLiteral("%1/%2").arg(focused_ + 1).arg(lines_.size()));
    }
    rebuilding_ = false;
}

void UnderstandingDialog::lineClicked(int row) {
    // Rows outside sentenceOfRow_ are ignored; a valid row focuses the sentence it belongs to.
    if (rebuilding_ || row < 0 || row >= static_cast<int>(sentenceOfRow_.size())) {
        return;
    }
    focused_ = sentenceOfRow_[static_cast<std::size_t>(row)];
    rebuild();
}

bool UnderstandingDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the list are handled, and only when there is a sentence to focus;
    // everything else goes to the default filter.
    if (watched != list_ || event->type() != QEvent::KeyPress || lines_.empty()) {
        return QDialog::eventFilter(watched, event);
    }
    const auto f = static_cast<std::size_t>(focused_);
    const int count = static_cast<int>(lines_[f].size());
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
        // Left and Right stay within the focused sentence's analyses. With 3 analyses and chosen
        // 2, Right gives min(2, 3) = 2, so the choice never moves past the last analysis; Up and
        // Down clamp focused_ the same way.
        chosen_[f] = std::max(0, chosen_[f] - 1);
        break;
    case Qt::Key_Right:
        chosen_[f] = std::min(count - 1, chosen_[f] + 1);
        break;
    case Qt::Key_Up:
        focused_ = std::max(0, focused_ - 1);
        break;
    case Qt::Key_Down:
        focused_ = std::min(static_cast<int>(lines_.size()) - 1, focused_ + 1);
        break;
    default:
        return QDialog::eventFilter(watched, event);
    }
    // A handled arrow key rebuilds the list and is consumed, so the list itself never sees it.
    rebuild();
    return true;
}

} // namespace tavlo
