#include "language/SpecialWords.h"

#include "model/SettingWord.h"
#include "model/Utf8.h"

namespace tavlo {

namespace {

struct WordInfo {
    std::string_view key;
    std::string_view defaultText;
};

// In record order.
constexpr WordInfo kWords[kSpecialWordCount] = {
    {"x", "x"},         {"un", "a"},        {"nuevo", "n"},   {"dato", "?"},
    {"abierta", "{"},   {"cerrada", "}"},   {"cuyo", "wh"},   {"el", "th"},
    {"fue", "w"},       {"es", "s"},        {"sera", "b"},    {"desde", "fr"},
    {"hasta", "to"},    {"y", "and"},       {"o", "or"},      {"excepto", "exc"},
    {"de", "f"},        {"que", "tt"},      {"aster", "*"},   {"comilla", "\""},
    {"prealias", "="},  {"separador", ";"},
};

constexpr std::size_t index(SpecialWord word) { return static_cast<std::size_t>(word); }

bool isSingleCharacterWord(std::size_t i) {
    return i == index(SpecialWord::Wildcard) || i == index(SpecialWord::Delimiter);
}

} // namespace

std::string_view specialWordKey(SpecialWord word) { return kWords[index(word)].key; }

std::string_view specialWordDefault(SpecialWord word) { return kWords[index(word)].defaultText; }

SpecialWords::SpecialWords() {
    for (std::size_t i = 0; i < kSpecialWordCount; ++i) {
        words_[i] = kWords[i].defaultText;
    }
}

bool SpecialWords::correct() {
    // One pass repairs the words in record order, each compared with the others as
    // they stand at that moment. A repair can itself produce a duplicate (a
    // delimiter cut to "=" while the alias prefix is "="), so passes repeat until
    // nothing changes; the defaults all differ, so this settles quickly, and a set
    // that still has not settled is replaced by the defaults.
    const auto pass = [this] {
        bool changed = false;
        for (std::size_t i = 0; i < kSpecialWordCount; ++i) {
            std::string& word = words_[i];
            changed |= normaliseSettingWord(word, /*cutBeforeDigit=*/false);
            bool duplicate = false;
            for (std::size_t j = 0; j < kSpecialWordCount && !duplicate; ++j) {
                duplicate = j != i && words_[j] == word;
            }
            if (word.empty() || duplicate) {
                word = kWords[i].defaultText;
                changed = true;
            } else if (isSingleCharacterWord(i) && utf8::length(word) > 1) {
                word = std::string(utf8::prefix(word, 1));
                changed = true;
            }
        }
        return changed;
    };

    bool changed = false;
    for (std::size_t round = 0; round <= kSpecialWordCount; ++round) {
        if (!pass()) {
            return changed;
        }
        changed = true;
    }
    *this = SpecialWords();
    return true;
}

} // namespace tavlo
