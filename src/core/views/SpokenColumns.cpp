/*
 * Keeps a pixel width for each of the six parts of every spoken column and turns those widths into
 * horizontal positions. SpokenColumns stores one six-slot array per column, with each part's slot
 * taken from its place in layout 1, so a stored width does not depend on any cell's order.
 * SpokenGeometry::of picks each column's layout order from the lines and sums the widths in that
 * order into column starts and a total width. partX walks the same order again from a cached
 * start, so a geometry built before widths change no longer matches them.
 */
#include "views/SpokenColumns.h"

#include "views/SpokenLine.h"

namespace tavlo {

// The slot is the part's index in layout 1; a negative result means the code is no part, and every
// caller then does nothing.
int SpokenColumns::slot(PartCode code) {
    return layoutIndex(1, code);
}

int SpokenColumns::width(int column, PartCode code) const {
    const int s = slot(code);
    if (column < 0 || column >= columnCount() || s < 0) {
        return 0;
    }
    return widths_[static_cast<std::size_t>(column)][static_cast<std::size_t>(s)];
}

void SpokenColumns::setWidth(int column, PartCode code, int width) {
    const int s = slot(code);
    if (column < 0 || s < 0) {
        return;
    }
    if (column >= columnCount()) {
        // New columns start with all six widths at zero.
        widths_.resize(static_cast<std::size_t>(column) + 1, std::array<int, 6>{});
    }
    widths_[static_cast<std::size_t>(column)][static_cast<std::size_t>(s)] = std::max(0, width);
}

void SpokenColumns::grow(int column, PartCode code, int width) {
    // The second condition makes growing past the last column create it even when `width` is 0 or
    // less. For example, grow(5, code, 0) on three columns adds columns 3 to 5 with zero widths.
    if (width > this->width(column, code) || column >= columnCount()) {
        setWidth(column, code, std::max(width, this->width(column, code)));
    }
}

SpokenGeometry SpokenGeometry::of(const SpokenColumns& columns, const SpokenLines& lines,
                                  int firstVisibleLine) {
    SpokenGeometry geometry;
    const int count = columns.columnCount();
    // A value of -1 marks a column whose order is not known yet. `unknown` lets the scan stop as
    // soon as every column has one.
    geometry.columnOrder.assign(static_cast<std::size_t>(count), -1);
    int unknown = count;
    for (int l = std::max(1, firstVisibleLine); l <= lines.lineCount() && unknown > 0; ++l) {
        const SpokenLine* line = lines.line(l);
        for (int c = 0; c < std::min(count, line->cellCount()); ++c) {
            if (geometry.columnOrder[static_cast<std::size_t>(c)] < 0) {
                geometry.columnOrder[static_cast<std::size_t>(c)] =
                    line->cells[static_cast<std::size_t>(c)].order;
                --unknown;
            }
        }
    }
    int x = 0;
    for (int c = 0; c < count; ++c) {
        int& order = geometry.columnOrder[static_cast<std::size_t>(c)];
        // A column that no line from the first visible one down reaches falls back to layout order
        // 1.
        if (order < 0) {
            order = 1;
        }
        geometry.columnStart.push_back(x);
        // All six parts count toward the next column's start. If column 0's parts sum to 60,
        // column 1 starts at 60.
        for (PartCode code : partLayout(order)) {
            x += columns.width(c, code);
        }
    }
    geometry.totalWidth = x;
    return geometry;
}

int SpokenGeometry::partX(const SpokenColumns& columns, int column, PartCode code) const {
    if (column < 0 || column >= static_cast<int>(columnStart.size())) {
        return -1;
    }
    int x = columnStart[static_cast<std::size_t>(column)];
    for (PartCode part : partLayout(columnOrder[static_cast<std::size_t>(column)])) {
        if (part == code) {
            return x;
        }
        x += columns.width(column, part);
    }
    return -1;
}

} // namespace tavlo
