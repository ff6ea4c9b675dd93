#include "model/MomentFormat.h"
#include "support/TestEnvironment.h"
#include "support/TestUserPort.h"

#include <ctime>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tavlo {
namespace {

// Seconds of a UTC date-time, worked out apart from the code under test.
std::int64_t utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return static_cast<std::int64_t>(timegm(&tm));
}

// Madrid is one hour ahead of UTC in winter, two in summer.
std::int64_t madridWinter(int year, int month, int day, int hour = 0, int minute = 0,
                          int second = 0) {
    return utc(year, month, day, hour, minute, second) - 3600;
}

Moment moment(std::int64_t start, std::int64_t length) {
    return Moment{static_cast<std::int32_t>(start), static_cast<std::int32_t>(start + length)};
}

struct ParseCase {
    const char* text;
    Moment expected; // the invalid moment when the text is not a moment
};

void expectParses(const std::vector<ParseCase>& cases, const MomentFormat& format) {
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        test::TestUserPort port;
        EXPECT_EQ(parseMoment(c.text, format, &port), c.expected);
        EXPECT_TRUE(port.statusMessages().empty());
    }
}

class MomentTextTest : public ::testing::Test {
protected:
    test::ScopedTimeZone zone_{"Europe/Madrid"};
    MomentFormat format_;
};

TEST_F(MomentTextTest, ReadsEachUnitWithTheDefaults) {
    const std::int64_t jan5 = madridWinter(2009, 1, 5);
    const Moment day = moment(jan5, 86400);
    expectParses(
        {
            {"2009/01/05", day},
            {"2009/1/5", day},
            {"2009/01/05-Mon", day},
            {" 2009 / 01 / 05", day},
            {"+2009/01/05", day},
            {"2009/01/05-10", moment(madridWinter(2009, 1, 5, 10), 3600)},
            {"2009/01/05-10:30", moment(madridWinter(2009, 1, 5, 10, 30), 60)},
            {"2009/01/05-10:30:15", moment(madridWinter(2009, 1, 5, 10, 30, 15), 1)},
            {"2009/01/05-10:30:15-Mon", moment(madridWinter(2009, 1, 5, 10, 30, 15), 1)},
            {"2009/01/05 - 10 : 30", moment(madridWinter(2009, 1, 5, 10, 30), 60)},
            // Nothing after the seconds is read.
            {"2009/01/05-10:30:15:99", moment(madridWinter(2009, 1, 5, 10, 30, 15), 1)},
        },
        format_);
}

TEST_F(MomentTextTest, RefusesWhatIsNotAMoment) {
    expectParses(
        {
            {"", {}},
            {"   ", {}},
            {"2009/01/05-Lun", {}}, // no such shortcut
            {"2009/01/05-mon", {}}, // shortcuts are compared exactly
            {"2009/01/05-", {}},    // a separator and no shortcut
            {"2009/01/05 ", {}},    // a trailing blank is not a weekday
            {"2009/02/30", {}},     // not a real date
            {"2009/13/01", {}},
            {"2009/00/10", {}},
            {"2009-01-05", {}}, // wrong date separator
            {"2009//01/05", {}},
            {"2009/01", {}},
            {"2009/-1/05", {}},
            {"2009/01/99999999999", {}}, // does not fit an integer
            {"2009/01/05:10", {}},       // wrong date-time separator
            {"2009/01/05-10-30", {}},    // wrong time separator
            {"2009/01/05-", {}},
            {"2009/01/05--10", {}},
            {"2009/01/05-24", {}},
            {"2009/01/05-10:60", {}},
            {"2009/01/05-10:30:60", {}},
            {"2009/01/05-10:", {}}, // a trailing separator needs a number
            {"09/01/05", {}},       // a two-digit year is the year 9
            {"1969/12/31", {}},
            {"1970/01/01", {}},          // local midnight is before the epoch in Madrid
            {"1970/01/01-01", {}},       // nor any hour of that day
            {"2038/01/19", {}},          // ends after the last 32-bit second
            {"2038/01/19-04:14:07", {}}, // the last second: its end does not fit
            {"2039/01/01", {}},
        },
        format_);
}

TEST_F(MomentTextTest, KeepsTheEdgesOfTheRange) {
    expectParses(
        {
            {"1970/01/02", moment(madridWinter(1970, 1, 2), 86400)},
            {"2038/01/18", moment(madridWinter(2038, 1, 18), 86400)},
            {"2038/01/19-04:14:06", moment(2147483646, 1)},
        },
        format_);
}

