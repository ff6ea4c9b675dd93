/*
 * Adapts the three view modes to one interface that a search walks line by line and place by
 * place, with lines and places counted from 1 and index 0 standing for no place. For each place
 * the search asks usable, then matches, and on a hit calls focusOn, which moves the view's focus
 * and may return a status text. The spoken and table surfaces map an index straight to a cell part
 * or a grid column; the card surface rebuilds the list of value places of a card on every call and
 * looks places up in it. Every surface keeps references to the view objects it was made from, so
 * those must outlive it.
 */
#include "views/SearchSurface.h"

#include "resources/UiTexts.h"
#include "views/CardLayout.h"
#include "views/RepeatedParts.h"
#include "views/SearchMatcher.h"
#include "views/SpokenColumns.h"
#include "views/SpokenLine.h"
#include "views/TableModel.h"
#include "views/ViewMetrics.h"

#include <tuple>

namespace tavlo {

namespace {

// An index runs over the six parts of each cell; partAtPosition and positionOfPart map between an
// index and a cell and part.
class SpokenSurface final : public SearchSurface {
public:
    SpokenSurface(SpokenLines& lines, SpokenColumns& columns, std::int64_t document)
        : lines_(lines), columns_(columns), document_(document) {}

    int lineCount() const override { return lines_.lineCount(); }

    int placeCount(int line) const override {
        const SpokenLine* shown = lines_.line(line);
        // A line that does not exist has no places; a line of three cells has 18.
        return shown != nullptr ? shown->cellCount() * 6 : 0;
    }

    SearchPlace placeAt(int line, int index) const override {
        const SpokenLine* shown = lines_.line(line);
        if (shown == nullptr) {
            return {};
        }
        const PartPlace part = partAtPosition(*shown, index);
        return {&lines_, ViewMode::Spoken, line, part.cell, part.code};
    }

    int indexOf(const SearchPlace& place) const override {
        const SpokenLine* shown = lines_.line(place.line);
        // A place of another view, or of a line gone from this one, maps to index 0.
        if (place.view != &lines_ || shown == nullptr) {
            return 0;
        }
        return positionOfPart(*shown, place.column, place.part);
    }

    SearchPlace focus() const override {
        const SpokenFocus& at = lines_.focus();
        return {&lines_, ViewMode::Spoken, at.line, at.cell, at.part};
    }

    int indexInColumn(int line, const SearchPlace& column) const override {
        const SpokenLine* shown = lines_.line(line);
        // Only the mode is checked, so the focus column of another spoken view is followed by its
        // cell number and part.
        if (shown == nullptr || column.mode != ViewMode::Spoken) {
            return 0;
        }
        return positionOfPart(*shown, column.column, column.part);
    }

    // Expects an existing line, from 1 to lineCount; a place is tried only when its cell is usable
    // and, with one per box, it is not blank as a repeat.
    bool usable(int line, int index, bool onePerBox) const override {
        const PartPlace part = partAtPosition(*lines_.line(line), index);
        return cellUsable(*lines_.line(line), part.cell) &&
               !(onePerBox && repeatsLineAbove(lines_, line, part.cell, part.code));
    }

    bool matches(int line, int index, const SearchMatcher& matcher) const override {
        const SpokenLine& shown = *lines_.line(line);
        const PartPlace part = partAtPosition(shown, index);
        // The document lets a concept search match only in views of the concept's own base.
        return matcher.matchesPart(*shown.cell(part.cell), part.code, document_);
    }

    std::string focusOn(int line, int index) override {
        const PartPlace part = partAtPosition(*lines_.line(line), index);
        // The focus is set before any widening. Column widths are indexed from 0 and cells from 1,
        // hence part.cell - 1.
        lines_.setFocus({line, part.cell, part.code});
        if (columns_.width(part.cell - 1, part.code) >= kFocusWidth) {
            return {};
        }
        columns_.setWidth(part.cell - 1, part.code, kFocusWidth);
        return std::string(ui_text::kColumnWiderForFocus);
    }

private:
    SpokenLines& lines_;
    SpokenColumns& columns_;
    std::int64_t document_;
};

// Every grid line has a place per grid column: the index of a place is its column.
class TableSurface final : public SearchSurface {
public:
    TableSurface(TableModel& table, std::int64_t document) : table_(table), document_(document) {}

