#pragma once

#include "language/PhraseAnalysis.h"

#include <string>

namespace tavlo {

class SpecialWords;
struct MomentFormat;
class UserPort;

// The first half of the phrase analyser: from a phrase text to the analyses of its
// sentences, with no store involved. Each step fills its part of a PhraseAnalysis
// and returns false after leaving an error (message and 1-based character range) in
// it; a step is only run after the previous ones succeeded. The analyser keeps
// references to the words, the moment format and the port: they must outlive it.
class Analyser {
public:
    Analyser(const SpecialWords& words, const MomentFormat& format, UserPort& port);

    // Splits the phrase into words with their ranges and brace counts. Never fails;
    // a word cut to 255 characters is reported through the port's status message.
    void splitWords(PhraseAnalysis& analysis) const;

    // Classifies the words into tokens, builds the alias table and the sentence
    // ends. Fails on misplaced operators and separators and on empty plain words.
    bool classify(PhraseAnalysis& analysis) const;

    // Finds every analysis of every sentence (operator scopes and word orders) that
    // agrees with the sentence's braces, leaving out those in which an operand begins
    // with or is followed by an alias, and offering a chain of one and or one or
    // once, grouped from the left. Fails only when the user cancels.
    bool analyseSentences(PhraseAnalysis& analysis) const;

    // Fails on a brace without its partner, and when a sentence has no analysis
    // (because none fits, or none agrees with the braces).
    bool checkBraces(PhraseAnalysis& analysis) const;

    // Runs the four steps above. With no words at all it returns true and leaves no
    // sentence: the caller decides what an empty phrase means.
    bool run(PhraseAnalysis& analysis) const;

    // The text of one analysis for the user to choose from: the sentence's words with
    // brace words around each operand as the analysis groups them.
    std::string render(const PhraseAnalysis& analysis, int sentence,
                       const SentenceAnalysis& chosen) const;

private:
    const SpecialWords& words_;
    const MomentFormat& format_;
    UserPort& port_;
};

// Leaves an error in the analysis; returns false so that steps can `return failWith(...)`.
bool failWith(PhraseAnalysis& analysis, std::string message, CharRange range);

// Whether the error's range runs from the first character of the first word to the
// last character of the last word: the phrase was not understood from its start.
bool errorCoversWholePhrase(const PhraseAnalysis& analysis);

} // namespace tavlo
