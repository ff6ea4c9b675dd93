// Checking analyses against the braces the user wrote, telling a sentence that fits
// no order, and writing an analysis with the braces it implies.

#include "language/Analyser.h"
#include "language/BracePairs.h"
#include "language/SentenceGrammar.h"
#include "model/Keywords.h"
#include "model/Utf8.h"
#include "resources/Messages.h"

#include <algorithm>

namespace tavlo {

std::vector<BracePair> bracePairs(const PhraseAnalysis& analysis, SentenceSpan span,
                                  int& unmatched) {
    std::vector<BracePair> pairs;
    std::vector<int> open;
    unmatched = 0;
    for (int p = span.first; p <= span.last; ++p) {
        const BraceCounts& counts = analysis.braces[p - 1];
        open.insert(open.end(), counts.opening, p);
        for (int c = 0; c < counts.closing; ++c) {
            if (open.empty()) {
                unmatched = p;
                return pairs;
            }
            pairs.push_back({open.back(), p});
            open.pop_back();
        }
    }
    if (!open.empty()) {
        unmatched = open.back();
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const BracePair& a, const BracePair& b) { return a.first < b.first; });
    return pairs;
}

// Braces agree with an analysis when every pair encloses exactly one operand of an
// operator, or one operator with both its operands, or the whole sentence. Braces
// therefore both show and force a grouping: "a car wh colour s {red or blue} and
// green" admits only the reading in which "or" joins red and blue.
int firstDisagreement(const std::vector<BracePair>& pairs, const SentenceAnalysis& analysis,
                      SentenceSpan span) {
    for (const BracePair& pair : pairs) {
        const auto is = [&](int first, int last) {
            return pair.first == first && pair.last == last;
        };
        bool agrees = is(span.first, span.last);
        for (const OperatorScope& s : analysis.scopes) {
            agrees = agrees || is(s.leftFirst, s.op - 1) || is(s.op + 1, s.rightLast) ||
                     is(s.leftFirst, s.rightLast);
        }
        if (!agrees) {
            return pair.first;
        }
    }
    return 0;
}

// A brace without its partner is reported before the grammar: when braces do not even pair up,
// that is the mistake to show, whatever else is wrong.
bool Analyser::checkBraces(PhraseAnalysis& analysis) const {
    for (int k = 0; k < analysis.sentenceCount(); ++k) {
        const SentenceSpan span = analysis.sentence(k);
        int unmatched = 0;
        const std::vector<BracePair> pairs = bracePairs(analysis, span, unmatched);
        if (unmatched != 0) {
            return failWith(analysis, message(MessageId::BraceMisplaced),
                            analysis.range(unmatched));
        }
        // The enumeration built only analyses that agree with the braces; when there
        // were some but none agreed, it named the brace the first of them contradicts.
        if (analysis.analyses[k].empty() && analysis.misplacedBrace[k] != 0) {
            return failWith(analysis, message(MessageId::BraceMisplaced),
                            analysis.range(analysis.misplacedBrace[k]));
        }
        if (analysis.analyses[k].empty()) {
            const int at = std::clamp(analysis.furthestFailure[k], span.first, span.last);
            if (const int moment = misreadMoment(analysis, span, at,
                                                 utf8::prefix(words_[SpecialWord::Delimiter], 1))) {
                return failWith(analysis, message(MessageId::NotAMoment), analysis.range(moment));
            }
            return failWith(analysis, message(MessageId::CantUnderstandAfterWord),
                            analysis.range(at));
        }
    }
    return true;
}

bool Analyser::run(PhraseAnalysis& analysis) const {
    analysis.error.reset();
    splitWords(analysis);
    if (analysis.words.empty()) {
        analysis.tokens.clear();
        analysis.sentenceEnds.clear();
        analysis.analyses.clear();
        analysis.furthestFailure.clear();
        analysis.misplacedBrace.clear();
        return true;
    }
    return classify(analysis) && analyseSentences(analysis) && checkBraces(analysis);
}

std::string Analyser::render(const PhraseAnalysis& analysis, int sentence,
                             const SentenceAnalysis& chosen) const {
    struct Operand {
        int first;
        int last;
    };
    std::vector<Operand> operands;
    for (const OperatorScope& s : chosen.scopes) {
        operands.push_back({s.leftFirst, s.op - 1});
        operands.push_back({s.op + 1, s.rightLast});
    }
    // Outer operands open first and close last.
    std::sort(operands.begin(), operands.end(), [](const Operand& a, const Operand& b) {
        return a.last - a.first > b.last - b.first;
    });
    std::string out;
    const auto add = [&out](std::string_view word) {
        if (!out.empty()) {
            out += ' ';
        }
        out += word;
    };
    const SentenceSpan span = analysis.sentence(sentence);
    for (int p = span.first; p <= span.last; ++p) {
        for (const Operand& o : operands) {
            if (o.first == p) {
                add(words_[SpecialWord::OpenBrace]);
            }
        }
        add(analysis.words[p - 1]);
        for (auto it = operands.rbegin(); it != operands.rend(); ++it) {
            if (it->last == p) {
                add(words_[SpecialWord::CloseBrace]);
            }
        }
    }
    return out;
}

} // namespace tavlo
