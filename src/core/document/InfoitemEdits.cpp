// The rows written by the editing commands of an infoitem: rectify and evolve.

#include "document/History.h"

#include <algorithm>
#include <stdexcept>

namespace tavlo {

std::int32_t rectifyInfoitem(CIbStore& store, RowChangeObserver* observer, const InfoitemRow& row,
                             std::int32_t node, std::int32_t stem, std::int32_t leaf,
                             std::int32_t initialMoment, std::int32_t finalMoment,
                             std::int32_t moment) {
    if (!store.endInfoitem(observer, row.id, moment)) {
        return 0;
    }
    return store.addInfoitem(observer, node, stem, leaf, initialMoment, finalMoment, moment);
}

std::vector<std::int32_t> evolveInfoitem(CIbStore& store, RowChangeObserver* observer,
                                         const InfoitemRow& row, std::int32_t node,
                                         std::int32_t stem, std::int32_t leaf, std::int32_t from,
                                         std::int32_t to, std::int32_t moment) {
    if (from >= to) {
        throw std::invalid_argument("evolving over an empty interval");
    }
    // The row as stored, in case the caller's copy is stale.
    const std::optional<InfoitemRow> stored = store.readInfoitem(row.id);
    if (!stored || stored->destructionMoment != -1 ||
        (stored->node == node && stored->stem == stem && stored->leaf == leaf)) {
        return {};
    }
    const InfoitemRow& r = *stored;
    store.endInfoitem(observer, r.id, moment);

    // What remains of the row's interval before and after [from, to) keeps the old
    // leaf; the new interval may reach beyond the row's.
    const std::int32_t beforeEnd = std::min(from, r.finalMoment);
    const std::int32_t afterStart = std::max(to, r.initialMoment);
    std::vector<std::int32_t> ids;
    if (r.initialMoment < beforeEnd) {
        ids.push_back(store.addInfoitem(observer, r.node, r.stem, r.leaf, r.initialMoment,
                                        beforeEnd, moment));
    }
    ids.push_back(store.addInfoitem(observer, node, stem, leaf, from, to, moment));
    if (afterStart < r.finalMoment) {
        ids.push_back(
            store.addInfoitem(observer, r.node, r.stem, r.leaf, afterStart, r.finalMoment, moment));
    }
    return ids;
}

} // namespace tavlo
