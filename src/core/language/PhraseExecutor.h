#pragma once

#include "language/PhraseAnalysis.h"
#include "language/PhraseOutcome.h"
#include "model/Moment.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tavlo {

class CIbStore;
class RowChangeObserver;
class SpecialWords;
struct MomentFormat;

// Words of the phrase that name one known concept instead of what they would be
// looked up as: the side an editor appends to is that very object or datum, even
// where other objects are written the same way. The words are token positions
// first..last of one side (its number, new mark and word).
struct PinnedWords {
    int first = 0;
    int last = 0;
    std::int32_t number = 0; // the concept
};

// What one run of a phrase works with.
struct ExecutionContext {
    CIbStore& store;
    const SpecialWords& words;
    const MomentFormat& format;
    Moment present;
    bool matchCase = false;        // match titles with case and vowel marks
    std::int32_t changeMoment = 0; // the moment new concepts and infoitems are stated at
    RowChangeObserver* observer = nullptr;
    std::optional<PinnedWords> pinned;
};

// The second half of the phrase analyser and the execution of the sentences. The
// analysis has been through Analyser::run and the user's choice: each sentence holds
// exactly one analysis. Binds the plain words to concepts (creating the ones marked
// new), runs every sentence as a query or as a request for a new infoitem, combines
// the results of operators, carries the aliases from sentence to sentence, and
// states the requested infoitems. Fills `lines` with what the view shows and returns
// true, or leaves an error (message and range) in the analysis and returns false.
//
// Everything it writes goes into the store's change group, which the caller ends on
// success and cancels on failure; storage errors are thrown.
bool executePhrase(PhraseAnalysis& analysis, const ExecutionContext& context,
                   std::vector<std::vector<ShownInfoitem>>& lines);

} // namespace tavlo
