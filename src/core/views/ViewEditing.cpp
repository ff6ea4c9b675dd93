// Where the in-place editor of a view opens, in each mode.

#include "views/ViewModel.h"

namespace tavlo {

namespace {

// Maps an editing mode to the spoken operation that the spoken lines check at the focus. Every
// mode other than Insert, Append and Evolve falls to Rectify, Closed included; admitsEdit turns
// Closed away before it calls this.
SpokenOperation operationOf(EditingMode mode) {
    switch (mode) {
    case EditingMode::Insert:
        return SpokenOperation::Insert;
    case EditingMode::Append:
        return SpokenOperation::Append;
    case EditingMode::Evolve:
        return SpokenOperation::Evolve;
    default:
        return SpokenOperation::Rectify;
    }
}

// True only for the two side parts of an infoitem, not for the attribute, tense or moment parts.
bool isSide(PartCode part) {
    return part == kFirstSide || part == kSecondSide;
}

} // namespace

// Closed never admits an edit, and spoken mode asks the spoken lines. In table and card mode,
// Insert needs only a focused column and Append also needs that column's object. Rectify needs a
// focused infoitem, and Evolve also needs the focused sub-column to map to a side.
bool ViewModel::admitsEdit(EditingMode mode) const {
    if (mode == EditingMode::Closed) {
        return false;
    }
    if (mode_ == ViewMode::Spoken) {
        return lines_.admitsAtFocus(operationOf(mode));
    }
    switch (mode) {
    case EditingMode::Insert:
        return focusedColumn().has_value();
    case EditingMode::Append: {
        const std::optional<FocusedColumn> column = focusedColumn();
        // The object is 0 when the table row holds no object of the column's entity, or when the
        // card focus has no object, so Append is refused there.
        return column && column->object != 0;
    }
    default: {
        const InfoitemCell* cell = focusedInfoitem();
        // Rectify works on any part of the focused infoitem. Evolve works only where
        // focusedTablePart lands on the first or second side.
        return cell != nullptr && (mode == EditingMode::Rectify || isSide(focusedTablePart(*cell)));
    }
    }
}

// Gives no place when admitsEdit refuses, so every dereference below rests on that check. Spoken
// Insert opens with an empty proposal, and other spoken edits open on the focused cell and part.
// Table and card Insert propose the column's entity and attribute titles, and Append opens on the
// column's object.
std::optional<EditPlace> ViewModel::editPlace(EditingMode mode, const PartWording& wording) const {
    if (!admitsEdit(mode)) {
        return std::nullopt;
    }
    if (mode_ == ViewMode::Spoken) {
        if (mode == EditingMode::Insert) {
            return insertPlace({});
        }
        const SpokenFocus& focus = lines_.focus();
        return editPlaceOnPart(mode, *lines_.line(focus.line)->cell(focus.cell), focus.part, false,
                               wording);
    }
    if (mode == EditingMode::Insert || mode == EditingMode::Append) {
        // Present for both Insert and Append, because admitsEdit required focusedColumn for both.
        const FocusedColumn column = *focusedColumn();
        const std::string entity = entityTitle(column.entity);
        const std::string attribute = attributeTitle(column.stem);
        if (mode == EditingMode::Insert) {
            return insertPlace(insertProposal(entity, attribute, wording));
        }
        return appendPlaceOnObject(column.object, objectText(entity, wording),
                                   appendContinuation(attribute, wording));
    }
    const InfoitemCell& cell = *focusedInfoitem();
    return editPlaceOnPart(mode, cell, focusedTablePart(cell), true, wording);
}

// Finds the first shaded cell of `infoitem` whose next cell is unshaded, which is where
// shadeChanged puts a replacement. For example, cells [A shaded, B] for A give B. Nothing moves
// when no such pair exists.
void ViewModel::focusReplacementOf(std::int32_t infoitem) {
    // A changed infoitem's cell is shaded and its replacements follow it.
    std::int32_t replacement = 0;
    for (const SpokenLine& line : lines_.lines()) {
        for (std::size_t c = 0; c + 1 < line.cells.size() && replacement == 0; ++c) {
            if (line.cells[c].infoitem == infoitem && line.cells[c].shaded &&
                !line.cells[c + 1].shaded) {
                replacement = line.cells[c + 1].infoitem;
            }
        }
    }
    if (replacement == 0) {
        return;
    }
    // Spoken focus steps one cell right only when it rests on the shaded cell itself. Table and
    // card focus jump to the replacement and keep their sub-column or part.
    switch (mode_) {
    case ViewMode::Spoken: {
        const SpokenFocus& focus = lines_.focus();
        const InfoitemCell* cell = lines_.line(focus.line)->cell(focus.cell);
        if (cell != nullptr && cell->infoitem == infoitem && cell->shaded) {
            lines_.setFocus({focus.line, focus.cell + 1, focus.part});
        }
        return;
    }
    case ViewMode::Table:
        table_.focusInfoitem(replacement, subColumnOf(table_.focus().column));
        return;
    case ViewMode::Card:
        card_.focusInfoitem(table_, replacement, card_.focus().part);
        return;
    }
}

// Table focus lines are 1-based into the grid. An unset focus, a total line, or a column outside
// any group or attribute gives no column.
std::optional<ViewModel::FocusedColumn> ViewModel::focusedColumn() const {
    FocusedColumn out;
    if (mode_ == ViewMode::Table) {
        const TableFocus& focus = table_.focus();
        if (!focus.isSet() || table_.grid()[static_cast<std::size_t>(focus.line - 1)].total) {
            return std::nullopt;
        }
        const ColumnGroup* group = table_.groupOfColumn(focus.column);
        const AttributeColumn* column = table_.attributeColumn(focus.column);
        if (group == nullptr || column == nullptr) {
            return std::nullopt;
        }
        out.entity = group->entity;
        out.stem = column->stem;
        const GridLine& at = table_.grid()[static_cast<std::size_t>(focus.line - 1)];
        if (at.block >= 0) {
            const ObjectEntry& object = table_.tables()[static_cast<std::size_t>(at.table)]
                                            .blocks[static_cast<std::size_t>(at.block)]
                                            .objects[static_cast<std::size_t>(at.object)];
            // Objects are named by their negated node number, as in tableRowObject and cardObject.
            // The object counts only when it is of the column's entity.
            out.object = object.entity == out.entity ? -object.node : 0;
        }
        return out;
    }
    const CardFocus& focus = card_.focus();
    // Also gives no column in spoken mode, because only card mode passes this test. Kind and
    // attribute numbers are 1-based.
    if (mode_ != ViewMode::Card || !focus.isSet() || focus.attribute == 0) {
        return std::nullopt;
    }
    const CardKind& kind = card_.kinds()[static_cast<std::size_t>(focus.kind - 1)];
    out.entity = kind.entity;
    out.stem = kind.attributes[static_cast<std::size_t>(focus.attribute - 1)].stem;
    out.object = cardObject();
    return out;
}

// Card mode reads the box's part; every other mode reads the sub-column of the table focus. The
// result is then turned into the cell's spoken part.
PartCode ViewModel::focusedTablePart(const InfoitemCell& cell) const {
    const SubColumn sub =
        mode_ == ViewMode::Card ? card_.focus().part : subColumnOf(table_.focus().column);
    return spokenPart(cell, sub);
}

// The first spoken cell of that node entity gives its text, and a column group title is the
// fallback. The result is empty when neither has the entity.
std::string ViewModel::entityTitle(std::int32_t entity) const {
    for (const SpokenLine& line : lines_.lines()) {
        for (const InfoitemCell& cell : line.cells) {
            if (cell.nodeEntity == entity) {
                return cell.nodeEntityText;
            }
        }
    }
    for (const ColumnGroup& group : table_.columnGroups()) {
        if (group.entity == entity) {
            return group.title;
        }
    }
    return {};
}

// Only the spoken cells are searched. The result is empty when no cell has that stem.
std::string ViewModel::attributeTitle(std::int32_t stem) const {
    for (const SpokenLine& line : lines_.lines()) {
        for (const InfoitemCell& cell : line.cells) {
            if (cell.record.stem == stem) {
                return cell.attributeText;
            }
        }
    }
    return {};
}

} // namespace tavlo
