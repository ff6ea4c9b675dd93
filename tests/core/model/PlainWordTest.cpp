/*
 * Tests isPlainWord, which tells whether a token stands for itself. Structure words, aliases,
 * number intervals and moments are not plain, as judged against the given SpecialWords and
 * MomentFormat. Default words, changed words and random text are tried in turn.
 */
#include "model/PlainWord.h"

#include "model/Keywords.h"
#include "model/MomentFormat.h"

#include <gtest/gtest.h>
#include <random>

namespace tavlo {
namespace {

TEST(PlainWord, TellsPlainWordsFromTheRest) {
    const SpecialWords words;
    const MomentFormat format;
    // Matching is exact: "And" differs from "and" and stays plain. The alias prefix counts only at
    // the start, so "home=" is plain. Texts that fail to parse as intervals, like "x5" or "10<",
    // are plain too.
    const std::pair<const char*, bool> cases[] = {
        // Words that structure a sentence.
        {"wh", false},
        {"th", false},
        {"n", false},
        {"?", false},
        {"s", false},
        {"w", false},
        {"b", false},
        {"and", false},
        {"or", false},
        {"exc", false},
        {"fr", false},
        {"to", false},
        {"f", false},
        {"tt", false},
        {";", false},
        // Aliases, numbers and moments.
        {"=home", false},
        {"=", false},
        {"5", false},
        {"-2.5e3", false},
        {"x", false},
        {"a", false},
        {"10<x<=20", false},
        {"2009/01/05", false},
        // Everything else stands for itself.
        {"apple", true},
        {"And", true},
        {"wh2", true},
        {"x5", true},
        {"10<", true},
        {"{", true},
        {"*", true},
        {"home=", true},
        {"ñandú", true},
    };
    for (const auto& [text, plain] : cases) {
        EXPECT_EQ(isPlainWord(text, words, format), plain) << text;
    }
}

// Changed words replace the old spellings: "and", "=home" and "x" become plain, while "und",
// "@home" and "1<n?" take their roles.
TEST(PlainWord, FollowsTheCurrentWords) {
    SpecialWords words;
    words[SpecialWord::And] = "und";
    words[SpecialWord::AliasPrefix] = "@";
    words[SpecialWord::AnyNumber] = "n?";
    const MomentFormat format;
    EXPECT_TRUE(isPlainWord("and", words, format));
    EXPECT_FALSE(isPlainWord("und", words, format));
    EXPECT_TRUE(isPlainWord("=home", words, format));
    EXPECT_FALSE(isPlainWord("@home", words, format));
    EXPECT_TRUE(isPlainWord("x", words, format));
    EXPECT_FALSE(isPlainWord("1<n?", words, format));
}

TEST(PlainWord, TakesArbitraryText) {
    const SpecialWords words;
    const MomentFormat format;
    std::mt19937 random(13);
    const std::string alphabet = "0123456789/:- x<>=aMon";
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 20);
        for (int i = 0; i < length; ++i) {
            text += random() % 8 == 0 ? static_cast<char>(random())
                                      : alphabet[random() % alphabet.size()];
        }
        // The result is ignored; any text, random bytes included, only has to be handled without
        // crashing.
        isPlainWord(text, words, format);
    }
}

} // namespace
} // namespace tavlo
