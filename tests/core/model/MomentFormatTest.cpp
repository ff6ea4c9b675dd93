/*
 * Tests MomentFormat::correct, which repairs out-of-range or malformed fields and returns whether
 * it made a repair. Each case applies a captureless lambda to a default format, calls correct and
 * compares its return with the expected flag. It then checks the repaired fields and corrects a
 * copy once more, which must report nothing. Trimming blanks around a separator changes the text
 * but still returns false.
 */
#include "model/MomentFormat.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

// A default format is a fixed point of correct, and its seven weekday shortcuts are the defaults
// for indices 0 through 6.
TEST(MomentFormatCorrection, DefaultsNeedNoCorrection) {
    MomentFormat format;
    EXPECT_FALSE(format.correct());
    EXPECT_EQ(format, MomentFormat());
    for (int day = 0; day < 7; ++day) {
        EXPECT_EQ(format.weekdays[day], defaultWeekdayShortcut(day));
    }
}

TEST(MomentFormatCorrection, RepairsEachField) {
    // Captureless lambdas in the table convert to these plain function pointers.
    struct Case {
        const char* name;
        void (*typed)(MomentFormat&);
        bool changed;
        void (*check)(const MomentFormat&);
    };
    const Case cases[] = {
        {"precision out of range", [](MomentFormat& f) { f.precision = 4; }, true,
         [](const MomentFormat& f) { EXPECT_EQ(f.precision, 0); }},
        {"missing integers read as -1",
         [](MomentFormat& f) {
             // -1 is how a missing integer arrives, and each field falls back to its default:
             // precision 0, dateOrder 2, seeWeekday 1.
             f.precision = -1;
             f.dateOrder = -1;
             f.seeWeekday = -1;
         },
         true,
         [](const MomentFormat& f) {
             EXPECT_EQ(f.precision, 0);
             EXPECT_EQ(f.dateOrder, 2);
             EXPECT_EQ(f.seeWeekday, 1);
         }},
        {"see weekday 2", [](MomentFormat& f) { f.seeWeekday = 2; }, true,
         [](const MomentFormat& f) { EXPECT_EQ(f.seeWeekday, 1); }},
        {"separator ab keeps a", [](MomentFormat& f) { f.dateSeparator = "ab"; }, true,
         [](const MomentFormat& f) { EXPECT_EQ(f.dateSeparator, "a"); }},
        {"empty separators take their defaults",
         [](MomentFormat& f) {
             f.dateSeparator.clear();
             f.timeSeparator.clear();
             f.dateTimeSeparator.clear();
         },
         true,
         [](const MomentFormat& f) {
             EXPECT_EQ(f.dateSeparator, "/");
             EXPECT_EQ(f.timeSeparator, ":");
             EXPECT_EQ(f.dateTimeSeparator, "-");
         }},
        {"a digit separator is no separator", [](MomentFormat& f) { f.timeSeparator = "5"; }, true,
         [](const MomentFormat& f) { EXPECT_EQ(f.timeSeparator, ":"); }},
        {"separator with blanks around is silent", [](MomentFormat& f) { f.dateSeparator = " . "; },
         false, [](const MomentFormat& f) { EXPECT_EQ(f.dateSeparator, "."); }},
        {"a multi-byte separator is one character",
         [](MomentFormat& f) { f.dateTimeSeparator = "\xC2\xB7"; }, false,
         [](const MomentFormat& f) { EXPECT_EQ(f.dateTimeSeparator, "\xC2\xB7"); }},
        {"Mo1 becomes Mo", [](MomentFormat& f) { f.weekdays[1] = "Mo1"; }, true,
         [](const MomentFormat& f) { EXPECT_EQ(f.weekdays[1], "Mo"); }},
        {"Monday equal to Sunday is reset", [](MomentFormat& f) { f.weekdays[1] = "Sun"; }, true,
         [](const MomentFormat& f) {
             // Monday taking Sunday's shortcut is reset to its own default, and Sunday keeps its
             // shortcut.
             EXPECT_EQ(f.weekdays[0], "Sun");
             EXPECT_EQ(f.weekdays[1], "Mon");
         }},
        {"Sunday equal to a later Monday is reset first",
         [](MomentFormat& f) {
             // When two shortcuts are equal, the earlier index is reset: Sunday goes back to "Sun"
             // and Monday keeps "Lu".
             f.weekdays[0] = "Lu";
             f.weekdays[1] = "Lu";
         },
         true,
         [](const MomentFormat& f) {
             EXPECT_EQ(f.weekdays[0], "Sun");
             EXPECT_EQ(f.weekdays[1], "Lu");
         }},
        {"a default that collides with a kept shortcut is settled",
         [](MomentFormat& f) {
             // Monday is empty and takes its default "Mon", which Sunday already holds. Only
             // distinctness and Monday's value are asserted, so Sunday is the one that gives way.
             f.weekdays[0] = "Mon";
             f.weekdays[1] = "";
         },
         true,
         [](const MomentFormat& f) {
             EXPECT_NE(f.weekdays[0], f.weekdays[1]);
             EXPECT_EQ(f.weekdays[1], "Mon");
         }},
        {"two words keep the first", [](MomentFormat& f) { f.weekdays[6] = "Sa Su"; }, true,
         [](const MomentFormat& f) { EXPECT_EQ(f.weekdays[6], "Sa"); }},
    };
    for (const Case& c : cases) {
        MomentFormat format;
        c.typed(format);
        EXPECT_EQ(format.correct(), c.changed) << c.name;
        c.check(format);
        // Correcting a copy again must change nothing, which makes correct idempotent on its own
        // output.
        MomentFormat again = format;
        EXPECT_FALSE(again.correct()) << c.name << ": a corrected format stays";
    }
}

} // namespace
} // namespace tavlo
