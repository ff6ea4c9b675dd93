#pragma once

#include <cstdint>

namespace tavlo {

// One infoitem as it is stored (a row of dbTabRam): the object it informs (node,
// a link id), the attribute (stem, a text id) and the datum (leaf, a text id or
// a negated link id), its validity from the initial to the final moment, and the
// moments at which it was recorded (system) and ended (destruction).
struct InfoitemRow {
    std::int32_t id = 0;
    std::int32_t node = 0; // link id of the informed object
    std::int32_t stem = 0; // text id of the attribute
    std::int32_t leaf = 0; // text id, or negated link id
    std::int32_t initialMoment = 0;
    std::int32_t finalMoment = 0;
    std::int32_t systemMoment = 0;
    std::int32_t destructionMoment = -1; // -1 while alive
    std::int32_t nodeEntity = 0;
    std::int32_t leafEntity = 0; // 0 for a text leaf
    friend bool operator==(const InfoitemRow&, const InfoitemRow&) = default;
};

} // namespace tavlo
