/*
 * Shows one line edit per special word, grouped in boxes three per row. On Ok it copies the edits
 * into a copy of the words and lets SpecialWords::correct adjust them, then either accepts or
 * shows the corrected words and stays open. edits_ is indexed by each SpecialWord's numeric value
 * and filled while building the groups. show and tryAccept read every index below
 * kSpecialWordCount, so each word must appear in groups() once, or its entry stays null.
 */
#include "dialogs/KeywordsDialog.h"

#include "widgets/HelpWindow.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlo {

namespace {

// A label ending in "*" refers to the footnote under the grid; "\n" splits a label over two lines.
struct Group {
    const char* title;
    std::vector<std::pair<SpecialWord, const char*>> words;
};

const std::vector<Group>& groups() {
    // Built once, on the first call, and shared by every dialog.
    static const std::vector<Group> all = {
        {"Object", {{SpecialWord::Object, "a, some *"}}},
        {"Data", {{SpecialWord::AnyData, "any data *"}}},
        {"Attribute", {{SpecialWord::Whose, "whose *"}, {SpecialWord::The, "the *"}}},
        {"Optional", {{SpecialWord::Of, "of *"}, {SpecialWord::That, "that *"}}},
        {"Numeric or text interval",
         {{SpecialWord::AnyNumber, "any\nnumber"}, {SpecialWord::Wildcard, "text\nwildcard"}}},
        {"Verb",
         {{SpecialWord::Was, "was *"},
          {SpecialWord::Is, "is *"},
          {SpecialWord::WillBe, "will be *"},
          {SpecialWord::From, "from *"},
          {SpecialWord::To, "to *"}}},
        {"Braces", {{SpecialWord::OpenBrace, "opening"}, {SpecialWord::CloseBrace, "closing"}}},
        {"Operators",
         {{SpecialWord::And, "and *"},
          {SpecialWord::Or, "or *"},
          {SpecialWord::Except, "except *"}}},
        {"Miscellaneous",
         {{SpecialWord::Delimiter, "text\ndelimiter"},
          {SpecialWord::New, "new object\nor infoitem *"},
          {SpecialWord::AliasPrefix, "alias\nprefix"},
          {SpecialWord::Separator, "sentence\nseparator *"}}},
    };
    return all;
}

} // namespace

KeywordsDialog::KeywordsDialog(const SpecialWords& words, std::function<void()> correctionMade,
                               QWidget* parent)
    : QDialog(parent), words_(words), correctionMade_(std::move(correctionMade)) {
    setWindowTitle(QStringLiteral("Special words"));
    setProperty("helpPage", QStringLiteral("settings.html#special-words"));
    auto* grid = new QGridLayout;
    int index = 0;
    for (const Group& group : groups()) {
        auto* box = new QGroupBox(QString::fromLatin1(group.title), this);
        auto* form = new QGridLayout(box);
        int row = 0;
        for (const auto& [word, label] : group.words) {
            auto* edit = new QLineEdit(box);
            // The wildcard and the text delimiter are single characters.
            if (word == SpecialWord::Wildcard || word == SpecialWord::Delimiter) {
                edit->setMaxLength(1);
            }
            edit->setMaximumWidth(90);
            edits_[static_cast<std::size_t>(word)] = edit;
            form->addWidget(edit, row, 0);
            form->addWidget(new QLabel(QString::fromLatin1(label), box), row, 1);
            ++row;
        }
        // The interval group is found by its title and gets an extra row, spanning both columns,
        // that lists the comparison operators.
        if (std::string_view(group.title) == "Numeric or text interval") {
            form->addWidget(new QLabel(QStringLiteral("<  >  <=  >="), box), row, 0, 1, 2);
        }
        // Fills the grid three to a row: group 4 goes to row 1, column 1.
        grid->addWidget(box, index / 3, index % 3);
        ++index;
    }
    auto* buttons = okCancelHelp(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &KeywordsDialog::tryAccept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(
        new QLabel(QStringLiteral("* these words must be between spaces in the phrase"), this));
    layout->addWidget(buttons);
    // The edits start from the words the dialog was opened with.
    show(words_);
}

void KeywordsDialog::show(const SpecialWords& words) {
    for (std::size_t i = 0; i < kSpecialWordCount; ++i) {
        edits_[i]->setText(QString::fromStdString(words[static_cast<SpecialWord>(i)]));
    }
}

void KeywordsDialog::tryAccept() {
    SpecialWords words = words_;
    for (std::size_t i = 0; i < kSpecialWordCount; ++i) {
        words[static_cast<SpecialWord>(i)] = edits_[i]->text().toStdString();
    }
    const bool corrected = words.correct();
    // words_ takes the entered words even when a correction follows, so words() reflects the
    // latest Ok.
    words_ = words;
    if (corrected) {
        show(words_);
        // The callback may be empty, so it is called only when set.
        if (correctionMade_) {
            correctionMade_();
        }
        return;
    }
    accept();
}

} // namespace tavlo