    int lineCount() const override { return table_.lineCount(); }

    int placeCount(int line) const override {
        // Every existing line, total lines included, has one place per grid column; usable leaves
        // out the places without a value.
        return line >= 1 && line <= table_.lineCount() ? table_.columnCount() : 0;
    }

    SearchPlace placeAt(int line, int index) const override {
        return {&table_, ViewMode::Table, line, index, {}};
    }

    int indexOf(const SearchPlace& place) const override {
        // A line that no longer exists has placeCount 0, so its place maps to index 0.
        const bool here = place.view == &table_ && place.column <= placeCount(place.line);
        return here ? place.column : 0;
    }

    SearchPlace focus() const override {
        const TableFocus& at = table_.focus();
        return {&table_, ViewMode::Table, at.line, at.column, {}};
    }

    int indexInColumn(int line, const SearchPlace& column) const override {
        // As on the spoken surface, only the mode is checked, so the column number carries over
        // from the focused view.
        const bool here = column.mode == ViewMode::Table && column.column <= placeCount(line);
        return here ? column.column : 0;
    }

    bool usable(int line, int index, bool onePerBox) const override {
        const TableValue* value = table_.valueAt(line, index);
        return value != nullptr && !value->shaded &&
               !(onePerBox && gridCellRepeatsLineAbove(table_, line, index));
    }

    bool matches(int line, int index, const SearchMatcher& matcher) const override {
        // The text is built with the matcher's wording, so a text search compares what the grid
        // shows; the sub-column of the grid column decides whether a link or a concept can match.
        const GridCell cell = table_.cell(line, index, matcher.wording());
        return cell.value != nullptr &&
               matcher.matchesValue(*cell.value, subColumnOf(index), cell.text, document_);
    }

    // The table model sets the focus itself and gives its own status text.
    std::string focusOn(int line, int index) override { return table_.setFocus(line, index); }

private:
    TableModel& table_;
    std::int64_t document_;
};

// A line is a card, one per table of the model; a place is an index into placesOf for that card.
class CardSurface final : public SearchSurface {
public:
    CardSurface(CardLayout& card, TableModel& table, std::int64_t document)
        : card_(card), table_(table), document_(document) {}

    int lineCount() const override { return static_cast<int>(table_.tables().size()); }

    int placeCount(int line) const override { return static_cast<int>(placesOf(line).size()); }

    SearchPlace placeAt(int line, int index) const override {
        return {&card_, ViewMode::Card, line, index, {}};
    }

    int indexOf(const SearchPlace& place) const override {
        const bool here = place.view == &card_ && place.line >= 1 && place.line <= lineCount() &&
                          place.column <= placeCount(place.line);
        return here ? place.column : 0;
    }

    SearchPlace focus() const override {
        if (!card_.focus().isSet()) {
            return {};
        }
        // A focus on a title or attribute box, or on a box without values, counts
        // as on the first value after it (the last of the card when there is none).
        const CardFocus& at = card_.focus();
        const std::vector<CardFocus> places = placesOf(card_.card());
        // Places and focus are compared as tuples of kind, object, attribute, value line and part,
        // in that order, which is also the order placesOf builds. A focus with object 0 zeroes the
        // object of every place as well, so only kind, attribute, line and part decide.
        const auto from = [&](const CardFocus& place) {
            return std::make_tuple(place.kind, at.object == 0 ? 0 : place.object, place.attribute,
                                   place.line, static_cast<int>(place.part));
        };
        const auto focus =
            std::make_tuple(at.kind, at.object, at.attribute, at.line, static_cast<int>(at.part));
        // When no place is at or after the focus, the last place is taken; a card with no places
        // gives index 0.
        int index = static_cast<int>(places.size());
        for (std::size_t p = 0; p < places.size(); ++p) {
            if (from(places[p]) >= focus) {
                index = static_cast<int>(p) + 1;
                break;
            }
        }
        return {&card_, ViewMode::Card, card_.card(), index, {}};
    }

