#pragma once

#include "language/PhraseAnalysis.h"

#include <string_view>
#include <vector>

namespace tavlo {

// The two word orders of a simple sentence (a sentence without operators, or one
// that keeps a single operand of each operator):
//   whose order:  Object whose [new] attribute [alias] [Time] verb [Time] Data
//   the order:    Data [that] [Time] verb [Time] the [new] attribute [alias] [of] Object
// with Object = number [new] word [alias], Data = (any-data | word | number [new]
// word) [alias], Time = from [moment] and/or to [moment] in either order (in the
// the order a from or to before the verb needs its moment).
struct GrammarResult {
    std::vector<SentenceRoles> roles; // one per order that fits, whose order first
    int failure = 0; // furthest token position where an order stopped fitting; 0 if none
};

// Tries both orders on the tokens at `positions` (ascending, non-empty). A sentence
// that ends too early fails at its last position.
GrammarResult analyseSimpleSentence(const PhraseAnalysis& analysis,
                                    const std::vector<int>& positions);

// How far one word order gets over a sequence of token kinds: it fits them all, it
// fits them but wants more words, or it stopped at one of them. The orders read one
// word at a time and look at nothing but the kinds, so a sequence that stopped stops
// whatever follows, and equal sequences of kinds read alike whatever their words.
enum class OrderFit { Fits, Incomplete, Stopped };

OrderFit fitOrder(const std::vector<TokenKind>& kinds, bool theOrder);

// In a sentence that fits no order and stopped fitting at `failure`: the first word
// up to there that follows a from or to word and was meant as a moment but is none (a
// plain word with a digit, such as a date that does not exist); 0 when there is none.
// A from or to word may stand without its moment, so such a word was first read as
// something else, and the sentence fails further on, where the real mistake is not.
int misreadMoment(const PhraseAnalysis& analysis, SentenceSpan span, int failure,
                  std::string_view delimiter);

} // namespace tavlo
