/*
 * Tests how the present moment follows the display precision of a MomentFormat. The present holds
 * a Moment (start and exclusive end) and the text shown in its field. setFromClock and set
 * establish it, and reformat re-derives it from its start under a new precision. edit parses typed
 * text and returns an EditResult holding the new field text, a status message and a changed flag.
 * A wrong weekday is posted through the user port rather than returned. The fixture pins the
 * Madrid time zone so that the kJan5 constants fall on local day boundaries.
 */
#include "model/PresentMoment.h"

#include "model/MomentFormat.h"
#include "support/TestEnvironment.h"
#include "support/TestUserPort.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

// Seconds since the epoch, so adding hours, minutes and seconds to it gives local times on that
// day.
constexpr std::int32_t kJan5 = 1231110000; // 2009-01-05 00:00 in Madrid, a Monday
// Seconds in one day; Moment{kJan5, kJan5 + kDay} is the whole of 5 January, with the end
// exclusive.
constexpr std::int32_t kDay = 86400;

class PresentMomentTest : public ::testing::Test {
protected:
    // Declared first so the time zone is in force before the other members are built, and it is
    // undone only after they are destroyed.
    test::ScopedTimeZone zone_{"Europe/Madrid"};
    MomentFormat format_;
    PresentMoment present_;
    test::TestUserPort port_;
};

TEST_F(PresentMomentTest, StartsFromTheClockAtTheDisplayPrecision) {
    // 14:07:09 on 5 January; at the default day precision the time of day is dropped from both the
    // text and the moment.
    const test::ManualClock clock(kJan5 + 14 * 3600 + 7 * 60 + 9);
    present_.setFromClock(clock, format_);
    EXPECT_EQ(present_.fieldText(), "2009/01/05-Mon");
    EXPECT_EQ(present_.moment(), (Moment{kJan5, kJan5 + kDay}));

    // At second precision the field shows the time, and the moment shrinks to the one second read
    // from the clock.
    format_.precision = kPrecisionSecond;
    present_.setFromClock(clock, format_);
    EXPECT_EQ(present_.fieldText(), "2009/01/05-14:07:09-Mon");
    EXPECT_EQ(present_.moment(), Moment::fromClock(static_cast<std::int32_t>(clock.now())));
}

TEST_F(PresentMomentTest, ANewPrecisionRederivesThePresentFromItsStart) {
    // set keeps the typed text as it is, with no weekday added, until something re-derives it.
    present_.set("2009/01/05-14:07:09", format_);
    EXPECT_EQ(present_.fieldText(), "2009/01/05-14:07:09");
    // The default day precision widens the start 14:07:09 to the whole day and adds the weekday.
    present_.reformat(format_);
    EXPECT_EQ(present_.fieldText(), "2009/01/05-Mon");
    EXPECT_EQ(present_.moment(), (Moment{kJan5, kJan5 + kDay}));

    // After the day reformat the start is midnight, so hour precision gives hour 00 and a moment
    // of 3600 seconds.
    format_.precision = kPrecisionHour;
    present_.reformat(format_);
    EXPECT_EQ(present_.fieldText(), "2009/01/05-00-Mon");
    EXPECT_EQ(present_.moment(), (Moment{kJan5, kJan5 + 3600}));
}

TEST_F(PresentMomentTest, EditsAreNormalisedToTheDisplayPrecision) {
    struct Case {
        const char* name;
        const char* typed;
        PresentMoment::EditResult expected;
        Moment present;
    };
    // Returned in the result's statusMessage for unreadable input, not posted to the port.
    const std::string notAMoment = "It was not a moment format or a real date-time.";
    const Case cases[] = {
        {"a minute of another day becomes that day",
         "2009/01/06-10:30",
         {"2009/01/06-Tue", "", true},
         {kJan5 + kDay, kJan5 + 2 * kDay}},
        {"the same day only rewrites the field",
         "2009/01/05-23:59",
         {"2009/01/05-Mon", "", false},
         {kJan5, kJan5 + kDay}},
        {"a text that is not a moment restores the field",
         "2009/02/30",
         {"2009/01/05-Mon", notAMoment, false},
         {kJan5, kJan5 + kDay}},
        {"garbage restores the field",
         "\xFF\xFEnot a date",
         {"2009/01/05-Mon", notAMoment, false},
         {kJan5, kJan5 + kDay}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case so that every edit starts from the whole of 5 January.
        present_.set("2009/01/05-Mon", format_);
        const auto result = present_.edit(c.typed, format_, &port_);
        EXPECT_EQ(result.fieldText, c.expected.fieldText);
        EXPECT_EQ(result.statusMessage, c.expected.statusMessage);
        EXPECT_EQ(result.changed, c.expected.changed);
        EXPECT_EQ(present_.moment(), c.present);
        EXPECT_EQ(present_.fieldText(), c.expected.fieldText);
    }
    // None of these edits posts anything; their messages come back only in the result.
    EXPECT_TRUE(port_.statusMessages().empty());
}

// The typed date wins over a contradicting weekday, which is recomputed; the complaint goes to the
// port while the edit still takes effect.
TEST_F(PresentMomentTest, AWrongWeekdayIsPostedAndTheEditHolds) {
    present_.set("2009/01/05-Mon", format_);
    const auto result = present_.edit("2009/01/06-Mon", format_, &port_);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.fieldText, "2009/01/06-Tue");
    EXPECT_TRUE(result.statusMessage.empty());
    ASSERT_EQ(port_.statusMessages().size(), 1u);
    EXPECT_EQ(port_.statusMessages()[0], "Wrong weekday: 'Mon'.");
}

} // namespace
} // namespace tavlo
