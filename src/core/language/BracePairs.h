#pragma once

#include "language/PhraseAnalysis.h"

#include <vector>

namespace tavlo {

// A pair of braces of one sentence, by the words that carry them.
struct BracePair {
    int first; // word carrying the opening brace
    int last;  // word carrying the closing brace
};

// Matches the braces of one sentence like parentheses, sorted by their first word.
// Leaves the word of an unmatched brace in `unmatched` (0 when all match).
std::vector<BracePair> bracePairs(const PhraseAnalysis& analysis, SentenceSpan span,
                                  int& unmatched);

// The first word of the first pair (in phrase order) that an analysis disagrees with;
// 0 when it agrees with them all. Braces agree with an analysis when every pair
// encloses exactly one operand of an operator, or one operator with both its
// operands, or the whole sentence.
int firstDisagreement(const std::vector<BracePair>& pairs, const SentenceAnalysis& analysis,
                      SentenceSpan span);

} // namespace tavlo
