#pragma once

#include "model/Moment.h"
#include "model/NumberInterval.h"
#include "model/Tense.h"

#include <cstdint>
#include <vector>

namespace tavlo {

// What one asking sentence looks for among the infoitem rows: conditions on the
// informed object, the attribute and the datum, and a tense with an optional
// from-part and to-part. Lists hold concept numbers (text ids positive, links as
// negated link ids); a list of texts with at least as many ids as the base has
// texts stands for every text and adds no condition.
struct InfoitemQuery {
    // The informed object: these links when the list is not empty; otherwise the
    // objects or quantities of these entities whose number lies in `nodeNumber`.
    std::vector<std::int32_t> nodeLinks;
    std::vector<std::int32_t> nodeEntities;
    NumberInterval nodeNumber;

    // The attribute.
    std::vector<std::int32_t> stems;

    enum class Leaf {
        Any,   // any datum
        Texts, // a text datum among `leafTexts`
        Links, // `leafLinks` when not empty, else a quantity of `leafUnits` in `leafNumber`
    };
    Leaf leafKind = Leaf::Any;
    std::vector<std::int32_t> leafTexts;
    std::vector<std::int32_t> leafLinks;
    std::vector<std::int32_t> leafUnits;
    NumberInterval leafNumber;

    // The rows told in this tense at the present moment; a from-part or a to-part
    // keeps those whose interval overlaps [from, to).
    Tense tense = Tense::Is;
    std::int32_t from = kSinceAlways;
    std::int32_t to = kForEver;
};

} // namespace tavlo
