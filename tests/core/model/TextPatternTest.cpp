/*
 * Tests TextPattern::parse and matches. parse splits a search text into an optional low and high
 * bound, each with an inclusion flag, flags for leading and trailing wildcards, and the literal
 * pieces between wildcards. isPattern is true once there is a wildcard or a bound. Delimited runs
 * are literal, and the wildcard and delimiter come from SpecialWords. matches compares bounds in
 * title order and pieces byte for byte, folding the text first when asked. Random input checks
 * that no piece is empty and that matching does not fail, and a long near miss checks linear time.
 */
#include "model/TextPattern.h"

#include "model/Keywords.h"

#include <gtest/gtest.h>
#include <random>

namespace tavlo {
namespace {

using Pieces = std::vector<std::string>;

// One parse case: the text, the expected fields, and the expected isPattern result.
struct ParseCase {
    const char* text;
    TextPattern expected;
    bool isPattern;
};

// Arguments follow the TextPattern field order; the 0 and 1 passed for the flags convert to bool.
TextPattern pattern(std::string low, bool lowIncluded, bool leading, Pieces pieces, bool trailing,
                    bool highIncluded, std::string high) {
    return {std::move(low), lowIncluded,  leading,        std::move(pieces),
            trailing,       highIncluded, std::move(high)};
}

// A ">" sign is read as a bound from the other side, so "D>=x*>B" gives a low bound of B
// (excluded) and a high bound of D (included). A sign with nothing usable on one side stays in the
// pieces, as in "<B" and "B<".
TEST(TextPattern, Parses) {
    const SpecialWords words;
    const ParseCase cases[] = {
        {"abc", pattern("", 0, 0, {"abc"}, 0, 0, ""), false},
        {"", pattern("", 0, 0, {}, 0, 0, ""), false},
        {"a*c", pattern("", 0, 0, {"a", "c"}, 0, 0, ""), true},
        {"*c", pattern("", 0, 1, {"c"}, 0, 0, ""), true},
        {"a*", pattern("", 0, 0, {"a"}, 1, 0, ""), true},
        {"*", pattern("", 0, 1, {}, 0, 0, ""), true},
        {"**a**b**", pattern("", 0, 1, {"a", "b"}, 1, 0, ""), true},
        {"B<*", pattern("B", 0, 1, {}, 0, 0, ""), true},
        {"B<=*", pattern("B", 1, 1, {}, 0, 0, ""), true},
        {"B<=*<D", pattern("B", 1, 1, {}, 0, 0, "D"), true},
        {"D>=x*>B", pattern("B", 0, 0, {"x"}, 1, 1, "D"), true},
        {"*>=B", pattern("B", 1, 1, {}, 0, 0, ""), true},
        {"a<b", pattern("a", 0, 0, {"b"}, 0, 0, ""), true},
        {"a<b<c", pattern("a", 0, 0, {"b"}, 0, 0, "c"), true},
        // Signs that cannot be bounds leave a plain pattern.
        {"<B", pattern("", 0, 0, {"<B"}, 0, 0, ""), false},
        {"B<", pattern("", 0, 0, {"B<"}, 0, 0, ""), false},
        {"B<*>A", pattern("", 0, 0, {"B<", ">A"}, 0, 0, ""), true},
        {"B<*<", pattern("", 0, 0, {"B<", "<"}, 0, 0, ""), true},
        {"a<<b", pattern("", 0, 0, {"a<<b"}, 0, 0, ""), false},
        {"a*<b", pattern("", 0, 0, {"a"}, 1, 0, "b"), true},
        // A wildcard stops the search for a sign from either end.
        {"a*b<c*d", pattern("", 0, 0, {"a", "b<c", "d"}, 0, 0, ""), true},
        // Between delimiters everything is literal and the delimiters go.
        {"\"a<b\"", pattern("", 0, 0, {"a<b"}, 0, 0, ""), false},
        {"\"*\"", pattern("", 0, 0, {"*"}, 0, 0, ""), false},
        {"\"a*\"*", pattern("", 0, 0, {"a*"}, 1, 0, ""), true},
        {"\"B<\"<*", pattern("B<", 0, 1, {}, 0, 0, ""), true},
        {"B<\"=\"*", pattern("B", 0, 0, {"="}, 1, 0, ""), true},
        {"\"a b\" c\"", pattern("", 0, 0, {"a b c"}, 0, 0, ""), false},
    };
    // Checks both the parsed fields and isPattern for each case.
    for (const ParseCase& c : cases) {
        const TextPattern parsed = TextPattern::parse(c.text, words);
        EXPECT_EQ(parsed, c.expected) << c.text;
        EXPECT_EQ(parsed.isPattern(), c.isPattern) << c.text;
    }
}

// With "%" as wildcard and "'" as delimiter, "*" is literal and the quoted "%" is a piece. With no
// delimiter, the '"' stays in the text and the multibyte é splits it.
TEST(TextPattern, UsesTheCurrentWildcardAndDelimiter) {
    SpecialWords words;
    words[SpecialWord::Wildcard] = "%";
    words[SpecialWord::Delimiter] = "'";
    EXPECT_EQ(TextPattern::parse("a*%'%'", words), pattern("", 0, 0, {"a*", "%"}, 0, 0, ""));
    words[SpecialWord::Delimiter] = "";
    words[SpecialWord::Wildcard] = "é";
    EXPECT_EQ(TextPattern::parse("\"aéb", words), pattern("", 0, 0, {"\"a", "b"}, 0, 0, ""));
}

struct MatchCase {
    const char* pattern;
    const char* text;
    bool matches;
};

// A wildcard stands for at least one character, so "*" fails on the empty text. In title order
// lowercase sorts first, so "b<B" accepts "B" but "B<b" rejects "b".
TEST(TextPattern, Matches) {
    const SpecialWords words;
    const MatchCase cases[] = {
        {"a*c", "abc", true},
        {"a*c", "ac", true},
        {"a*c", "abcd", false},
        {"a*c", "xac", false},
        {"*c", "bc", true},
        {"*c", "cb", false},
        {"a*", "a", true},
        {"a*", "abc", true},
        {"a*", "ba", false},
        {"*", "x", true},
        {"*", "", false},
        {"", "", true},
        {"", "a", false},
        {"*a*", "bab", true},
        {"*a*", "bbb", false},
        {"B<*", "C", true},
        {"B<*", "Bz", true},
        {"B<*", "B", false},
        {"B<*", "A", false},
        {"B<=*", "B", true},
        {"B<=*<D", "Cz", true},
        {"B<=*<D", "D", false},
        {"B<=*<=D", "D", true},
        {"B<=*<D", "", false},
        {"b<B", "B", true},
        {"B<b", "b", false},
        {"B<b", "Bb", false},
        // A plain text is the whole text.
        {"ab", "ab", true},
        {"ab", "abab", false},
        {"ab", "xab", false},
        // The last piece may be found again further on, and must end the text.
        {"*ab", "abab", true},
        {"a*bc", "abcxbc", true},
        {"ab*b", "abxb", true},
        {"ab*b", "abbx", false},
        {"ab*b", "ab", false},
        {"a*b*c", "acbc", true},
        // Pieces meeting at spaces may share one.
        {"a * b", "a b", true},
        {"a * b", "a x b", true},
        {"a * b", "ab", false},
        {"a *b", "a b", true},
        {"a *b", "ab", false},
        // Bounds compare in title order, without regard to case and marks first;
        // pieces compare byte for byte.
        {"a<*", "B", true},
        {"*<b", "Á", true},
        {"e<*<f", "é", true},
        {"z<*", "é", false},
        {"n<*<o", "Ñ", true},
        {"*<=z", "ø", true},
        {"é*", "éa", true},
        {"É*", "éa", false},
    };
    // Unfolded matching, so each case tests the text exactly as written.
    for (const MatchCase& c : cases) {
        EXPECT_EQ(TextPattern::parse(c.pattern, words).matches(c.text, false), c.matches)
            << c.pattern << " against \"" << c.text << '"';
    }
}

// With fold true the text "École Normale" becomes "ecole normale" before matching; without it, the
// bytes of É differ from e.
TEST(TextPattern, FoldsTheTextWhenAsked) {
    const SpecialWords words;
    const TextPattern folded = TextPattern::parse("ecole*", words);
    EXPECT_TRUE(folded.matches("École Normale", true));
    EXPECT_FALSE(folded.matches("École Normale", false));
    // Folded, "Cé" becomes "ce", which lies between b and d.
    EXPECT_TRUE(TextPattern::parse("b<*<d", words).matches("Cé", true));
}

// Short random patterns over signs, wildcards, quotes, é and stray bytes; even-numbered rounds
// match with folding.
TEST(TextPattern, TakesArbitraryText) {
    const SpecialWords words;
    std::mt19937 random(5);
    const std::string alphabet = "ab <>=*\"\xC3\xA9";
    const auto randomText = [&](int maxLength) {
        std::string text;
        const int length = static_cast<int>(random() % maxLength);
        for (int i = 0; i < length; ++i) {
            text += random() % 8 == 0 ? static_cast<char>(random())
                                      : alphabet[random() % alphabet.size()];
        }
        return text;
    };
    for (int round = 0; round < 20000; ++round) {
        const TextPattern parsed = TextPattern::parse(randomText(14), words);
        for (const std::string& piece : parsed.pieces) {
            ASSERT_FALSE(piece.empty());
        }
        // The result is not checked; the call only has to finish on any input.
        parsed.matches(randomText(14), round % 2 == 0);
        // A plain single-piece text must match its own piece, because matching a plain text means
        // equality.
        if (!parsed.isPattern() && parsed.pieces.size() == 1) {
            EXPECT_TRUE(parsed.matches(parsed.pieces[0], false));
        }
    }
    // Long texts with near misses everywhere take linear time.
    const std::string many(1 << 20, 'a');
    // The pattern needs 2^19 a's followed by a b inside 2^20 a's, so every start position is a
    // near miss.
    EXPECT_FALSE(
        TextPattern::parse("*" + many.substr(0, 1 << 19) + "b*", words).matches(many, false));
}

} // namespace
} // namespace tavlo
