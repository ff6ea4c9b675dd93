/*
 * Tests the Analyser. It splits a phrase into words with character ranges and brace counts,
 * classifies them into tokens with aliases and sentence ends, refuses misplaced operators,
 * separators, braces and words, and lists every grouping of operators as a separate sentence
 * analysis with roles per token position. The fixture runs all stages through run, or single
 * stages through splitWords and classify. Results are rendered as text for comparison. The
 * scripted user port records statuses, progress and dialogs, and can cancel at a given step.
 */
#include "language/Analyser.h"

#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "model/Utf8.h"
#include "resources/Messages.h"
#include "support/RefusalText.h"
#include "support/TestUserPort.h"

#include <gtest/gtest.h>
#include <random>

namespace tavlo {
namespace {

// The brace test changes special after analyser is constructed and expects the change to take
// effect, so the analyser reads these words when it runs.
class AnalyserTest : public ::testing::Test {
protected:
    // Only the phrase is set; run fills the words, tokens, sentence ends, analyses and any error.
    PhraseAnalysis analyse(std::string phrase) {
        PhraseAnalysis analysis;
        analysis.phrase = std::move(phrase);
        analyser.run(analysis);
        return analysis;
    }

    // Words as "{word@first-last}", braces repeated as counted, joined by " | ".
    static std::string words(const PhraseAnalysis& analysis) {
        std::string out;
        for (std::size_t i = 0; i < analysis.words.size(); ++i) {
            if (i > 0) {
                out += " | ";
            }
            // Ranges are 1-based character positions with both ends inclusive. Opening braces are
            // written before the word and closing braces after it, so "{red} or blue" gives
            // "{red@2-4}".
            out += std::string(analysis.braces[i].opening, '{') + analysis.words[i] + "@" +
                   std::to_string(analysis.wordRanges[i].first) + "-" +
                   std::to_string(analysis.wordRanges[i].last) +
                   std::string(analysis.braces[i].closing, '}');
        }
        return out;
    }

    // Sentences joined by " ; ", the analyses of one sentence by " || ".
    std::string rendered(const PhraseAnalysis& analysis) const {
        // Each sentence can have several analyses, one per grouping of its operators. render
        // writes operands inside "{ }", so the expected strings show the grouping that was chosen.
        std::string out;
        for (int k = 0; k < analysis.sentenceCount(); ++k) {
            out += k > 0 ? " ; " : "";
            for (std::size_t i = 0; i < analysis.analyses[k].size(); ++i) {
                out +=
                    (i > 0 ? " || " : "") + analyser.render(analysis, k, analysis.analyses[k][i]);
            }
        }
        return out;
    }

