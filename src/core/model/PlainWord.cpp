#include "model/PlainWord.h"

#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "model/NumberInterval.h"

#include <array>

namespace tavlo {

namespace {

// The words that structure a sentence and so cannot be a title or an attribute.
constexpr std::array kStructureWords = {
    SpecialWord::Whose, SpecialWord::The,    SpecialWord::New,       SpecialWord::AnyData,
    SpecialWord::Is,    SpecialWord::Was,    SpecialWord::WillBe,    SpecialWord::And,
    SpecialWord::Or,    SpecialWord::Except, SpecialWord::From,      SpecialWord::To,
    SpecialWord::Of,    SpecialWord::That,   SpecialWord::Separator,
};

} // namespace

bool isPlainWord(std::string_view text, const SpecialWords& words, const MomentFormat& format) {
    for (const SpecialWord word : kStructureWords) {
        if (text == words[word]) {
            return false;
        }
    }
    const std::string& aliasPrefix = words[SpecialWord::AliasPrefix];
    if (!aliasPrefix.empty() && text.starts_with(aliasPrefix)) {
        return false;
    }
    if (NumberInterval::parse(text, words).hasValue()) {
        return false;
    }
    // No status port: a weekday that does not fit the date is not worth a message
    // here, where the word is only being classified.
    return !parseMoment(text, format).isValid();
}

} // namespace tavlo