TEST_F(MomentTextTest, AWrongWeekdayIsOnlyReported) {
    test::TestUserPort port;
    EXPECT_EQ(parseMoment("2009/01/05-Tue", format_, &port),
              moment(madridWinter(2009, 1, 5), 86400));
    ASSERT_EQ(port.statusMessages().size(), 1u);
    EXPECT_EQ(port.statusMessages()[0], "Wrong weekday: 'Tue'.");

    // Without a port the moment is read all the same; a text that is not a moment
    // says nothing about its weekday.
    EXPECT_TRUE(parseMoment("2009/01/05-10-Sun", format_).isValid());
    test::TestUserPort quiet;
    EXPECT_FALSE(parseMoment("2009/02/30-Tue", format_, &quiet).isValid());
    EXPECT_TRUE(quiet.statusMessages().empty());
}

TEST_F(MomentTextTest, FollowsTheDateOrderAndSeparators) {
    const Moment jan5 = moment(madridWinter(2009, 1, 5), 86400);
    format_.dateOrder = kDayMonthYear;
    expectParses({{"05/01/2009", jan5}, {"2009/01/05", {}}}, format_);
    format_.dateOrder = kMonthDayYear;
    expectParses({{"01/05/2009", jan5}, {"05/01/2009", moment(utc(2009, 4, 30, 22), 86400)}},
                 format_);
    format_.dateOrder = kYearDayMonth;
    expectParses({{"2009/05/01", jan5}}, format_);

    // Separators and shortcuts may be any characters, not only ASCII ones.
    MomentFormat wide;
    wide.dateSeparator = "\xC2\xB7";         // middle dot
    wide.dateTimeSeparator = "\xE2\x80\x94"; // em dash
    wide.timeSeparator = "h";
    wide.weekdays[1] = "L\xC3\xBCn";
    expectParses({{"2009\xC2\xB7"
                   "01\xC2\xB7"
                   "05\xE2\x80\x94L\xC3\xBCn",
                   jan5},
                  {"2009\xC2\xB7"
                   "01\xC2\xB7"
                   "05\xE2\x80\x94"
                   "10h30",
                   moment(madridWinter(2009, 1, 5, 10, 30), 60)},
                  {"2009/01/05", {}}},
                 wide);
}

TEST_F(MomentTextTest, WritesEachPrecisionAndDateOrder) {
    const std::int64_t t = madridWinter(2009, 1, 5, 14, 7, 9);
    EXPECT_EQ(formatMoment(t, kPrecisionDay, format_), "2009/01/05-Mon");
    EXPECT_EQ(formatMoment(t, kPrecisionHour, format_), "2009/01/05-14-Mon");
    EXPECT_EQ(formatMoment(t, kPrecisionMinute, format_), "2009/01/05-14:07-Mon");
    EXPECT_EQ(formatMoment(t, kPrecisionSecond, format_), "2009/01/05-14:07:09-Mon");

    format_.seeWeekday = 0;
    const char* byOrder[] = {"05/01/2009", "01/05/2009", "2009/01/05", "2009/05/01"};
    for (int order = 0; order < 4; ++order) {
        format_.dateOrder = order;
        EXPECT_EQ(formatMoment(t, kPrecisionDay, format_), byOrder[order]);
    }
}

TEST_F(MomentTextTest, TheEndPrintsTheLastUnitIncluded) {
    const Moment jan5{static_cast<std::int32_t>(madridWinter(2009, 1, 5)),
                      static_cast<std::int32_t>(madridWinter(2009, 1, 6))};
    EXPECT_EQ(formatStart(jan5, format_), "2009/01/05-Mon");
    EXPECT_EQ(formatEnd(jan5, format_), "2009/01/05-Mon");
    format_.precision = kPrecisionSecond;
    EXPECT_EQ(formatEnd(jan5, format_), "2009/01/05-23:59:59-Mon");
    // The last bound a moment can have.
    EXPECT_EQ(formatEnd(Moment{0, kForEver}, format_), "2038/01/19-04:14:06-Tue");
}

// Madrid changes to summer time at 02:00 on the last Sunday of March and back at
// 03:00 on the last Sunday of October; its midnights always exist.
TEST_F(MomentTextTest, MadridDaylightSavingDays) {
    const std::int64_t springStart = madridWinter(2009, 3, 29);
    const std::int64_t autumnStart = utc(2009, 10, 24, 22);
    expectParses(
        {
            {"2009/03/29", moment(springStart, 23 * 3600)},
            {"2009/03/29-01", moment(springStart + 3600, 3600)},
            {"2009/03/29-02", {}},
            {"2009/03/29-02:30", {}},
            {"2009/03/29-03", moment(utc(2009, 3, 29, 1), 3600)},
            {"2009/10/25", moment(autumnStart, 25 * 3600)},
            {"2009/10/26", moment(madridWinter(2009, 10, 26), 86400)},
        },
        format_);
    // 02:00 happens twice on the autumn day; either of the two is that hour.
    const Moment twice = parseMoment("2009/10/25-02", format_);
    EXPECT_TRUE(twice.start == utc(2009, 10, 25, 0) || twice.start == utc(2009, 10, 25, 1));
    EXPECT_EQ(twice.end - twice.start, 3600);

    const Moment spring = parseMoment("2009/03/29", format_);
    EXPECT_EQ(formatEnd(spring, format_), "2009/03/29-Sun");
    const Moment autumn = parseMoment("2009/10/25", format_);
    EXPECT_EQ(formatEnd(autumn, format_), "2009/10/25-Sun");
}

