#pragma once

#include "model/Moment.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

class UserPort;

// Display precisions: what a formatted moment shows at most.
enum MomentPrecision : int {
    kPrecisionDay = 0,
    kPrecisionHour = 1,
    kPrecisionMinute = 2,
    kPrecisionSecond = 3
};

// Orders of the three date parts.
enum DateOrder : int { kDayMonthYear = 0, kMonthDayYear = 1, kYearMonthDay = 2, kYearDayMonth = 3 };

// The default shortcut of weekday 0..6, and all seven, Sunday first.
std::string_view defaultWeekdayShortcut(int weekday);
std::array<std::string, 7> defaultWeekdayShortcuts();

// How the user writes and reads moments. Separators hold one character (one UTF-8
// code point); weekday shortcuts are indexed 0 (Sunday) to 6 (Saturday).
struct MomentFormat {
    int precision = kPrecisionDay;
    int dateOrder = kYearMonthDay;
    int seeWeekday = 1;
    std::string dateSeparator = "/";
    std::string timeSeparator = ":";
    std::string dateTimeSeparator = "-";
    std::array<std::string, 7> weekdays = defaultWeekdayShortcuts();

    // Repairs invalid values in place; returns whether anything was corrected.
    bool correct();

    friend bool operator==(const MomentFormat&, const MomentFormat&) = default;
};

// Writes clock reading t as local calendar time at precision 0..3.
std::string formatMoment(std::int64_t t, int precision, const MomentFormat& format);

// Writes the start of a moment, or the last unit it includes (end - 1), at the
// format's display precision.
std::string formatStart(const Moment& moment, const MomentFormat& format);
std::string formatEnd(const Moment& moment, const MomentFormat& format);

// Reads a typed moment; the invalid moment when the text is not a moment or not a
// real local date-time. A weekday that does not fit the date is only reported:
// "Wrong weekday" goes to `status` when one is given.
Moment parseMoment(std::string_view text, const MomentFormat& format, UserPort* status = nullptr);

} // namespace tavlo
