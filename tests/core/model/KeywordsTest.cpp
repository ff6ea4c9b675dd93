/*
 * Tests the special words: their default keywords, their keys, and correct(), which repairs a
 * typed set into distinct non-empty single words. correct() also reports whether it changed
 * anything. Cases set words by index, call correct(), then compare word by word.
 */
#include "model/Keywords.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

using W = SpecialWord;

// Starts from the defaults and overrides only the listed words; when a word is listed twice, the
// later pair wins.
SpecialWords withWords(std::initializer_list<std::pair<W, std::string>> changes) {
    SpecialWords words;
    for (const auto& [word, text] : changes) {
        words[word] = text;
    }
    return words;
}

TEST(SpecialWords, DefaultsAreTheLanguagesKeywords) {
    const SpecialWords words;
    const std::pair<W, const char*> expected[] = {
        {W::AnyNumber, "x"},   {W::Object, "a"},     {W::New, "n"},      {W::AnyData, "?"},
        {W::OpenBrace, "{"},   {W::CloseBrace, "}"}, {W::Whose, "wh"},   {W::The, "th"},
        {W::Was, "w"},         {W::Is, "s"},         {W::WillBe, "b"},   {W::From, "fr"},
        {W::To, "to"},         {W::And, "and"},      {W::Or, "or"},      {W::Except, "exc"},
        {W::Of, "f"},          {W::That, "tt"},      {W::Wildcard, "*"}, {W::Delimiter, "\""},
        {W::AliasPrefix, "="}, {W::Separator, ";"},
    };
    for (const auto& [word, text] : expected) {
        EXPECT_EQ(words[word], text) << specialWordKey(word);
    }
    // specialWordKey is not the keyword itself: for Separator it is separador, while the default
    // text is ;.
    EXPECT_EQ(specialWordKey(W::AnyNumber), "x");
    EXPECT_EQ(specialWordKey(W::Separator), "separador");
    // The defaults need no repair, so correct() reports false and leaves the copy equal to them.
    SpecialWords copy = words;
    EXPECT_FALSE(copy.correct());
    EXPECT_EQ(copy, words);
}

struct CorrectionCase {
    const char* name;
    std::vector<std::pair<W, std::string>> typed;
    bool changed;
    std::vector<std::pair<W, std::string>> expected;
};

TEST(SpecialWords, CorrectionRepairsInRecordOrder) {
    // Words are checked in record order. A word equal to one checked earlier, or to an earlier
    // default, is reset to its own default, while the later word keeps its text, as And and Or
    // show. A multi-word entry keeps its first word and reports a change, but trimming blanks
    // alone is silent. The wildcard keeps only its first code point. A cut delimiter that then
    // meets the alias prefix is reset to its default.
    const std::vector<CorrectionCase> cases = {
        {"first word of two is kept, with a report",
         {{W::Whose, "whose of"}},
         true,
         {{W::Whose, "whose"}}},
        {"blanks around one word go silently",
         {{W::Whose, "  whose  "}},
         false,
         {{W::Whose, "whose"}}},
        {"an emptied word takes its default", {{W::To, ""}}, true, {{W::To, "to"}}},
        {"blanks only is empty", {{W::To, "   "}}, true, {{W::To, "to"}}},
        {"and equal to the not yet corrected or: and is reset, or keeps the word",
         {{W::And, "y"}, {W::Or, "y"}},
         true,
         {{W::And, "and"}, {W::Or, "y"}}},
        {"a word equal to an earlier default is reset",
         {{W::That, "a"}},
         true,
         {{W::That, "tt"}, {W::Object, "a"}}},
        {"two apostrophes as delimiter keep the first",
         {{W::Delimiter, "''"}},
         true,
         {{W::Delimiter, "'"}}},
        {"wildcard is one character (code point)",
         {{W::Wildcard, "\xC3\xB1\xC3\xB1"}},
         true,
         {{W::Wildcard, "\xC3\xB1"}}},
        {"a cut delimiter that collides is repaired on a later pass",
         {{W::Delimiter, "=="}},
         true,
         {{W::Delimiter, "\""}, {W::AliasPrefix, "="}}},
        {"a tab counts as a blank", {{W::Of, "\tof\t"}}, false, {{W::Of, "of"}}},
    };
    for (const auto& c : cases) {
        SpecialWords words;
        for (const auto& [word, text] : c.typed) {
            words[word] = text;
        }
        EXPECT_EQ(words.correct(), c.changed) << c.name;
        for (const auto& [word, text] : c.expected) {
            EXPECT_EQ(words[word], text) << c.name << ": " << specialWordKey(word);
        }
    }
}

TEST(SpecialWords, EverySetIsRepairedToDistinctSingleWords) {
    // All empty (a first run), all equal, and all the same letter doubled.
    for (const std::string fill : {"", "same", "zz", " a b "}) {
        SpecialWords words;
        for (std::size_t i = 0; i < kSpecialWordCount; ++i) {
            words[static_cast<W>(i)] = fill;
        }
        EXPECT_TRUE(words.correct()) << fill;
        for (std::size_t i = 0; i < kSpecialWordCount; ++i) {
            const std::string& w = words[static_cast<W>(i)];
            EXPECT_FALSE(w.empty());
            EXPECT_EQ(w.find(' '), std::string::npos);
            for (std::size_t j = i + 1; j < kSpecialWordCount; ++j) {
                EXPECT_NE(w, words[static_cast<W>(j)]) << fill << ": " << i << " and " << j;
            }
        }
        EXPECT_FALSE(words.correct()) << "a corrected set stays as it is";
    }
    // Clearing every word and then correcting must rebuild exactly the default set.
    SpecialWords empty = withWords({});
    for (std::size_t i = 0; i < kSpecialWordCount; ++i) {
        empty[static_cast<W>(i)].clear();
    }
    empty.correct();
    EXPECT_EQ(empty, SpecialWords()) << "a first run fills every default";
}

} // namespace
} // namespace tavlo
