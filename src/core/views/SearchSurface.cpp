#include "views/SearchSurface.h"

#include "resources/UiTexts.h"
#include "views/RepeatedParts.h"
#include "views/SearchMatcher.h"
#include "views/SpokenColumns.h"
#include "views/SpokenLine.h"
#include "views/TableModel.h"
#include "views/ViewMetrics.h"

namespace tavlo {

namespace {

class SpokenSurface final : public SearchSurface {
public:
    SpokenSurface(SpokenLines& lines, SpokenColumns& columns, std::int64_t document)
        : lines_(lines), columns_(columns), document_(document) {}

    int lineCount() const override { return lines_.lineCount(); }

    int placeCount(int line) const override {
        const SpokenLine* shown = lines_.line(line);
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
        if (shown == nullptr || column.mode != ViewMode::Spoken) {
            return 0;
        }
        return positionOfPart(*shown, column.column, column.part);
    }

    bool usable(int line, int index, bool onePerBox) const override {
        const PartPlace part = partAtPosition(*lines_.line(line), index);
        return cellUsable(*lines_.line(line), part.cell) &&
               !(onePerBox && repeatsLineAbove(lines_, line, part.cell, part.code));
    }

    bool matches(int line, int index, const SearchMatcher& matcher) const override {
        const SpokenLine& shown = *lines_.line(line);
        const PartPlace part = partAtPosition(shown, index);
        return matcher.matchesPart(*shown.cell(part.cell), part.code, document_);
    }

    std::string focusOn(int line, int index) override {
        const PartPlace part = partAtPosition(*lines_.line(line), index);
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
        return line >= 1 && line <= table_.lineCount() ? table_.columnCount() : 0;
    }

    SearchPlace placeAt(int line, int index) const override {
        return {&table_, ViewMode::Table, line, index, {}};
    }

    int indexOf(const SearchPlace& place) const override {
        const bool here = place.view == &table_ && place.column <= placeCount(place.line);
        return here ? place.column : 0;
    }

    SearchPlace focus() const override {
        const TableFocus& at = table_.focus();
        return {&table_, ViewMode::Table, at.line, at.column, {}};
    }

    int indexInColumn(int line, const SearchPlace& column) const override {
        const bool here = column.mode == ViewMode::Table && column.column <= placeCount(line);
        return here ? column.column : 0;
    }

    bool usable(int line, int index, bool onePerBox) const override {
        const TableValue* value = table_.valueAt(line, index);
        return value != nullptr && !value->shaded &&
               !(onePerBox && gridCellRepeatsLineAbove(table_, line, index));
    }

    bool matches(int line, int index, const SearchMatcher& matcher) const override {
        const GridCell cell = table_.cell(line, index, matcher.wording());
        return cell.value != nullptr &&
               matcher.matchesValue(*cell.value, subColumnOf(index), cell.text, document_);
    }

    std::string focusOn(int line, int index) override { return table_.setFocus(line, index); }

private:
    TableModel& table_;
    std::int64_t document_;
};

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
    if (mine.table != above.table || value == nullptr || valueAbove == nullptr ||
        value->shaded != valueAbove->shaded || value->leaf != valueAbove->leaf) {
        return false;
    }
    switch (subColumnOf(column)) {
    case SubColumn::Datum:
        return true;
    case SubColumn::From:
        return value->initialMoment == valueAbove->initialMoment;
    case SubColumn::To:
        return value->finalMoment == valueAbove->finalMoment;
    }
    return false;
}

} // namespace tavlo
