#pragma once

#include <cstdint>

namespace tavlo {

// The computer's clock, in seconds since 1970-01-01 00:00 UTC. Every change to an
// information base is stamped with it and the present moment starts from it, so
// everything that reads the time takes it from a Clock; tests pass their own.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now() const = 0;
};

// The real clock of the machine.
class SystemClock final : public Clock {
public:
    std::int64_t now() const override;
};

} // namespace tavlo
