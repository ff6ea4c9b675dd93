// The analyser's operator scopes against the exhaustive enumeration kept in
// ReferenceScopes: the same analyses in the same order, the same errors, except that a
// chain of one and or one or is offered once, grouped from the left.

#include "ReferenceScopes.h"
#include "language/Analyser.h"
#include "language/BracePairs.h"
#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "resources/Messages.h"
#include "support/RefusalText.h"
#include "support/TestUserPort.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace tavlo {
namespace {

// An analysis as the user tells it apart: its scopes and its simple sentences.
using Reading = std::pair<std::vector<OperatorScope>, std::vector<SimpleSentence>>;

Reading readingOf(const SentenceAnalysis& analysis) {
    Reading reading{analysis.scopes, analysis.simple};
    std::sort(reading.second.begin(), reading.second.end());
    return reading;
}

// Regroups every chain of one and or one or from the left, where braces do not fix
// its grouping: x K (y K z) becomes (x K y) K z until no such operand is left.
std::vector<OperatorScope> groupedFromTheLeft(const PhraseAnalysis& analysis,
                                              std::vector<OperatorScope> scopes,
                                              const std::vector<BracePair>& pairs) {
    const auto braced = [&](int first, int last) {
        return std::any_of(pairs.begin(), pairs.end(),
                           [&](const BracePair& p) { return p.first == first && p.last == last; });
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (OperatorScope& x : scopes) {
            const TokenKind kind = analysis.kind(x.op);
            if (kind != TokenKind::And && kind != TokenKind::Or) {
                continue;
            }
            for (OperatorScope& y : scopes) {
                if (y.leftFirst == x.op + 1 && y.rightLast == x.rightLast &&
                    analysis.kind(y.op) == kind && !braced(y.leftFirst, y.rightLast)) {
                    const int end = y.rightLast;
                    x.rightLast = y.op - 1;
                    y.leftFirst = x.leftFirst;
                    y.rightLast = end;
                    changed = true;
                }
            }
        }
    }
    return scopes;
}

// What the analyser used to say about a phrase: its error, or per sentence the
// readings it offered, chains regrouped and repeats dropped (the first one kept).
struct Outcome {
    std::string error;
    std::vector<std::vector<Reading>> readings;
    bool regrouped = false; // some reading was regrouped or dropped
    std::vector<std::vector<SentenceAnalysis>> exact;
};

class ScopeEnumerationTest : public ::testing::Test {
protected:
    static std::string errorOf(const PhraseAnalysis& analysis) {
        if (!analysis.hasError()) {
            return "";
        }
        const CharRange r = refusalRange(analysis.error);
        return refusalText(analysis.error) + " @" + std::to_string(r.first) + "-" +
               std::to_string(r.last);
    }

    Outcome reference(const std::string& phrase) {
        PhraseAnalysis analysis;
        analysis.phrase = phrase;
        analyser.splitWords(analysis);
        Outcome out;
        if (analysis.words.empty()) {
            return out;
        }
        if (!analyser.classify(analysis)) {
            out.error = errorOf(analysis);
            return out;
        }
        for (int k = 0; k < analysis.sentenceCount(); ++k) {
            const SentenceSpan span = analysis.sentence(k);
            int unmatched = 0;
            const std::vector<BracePair> pairs = bracePairs(analysis, span, unmatched);
            test::ReferenceResult found;
            if (unmatched == 0) {
                found = test::referenceAnalyses(analysis, span);
            }
            const auto fail = [&](MessageId id, int at) {
                failWith(analysis, message(id), analysis.range(at));
                out.error = errorOf(analysis);
                out.readings.clear();
                out.exact.clear();
            };
            if (unmatched != 0) {
                fail(MessageId::BraceMisplaced, unmatched);
                return out;
            }
            if (found.analyses.empty()) {
                fail(MessageId::CantUnderstandAfterWord,
                     std::clamp(found.furthestFailure, span.first, span.last));
                return out;
            }
            const int offending = firstDisagreement(pairs, found.analyses.front(), span);
            std::erase_if(found.analyses, [&](const SentenceAnalysis& a) {
                return firstDisagreement(pairs, a, span) != 0;
            });
            if (found.analyses.empty()) {
                fail(MessageId::BraceMisplaced, offending);
                return out;
            }
            std::vector<Reading> readings;
            std::set<Reading> seen;
            for (const SentenceAnalysis& a : found.analyses) {
                SentenceAnalysis grouped = a;
                grouped.scopes = groupedFromTheLeft(analysis, a.scopes, pairs);
                const Reading reading = readingOf(grouped);
                out.regrouped = out.regrouped || grouped.scopes != a.scopes;
                if (seen.insert(reading).second) {
                    readings.push_back(reading);
                }
            }
            out.readings.push_back(std::move(readings));
            out.exact.push_back(std::move(found.analyses));
        }
        return out;
    }

