#pragma once

#include "model/InfoitemCell.h"
#include "views/ViewMode.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tavlo {

class SearchMatcher;
class SpokenColumns;
class SpokenLines;
class TableModel;
class CardLayout;

// A place of a view where a search cycle began or last found something: a line
// and, in spoken mode, a cell and a part, in table mode a grid column, in card mode
// (where a line is a card) the place's index. `view` is the view's lines, its table
// or its card layout, so that one view in two modes makes two places.
struct SearchPlace {
    const void* view = nullptr;
    ViewMode mode = ViewMode::Spoken;
    int line = 0;
    int column = 0;  // spoken: the cell number; table: the grid column
    PartCode part{}; // spoken only
    friend bool operator==(const SearchPlace&, const SearchPlace&) = default;
};

// The places of one view in the order a search visits them: its lines from 1, and
// in each line its places from 1: the parts of the cells in spoken mode (six per
// cell, in the cell's layout order), the grid columns in table mode. A mode that
// cannot be searched yet has no lines.
class SearchSurface {
public:
    virtual ~SearchSurface() = default;

    virtual int lineCount() const = 0;
    virtual int placeCount(int line) const = 0;
    // The place behind an index of a line, and back; index 0 when `place` is not
    // on this surface (another view or mode) or no longer exists.
    virtual SearchPlace placeAt(int line, int index) const = 0;
    virtual int indexOf(const SearchPlace& place) const = 0;
    // Where the view's focus is; line 0 when it has none.
    virtual SearchPlace focus() const = 0;
    // With "in same column": the index of the one place of a line that is tried,
    // the column being that of `column` (the current view's focus); 0 when the
    // line has no such place, and always 0 for a column of another mode.
    virtual int indexInColumn(int line, const SearchPlace& column) const = 0;
    // Whether a place is tried at all: it shows usable data and, with `onePerBox`,
    // does not repeat the line above.
    virtual bool usable(int line, int index, bool onePerBox) const = 0;
    virtual bool matches(int line, int index, const SearchMatcher& matcher) const = 0;
    // Puts the view's focus on a place; a place too narrow to show the focus is
    // widened until it can, and the returned status text says so.
    virtual std::string focusOn(int line, int index) = 0;
};

// The parts of the cells of spoken lines; widths are those of `columns`.
std::unique_ptr<SearchSurface> spokenSurface(SpokenLines& lines, SpokenColumns& columns,
                                             std::int64_t document);
// The grid cells of a table model. A cell is tried when it shows an unshaded value;
// total lines and blank cells are not searched.
std::unique_ptr<SearchSurface> tableSurface(TableModel& table, std::int64_t document);
// The value boxes of the cards of a layout, a card being a line. A card's places go
// kind by kind, in each kind object by object (its value columns from the left),
// in each object attribute by attribute, and in a box value by value; each value
// is three places, its datum, from and to texts, compared as the grid compares its
// three sub-columns. Title and attribute boxes are the same on every card and are
// not searched; neither are shaded values. "One per box" passes over a value that
// says again what the value above it in the same box says. "In same column" tries
// on each card only the place of the focus's kind, object, attribute and part.
std::unique_ptr<SearchSurface> cardSurface(CardLayout& card, TableModel& table,
                                           std::int64_t document);
// A surface with no places, for a mode whose search is not there.
std::unique_ptr<SearchSurface> emptySurface();

// Whether a grid cell says again what the line above says in its column: both
// lines are object lines of the same table, and both cells show values of the same
// shade with the same datum and, in a from or to sub-column, the same moment. A
// run of one datum down a column (red, red, red) counts as one box.
bool gridCellRepeatsLineAbove(const TableModel& table, int line, int column);

} // namespace tavlo
