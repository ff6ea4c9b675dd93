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

    // Space on a header item (Shift: descending). Without `addUp` (Ctrl) the order
    // is emptied first, so the part becomes the only key. A part that is a key
    // already is removed when pressed in its direction and turned when pressed in
    // the other; any other part is appended as the last key.
    void press(int column, PartCode part, bool descending, bool addUp);

    // What the header item of a part shows: its rank and "/" ascending or "\"
    // descending ("1/", "2\"); empty when the part is no key.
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
