/*
 * Tests text folding and phrase cleaning. foldText lowercases and strips the marks of vowels and
 * y, while letters such as ñ, ç, å and ø keep theirs. foldTextHigh gives the uppercase,
 * diaeresis-marked form that sorts last among texts folding alike. cleanPhrase collapses spaces
 * and control characters and moves spaces outside delimited runs, and removeDelimiters drops the
 * delimiter characters. Both take the delimiter from SpecialWords, and an empty delimiter means
 * there is none. Malformed bytes pass through unchanged, and random input checks that cleaning and
 * folding are idempotent.
 */
#include "model/TextFold.h"

#include "model/Keywords.h"

#include <gtest/gtest.h>
#include <random>

namespace tavlo {
namespace {

// One folding case: the input, its expected foldText result and its expected foldTextHigh result.
struct FoldCase {
    const char* name;
    std::string text;
    std::string folded;
    std::string high;
};

// The high form of an unmarked vowel is its uppercase with a diaeresis, as in "HËLLÖ"; characters
// outside these alphabets stay as they are.
TEST(TextFold, FoldsCaseAndVowelMarks) {
    const FoldCase cases[] = {
        {"ascii", "Hello World 42", "hello world 42", "HËLLÖ WÖRLD 42"},
        {"marked vowels", "ÀÁÂÄàáâä ÈÉÊËèéêë", "aaaaaaaa eeeeeeee", "ÄÄÄÄÄÄÄÄ ËËËËËËËË"},
        {"more vowels", "ÌÍÎÏìíîï ÒÓÔÖòóôö ÙÚÛÜùúûü", "iiiiiiii oooooooo uuuuuuuu",
         "ÏÏÏÏÏÏÏÏ ÖÖÖÖÖÖÖÖ ÜÜÜÜÜÜÜÜ"},
        {"y", "Yy Ýý ÿ", "yy yy ÿ", "ÝÝ ÝÝ Ÿ"},
        {"letters that keep their mark", "ÃãÅåÕõÑñÇçØø", "ããååõõññççøø", "ÃÃÅÅÕÕÑÑÇÇØØ"},
        {"latin extended", "ŠšŒœŽžŸŁłĞğİı", "ššœœžžÿłłğğiı", "ŠŠŒŒŽŽŸŁŁĞĞİÏ"},
        {"greek", "ΑλφαΆΣς", "αλφαάσς", "ΑΛΦΑΆΣΣ"},
        {"cyrillic", "МоскваЁё", "москваёё", "МОСКВАЁЁ"},
        {"others stay", "ß € 中文 µ ×÷", "ß € 中文 µ ×÷", "ß € 中文 µ ×÷"},
        {"malformed bytes are copied",
         "A\xC3\xFF"
         "B\xE2\x82",
         "a\xC3\xFF"
         "b\xE2\x82",
         "Ä\xC3\xFF"
         "B\xE2\x82"},
    };
    for (const FoldCase& c : cases) {
        EXPECT_EQ(foldText(c.text), c.folded) << c.name;
        EXPECT_EQ(foldTextHigh(c.text), c.high) << c.name;
    }
}

struct CleanCase {
    const char* name;
    std::string text;
    std::string cleaned;
};

// Default words use '"' as the delimiter.
TEST(TextFold, CleansPhrases) {
    const SpecialWords words;
    const CleanCase cases[] = {
        {"runs of spaces and ends", "  a   b  c ", "a b c"},
        {"control characters", "a\tb\r\nc\x01", "a b c"},
        {"spaces move outside delimiters", "a\"  b  c  \"d", "a \"b c\" d"},
        {"empty delimited text goes", "a \"\" b \"   \" c", "a b c"},
        {"pairs from the left", "\"a\" \" b\"", "\"a\" \"b\""},
        {"unclosed delimiter", "x \"  open  end ", "x \"open end"},
        {"only spaces", "   \t ", ""},
        {"empty", "", ""},
    };
    for (const CleanCase& c : cases) {
        EXPECT_EQ(cleanPhrase(c.text, words), c.cleaned) << c.name;
    }
}

// In "a« b «c«« d«" the first two « form a pair and tighten to "«b«". The empty "««" pair is
// removed, and the last « stays unclosed.
TEST(TextFold, DelimiterIsACharacterOrNone) {
    SpecialWords words;
    words[SpecialWord::Delimiter] = "«";
    EXPECT_EQ(cleanPhrase("a« b «c«« d«", words), "a «b« c d«");
    EXPECT_EQ(removeDelimiters("«a b«c", words), "a bc");

    // An empty delimiter turns delimiting off, so quotes are ordinary characters and only spaces
    // are collapsed.
    words[SpecialWord::Delimiter] = "";
    EXPECT_EQ(cleanPhrase(" \"  a \" ", words), "\" a \"");
    EXPECT_EQ(removeDelimiters("\"a\"", words), "\"a\"");

    // Default words remove the quotes, joining "a " and "b" into "a b".
    EXPECT_EQ(removeDelimiters("\"a \"\"b\"", SpecialWords()), "a b");
}

// Random bytes, including stray continuation bytes and split sequences, must leave cleanPhrase and
// foldText unchanged when applied twice. foldTextHigh and removeDelimiters must simply not fail.
TEST(TextFold, TakesArbitraryBytes) {
    SpecialWords words;
    std::mt19937 random(7);
    const std::string alphabet = "aA \"\t\xC3\xA9\xC3\x80\xE2\x82\xAC\xFF\x80";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            text += random() % 4 == 0 ? static_cast<char>(random())
                                      : alphabet[random() % alphabet.size()];
        }
        const std::string cleaned = cleanPhrase(text, words);
        EXPECT_EQ(cleanPhrase(cleaned, words), cleaned) << text;
        EXPECT_EQ(foldText(foldText(text)), foldText(text)) << text;
        foldTextHigh(text);
        removeDelimiters(text, words);
    }
}

} // namespace
} // namespace tavlo
