#pragma once

#include "language/PhraseAnalysis.h"
#include "model/UserPort.h"

#include <vector>

namespace tavlo::test {

// What the exhaustive enumeration finds for one sentence: every analysis in rank
// order, and the furthest position at which an attempt failed.
struct ReferenceResult {
    std::vector<SentenceAnalysis> analyses;
    int furthestFailure = 0;
};

// Tries every extent of every operator of the sentence, as the analyser once did;
// exponential in the operators, so only for small sentences.
ReferenceResult referenceAnalyses(const PhraseAnalysis& analysis, SentenceSpan span);

} // namespace tavlo::test
