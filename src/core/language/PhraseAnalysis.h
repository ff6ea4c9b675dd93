#pragma once

#include "model/Moment.h"
#include "model/NumberInterval.h"
#include "model/Refusal.h"

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

// What a word of a phrase is. The operators are the only kinds with kOperatorBit
// set; the codes are stable because later steps and the views store them.
enum class TokenKind : int {
    Whose = 1,
    The = 2,
    Number = 3,
    New = 4,
    Was = 5,
    Is = 6,
    WillBe = 7,
    From = 8,
    To = 9,
    Moment = 10,
    Of = 11,
    That = 12,
    PlainWord = 13,
    AnyData = 17,
    Alias = 18,
    Separator = 19,
    Or = 78,
    And = 79,
    Except = 80,
};

inline constexpr int kOperatorBit = 0x40;

inline bool isOperator(TokenKind kind) {
    return (static_cast<int>(kind) & kOperatorBit) != 0;
}
inline bool isVerb(TokenKind kind) {
    return kind == TokenKind::Was || kind == TokenKind::Is || kind == TokenKind::WillBe;
}

// One classified word. Only the member that matches the kind is meaningful.
struct PhraseToken {
    TokenKind kind = TokenKind::PlainWord;
    NumberInterval number; // kind Number
    Moment moment;         // kind Moment
    int alias = 0;         // kind Alias: 1-based index into PhraseAnalysis::aliases
    int candidates = 0;    // 1-based index of the word's candidate list; 0 while not bound
};

// Braces written around a word: opening ones before it, closing ones after it.
struct BraceCounts {
    int opening = 0;
    int closing = 0;
    friend bool operator==(const BraceCounts&, const BraceCounts&) = default;
};

// The roles of one simple sentence: twenty token positions (1-based, 0 when the
// role is absent). Records compare by the twenty values in this order, so sets of
// them are ordered and free of duplicates.
struct SentenceRoles {
    enum Role : std::size_t {
        ObjectNumber,
        ObjectNew,
        ObjectWord,
        ObjectAlias,
        AttributeIntro, // the whose or the the word
        AttributeNew,
        AttributeWord,
        AttributeAlias,
        Verb,
        FromWord,
        FromMoment,
        ToWord,
        ToMoment,
        DataNumber,
        DataNew,
        DataWord,
        DataAlias,
        DataAny,
        OfWord,
        ThatWord,
        kRoleCount
    };
    std::array<int, kRoleCount> at{};

    int& operator[](Role role) { return at[role]; }
    int operator[](Role role) const { return at[role]; }
    friend auto operator<=>(const SentenceRoles&, const SentenceRoles&) = default;
};

// The operands an analysis gives one operator: the left operand is the tokens
// leftFirst..op-1, the right one op+1..rightLast (1-based token positions).
struct OperatorScope {
    int op = 0;
    int leftFirst = 0;
    int rightLast = 0;
    friend auto operator<=>(const OperatorScope&, const OperatorScope&) = default;
};

// One of the simple sentences an analysis splits a sentence into: the tokens that
// remain when every operator keeps one of its operands, and their roles.
struct SimpleSentence {
    std::vector<int> positions;
    SentenceRoles roles;
    friend auto operator<=>(const SimpleSentence&, const SimpleSentence&) = default;
};

// One analysis of a sentence. A sentence without operators has no scopes and one
// simple sentence. With operators there is one scope per operator, in the order of
// the operators, and one simple sentence per operand leaf, in phrase order: for each
// operator the simple sentences of its left operand come before those of its right.
struct SentenceAnalysis {
    std::vector<OperatorScope> scopes;
    std::vector<SimpleSentence> simple;
    friend auto operator<=>(const SentenceAnalysis&, const SentenceAnalysis&) = default;
};

// First and last token position of a sentence (1-based, inclusive).
struct SentenceSpan {
    int first = 0;
    int last = 0;
};

// Everything one run of the analyser learns about a phrase. The caller creates it
// with the phrase text; each step fills its part. Word i (0-based in the vectors)
// has token position i + 1.
struct PhraseAnalysis {
    std::string phrase;

    std::vector<std::string> words;
    std::vector<CharRange> wordRanges;
    std::vector<BraceCounts> braces;
    std::vector<PhraseToken> tokens;

    // Token position where each sentence ends: its separator, or words.size() + 1
    // for the last sentence.
    std::vector<int> sentenceEnds;

    // Per sentence: its analyses that agree with the braces, in rank order, without
    // duplicates (the first one is the one offered first); the furthest token
    // position at which an attempt failed (0 when none failed); and, when analyses
    // exist but none agrees with the braces, the word carrying the brace the first of
    // them contradicts (0 otherwise).
    std::vector<std::vector<SentenceAnalysis>> analyses;
    std::vector<int> furthestFailure;
    std::vector<int> misplacedBrace;

    // Per distinct plain word, the concepts it may denote (filled when binding).
    std::vector<std::vector<int>> candidateLists;
    // Alias names in order of first appearance.
    std::vector<std::string> aliases;

    // Why the phrase was refused, with the range of the words concerned; nothing
    // while it is accepted.
    std::optional<Refusal> error;

    bool hasError() const { return error.has_value(); }
    int wordCount() const { return static_cast<int>(words.size()); }
    const PhraseToken& token(int position) const { return tokens[position - 1]; }
    TokenKind kind(int position) const { return tokens[position - 1].kind; }
    const CharRange& range(int position) const { return wordRanges[position - 1]; }
    int sentenceCount() const { return static_cast<int>(sentenceEnds.size()); }
    SentenceSpan sentence(int index) const {
        const int first = index == 0 ? 1 : sentenceEnds[index - 1] + 1;
        return {first, sentenceEnds[index] - 1};
    }
};

} // namespace tavlo
