#pragma once

#include "model/InfoitemCell.h"
#include "model/SortKey.h"

#include <cstddef>
#include <vector>

namespace tavlo {

// One line of spoken mode: its cells in reading order, and a cache of one sort
// key per cell that only a running sort fills and uses. Cell numbers are 1-based,
// as the focus and the part positions count them.
struct SpokenLine {
    std::vector<InfoitemCell> cells;
    std::vector<SortKey> sortKeys;

    int cellCount() const { return static_cast<int>(cells.size()); }
    // The cell with that number; nullptr when the line has none.
    const InfoitemCell* cell(int number) const;

    friend bool operator==(const SpokenLine&, const SpokenLine&) = default;
};

// A part of a line addressed as a cell number and a part code.
struct PartPlace {
    int cell = 0;
    PartCode code{};
    friend bool operator==(const PartPlace&, const PartPlace&) = default;
};

// Part positions number the parts of a line from 1, six per cell, each cell in its
// own layout order. A position past the line's cells, or below 1, gives {0, 0}.
PartPlace partAtPosition(const SpokenLine& line, int position);
// The position of a part of a cell; 0 when the line has no such cell or the code
// is no part.
int positionOfPart(const SpokenLine& line, int cell, PartCode code);

// The cell exists and is not shaded.
bool cellUsable(const SpokenLine& line, int cell);

// The previous cell is usable and its second side names the concept that this
// cell's first side names: the two read as one chained sentence.
bool continuesPrevious(const SpokenLine& line, int cell);

// The sort key of a part of a cell; the empty key when the cell does not exist or
// is shaded.
SortKey partSortKey(const SpokenLine& line, int cell, PartCode code, const MomentFormat& format,
                    const Moment& present);

// The commands of spoken mode that depend on the focused part.
enum class SpokenOperation {
    Toggle,
    CopyConcept,
    PasteConcept,
    Insert,
    Rectify,
    Append,
    AppendAll,
    Evolve,
};

// Whether an operation may run on a part of a line.
bool admitsOperation(const SpokenLine& line, int cell, PartCode code, SpokenOperation operation);

// The focus of spoken mode: 1-based line and cell numbers and a part code. A list
// with lines always has a focus; an empty list has none (all zero).
struct SpokenFocus {
    int line = 0;
    int cell = 0;
    PartCode part{};

    bool isSet() const { return line > 0; }
    friend bool operator==(const SpokenFocus&, const SpokenFocus&) = default;
};

// The lines of a view with their focus. The first line added puts the focus on its
// first side; removing the last line clears it. Other insertions and removals keep
// the focus on the line it was on (or on the nearest line when that one goes).
class SpokenLines {
public:
    const std::vector<SpokenLine>& lines() const { return lines_; }
    std::vector<SpokenLine>& lines() { return lines_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    bool empty() const { return lines_.empty(); }
    // The line with that 1-based number; nullptr when there is none.
    const SpokenLine* line(int number) const;

    const SpokenFocus& focus() const { return focus_; }
    // Moves the focus; refused (false, focus unchanged) when the line does not
    // exist or the code is no part. The cell number is not checked: the views
    // keep it within the line.
    bool setFocus(const SpokenFocus& focus);

    // Appends a line at the end.
    void addLine(SpokenLine line);
    // Inserts a line so that it gets the number `number` (1 to count + 1);
    // false, with nothing changed, outside that range.
    bool insertLine(int number, SpokenLine line);
    // Removes a line; false, with nothing changed, when there is none.
    bool removeLine(int number);
    // Removes every line and clears the focus.
    void clear();

    // Whether an operation may run on the focused part; false without a focus.
    bool admitsAtFocus(SpokenOperation operation) const;

private:
    std::vector<SpokenLine> lines_;
    SpokenFocus focus_;
};

} // namespace tavlo
