/*
 * Keeps the keys of the spoken sort order and sorts the spoken lines by them. press and mark pass
 * keys_ to pressSortKey and sortMark. sortSpokenLines caches one key per order key in each line's
 * sortKeys, checks whether the lines are already in order, and sorts them only if they are not.
 * After a sort the focus follows its line. The caches are emptied again before it returns, so
 * sortKeys is only filled during a call.
 */
#include "views/SpokenSortOrder.h"

#include "views/SortKeys.h"
#include "views/SpokenLine.h"

#include <algorithm>
#include <compare>

namespace tavlo {

void SpokenSortOrder::press(int column, PartCode part, bool descending, bool addUp) {
    pressSortKey(keys_, {column, part, descending}, addUp);
}

std::string SpokenSortOrder::mark(int column, PartCode part) const {
    return sortMark(keys_, {column, part});
}

namespace {

// The order of two lines by the keys each caches in `sortKeys`, one per sort key.
std::weak_ordering compareLines(const SpokenLine& a, const SpokenLine& b,
                                const std::vector<SpokenSortKey>& keys) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::weak_ordering order = a.sortKeys[k] <=> b.sortKeys[k];
        if (order != 0) {
            // `0 <=> order` turns less into greater and greater into less for a descending key; an
            // equivalent pair never gets here, because the loop goes on to the next key.
            return keys[k].descending ? 0 <=> order : order;
        }
    }
    return std::weak_ordering::equivalent;
}

} // namespace

bool sortSpokenLines(SpokenLines& lines, const SpokenSortOrder& order, const MomentFormat& format,
                     const Moment& present) {
    std::vector<SpokenLine>& all = lines.lines();
    const std::vector<SpokenSortKey>& keys = order.keys();
    if (all.size() < 2 || keys.empty()) {
        return false;
    }
    for (SpokenLine& line : all) {
        line.sortKeys.clear();
        for (const SpokenSortKey& key : keys) {
            // The key's column is 0-based, and partSortKey is given it plus one, so key column 0
            // is passed as 1. The k-th cached key belongs to the k-th order key, as compareLines
            // expects.
            line.sortKeys.push_back(partSortKey(line, key.column + 1, key.part, format, present));
        }
    }
    const auto before = [&](const SpokenLine& a, const SpokenLine& b) {
        return compareLines(a, b, keys) < 0;
    };
    // Checked from the last pair backwards, where a line appended since the last
    // sort would be out of place.
    bool sorted = true;
    for (std::size_t i = all.size() - 1; i > 0 && sorted; --i) {
        sorted = !before(all[i], all[i - 1]);
    }
    if (!sorted) {
        const SpokenFocus focus = lines.focus();
        // The focus line is 1-based. Its cells are copied before the sort, because the sort moves
        // the lines.
        const std::vector<InfoitemCell> focusedCells = all[focus.line - 1].cells;
        std::sort(all.begin(), all.end(), before);
        // The copied cells came from a line that is still in the vector, so a match is always
        // found.
        const auto found = std::find_if(all.begin(), all.end(), [&](const SpokenLine& line) {
            return line.cells == focusedCells;
        });
        // The offset is turned back into a 1-based line; the cell and part stay as they were.
        lines.setFocus({static_cast<int>(found - all.begin()) + 1, focus.cell, focus.part});
    }
    // This runs whether or not a sort took place, so no cached keys outlive the call.
    for (SpokenLine& line : all) {
        line.sortKeys.clear();
    }
    return !sorted;
}

} // namespace tavlo