    // Compares the analyser with the reference on one phrase; false on a difference.
    bool sameAsReference(const std::string& phrase) {
        const Outcome expected = reference(phrase);
        PhraseAnalysis analysis;
        analysis.phrase = phrase;
        analyser.run(analysis);
        if (analysis.hasError() || !expected.error.empty()) {
            // Where a sentence that fits no word order is said to go wrong depends on
            // the attempts made; the chart makes others than the exhaustive search, so
            // only the message is compared for it.
            const std::string notUnderstood = message(MessageId::CantUnderstandAfterWord);
            const bool bothNotUnderstood = expected.error.starts_with(notUnderstood) &&
                                           errorOf(analysis).starts_with(notUnderstood);
            if (bothNotUnderstood) {
                return true;
            }
            EXPECT_EQ(errorOf(analysis), expected.error) << phrase;
            return errorOf(analysis) == expected.error;
        }
        std::vector<std::vector<Reading>> readings;
        for (const auto& sentence : analysis.analyses) {
            readings.emplace_back();
            for (const SentenceAnalysis& a : sentence) {
                readings.back().push_back(readingOf(a));
            }
        }
        EXPECT_EQ(readings, expected.readings) << phrase;
        if (!expected.regrouped) {
            // Nothing regrouped: the very same analyses, simple sentences in order.
            EXPECT_EQ(analysis.analyses, expected.exact) << phrase;
            return readings == expected.readings && analysis.analyses == expected.exact;
        }
        return readings == expected.readings;
    }

    SpecialWords special;
    MomentFormat format;
    test::TestUserPort port;
    Analyser analyser{special, format, port};
};

TEST_F(ScopeEnumerationTest, PhrasesOfTheOtherTestsGiveWhatTheyGaveBefore) {
    const char* phrases[] = {
        "a car wh colour s red or blue",
        "a car wh colour s red or blue =x",
        "a car wh colour s ? exc red",
        "a car wh colour s red or a bike wh colour s blue",
        "a car wh colour s red or blue and green",
        "a car wh colour s {red or blue} and green",
        "a car wh colour s red or {blue and green}",
        "{a car wh colour s red} or {a bike wh colour s blue}",
        "{a car wh colour s red}",
        "a car or a bike wh colour s red or blue",
        "a car wh colour s red or blue and green exc white",
        "a n car =c wh n colour fr 2020/01/01 to 2020/12/31 s red or blue and green exc white "
        "or black",
        "a car wh colour s red or a bike wh colour s blue and a boat wh colour s green exc a "
        "car wh price s 5 euro or a car wh colour s white",
        "a car or a bike or a boat wh colour s red or blue and green",
        "a car wh colour s red or =x",
        "a car wh colour s {red or} blue",
        "a {car} wh colour s red",
        "a car wh colour s {red ; a car wh colour s blue}",
        "a car wh colour s ? exc {red or blue}",
        "a car exc a bike wh colour s ?",
        "a n bike wh n colour s red and wh n size s big",
        "a car wh colour s red and a bike wh colour s black",
        "a car wh colour s red or blue or green",
        "a car wh colour s red or {blue or green}",
        "a car wh colour s {red or blue} or green",
        "a car wh colour s red or",
        "a car wh colour s or red",
        "a car wh colour s red xyz or blue",
        "{a car} or a bike wh colour s red",
        "a car wh colour {s red} or blue",
        "{{a car wh colour s red} or {colour s blue}} and {colour s ?}",
        "{a car wh colour s red or colour s blue} and colour s ?",
        "{a car wh colour s red} or {colour s blue}",
    };
    for (const char* phrase : phrases) {
        sameAsReference(phrase);
    }
}

// Sentences made of random parts, most of them well formed, joined by up to four
// operators here and there, some with braces.
TEST_F(ScopeEnumerationTest, RandomPhrasesGiveWhatTheyGaveBefore) {
    const std::vector<std::vector<std::string>> parts = {
        {"a car", "a n car", "a bike =b", "5 euro", "red", "a car or a bike", "{a car"},
        {"wh colour", "wh n colour", "th price", "wh colour =k", "f a car", "or wh size"},
        {"s", "w", "b fr 2020/01/01", "s to", "tt s", "=x"},
        {"red", "?", "5 euro", "a car", "red =k", "red or blue", "? exc red", "{red and black}",
         "blue}", "a bike }", "red or blue or green", "red and blue and green"},
    };
    const std::vector<std::string> joins = {" and ", " or ", " exc ", " ; ", " "};
    std::mt19937 random(4711);
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };
    int failures = 0;
    int errors = 0;
    const int runs = 3000;
    for (int run = 0; run < runs; ++run) {
        std::string phrase;
        const int sentences = 1 + static_cast<int>(random() % 2);
        for (int k = 0; k < sentences; ++k) {
            if (k > 0) {
                phrase += pick(joins);
            }
            std::vector<std::string> words = {pick(parts[0]), pick(parts[1]), pick(parts[2]),
                                              pick(parts[3])};
            if (random() % 5 == 0) {
                std::swap(words[random() % 4], words[random() % 4]);
            }
            for (const std::string& word : words) {
                phrase += word + " ";
            }
        }
        // The reference tries every extent: keep it to a few operators.
        int operators = 0;
        for (const char* op : {" and ", " or ", " exc "}) {
            for (std::size_t at = phrase.find(op); at != std::string::npos;
                 at = phrase.find(op, at + 1)) {
                ++operators;
            }
        }
        if (operators > 4) {
            continue;
        }
        failures += sameAsReference(phrase) ? 0 : 1;
        PhraseAnalysis analysis;
        analysis.phrase = phrase;
        errors += analyser.run(analysis) ? 0 : 1;
        if (failures > 10) {
            break;
        }
    }
    EXPECT_EQ(failures, 0);
    // Both outcomes were compared.
    EXPECT_GT(errors, runs / 10);
    EXPECT_LT(errors, runs * 9 / 10);
}

} // namespace
} // namespace tavlo