    int indexInColumn(int line, const SearchPlace& column) const override {
        if (column.mode != ViewMode::Card || column.view != &card_) {
            return 0;
        }
        // The focused place is read on its own card and then sought on this card by kind, object,
        // attribute and part; its value line is left out, so each card tries the first value of
        // that box with that part.
        const std::vector<CardFocus> focused = placesOf(column.line);
        if (column.column < 1 || column.column > static_cast<int>(focused.size())) {
            return 0;
        }
        const CardFocus& wanted = focused[static_cast<std::size_t>(column.column - 1)];
        const std::vector<CardFocus> places = placesOf(line);
        for (std::size_t p = 0; p < places.size(); ++p) {
            const CardFocus& place = places[p];
            if (place.kind == wanted.kind && place.object == wanted.object &&
                place.attribute == wanted.attribute && place.part == wanted.part) {
                return static_cast<int>(p) + 1;
            }
        }
        return 0;
    }

    bool usable(int line, int index, bool onePerBox) const override {
        const CardFocus place = placeOf(line, index);
        const TableValue* value = valueOf(line, place);
        if (value == nullptr || value->shaded) {
            return false;
        }
        // The first value of a box has nothing above it to repeat.
        if (!onePerBox || place.line == 0) {
            return true;
        }
        // A value repeats when the value above it in the same box is unshaded with an equal leaf
        // and, for a from or to part, also an equal moment.
        CardFocus above = place;
        --above.line;
        const TableValue* previous = valueOf(line, above);
        return previous == nullptr || previous->shaded || previous->leaf != value->leaf ||
               (place.part == SubColumn::From && previous->initialMoment != value->initialMoment) ||
               (place.part == SubColumn::To && previous->finalMoment != value->finalMoment);
    }

    bool matches(int line, int index, const SearchMatcher& matcher) const override {
        const CardFocus place = placeOf(line, index);
        const TableValue* value = valueOf(line, place);
        // valueText gives the text the box shows for that part, built with the matcher's wording.
        return value != nullptr &&
               matcher.matchesValue(*value, place.part,
                                    valueText(*value, place.part, matcher.wording()), document_);
    }

    std::string focusOn(int line, int index) override {
        const CardFocus place = placeOf(line, index);
        // The card is shown first, so the focus is set on the card that holds the place; cards are
        // not widened, so there is no status text.
        card_.setCard(line);
        card_.setFocus(table_, place);
        return {};
    }

private:
    // The value places of a card, in the order of the search.
    std::vector<CardFocus> placesOf(int line) const {
        // Rebuilt on each call from the layout's kinds and the card's blocks. A kind with no block
        // on the card adds nothing, at most kind.objects objects of a block count, and an
        // attribute row missing from an object adds no values. For example, two objects with three
        // attributes of one value each give 2 × 3 × 1 × 3 = 18 places.
        std::vector<CardFocus> places;
        const std::vector<CardKind>& kinds = card_.kinds();
        for (int k = 1; k <= static_cast<int>(kinds.size()); ++k) {
            const EntityBlock* block = card_.blockOn(table_, line, k);
            if (block == nullptr) {
                continue;
            }
            const CardKind& kind = kinds[static_cast<std::size_t>(k - 1)];
            const int objects = std::min(kind.objects, static_cast<int>(block->objects.size()));
            for (int o = 1; o <= objects; ++o) {
                const ObjectEntry& object = block->objects[static_cast<std::size_t>(o - 1)];
                for (int a = 1; a <= static_cast<int>(kind.attributes.size()); ++a) {
                    const AttributeRow* row =
                        object.row(kind.attributes[static_cast<std::size_t>(a - 1)].stem);
                    const int values = row != nullptr ? static_cast<int>(row->values.size()) : 0;
                    for (int v = 0; v < values; ++v) {
                        for (SubColumn sub : {SubColumn::Datum, SubColumn::From, SubColumn::To}) {
                            places.push_back({k, a, o, v, sub});
                        }
                    }
                }
            }
        }
        return places;
    }

