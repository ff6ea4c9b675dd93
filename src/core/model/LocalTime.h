#pragma once

#include <cstdint>
#include <optional>

namespace tavlo {

// Local calendar time, converted by the system: the zone is the process's (TZ) and
// daylight saving is decided by the system for each date. Seconds count from
// 1970-01-01 00:00 UTC and are 64-bit here; what may become a moment is checked by
// the callers (isMomentSeconds).
struct CivilTime {
    int year = 1970; // full year
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0; // 0 Sunday .. 6 Saturday; ignored as an input

    // Whether year, month, day, hour, minute and second are the same (weekday aside).
    bool sameFields(const CivilTime& other) const;
};

// The local calendar time of `t`; nullopt when the system cannot convert it.
std::optional<CivilTime> localCivilTime(std::int64_t t);

// A local calendar time turned into seconds, with the fields the conversion ended
// on: fields out of their range, and times that do not exist locally (skipped by
// a daylight saving change), come back moved, so a caller sees whether its fields
// survived.
struct LocalConversion {
    std::int64_t seconds = 0;
    CivilTime civil;
};

// Converts `fields` (weekday ignored); nullopt when the system cannot convert them.
// A failed conversion is never mistaken for the real second -1.
std::optional<LocalConversion> localSeconds(const CivilTime& fields);

// Whether `t` fits a moment's 32-bit seconds: 1970 to early 2038.
constexpr bool isMomentSeconds(std::int64_t t) {
    return t >= 0 && t <= 2147483647;
}

// Days in a month of the proleptic Gregorian calendar; 0 for a month outside 1..12.
int daysInMonth(int year, int month);

} // namespace tavlo
