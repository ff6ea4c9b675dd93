#include "model/Keywords.h"

#include "model/SettingWord.h"
#include "model/Utf8.h"
#include "resources/Messages.h"

namespace tavlo {

namespace {

struct WordInfo {
    std::string_view key;
    MessageId defaultText;
};

// In record order.
constexpr WordInfo kWords[kSpecialWordCount] = {
    {"x", MessageId::DefaultAnyNumber},
    {"un", MessageId::DefaultASome},
    {"nuevo", MessageId::DefaultNew},
    {"dato", MessageId::DefaultAnyData},
    {"abierta", MessageId::DefaultOpeningBrace},
    {"cerrada", MessageId::DefaultClosingBrace},
    {"cuyo", MessageId::DefaultWhose},
    {"el", MessageId::DefaultThe},
    {"fue", MessageId::DefaultWas},
    {"es", MessageId::DefaultIs},
    {"sera", MessageId::DefaultWillBe},
    {"desde", MessageId::DefaultFrom},
    {"hasta", MessageId::DefaultTo},
    {"y", MessageId::DefaultAnd},
    {"o", MessageId::DefaultOr},
    {"excepto", MessageId::DefaultExcept},
    {"de", MessageId::DefaultOf},
    {"que", MessageId::DefaultThat},
    {"aster", MessageId::DefaultTextWildcard},
    {"comilla", MessageId::DefaultTextDelimiter},
    {"prealias", MessageId::DefaultAliasPrefix},
    {"separador", MessageId::DefaultSentenceSeparator},
};

constexpr std::size_t index(SpecialWord word) {
    return static_cast<std::size_t>(word);
}

bool isSingleCharacterWord(std::size_t i) {
    return i == index(SpecialWord::Wildcard) || i == index(SpecialWord::Delimiter);
}

} // namespace

std::string_view specialWordKey(SpecialWord word) {
    return kWords[index(word)].key;
}

std::string_view specialWordDefault(SpecialWord word) {
    return messageText(kWords[index(word)].defaultText);
}

SpecialWords::SpecialWords() {
    for (std::size_t i = 0; i < kSpecialWordCount; ++i) {
        words_[i] = messageText(kWords[i].defaultText);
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
                word = messageText(kWords[i].defaultText);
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
