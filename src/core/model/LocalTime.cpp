#include "model/LocalTime.h"

#include <ctime>
#include <limits>

namespace tavlo {

namespace {

constexpr int kTmYearBase = 1900;

bool fitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

bool fitsTime(std::int64_t value) {
    return value >= std::numeric_limits<std::time_t>::min() &&
           value <= std::numeric_limits<std::time_t>::max();
}

CivilTime fromTm(const std::tm& tm) {
    CivilTime civil;
    civil.year = static_cast<int>(static_cast<std::int64_t>(tm.tm_year) + kTmYearBase);
    civil.month = tm.tm_mon + 1;
    civil.day = tm.tm_mday;
    civil.hour = tm.tm_hour;
    civil.minute = tm.tm_min;
    civil.second = tm.tm_sec;
    civil.weekday = tm.tm_wday;
    return civil;
}

} // namespace

bool CivilTime::sameFields(const CivilTime& other) const {
    return year == other.year && month == other.month && day == other.day && hour == other.hour &&
           minute == other.minute && second == other.second;
}

std::optional<CivilTime> localCivilTime(std::int64_t t) {
    if (!fitsTime(t)) {
        return std::nullopt;
    }
    // localtime_r need not look at TZ again; mktime does, and both must agree.
    tzset();
    const auto time = static_cast<std::time_t>(t);
    std::tm tm{};
    if (localtime_r(&time, &tm) == nullptr) {
        return std::nullopt;
    }
    // A year past int's range less the tm base cannot be given back as a full year.
    if (!fitsInt(static_cast<std::int64_t>(tm.tm_year) + kTmYearBase)) {
        return std::nullopt;
    }
    return fromTm(tm);
}

std::optional<LocalConversion> localSeconds(const CivilTime& fields) {
    const std::int64_t tmYear = static_cast<std::int64_t>(fields.year) - kTmYearBase;
    const std::int64_t tmMonth = static_cast<std::int64_t>(fields.month) - 1;
    if (!fitsInt(tmYear) || !fitsInt(tmMonth)) {
        return std::nullopt;
    }
    std::tm tm{};
    tm.tm_year = static_cast<int>(tmYear);
    tm.tm_mon = static_cast<int>(tmMonth);
    tm.tm_mday = fields.day;
    tm.tm_hour = fields.hour;
    tm.tm_min = fields.minute;
    tm.tm_sec = fields.second;
    tm.tm_isdst = -1;
    // mktime leaves the fields alone when it fails, and -1 is also a real second:
    // a weekday still out of range tells the failure apart.
    tm.tm_wday = -1;
    const std::time_t seconds = std::mktime(&tm);
    if (seconds == static_cast<std::time_t>(-1) && tm.tm_wday == -1) {
        return std::nullopt;
    }
    if (!fitsInt(static_cast<std::int64_t>(tm.tm_year) + kTmYearBase)) {
        return std::nullopt;
    }
    return LocalConversion{static_cast<std::int64_t>(seconds), fromTm(tm)};
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace tavlo
