// The Tell me command: a phrase from the phrase bar, analysed, chosen, executed.

#include "document/CTavloDoc.h"
#include "language/Analyser.h"
#include "language/PhraseExecutor.h"
#include "model/InternalError.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "storage/ChangeGroupGuard.h"
#include "storage/Engine.h"

namespace tavlo {

namespace {

// The outcome carries only the refusal, and its lines stay empty.
PhraseOutcome refused(Refusal refusal) {
    PhraseOutcome outcome;
    outcome.error = std::move(refusal);
    return outcome;
}

// Asks the user which analysis of each sentence is meant and keeps only that one.
// False when the user cancelled.
bool chooseAnalyses(PhraseAnalysis& analysis, const Analyser& analyser, UserPort& port) {
    // Texts are kept in the order of analysis.analyses, so an index chosen by the user maps
    // straight back to its candidate.
    std::vector<std::vector<std::string>> offered;
    for (int k = 0; k < analysis.sentenceCount(); ++k) {
        std::vector<std::string> texts;
        for (const SentenceAnalysis& candidate : analysis.analyses[k]) {
            texts.push_back(analyser.render(analysis, k, candidate));
        }
        offered.push_back(std::move(texts));
    }
    const std::optional<std::vector<int>> choice = port.chooseAnalyses(offered);
    // No choice, or a choice with the wrong number of entries, counts as a cancellation.
    if (!choice || choice->size() != offered.size()) {
        return false;
    }
    for (int k = 0; k < analysis.sentenceCount(); ++k) {
        const int chosen = (*choice)[k];
        // An index out of range also counts as a cancellation rather than being clamped.
        if (chosen < 0 || chosen >= static_cast<int>(offered[k].size())) {
            return false;
        }
        // After this loop, each sentence holds exactly one analysis.
        analysis.analyses[k] = {analysis.analyses[k][chosen]};
    }
    return true;
}

} // namespace

// The phrase is analysed and chosen outside any change group. If analysis fails, notUnderstood is
// set only when the error covers the whole phrase and carries the CantUnderstandAfterWord text. A
// phrase with no words yields an empty outcome. Execution and the end of the change group run in
// one group, which every failure cancels.
PhraseOutcome CTavloDoc::tellMe(std::string_view phrase, const Moment& present, bool matchCase,
                                const std::optional<PinnedWords>& pinned) {
    if (!isOpen()) {
        return {};
    }
    PhraseAnalysis analysis;
    analysis.phrase = std::string(phrase);
    const Analyser analyser(words_, format_, port_);
    if (!analyser.run(analysis)) {
        PhraseOutcome outcome = refused(*analysis.error);
        outcome.notUnderstood =
            errorCoversWholePhrase(analysis) &&
            analysis.error->text == messageText(MessageId::CantUnderstandAfterWord);
        return outcome;
    }
    if (analysis.words.empty()) {
        return {};
    }
    if (!chooseAnalyses(analysis, analyser, port_)) {
        return refused(Refusal(MessageId::ProcessCanceled));
    }

    PhraseOutcome outcome;
    std::optional<Refusal> refusal;
    ChangeGroupGuard group(ibStore_);
    try {
        const ExecutionContext context{
            ibStore_, words_, format_, present, matchCase, clockMoment(clock_), this, pinned};
        if (!executePhrase(analysis, context, outcome.lines)) {
            group.cancel();
            return refused(*analysis.error);
        }
        // Rows that new statements merged into are shown under their new ids.
        std::vector<std::int32_t> shown;
        for (const auto& line : outcome.lines) {
            for (const ShownInfoitem& item : line) {
                shown.push_back(item.id);
            }
        }
        // endChangeGroup rewrites shown in place, keeping its order and length. The loop below
        // therefore walks the lines in the order the ids were collected. For example, lines
        // {{5,7},{9}} give [5,7,9]. If row 7 merged into 12, that becomes [5,12,9], and the lines
        // become {{5,12},{9}}.
        refusal = ibStore_.endChangeGroup(port_, format_, this, &shown);
        if (!refusal) {
            auto id = shown.begin();
            for (auto& line : outcome.lines) {
                for (ShownInfoitem& item : line) {
                    item.id = *id++;
                }
            }
        }
    } catch (const storage::StorageError& error) {
        group.cancel();
        showStorageError(error);
        return refused(Refusal(error.what()));
    } catch (const std::exception& error) {
        group.cancel();
        Refusal refusal(logInternalError(error));
        port_.showMessage(refusal.text, Icon::Error);
        return refused(std::move(refusal));
    }
    // A refusal of the change group is not shown here; it is cancelled and handed back to the
    // caller.
    if (refusal) {
        group.cancel();
        return refused(std::move(*refusal));
    }
    group.release();
    return outcome;
}

} // namespace tavlo