// Sao Paulo used to move its clocks at midnight: 2008-10-19 began at 01:00, and on
// 2009-02-15 the hour before midnight came twice.
TEST_F(MomentTextTest, DaysWhoseMidnightDoesNotExist) {
    test::ScopedTimeZone saoPaulo("America/Sao_Paulo");
    const std::int64_t shortStart = utc(2008, 10, 19, 3); // 01:00 summer time (UTC-2)
    expectParses(
        {
            {"2008/10/19", moment(shortStart, 82800)},
            {"2008/10/19-Sun", moment(shortStart, 82800)},
            {"2008/10/19-00", {}},
            {"2008/10/19-00:30", {}},
            {"2008/10/19-01", moment(shortStart, 3600)},
            {"2008/10/18", moment(utc(2008, 10, 18, 3), 86400)},
            {"2008/10/20", moment(utc(2008, 10, 20, 2), 86400)},
            {"2009/02/14", moment(utc(2009, 2, 14, 2), 25 * 3600)},
        },
        format_);
    const Moment shortDay = parseMoment("2008/10/19", format_);
    EXPECT_EQ(formatStart(shortDay, format_), "2008/10/19-Sun");
    EXPECT_EQ(formatEnd(shortDay, format_), "2008/10/19-Sun");
}

TEST_F(MomentTextTest, FormattedTimesReadBackAtEveryPrecision) {
    std::mt19937 random(20090105);
    std::uniform_int_distribution<std::int64_t> seconds(3 * 86400, 2147483647 - 3 * 86400);
    for (const char* zone : {"Europe/Madrid", "America/Sao_Paulo"}) {
        test::ScopedTimeZone scoped(zone);
        for (int precision = kPrecisionDay; precision <= kPrecisionSecond; ++precision) {
            format_.precision = precision;
            for (int i = 0; i < 500; ++i) {
                const std::int64_t t = seconds(random);
                const std::string text = formatMoment(t, precision, format_);
                SCOPED_TRACE(std::string(zone) + " " + text);
                test::TestUserPort port;
                const Moment m = parseMoment(text, format_, &port);
                ASSERT_TRUE(m.isValid());
                EXPECT_EQ(formatStart(m, format_), text);
                EXPECT_TRUE(port.statusMessages().empty());
                if (precision == kPrecisionDay) {
                    // Days are never ambiguous: the day read is the one around t.
                    EXPECT_LE(m.start, t);
                    EXPECT_GT(m.end, t);
                    EXPECT_EQ(formatEnd(m, format_), text);
                } else {
                    const int length[] = {0, 3600, 60, 1};
                    EXPECT_EQ(m.end - m.start, length[precision]);
                }
            }
        }
    }
}

TEST_F(MomentTextTest, SurvivesAnyText) {
    std::mt19937 random(7);
    const std::string pieces[] = {
        "0", "1",    "9",    "2009",         "/",    "-",           ":", " ", "Mon",
        "+", "\xC3", "\xB1", "\xE2\x80\x94", "\xFF", "99999999999", "\t"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 16);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int n = length(random);
        for (int k = 0; k < n; ++k) {
            if (k % 3 == 2) {
                text += static_cast<char>(byte(random));
            } else {
                text += pieces[pick(random)];
            }
        }
        test::TestUserPort port;
        const Moment m = parseMoment(text, format_, &port);
        if (m.isValid()) {
            EXPECT_GE(m.start, 0) << text;
            EXPECT_GT(m.end, m.start) << text;
        }
    }
    // Huge texts end quickly and are not moments.
    for (const std::string& huge :
         {std::string(1 << 20, '7'), std::string(1 << 20, '/'),
          "2009/01/05" + std::string(1 << 20, ' '), "2009/01/05-" + std::string(1 << 20, '1')}) {
        EXPECT_FALSE(parseMoment(huge, format_).isValid());
    }
}

} // namespace
} // namespace tavlo
