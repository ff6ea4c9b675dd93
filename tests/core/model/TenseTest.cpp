/*
 * Tests tenseOf, tenseWord, fromPart and toPart. tenseOf classifies an interval from initial to an
 * exclusive final against the present. It gives Was when the interval ends at or before the
 * present's start, WillBe when it begins at or after the present's end, and Is otherwise.
 * tenseWord and the part builders take their words from SpecialWords, so renaming a word changes
 * their output. fromPart and toPart are empty for an open bound. toPart shows the day before the
 * final moment, because that moment is excluded.
 */
#include "model/Tense.h"

#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

TEST(Tense, ComparesTheIntervalWithThePresent) {
    // The present runs from 100 up to, but not including, 200.
    const Moment present{100, 200};
    struct Case {
        const char* name;
        std::int32_t initial;
        std::int32_t final;
        Tense expected;
    };
    // The edges decide the cases: a final of 100 is still past, an initial of 199 falls inside,
    // and an initial of 200 is future.
    const Case cases[] = {
        {"ended before the present", 0, 50, Tense::Was},
        {"ended as the present began", 10, 100, Tense::Was},
        {"ends inside the present", 10, 101, Tense::Is},
        {"holds over the present", 0, kForEver, Tense::Is},
        {"begins in the last second of the present", 199, 300, Tense::Is},
        {"begins as the present ends", 200, 300, Tense::WillBe},
        {"begins later", 500, kForEver, Tense::WillBe},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tenseOf(c.initial, c.final, present), c.expected) << c.name;
    }
}

TEST(Tense, SaysTheTenseWithTheCurrentWords) {
    // Default-constructed words give "w", "s" and "b" for the three tenses.
    SpecialWords words;
    EXPECT_EQ(tenseWord(Tense::Was, words), "w");
    EXPECT_EQ(tenseWord(Tense::Is, words), "s");
    EXPECT_EQ(tenseWord(Tense::WillBe, words), "b");
    words[SpecialWord::WillBe] = "will";
    EXPECT_EQ(tenseWord(Tense::WillBe, words), "will");
}

TEST(Tense, FromAndToParts) {
    // Madrid time makes jan5 local midnight, so the dates print as 2009/01/05.
    test::ScopedTimeZone zone("Europe/Madrid");
    const MomentFormat format;
    SpecialWords words;
    const std::int32_t jan5 = 1231110000; // 2009-01-05 00:00 in Madrid
    const std::int32_t jan6 = jan5 + 86400;

    // kSinceAlways as the initial moment leaves no from part, just as kForEver as the final leaves
    // no to part.
    EXPECT_EQ(fromPart(kSinceAlways, jan6, format, words), "");
    EXPECT_EQ(fromPart(jan5, kForEver, format, words), "fr 2009/01/05-Mon");
    EXPECT_EQ(toPart(jan5, kForEver, format, words), "");
    // The final moment is the start of 6 January: the last day included is the 5th.
    EXPECT_EQ(toPart(kSinceAlways, jan6, format, words), "to 2009/01/05-Mon");

    // The prefixes follow whatever From and To words are current.
    words[SpecialWord::From] = "desde";
    words[SpecialWord::To] = "hasta";
    EXPECT_EQ(fromPart(jan5, jan6, format, words), "desde 2009/01/05-Mon");
    EXPECT_EQ(toPart(jan5, jan6, format, words), "hasta 2009/01/05-Mon");
}

} // namespace
} // namespace tavlo
