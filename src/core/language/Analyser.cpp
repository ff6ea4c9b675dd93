/*
 * Stores references to the words, moment format and port for the analysis steps, and gives the
 * helpers that leave an error in an analysis and test how far it spans.
 */
#include "language/Analyser.h"

namespace tavlo {

Analyser::Analyser(const SpecialWords& words, const MomentFormat& format, UserPort& port)
    : words_(words), format_(format), port_(port) {}

bool failWith(PhraseAnalysis& analysis, std::string message, CharRange range) {
    analysis.error = Refusal(std::move(message), range);
    return false;
}

bool errorCoversWholePhrase(const PhraseAnalysis& analysis) {
    // With no words there is no phrase to cover, so this is false even when an error is set.
    return analysis.hasError() && !analysis.wordRanges.empty() &&
           analysis.error->range.first == analysis.wordRanges.front().first &&
           analysis.error->range.last == analysis.wordRanges.back().last;
}

} // namespace tavlo
