#pragma once

#include <cstdint>

namespace tavlo {

// A moment is a calendar unit (a whole day, hour, minute or second), held as the
// half-open interval [start, end) of seconds since 1970-01-01 00:00 UTC. Its length
// tells its precision: 1, 60 and 3600 seconds, or a local day, which runs from the
// day's first local second to the next day's and so is 23 or 25 hours long on the
// days the clocks change. start = end = -1 is the invalid moment.
struct Moment {
    std::int32_t start = -1;
    std::int32_t end = -1;

    // The second of a clock reading: [t, t + 1).
    static Moment fromClock(std::int32_t t) { return Moment{t, t + 1}; }

    bool isValid() const { return start != -1; }

    friend bool operator==(const Moment&, const Moment&) = default;
};

// Bounds of an infoitem's validity interval that mean "no from-part" and "no
// to-part".
inline constexpr std::int32_t kSinceAlways = 0;
inline constexpr std::int32_t kForEver = 2147483647;

} // namespace tavlo
