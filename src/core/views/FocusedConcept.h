#pragma once

#include "views/ConceptHistory.h"
#include "views/SpokenLine.h"

#include <cstdint>
#include <optional>

namespace tavlo {

class SpecialWords;

// The concept the spoken focus is on, named as the view shows it (a titled concept
// by its text, an object or a quantity by its number and its entity or unit) with its
// reference into the document `document`: the attribute for the attribute phrase,
// the side's concept for a side, the second side's for the tense, from- and to-parts.
// Nothing without a focus.
std::optional<ConceptEntry> focusedConcept(const SpokenLines& lines, std::int64_t document,
                                           const SpecialWords& words);

} // namespace tavlo
