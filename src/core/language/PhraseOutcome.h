#pragma once

#include "model/Refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

// An infoitem a phrase gives the view to show: its row id and which of its sides
// is written first (1: the object, 0: the datum), as in InfoitemCell::order.
struct ShownInfoitem {
    std::int32_t id = 0;
    int order = 1;
    friend bool operator==(const ShownInfoitem&, const ShownInfoitem&) = default;
};

// What running a phrase gives back: the lines to show, one per result of the
// phrase (the infoitems of one line read as one chained statement), or the refusal
// with the 1-based character range to select (kNoCharRange selects nothing).
struct PhraseOutcome {
    std::vector<std::vector<ShownInfoitem>> lines;
    std::optional<Refusal> error;
    // The phrase could not be understood from its first word on: the caller takes
    // it as a request for information instead of reporting the error.
    bool notUnderstood = false;

    bool hasError() const { return error.has_value(); }
};

} // namespace tavlo
