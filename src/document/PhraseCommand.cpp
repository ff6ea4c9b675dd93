// The Tell me command: a phrase from the phrase bar, analysed, chosen, executed.

#include "document/TavloDoc.h"

#include "app/UserPort.h"
#include "language/Analyser.h"
#include "resources/Messages.h"

namespace tavlo {

PhraseOutcome CTavloDoc::tellMe(std::string_view phrase, const Moment& /*present*/,
                                bool /*matchCase*/) {
    PhraseOutcome outcome;
    PhraseAnalysis analysis;
    analysis.phrase = std::string(phrase);
    const Analyser analyser(words_, format_, port_);
    if (!analyser.run(analysis)) {
        outcome.errorMessage = analysis.errorMessage;
        outcome.errorRange = analysis.errorRange;
        outcome.notUnderstood = errorCoversWholePhrase(analysis) &&
                                analysis.errorMessage ==
                                    messageText(MessageId::CantUnderstandAfterWord);
        return outcome;
    }
    return outcome;
}

} // namespace tavlo
