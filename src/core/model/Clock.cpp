/*
 * Reads the machine's clock as whole seconds since the epoch.
 */
#include "model/Clock.h"

#include <ctime>

namespace tavlo {

std::int64_t SystemClock::now() const {
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace tavlo
