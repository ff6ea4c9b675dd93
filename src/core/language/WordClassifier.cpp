// Classifying words into tokens and finding where sentences end.

#include "language/Analyser.h"
#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "model/Utf8.h"
#include "resources/Messages.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace tavlo {

namespace {

// The text of a plain word without its delimiters and surrounding blanks; a word
// that has nothing left names nothing.
bool hasContent(std::string_view word, std::string_view delimiter) {
    std::size_t i = 0;
    while (i < word.size()) {
        if (!delimiter.empty() && word.substr(i).starts_with(delimiter)) {
            i += delimiter.size();
        } else if (static_cast<unsigned char>(word[i]) <= 0x20) {
            ++i;
        } else {
            return true;
        }
    }
    return false;
}

} // namespace

// The order of the comparisons matters where words could be read two ways: a
// special word wins over a number, a number over a moment, and only a word that is
// nothing else is plain.
bool Analyser::classify(PhraseAnalysis& analysis) const {
    using W = SpecialWord;
    using K = TokenKind;
    static constexpr std::pair<W, K> kFixedBeforeNumber[] = {
        {W::Or, K::Or},   {W::And, K::And}, {W::Except, K::Except}, {W::Whose, K::Whose},
        {W::The, K::The}, {W::New, K::New}, {W::Of, K::Of},         {W::That, K::That},
    };
    static constexpr std::pair<W, K> kFixedBeforeMoment[] = {
        {W::Was, K::Was},   {W::Is, K::Is}, {W::WillBe, K::WillBe},
        {W::From, K::From}, {W::To, K::To},
    };
    const std::string& prefix = words_[W::AliasPrefix];
    const std::string_view delimiter = utf8::prefix(words_[W::Delimiter], 1);

    analysis.tokens.assign(analysis.words.size(), PhraseToken{});
    analysis.aliases.clear();
    analysis.sentenceEnds.clear();
    const int count = analysis.wordCount();
    for (int p = 1; p <= count; ++p) {
        const std::string& word = analysis.words[p - 1];
        PhraseToken& token = analysis.tokens[p - 1];
        const auto fixedKind = [&](const auto& table) -> std::optional<K> {
            const auto it =
                std::find_if(std::begin(table), std::end(table),
                             [&](const auto& entry) { return word == words_[entry.first]; });
            return it != std::end(table) ? std::optional<K>(it->second) : std::nullopt;
        };
        // The first reading that fits wins; a number or a moment is kept with it.
        const auto kindOf = [&]() -> K {
            if (const std::optional<K> kind = fixedKind(kFixedBeforeNumber)) {
                return *kind;
            }
            if (token.number = NumberInterval::parse(word, words_); token.number.hasValue()) {
                return K::Number;
            }
            if (const std::optional<K> kind = fixedKind(kFixedBeforeMoment)) {
                return *kind;
            }
            if (token.moment = parseMoment(word, format_, &port_); token.moment.isValid()) {
                return K::Moment;
            }
            if (word == words_[W::AnyData]) {
                return K::AnyData;
            }
            if (!prefix.empty() && word.starts_with(prefix)) {
                return K::Alias;
            }
            return word == words_[W::Separator] ? K::Separator : K::PlainWord;
        };
        token.kind = kindOf();
        if (token.kind == K::Alias) {
            auto it = std::find(analysis.aliases.begin(), analysis.aliases.end(), word);
            if (it == analysis.aliases.end()) {
                it = analysis.aliases.insert(it, word);
            }
            token.alias = static_cast<int>(it - analysis.aliases.begin()) + 1;
        }

        // An operator needs an operand on both sides within its own sentence, so one
        // next to a separator is as misplaced as one at the ends of the phrase.
        const bool first = p == 1 || analysis.kind(p - 1) == K::Separator;
        const bool last = p == count || analysis.words[p] == words_[W::Separator];
        const CharRange& at = analysis.range(p);
        if (isOperator(token.kind)) {
            if (first || isOperator(analysis.kind(p - 1))) {
                return failWith(analysis, message(MessageId::OperatorWithoutPreviousOperand), at);
            }
            if (last) {
                return failWith(analysis, message(MessageId::OperatorWithoutNextOperand), at);
            }
        } else if (token.kind == K::Separator) {
            if (first) {
                return failWith(analysis, message(MessageId::SeparatorWithoutPreviousSentence), at);
            }
            if (p == count) {
                return failWith(analysis, message(MessageId::SeparatorWithoutNextSentence), at);
            }
            analysis.sentenceEnds.push_back(p);
        } else if (token.kind == K::PlainWord && !hasContent(word, delimiter)) {
            return failWith(analysis, message(MessageId::EmptyWord), at);
        }
    }
    analysis.sentenceEnds.push_back(count + 1);
    return true;
}

} // namespace tavlo