    CardFocus placeOf(int line, int index) const {
        const std::vector<CardFocus> places = placesOf(line);
        // Indexes run from 1; an index out of range gives a default place.
        if (index < 1 || index > static_cast<int>(places.size())) {
            return {};
        }
        return places[static_cast<std::size_t>(index - 1)];
    }

    const TableValue* valueOf(int line, const CardFocus& place) const {
        const EntityBlock* block = card_.blockOn(table_, line, place.kind);
        // Kinds, objects and attributes count from 1 and the value line from 0; a missing block,
        // object, row or value gives null.
        if (block == nullptr || place.object < 1 ||
            place.object > static_cast<int>(block->objects.size()) || place.attribute < 1 ||
            place.line < 0) {
            return nullptr;
        }
        const CardKind& kind = card_.kinds()[static_cast<std::size_t>(place.kind - 1)];
        const AttributeRow* row = block->objects[static_cast<std::size_t>(place.object - 1)].row(
            kind.attributes[static_cast<std::size_t>(place.attribute - 1)].stem);
        if (row == nullptr || place.line >= static_cast<int>(row->values.size())) {
            return nullptr;
        }
        return &row->values[static_cast<std::size_t>(place.line)];
    }

    CardLayout& card_;
    TableModel& table_;
    std::int64_t document_;
};

// Every query answers no place, so a search through this surface visits nothing and finds nothing.
class EmptySurface final : public SearchSurface {
public:
    int lineCount() const override { return 0; }
    int placeCount(int) const override { return 0; }
    SearchPlace placeAt(int, int) const override { return {}; }
    int indexOf(const SearchPlace&) const override { return 0; }
    SearchPlace focus() const override { return {}; }
    int indexInColumn(int, const SearchPlace&) const override { return 0; }
    bool usable(int, int, bool) const override { return false; }
    bool matches(int, int, const SearchMatcher&) const override { return false; }
    std::string focusOn(int, int) override { return {}; }
};

} // namespace

std::unique_ptr<SearchSurface> spokenSurface(SpokenLines& lines, SpokenColumns& columns,
                                             std::int64_t document) {
    return std::make_unique<SpokenSurface>(lines, columns, document);
}

std::unique_ptr<SearchSurface> tableSurface(TableModel& table, std::int64_t document) {
    return std::make_unique<TableSurface>(table, document);
}

std::unique_ptr<SearchSurface> cardSurface(CardLayout& card, TableModel& table,
                                           std::int64_t document) {
    return std::make_unique<CardSurface>(card, table, document);
}

std::unique_ptr<SearchSurface> emptySurface() {
    return std::make_unique<EmptySurface>();
}

bool gridCellRepeatsLineAbove(const TableModel& table, int line, int column) {
    if (line < 2 || line > table.lineCount()) {
        return false;
    }
    const GridLine& mine = table.grid()[static_cast<std::size_t>(line - 1)];
    const GridLine& above = table.grid()[static_cast<std::size_t>(line - 2)];
    const TableValue* value = table.valueAt(line, column);
    const TableValue* valueAbove = table.valueAt(line - 1, column);
    // A change of table between the two lines ends a run, so the first line of each table never
    // counts as a repeat.
    if (mine.table != above.table || value == nullptr || valueAbove == nullptr ||
        value->shaded != valueAbove->shaded || value->leaf != valueAbove->leaf) {
        return false;
    }
    switch (subColumnOf(column)) {
    case SubColumn::Datum:
        // In the datum sub-column an equal leaf is enough; from and to sub-columns also need the
        // same moment.
        return true;
    case SubColumn::From:
        return value->initialMoment == valueAbove->initialMoment;
    case SubColumn::To:
        return value->finalMoment == valueAbove->finalMoment;
    }
    return false;
}

} // namespace tavlo
