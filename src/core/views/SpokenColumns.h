#pragma once

#include "model/InfoitemCell.h"

#include <array>
#include <vector>

namespace tavlo {

class SpokenLines;

// The widths of the spoken columns: cell position i of every line forms column i,
// and each of its six parts has its own width in pixels.
class SpokenColumns {
public:
    int columnCount() const { return static_cast<int>(widths_.size()); }
    // The width of a part of a 0-based column; 0 when there is no such column.
    int width(int column, PartCode code) const;
    void setWidth(int column, PartCode code, int width);
    // Makes the part at least `width` wide, adding columns as needed.
    void grow(int column, PartCode code, int width);
    void clear() { widths_.clear(); }

private:
    static int slot(PartCode code);
    std::vector<std::array<int, 6>> widths_;
};

// Where the parts of the spoken columns lie: each column's parts follow the order
// of the first line (from the first visible one down) that has a cell there.
struct SpokenGeometry {
    std::vector<int> columnStart;
    std::vector<int> columnOrder;
    int totalWidth = 0;

    static SpokenGeometry of(const SpokenColumns& columns, const SpokenLines& lines,
                             int firstVisibleLine);
    // Left edge of a part of a 0-based column; -1 when there is none.
    int partX(const SpokenColumns& columns, int column, PartCode code) const;
};

} // namespace tavlo