    SpecialWords special;
    MomentFormat format;
    test::TestUserPort port;
    Analyser analyser{special, format, port};
};

TEST_F(AnalyserTest, SplitsIntoWordsWithRangesAndBraces) {
    const struct {
        const char* name;
        std::string phrase;
        const char* expected;
    } cases[] = {
        {"spaces and controls only", "  \t\x01 \n ", ""},
        {"runs of spaces", "  a   car ", "a@3-3 | car@7-9"},
        {"control characters separate",
         "a\tcar\x1f"
         "b",
         "a@1-1 | car@3-5 | b@7-7"},
        {"quoted text keeps a space", "\"red car\" x", "\"red car\"@1-9 | x@11-11"},
        {"spaces in quotes are tidied", "\" Lugo  \" \"Ana  \t María\"",
         "\"Lugo\"@1-9 | \"Ana María\"@11-24"},
        {"spaces in quotes across delimiters", "\" a\"\"b \"", "\"a\"\"b\"@1-8"},
        {"missing closing delimiter added", "s \"red car", "s@1-1 | \"red car\"@3-10"},
        {"unclosed quote after a brace", "a{\"b c}", "a@1-1 | {\"b c\"@3-6}"},
        {"quote inside a word", "ab\"c d\"e f", "ab\"c d\"e@1-8 | f@10-10"},
        {"control character in quotes is a space", "\"a\tb\"", "\"a b\"@1-5"},
        {"brace against a word", "{red} or blue", "{red@2-4} | or@7-8 | blue@10-13"},
        {"braces only disappear", "{ { red }}", "{{red@5-7}}"},
        {"brace inside a word splits it", "a {b}c", "a@1-1 | {b@4-4} | c@6-6"},
        {"braces without a neighbour word", "} red {", "{red@3-5}"},
        {"no words but braces", "{ } {}", ""},
        {"quoted word keeps its braces", "\"{a}\" b}", "\"{a}\"@1-5 | b@7-7}"},
        {"positions count characters", "café {niño}", "café@1-4 | {niño@7-10}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(words(analyse(c.phrase)), c.expected) << c.name;
    }
    // Splitting alone posts no status; only cutting a long word does, as the next tests show.
    EXPECT_TRUE(port.statusMessages().empty());
}

TEST_F(AnalyserTest, BraceWordsOfSeveralCharactersAreFoundInWords) {
    special[SpecialWord::OpenBrace] = "((";
    special[SpecialWord::CloseBrace] = "))";
    // "((" before a opens a brace and "))" after b closes one. The single "(" stays inside the
    // word "(b" at 5-6, and c starts at character 10.
    EXPECT_EQ(words(analyse("((a (b)) c")), "{a@3-3 | (b@5-6} | c@10-10");
}

TEST_F(AnalyserTest, LongWordIsCutAndAnalysisGoesOn) {
    const std::string colour(300, 'r');
    // The prefix "a car wh colour s " has 18 characters, so the long word starts at 19 and ends at
    // 318. The range keeps the full extent, while the word is cut to 255 characters and posts one
    // LongWordsTruncated status.
    const PhraseAnalysis analysis = analyse("a car wh colour s " + colour);
    ASSERT_FALSE(analysis.hasError()) << refusalText(analysis.error);
    EXPECT_EQ(analysis.words.back(), std::string(255, 'r'));
    EXPECT_EQ(analysis.wordRanges.back(), (CharRange{19, 318}));
    EXPECT_EQ(port.statusMessages(),
              std::vector<std::string>{message(MessageId::LongWordsTruncated)});
}

TEST_F(AnalyserTest, ClassifiesWordsInTableOrder) {
    using K = TokenKind;
    // Each word is classified alone. "a" and "x" count as numbers, and so does "3<x", while "3<y",
    // uppercase "S" and a quoted "5" are plain words.
    const std::pair<const char*, K> cases[] = {
        {"or", K::Or},
        {"and", K::And},
        {"exc", K::Except},
        {"wh", K::Whose},
        {"th", K::The},
        {"n", K::New},
        {"f", K::Of},
        {"tt", K::That},
        {"5", K::Number},
        {"a", K::Number},
        {"3<x<=7", K::Number},
        {"x", K::Number},
        {"w", K::Was},
        {"s", K::Is},
        {"b", K::WillBe},
        {"fr", K::From},
        {"to", K::To},
        {"2020/05/01", K::Moment},
        {"?", K::AnyData},
        {"=x", K::Alias},
        {";", K::Separator},
        {"car", K::PlainWord},
        {"\"5\"", K::PlainWord},
        {"S", K::PlainWord},
        {"3<x", K::Number},
        {"3<y", K::PlainWord},
    };
    for (const auto& [word, kind] : cases) {
        PhraseAnalysis analysis;
        analysis.phrase = word;
        analyser.splitWords(analysis);
        analyser.classify(analysis); // a lone operator or separator is an error; its kind is set
        ASSERT_EQ(analysis.tokens.size(), 1U) << word;
        EXPECT_EQ(analysis.tokens[0].kind, kind) << word;
        // Across all listed kinds, isOperator is true exactly for Or, And and Except.
        EXPECT_EQ(isOperator(kind), kind == K::Or || kind == K::And || kind == K::Except);
    }
    // The interval token has low bound 3, "a" is a number with an unknown value, and the date
    // parses to a valid moment.
    const PhraseAnalysis analysis = analyse("3<x<=7 a 2020/05/01");
    EXPECT_EQ(analysis.tokens.at(0).number.low(), 3);
    EXPECT_TRUE(analysis.tokens.at(1).number.isUnknown());
    EXPECT_TRUE(analysis.tokens.at(2).moment.isValid());
}

TEST_F(AnalyserTest, AliasesAndSentenceEnds) {
    PhraseAnalysis analysis;
    analysis.phrase =
        "a car =c wh colour s red =r ; a bike =b wh colour s =r ; a car =c wh n x s y";
    analyser.splitWords(analysis);
    ASSERT_TRUE(analyser.classify(analysis));
    EXPECT_EQ(analysis.aliases, (std::vector<std::string>{"=c", "=r", "=b"}));
    // Token positions are 1-based and ";" takes a position. Aliases are numbered by first
    // appearance: =c is 1, =r is 2, =b is 3. So the repeated =r at 16 gets 2 and =c at 20 gets 1.
    EXPECT_EQ(analysis.token(3).alias, 1);
    EXPECT_EQ(analysis.token(8).alias, 2);
    EXPECT_EQ(analysis.token(12).alias, 3);
    EXPECT_EQ(analysis.token(16).alias, 2);
    EXPECT_EQ(analysis.token(20).alias, 1);
    // The ends are the separators at 9 and 17 and the last token at 26, so sentence 1 spans tokens
    // 10 to 16.
    EXPECT_EQ(analysis.sentenceEnds, (std::vector<int>{9, 17, 26}));
    EXPECT_EQ(analysis.sentence(1).first, 10);
    EXPECT_EQ(analysis.sentence(1).last, 16);
}

TEST_F(AnalyserTest, ErrorsCarryMessageAndRange) {
    const struct {
        const char* name;
        std::string phrase;
        MessageId id;
        CharRange range;
    } cases[] = {
        {"operator first", "or a car", MessageId::OperatorWithoutPreviousOperand, {1, 2}},
        {"operator last",
         "a car wh colour s red or",
         MessageId::OperatorWithoutNextOperand,
         {23, 24}},
        {"two operators",
         "a car wh colour s red or and blue",
         MessageId::OperatorWithoutPreviousOperand,
         {26, 28}},
        {"operator first in a sentence",
         "a car wh colour s red ; or b",
         MessageId::OperatorWithoutPreviousOperand,
         {25, 26}},
        {"operator last in a sentence",
         "a car wh colour s red or ; b",
         MessageId::OperatorWithoutNextOperand,
         {23, 24}},
        {"separator first", "; a car", MessageId::SeparatorWithoutPreviousSentence, {1, 1}},
        {"separator last", "a car ;", MessageId::SeparatorWithoutNextSentence, {7, 7}},
        {"two separators", "a car ; ; b", MessageId::SeparatorWithoutPreviousSentence, {9, 9}},
        {"empty quoted word", "a car wh \"\" s red", MessageId::EmptyWord, {10, 11}},
        {"quoted blanks", "a car wh \" \t\" s red", MessageId::EmptyWord, {10, 13}},
        {"unclosed empty quote", "a car wh colour s \"", MessageId::EmptyWord, {19, 19}},
        {"sentence ends early", "a car wh colour s", MessageId::CantUnderstandAfterWord, {17, 17}},
        {"wrong kind of word", "a car wh colour red", MessageId::CantUnderstandAfterWord, {17, 19}},
        {"word after the end",
         "a car wh colour s red xyz",
         MessageId::CantUnderstandAfterWord,
         {23, 25}},
        {"whole phrase not understood", "hello", MessageId::CantUnderstandAfterWord, {1, 5}},
        {"second sentence",
         "a car wh colour s red ; a bike s blue",
         MessageId::CantUnderstandAfterWord,
         {34, 37}},
        {"from without moment before the verb in the order",
         "red fr s th colour f a car",
         MessageId::CantUnderstandAfterWord,
         {8, 8}},
        {"no moment after from",
         "a car wh colour w fr 2020/13/01 ?",
         MessageId::NotAMoment,
         {22, 31}},
        {"no moment after to before the verb",
         "a car wh colour to 2020/02/30 s red",
         MessageId::NotAMoment,
         {20, 29}},
        {"a word that is no moment attempt after from",
         "a car wh colour s fr red xyz",
         MessageId::CantUnderstandAfterWord,
         {26, 28}},
        {"second from",
         "a car wh colour fr s fr red",
         MessageId::CantUnderstandAfterWord,
         {22, 23}},
        {"operand begins with an alias",
         "a car wh colour s red or =x",
         MessageId::CantUnderstandAfterWord,
         {26, 27}},
        {"unclosed brace", "a car wh colour s {red", MessageId::BraceMisplaced, {20, 22}},
        {"unopened brace", "a car} wh colour s red", MessageId::BraceMisplaced, {3, 5}},
        {"brace across sentences",
         "a car wh colour s {red ; a car wh colour s blue}",
         MessageId::BraceMisplaced,
         {20, 22}},
        {"braces around no operand",
         "a car wh colour s {red or} blue",
         MessageId::BraceMisplaced,
         {20, 22}},
        {"braces around a word without operator",
         "a {car} wh colour s red",
         MessageId::BraceMisplaced,
         {4, 6}},
    };
    // refusalText and refusalRange read the message and the character range out of analysis.error.
    // For example "or a car" refuses "or" at 1-2, and "a car ;" refuses the ";" at 7.
    for (const auto& c : cases) {
        const PhraseAnalysis analysis = analyse(c.phrase);
        EXPECT_EQ(refusalText(analysis.error), message(c.id)) << c.name;
        EXPECT_EQ(refusalRange(analysis.error), c.range) << c.name;
    }
}

TEST_F(AnalyserTest, ErrorOverTheWholePhraseIsToldApart) {
    // Only a phrase understood nowhere counts as whole-phrase; "hello" is refused over its full
    // extent, while the other two phrases fail after a recognised start.
    EXPECT_TRUE(errorCoversWholePhrase(analyse("  hello ")));
    EXPECT_FALSE(errorCoversWholePhrase(analyse("a car wh colour s")));
    EXPECT_FALSE(errorCoversWholePhrase(analyse("a car wh colour s red")));
}

TEST_F(AnalyserTest, AnalysesInBothOrders) {
    const struct {
        const char* name;
        std::string phrase;
        const char* expected;
    } cases[] = {
        {"new object, attribute", "a n car wh n colour s red", "a n car wh n colour s red"},
        {"any data", "a car wh colour s ?", "a car wh colour s ?"},
        {"the order", "red s th colour f a car", "red s th colour f a car"},
        {"the order with that and new", "? tt w th n colour a n car", "? tt w th n colour a n car"},
        {"time after the verb", "a car wh colour w fr 2020/01/01 to 2020/12/31 red",
         "a car wh colour w fr 2020/01/01 to 2020/12/31 red"},
        {"time before the verb, to first", "a car wh colour to 2021/01/01 fr s red",
         "a car wh colour to 2021/01/01 fr s red"},
        {"time around the verb", "red fr 2020/01/01 b to th colour f a car",
         "red fr 2020/01/01 b to th colour f a car"},
        {"aliases", "a car =c wh colour =k s red =r", "a car =c wh colour =k s red =r"},
        {"alias in the order", "red =r tt s th colour f a car =c",
         "red =r tt s th colour f a car =c"},
        {"quantity", "a car wh price s 5 n euro", "a car wh price s 5 n euro"},
        {"interval of quantities", "3<x<=7 euro s th price f a car",
         "3<x<=7 euro s th price f a car"},
        {"quoted data", "a car wh colour s \"dark red\"", "a car wh colour s \"dark red\""},
        {"or of data", "a car wh colour s red or blue", "a car wh colour s { red } or { blue }"},
        {"an alias after an operand joins it", "a car wh colour s red or blue =x",
         "a car wh colour s { red } or { blue =x }"},
        {"except", "a car wh colour s ? exc red", "a car wh colour s { ? } exc { red }"},
        {"or of sentences", "a car wh colour s red or a bike wh colour s blue",
         "{ a car wh colour s red } or { a bike wh colour s blue }"},
        {"and without braces, narrow first", "a car wh colour s red or blue and green",
         "a car wh colour s { { red } or { blue } } and { green } || "
         "a car wh colour s { red } or { { blue } and { green } }"},
        {"braces choose the grouping", "a car wh colour s {red or blue} and green",
         "a car wh colour s { { red } or { blue } } and { green }"},
        {"braces choose the other grouping", "a car wh colour s red or {blue and green}",
         "a car wh colour s { red } or { { blue } and { green } }"},
        {"braced operands", "{a car wh colour s red} or {a bike wh colour s blue}",
         "{ a car wh colour s red } or { a bike wh colour s blue }"},
        {"braces around the whole sentence", "{a car wh colour s red}", "a car wh colour s red"},
        {"operators side by side", "a car or a bike wh colour s red or blue",
         "{ a car } or { a bike } wh colour s { red } or { blue }"},
        {"two sentences", "a car =c wh colour s red ; ? s th price f a car =c",
         "a car =c wh colour s red ; ? s th price f a car =c"},
    };
    for (const auto& c : cases) {
        const PhraseAnalysis analysis = analyse(c.phrase);
        // Several analyses of one sentence are joined by " || " in the order found. The "and
        // without braces" case shows the left grouping first.
        EXPECT_FALSE(analysis.hasError()) << c.name << ": " << refusalText(analysis.error);
        EXPECT_EQ(rendered(analysis), c.expected) << c.name;
    }
}

TEST_F(AnalyserTest, RolesOfBothOrders) {
    using R = SentenceRoles;
    PhraseAnalysis a = analyse("a n car =c wh n colour s fr 2020/01/01 red");
    // The ObjectNumber, DataWord and other roles map to 1-based token positions. In this "wh"
    // order, each of the 11 tokens fills one role, and the "fr" moment sits between the verb and
    // the data.
    ASSERT_EQ(a.analyses.at(0).size(), 1U);
    const SentenceRoles& whose = a.analyses[0][0].simple.at(0).roles;
    SentenceRoles expected;
    expected[R::ObjectNumber] = 1;
    expected[R::ObjectNew] = 2;
    expected[R::ObjectWord] = 3;
    expected[R::ObjectAlias] = 4;
    expected[R::AttributeIntro] = 5;
    expected[R::AttributeNew] = 6;
    expected[R::AttributeWord] = 7;
    expected[R::Verb] = 8;
    expected[R::FromWord] = 9;
    expected[R::FromMoment] = 10;
    expected[R::DataWord] = 11;
    EXPECT_EQ(whose, expected);

    // In the "th" order the data come first and "tt" introduces the verb, and "f" joins the
    // attribute to its object.
    PhraseAnalysis b = analyse("5 n euro =p tt b th price =q f a car");
    ASSERT_EQ(b.analyses.at(0).size(), 1U);
    const SentenceRoles& the = b.analyses[0][0].simple.at(0).roles;
    SentenceRoles expectedB;
    expectedB[R::DataNumber] = 1;
    expectedB[R::DataNew] = 2;
    expectedB[R::DataWord] = 3;
    expectedB[R::DataAlias] = 4;
    expectedB[R::ThatWord] = 5;
    expectedB[R::Verb] = 6;
    expectedB[R::AttributeIntro] = 7;
    expectedB[R::AttributeWord] = 8;
    expectedB[R::AttributeAlias] = 9;
    expectedB[R::OfWord] = 10;
    expectedB[R::ObjectNumber] = 11;
    expectedB[R::ObjectWord] = 12;
    EXPECT_EQ(the, expectedB);
}

TEST_F(AnalyserTest, SimpleSentencesOfAnOperator) {
    const PhraseAnalysis a = analyse("a car wh colour s red or blue");
    ASSERT_EQ(a.analyses.at(0).size(), 1U);
    const SentenceAnalysis& only = a.analyses[0][0];
    // The or at position 7 joins red at 6 and blue at 8. Each simple sentence keeps the common
    // tokens 1 to 5 and one operand.
    EXPECT_EQ(only.scopes, (std::vector<OperatorScope>{{7, 6, 8}}));
    ASSERT_EQ(only.simple.size(), 2U);
    EXPECT_EQ(only.simple[0].positions, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(only.simple[1].positions, (std::vector<int>{1, 2, 3, 4, 5, 8}));
}

// Data joined by n operators can be grouped in Catalan(n) ways, and every grouping is
// one analysis, except that an or (or an and) whose right operand is exactly another
// of its kind means the same as the grouping from the left and is not offered again;
// a sentence made of n + 1 whole sentences likewise.
TEST_F(AnalyserTest, EveryGroupingOfSeveralOperatorsIsFound) {
    // Three mixed operators give Catalan(3) = 5 groupings. Four operators (or, and, exc, or) give
    // Catalan(4) = 14, minus the 2 where the first or's right operand is itself topped by the last
    // or, so 12. Three ors collapse to 1, while two exc stay 2.
    const std::pair<std::string, std::size_t> cases[] = {
        {"a car wh colour s red or blue and green", 2},
        {"a car wh colour s red or blue and green exc white", 5},
        {"a n car =c wh n colour fr 2020/01/01 to 2020/12/31 s red or blue and green exc white "
         "or black",
         12},
        {"a car wh colour s red or a bike wh colour s blue and a boat wh colour s green exc a "
         "car wh price s 5 euro or a car wh colour s white",
         12},
        {"a car or a bike or a boat wh colour s red or blue and green", 2},
        {"a car wh colour s red or blue or green or white", 1},
        {"a car wh colour s red and blue and green", 1},
        {"a car wh colour s red exc blue exc green", 2},
        {"a car wh colour s red or {blue or green}", 1},
    };
    for (const auto& [phrase, count] : cases) {
        const PhraseAnalysis analysis = analyse(phrase);
        ASSERT_FALSE(analysis.hasError()) << phrase << ": " << refusalText(analysis.error);
        EXPECT_EQ(analysis.analyses.at(0).size(), count) << phrase;
    }
}

TEST_F(AnalyserTest, CancellingTheEnumerationStopsTheRun) {
    // Cancelling at the first step of the enumeration refuses the phrase with ProcessCanceled and
    // no range, {-1, -1}. It also shows one AnalysingProgress caption and suggests splitting the
    // phrase.
    port.scriptCancelAtStep(1);
    const PhraseAnalysis analysis = analyse("a car wh colour s red or blue");
    EXPECT_EQ(refusalText(analysis.error), message(MessageId::ProcessCanceled));
    EXPECT_EQ(refusalRange(analysis.error), (CharRange{-1, -1}));
    EXPECT_EQ(port.progressCaptions(),
              std::vector<std::string>{message(MessageId::AnalysingProgress)});
    ASSERT_EQ(port.messages().size(), 1U);
    EXPECT_EQ(port.messages()[0].text, message(MessageId::SplitPhraseSuggestion));
    EXPECT_EQ(port.messages()[0].icon, Icon::Exclamation);
}

// With no operator there is only one grouping, and no progress caption is shown.
TEST_F(AnalyserTest, NoProgressWithoutOperators) {
    EXPECT_FALSE(analyse("a car wh colour s red").hasError());
    EXPECT_TRUE(port.progressCaptions().empty());
}

TEST_F(AnalyserTest, RandomPhrasesNeverCrashOrHang) {
    const std::vector<std::string> vocabulary = {
        "a",      "n",   "?",    "{",     "}",     "wh",     "th",       "w",          "s",
        "b",      "fr",  "to",   "and",   "or",    "exc",    "f",        "tt",         "*",
        "\"",     "=",   ";",    "=a",    "x",     "3<x<=7", "5",        "2020/01/01", "car",
        "colour", "red", "{red", "blue}", "\"a b", "\x01",   "\xff\xfe", "é"};
    // The fixed seed repeats the same 3000 phrases. Capping operators at four per phrase bounds
    // the groupings to enumerate.
    std::mt19937 random(20261212);
    for (int run = 0; run < 3000; ++run) {
        std::string phrase;
        const int length = static_cast<int>(random() % 16);
        int operators = 0;
        for (int i = 0; i < length; ++i) {
            std::string word = vocabulary[random() % vocabulary.size()];
            if (word == "and" || word == "or" || word == "exc") {
                // Extra operators are skipped, not replaced, so such phrases come out shorter.
                if (++operators > 4) {
                    continue;
                }
            }
            phrase += word;
            // One word in four is glued to the next without a space, which exercises splitting
            // inside words.
            phrase += random() % 4 == 0 ? "" : " ";
        }
        const PhraseAnalysis analysis = analyse(phrase);
        const int size = static_cast<int>(utf8::length(phrase));
        if (analysis.hasError()) {
            const CharRange r = refusalRange(analysis.error);
            const bool none = r == CharRange{-1, -1};
            // The length is counted in UTF-8 characters. Any error range must be {-1, -1} or lie
            // within 1 to that length, with first no greater than last.
            EXPECT_TRUE(none || (1 <= r.first && r.first <= r.last && r.last <= size)) << phrase;
            continue;
        }
        for (int k = 0; k < analysis.sentenceCount(); ++k) {
            // A phrase without an error must have at least one analysis per sentence, and each
            // must render to non-empty text.
            ASSERT_FALSE(analysis.analyses[k].empty()) << phrase;
            for (const SentenceAnalysis& each : analysis.analyses[k]) {
                EXPECT_FALSE(analyser.render(analysis, k, each).empty()) << phrase;
            }
        }
    }
}

} // namespace
} // namespace tavlo
