// The Tell me command: a phrase from the phrase bar, analysed, chosen, executed.

#include "model/UserPort.h"
#include "document/CTavloDoc.h"
#include "language/Analyser.h"
#include "language/PhraseExecutor.h"
#include "resources/Messages.h"

namespace tavlo {

namespace {

PhraseOutcome failure(std::string message, CharRange range) {
    PhraseOutcome outcome;
    outcome.errorMessage = std::move(message);
    outcome.errorRange = range;
    return outcome;
}

// Asks the user which analysis of each sentence is meant and keeps only that one.
// False when the user cancelled.
bool chooseAnalyses(PhraseAnalysis& analysis, const Analyser& analyser, UserPort& port) {
    std::vector<std::vector<std::string>> offered;
    for (int k = 0; k < analysis.sentenceCount(); ++k) {
        std::vector<std::string> texts;
        for (const SentenceAnalysis& candidate : analysis.analyses[k]) {
            texts.push_back(analyser.render(analysis, k, candidate));
        }
        offered.push_back(std::move(texts));
    }
    const std::optional<std::vector<int>> choice = port.chooseAnalyses(offered);
    if (!choice || choice->size() != offered.size()) {
        return false;
    }
    for (int k = 0; k < analysis.sentenceCount(); ++k) {
        const int chosen = (*choice)[k];
        if (chosen < 0 || chosen >= static_cast<int>(offered[k].size())) {
            return false;
        }
        analysis.analyses[k] = {analysis.analyses[k][chosen]};
    }
    return true;
}

} // namespace

PhraseOutcome CTavloDoc::tellMe(std::string_view phrase, const Moment& present, bool matchCase) {
    if (!isOpen()) {
        return {};
    }
    PhraseAnalysis analysis;
    analysis.phrase = std::string(phrase);
    const Analyser analyser(words_, format_, port_);
    if (!analyser.run(analysis)) {
        PhraseOutcome outcome = failure(analysis.errorMessage, analysis.errorRange);
        outcome.notUnderstood =
            errorCoversWholePhrase(analysis) &&
            analysis.errorMessage == messageText(MessageId::CantUnderstandAfterWord);
        return outcome;
    }
    if (analysis.words.empty()) {
        return {};
    }
    if (!chooseAnalyses(analysis, analyser, port_)) {
        return failure(message(MessageId::ProcessCanceled), {-1, -1});
    }

    PhraseOutcome outcome;
    std::string refused;
    try {
        const ExecutionContext context{
            ibStore_, words_, format_, present, matchCase, clockMoment(clock_), this};
        if (!executePhrase(analysis, context, outcome.lines)) {
            ibStore_.cancelChangeGroup();
            return failure(analysis.errorMessage, analysis.errorRange);
        }
        // Rows that new statements merged into are shown under their new ids.
        std::vector<std::int32_t> shown;
        for (const auto& line : outcome.lines) {
            for (const ShownInfoitem& item : line) {
                shown.push_back(item.id);
            }
        }
        refused = ibStore_.endChangeGroup(port_, format_, this, &shown);
        if (refused.empty()) {
            auto id = shown.begin();
            for (auto& line : outcome.lines) {
                for (ShownInfoitem& item : line) {
                    item.id = *id++;
                }
            }
        }
    } catch (const std::exception& error) {
        ibStore_.cancelChangeGroup();
        showStorageError(error);
        return failure(error.what(), {-1, -1});
    }
    if (!refused.empty()) {
        ibStore_.cancelChangeGroup();
        return failure(refused, {-1, -1});
    }
    return outcome;
}

} // namespace tavlo
