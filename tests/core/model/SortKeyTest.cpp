/*
 * Tests SortKey, which turns a cell text into a sortable key. setText tries to read a date in the
 * format's date order and separator. On success it stores the date as a YYYYMMDD number and sets
 * the text to a single space; otherwise it stores the folded text and leaves the number as it was.
 * Keys order by text, then number, then integer. This must stay a strict weak order, even for NaN,
 * so that std::sort can use it. Random input checks that any date read has a real month and day.
 */
#include "model/SortKey.h"

#include "model/MomentFormat.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace tavlo {
namespace {

constexpr double kInf = NumberInterval::kInfinity;

// Builds a key with the default format, whose order is year, month, day with "/" as separator.
SortKey keyOf(std::string_view text, const MomentFormat& format = MomentFormat()) {
    SortKey key;
    key.setText(text, format);
    return key;
}

// One date-reading case; order and separator are put into the MomentFormat before reading.
struct DateCase {
    const char* text;
    int order;
    const char* separator;
    double date; // 0: not a date
};

TEST(SortKey, ReadsDatesInTheDateOrder) {
    const DateCase cases[] = {
        {"2009/01/05", kYearMonthDay, "/", 20090105},
        {"2009/01/05-10:30", kYearMonthDay, "/", 20090105},
        {"2009/1/5 Mon", kYearMonthDay, "/", 20090105},
        {" 2009 / 01 /05", kYearMonthDay, "/", 20090105},
        {"05/01/2009", kDayMonthYear, "/", 20090105},
        {"01/05/2009", kMonthDayYear, "/", 20090105},
        {"2009.05.01", kYearDayMonth, ".", 20090105},
        {"2009/12/31", kYearMonthDay, "/", 20091231},
        {"2009/13/05", kYearMonthDay, "/", 0},
        {"2009/00/05", kYearMonthDay, "/", 0},
        {"2009/01/32", kYearMonthDay, "/", 0},
        {"2009/01/0", kYearMonthDay, "/", 0},
        {"2009-01-05", kYearMonthDay, "/", 0},
        {"2009/01-05", kYearMonthDay, "/", 0},
        {"2009/01/", kYearMonthDay, "/", 0},
        {"99999999999/01/05", kYearMonthDay, "/", 0},
        {"2009", kYearMonthDay, "/", 0},
        {"abc", kYearMonthDay, "/", 0},
        {"", kYearMonthDay, "/", 0},
    };
    for (const DateCase& c : cases) {
        MomentFormat format;
        format.dateOrder = c.order;
        format.dateSeparator = c.separator;
        SortKey key;
        // Preset to 7 so the test can see whether setText overwrote the number or left the
        // caller's value.
        key.number = NumberInterval::single(7);
        key.setText(c.text, format);
        // A date read gives text " " and number YYYYMMDD, for example "05/01/2009" in
        // day-month-year order gives 20090105. Out-of-range fields, a wrong separator, an
        // overflowing year or a missing part read as no date.
        if (c.date != 0) {
            EXPECT_EQ(key.text, " ") << c.text;
            EXPECT_EQ(key.number, NumberInterval::single(c.date)) << c.text;
        } else {
            EXPECT_NE(key.text, " ") << c.text;
            EXPECT_EQ(key.number, NumberInterval::single(7)) << c.text; // the caller's number
        }
    }
}

// Not a date: the text is lowercased with its mark removed, and the number keeps its default.
TEST(SortKey, FoldsOtherTexts) {
    EXPECT_EQ(keyOf("Élan Vital").text, "elan vital");
    EXPECT_EQ(keyOf("Élan Vital").number, NumberInterval());
}

// Text is compared first: the " " of dates sorts before "10", which sorts before "abc". Among
// equal texts, a non-single interval from negative infinity sorts before single values, and
// unknown sorts last. Equal numbers fall back to the integer, so -1 sorts before 3.
TEST(SortKey, SortsByTextThenNumberThenInteger) {
    const auto key = [](std::string text, NumberInterval number, std::int64_t integer) {
        return SortKey{std::move(text), number, integer};
    };
    // Each key sorts after the one before it.
    const std::vector<SortKey> ordered = {
        keyOf("2009/01/05"),
        keyOf("2009/01/05-10:30"), // same key as the one before
        keyOf("2009/02/01"),
        key("10", NumberInterval(11, -kInf, kInf), 9), // not single: negative infinity
        key("10", NumberInterval::single(-5), 0),
        key("10", NumberInterval::single(2), -1),
        key("10", NumberInterval::single(2), 3),
        key("10", NumberInterval::unknown(), 0),
        keyOf("abc"),
        keyOf("Abd"),
        keyOf("zz"),
        keyOf("ñ"),
    };
    // Only the first pair is equal, because a date key ignores the time of day; every other
    // neighbour must compare strictly less one way and not less the other.
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        const bool same = i == 0;
        EXPECT_EQ(ordered[i] == ordered[i + 1], same) << i;
        EXPECT_EQ(ordered[i] < ordered[i + 1], !same) << i;
        EXPECT_FALSE(ordered[i + 1] < ordered[i]) << i;
    }
    // Keys whose numbers are NumberInterval(9, 1, kInf) and NumberInterval() compare equal.
    EXPECT_EQ(key("t", NumberInterval(9, 1, kInf), 0), key("t", NumberInterval(), 0));
}

TEST(SortKey, SortingIsAStrictWeakOrder) {
    // A damaged file may hold NaN; sorting must still see a consistent order.
    std::vector<SortKey> keys;
    // A fixed seed makes the 200 keys, and so any failure, reproducible.
    std::mt19937 random(3);
    // Values stored in a file go through fromStored, including infinity and NaN, to mirror what a
    // damaged file could hold.
    const double numbers[] = {1, 2, kInf, std::nan("")};
    for (int i = 0; i < 200; ++i) {
        SortKey key;
        key.text = std::string(1, static_cast<char>('a' + random() % 3));
        key.number = NumberInterval::fromStored(numbers[random() % 4]);
        key.integer = static_cast<std::int64_t>(random() % 3);
        keys.push_back(key);
    }
    // std::sort needs a strict weak order; is_sorted afterwards checks that the result agrees with
    // the same comparison.
    std::sort(keys.begin(), keys.end());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

TEST(SortKey, TakesArbitraryText) {
    std::mt19937 random(9);
    const std::string alphabet = "0123456789/ -+\t";
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 20);
        for (int i = 0; i < length; ++i) {
            // About one character in eight is an arbitrary byte; the rest come from digits,
            // separators and spaces that often form near-dates.
            text += random() % 8 == 0 ? static_cast<char>(random())
                                      : alphabet[random() % alphabet.size()];
        }
        const SortKey key = keyOf(text);
        if (key.number.hasValue()) {
            const double date = key.number.lowBound();
            // Strips the year, so 20090105 gives 20090105 - 20090000 = 105, which must lie between
            // 101 and 1231.
            const double monthDay = date - std::floor(date / 10000) * 10000;
            EXPECT_GE(monthDay, 101) << text;
            EXPECT_LE(monthDay, 1231) << text;
        }
    }
}

} // namespace
} // namespace tavlo
