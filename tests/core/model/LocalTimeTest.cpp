/*
 * Tests conversion between epoch seconds and local civil fields, plus the range and month-length
 * helpers. The fixture holds a ScopedTimeZone for Europe/Madrid during each TEST_F, and every
 * expected value assumes that zone. localCivilTime goes from seconds to fields. localSeconds goes
 * the other way and returns both the seconds and the fields it ended on. An empty result marks
 * failure in both directions.
 */
#include "model/LocalTime.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <limits>

namespace tavlo {
namespace {

class LocalTimeTest : public ::testing::Test {
protected:
    // Lives for the whole body of each TEST_F, so all local times below are read in this zone.
    test::ScopedTimeZone zone_{"Europe/Madrid"};
};

// Sets only the date and time fields; weekday keeps CivilTime's default.
CivilTime civil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    CivilTime c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    return c;
}

TEST_F(LocalTimeTest, ConvertsBothWaysWithWeekday) {
    // 2009-01-05 13:07:09 UTC is 14:07:09 in Madrid (winter time), a Monday.
    const std::int64_t t = 1231160829;
    const auto local = localCivilTime(t);
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->sameFields(civil(2009, 1, 5, 14, 7, 9)));
    // Monday is numbered 1 in this weekday numbering.
    EXPECT_EQ(local->weekday, 1);

    const auto back = localSeconds(civil(2009, 1, 5, 14, 7, 9));
    ASSERT_TRUE(back);
    // The reverse conversion gives back the same second and also fills in the weekday.
    EXPECT_EQ(back->seconds, t);
    EXPECT_EQ(back->civil.weekday, 1);
}

// Out-of-range or nonexistent fields are normalized rather than refused, and the returned civil
// holds the normalized fields, not an echo of the input: 2009 has 28 February days, so day 30 is
// two days past, giving March 2.
TEST_F(LocalTimeTest, GivesBackTheFieldsTheConversionEndedOn) {
    struct Case {
        const char* name;
        CivilTime typed;
        CivilTime landed;
    };
    const Case cases[] = {
        {"February 30 rolls into March", civil(2009, 2, 30), civil(2009, 3, 2)},
        {"month 13 rolls into next year", civil(2009, 13, 1), civil(2010, 1, 1)},
        {"02:30 skipped in spring", civil(2009, 3, 29, 2, 30), civil(2009, 3, 29, 3, 30)},
        {"hour 24 is the next midnight", civil(2009, 1, 5, 24), civil(2009, 1, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto converted = localSeconds(c.typed);
        ASSERT_TRUE(converted);
        EXPECT_TRUE(converted->civil.sameFields(c.landed));
        EXPECT_FALSE(converted->civil.sameFields(c.typed));
    }
}

// A real result of -1 exists, so failure has to be signalled by an empty optional rather than by a
// -1 sentinel.
TEST_F(LocalTimeTest, TellsFailureFromTheRealSecondMinusOne) {
    // 1970-01-01 00:59:59 in Madrid is one second before the epoch.
    const auto minusOne = localSeconds(civil(1970, 1, 1, 0, 59, 59));
    ASSERT_TRUE(minusOne);
    EXPECT_EQ(minusOne->seconds, -1);

    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Extreme int fields must make the conversion fail rather than overflow.
    EXPECT_FALSE(localSeconds(civil(kMin, 1, 1)));
    EXPECT_FALSE(localSeconds(civil(kMax, kMax, kMax, kMax, kMax, kMax)));
    EXPECT_FALSE(localCivilTime(std::numeric_limits<std::int64_t>::max()));
    EXPECT_FALSE(localCivilTime(std::numeric_limits<std::int64_t>::min()));
}

// Moment seconds cover 0 through 2147483647, the non-negative int32 range. daysInMonth follows the
// Gregorian leap rule: 2008 is divisible by 4, 2000 by 400, and 1900 by 100 but not by 400. Months
// outside 1..12 give 0.
TEST(LocalTimeRange, MomentSecondsAndMonthLengths) {
    EXPECT_TRUE(isMomentSeconds(0));
    EXPECT_TRUE(isMomentSeconds(2147483647));
    EXPECT_FALSE(isMomentSeconds(-1));
    EXPECT_FALSE(isMomentSeconds(2147483648));

    EXPECT_EQ(daysInMonth(2009, 2), 28);
    EXPECT_EQ(daysInMonth(2008, 2), 29);
    EXPECT_EQ(daysInMonth(2000, 2), 29);
    EXPECT_EQ(daysInMonth(1900, 2), 28);
    EXPECT_EQ(daysInMonth(2009, 12), 31);
    EXPECT_EQ(daysInMonth(2009, 0), 0);
    EXPECT_EQ(daysInMonth(2009, 13), 0);
}

} // namespace
} // namespace tavlo
