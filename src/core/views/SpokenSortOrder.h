#pragma once

#include "model/InfoitemCell.h"

#include <string>
#include <vector>

namespace tavlo {

class SpokenLines;
struct Moment;
struct MomentFormat;

// One key of the spoken sort order: a part of a spoken column (0-based; the
// column's cell in every line) and its direction.
struct SpokenSortKey {
    int column = 0;
    PartCode part{};
    bool descending = false;
    friend bool operator==(const SpokenSortKey&, const SpokenSortKey&) = default;
};

// The keys the spoken lines are sorted by, in priority order. It lives until it is
// emptied by a plain Space on a header item, an exchange of lines or Clean view;
// lines added later are not sorted into place until the next sort.
class SpokenSortOrder {
public:
    const std::vector<SpokenSortKey>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    void clear() { keys_.clear(); }

    // Space on a part's header item (Shift: descending): the part becomes the only
    // key, or with `addUp` (Ctrl) is appended, turned or removed as pressSortKey says.
    void press(int column, PartCode part, bool descending, bool addUp);

    // What the header item of a part shows: its rank and direction ("1/", "2\");
    // empty when the part is no key.
    std::string mark(int column, PartCode part) const;

private:
    std::vector<SpokenSortKey> keys_;
};

// Sorts the lines by the order, unless there is at most one line, the order is
// empty or the lines are in order already; the sort is not stable. The focus goes
// to the first line whose cells equal those of the line it was on, keeping its
// cell and part. Returns whether the lines were sorted.
bool sortSpokenLines(SpokenLines& lines, const SpokenSortOrder& order, const MomentFormat& format,
                     const Moment& present);

} // namespace tavlo
