#pragma once

#include "model/Refusal.h"

#include <optional>
#include <string>

namespace tavlo {

// The text of a refusal, or the empty text when there is none: tests compare texts,
// so that a failure shows the message that refused.
inline std::string refusalText(const std::optional<Refusal>& refusal) {
    return refusal ? refusal->text : std::string();
}

// The range of a refusal, or kNoCharRange when there is none.
inline CharRange refusalRange(const std::optional<Refusal>& refusal) {
    return refusal ? refusal->range : kNoCharRange;
}

} // namespace tavlo
