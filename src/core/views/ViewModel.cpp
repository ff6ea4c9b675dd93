/*
 * Keeps one view's infoitems in three linked forms: spoken lines (lines_, with their part widths
 * in columns_ and their sort in sortOrder_), a table model grouped from those lines, and cards
 * built from the table. The spoken lines lead. Adding, hiding and refreshing lines and taking
 * document hints change lines_ first, then table_.regroup or table_.takeChange, and card_.build
 * runs last because cards read the table. In each mode the focus resolves to an unshaded spoken
 * InfoitemCell through cellShowing or the spoken focus, so selection, destruction, pasting and
 * concept lookups act on the same cell whatever the mode. Document actions go through CTavloDoc,
 * and questions and messages go through UserPort.
 */
#include "views/ViewModel.h"

#include "document/CTavloDoc.h"
#include "document/DocumentView.h"
#include "model/ConceptReference.h"
#include "model/MomentFormat.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "storage/CellReaders.h"
#include "views/FocusedConcept.h"
#include "views/TextMeasurer.h"
#include "views/ViewMetrics.h"

#include <algorithm>
#include <utility>

namespace tavlo {

namespace {

// True when the line shows `id` in a cell that is not shaded, meaning one not replaced by a
// change.
bool showsUnshaded(const SpokenLine& line, std::int32_t id) {
    return std::any_of(line.cells.begin(), line.cells.end(), [&](const InfoitemCell& cell) {
        return cell.infoitem == id && !cell.shaded;
    });
}

// Shades the cells of changed infoitems and puts each replacement right after
// the cell it replaces.
void shadeChanged(SpokenLine& line,
                  const std::vector<std::pair<std::int32_t, std::int32_t>>& changedIds,
                  CIbStore& store) {
    // An infoitem may become several (an evolution keeps the old statement on either
    // side of the new one): each replacement gets a cell, in order, after the shaded one.
    for (std::size_t c = 0; c < line.cells.size(); ++c) {
        // Cells shaded already were handled by an earlier change and are skipped.
        if (line.cells[c].shaded) {
            continue;
        }
        const std::int32_t shown = line.cells[c].infoitem;
        // Each replacement keeps the shaded cell's order, so it reads its parts the same way.
        const int order = line.cells[c].order;
        // `at` is the last inserted index, so several replacements of one infoitem follow in the
        // hint's order. For example, [X, Y] with (X,P) and (X,Q) becomes [X shaded, P, Q, Y].
        std::size_t at = c;
        for (const auto& [old, replacement] : changedIds) {
            if (shown != old) {
                continue;
            }
            line.cells[c].shaded = true;
            // A replacement of 0 shades the cell and adds nothing after it.
            if (replacement != 0) {
                InfoitemCell cell;
                cell.infoitem = replacement;
                cell.order = order;
                try {
                    fillCell(cell, store);
                } catch (const std::exception&) {
                    // The cell stays without texts; the base reports its own failure.
                }
                line.cells.insert(line.cells.begin() + static_cast<std::ptrdiff_t>(++at),
                                  std::move(cell));
            }
        }
        // Jumps past the inserted cells; the loop's increment then reaches the next original cell
        // (Y above).
        c = at;
    }
    // The line's cells changed, so its stored sort keys no longer match them.
    line.sortKeys.clear();
}

} // namespace

// Builds one line for each inner vector, filling cells through one shared CellReaders, and
// measures each line. Measuring widens columns_ even when the run is later cancelled, which is why
// callers save columns_. The progress window counts lines, and a cancel after any line discards
// every line made so far.
std::optional<std::vector<SpokenLine>>
ViewModel::makeLines(const std::vector<std::vector<ShownInfoitem>>& shown, CIbStore& store,
                     UserPort& port, const TextMeasurer& measure, const PartWording& wording) {
    std::vector<SpokenLine> made;
    made.reserve(shown.size());
    auto progress =
        port.openProgress(ui_text::kGeneratingSpokenView, static_cast<int>(shown.size()), true);
    CellReaders readers(store);
    for (const auto& items : shown) {
        SpokenLine line;
        for (const ShownInfoitem& item : items) {
            InfoitemCell cell;
            cell.infoitem = item.id;
            cell.order = item.order;
            fillCell(cell, store, &readers);
            line.cells.push_back(std::move(cell));
        }
        measureLine(line, measure, wording);
        made.push_back(std::move(line));
        if (progress->step(1)) {
            return std::nullopt;
        }
    }
    return made;
}

// Returns false on cancel and rethrows on failure, with lines, widths and sort order put back
// either way. cleanUp empties the view first. Otherwise the new lines are appended and take the
// focus.
bool ViewModel::showInfoitems(const std::vector<std::vector<ShownInfoitem>>& shown, bool cleanUp,
                              CIbStore& store, UserPort& port, const TextMeasurer& measure,
                              const PartWording& wording) {
    // A cancelled run puts back everything that cleaning up would have emptied.
    SpokenLines savedLines = lines_;
    SpokenColumns savedColumns = columns_;
    SpokenSortOrder savedOrder = sortOrder_;
    // The table is copied only when clear() would empty it. Without cleanUp it is not touched
    // until the lines are in.
    TableModel savedTable = cleanUp ? table_ : TableModel();
    auto restore = [&] {
        lines_ = std::move(savedLines);
        columns_ = std::move(savedColumns);
        sortOrder_ = std::move(savedOrder);
        if (cleanUp) {
            table_ = std::move(savedTable);
        }
    };
    if (cleanUp) {
        clear();
    }
    // New lines are not in the order of an earlier sort.
    sortOrder_.clear();
    // 1-based number of the first added line. With 4 lines and no cleanUp it is 5, and with
    // cleanUp it is 1.
    const int firstNew = lines_.lineCount() + 1;
    try {
        std::optional<std::vector<SpokenLine>> made =
            makeLines(shown, store, port, measure, wording);
        if (!made) {
            restore();
            return false;
        }
        for (SpokenLine& line : *made) {
            lines_.addLine(std::move(line));
        }
    } catch (...) {
        restore();
        throw;
    }
    // After cleanUp the focus stays as clear() left it; an append moves it to the first new line's
    // first side.
    if (!cleanUp && firstNew <= lines_.lineCount()) {
        lines_.setFocus({firstNew, 1, kFirstSide});
    }
    // The table regroups from the first new line and the cards are rebuilt only when some line was
    // added.
    if (firstNew <= lines_.lineCount()) {
        table_.regroup(lines_.lines(), firstNew, measure, wording, &port);
        card_.resetFocus();
        card_.build(table_, measure);
    }
    return true;
}

void ViewModel::clear() {
    lines_.clear();
    columns_.clear();
    sortOrder_.clear();
    table_.clear();
    card_.clear();
}

// Only in spoken mode, on a line that exists, where the spoken rules admit Toggle at the focused
// cell and part.
bool ViewModel::canToggle() const {
    const SpokenFocus& focus = lines_.focus();
    const SpokenLine* line = lines_.line(focus.line);
    return mode_ == ViewMode::Spoken && line != nullptr &&
           admitsOperation(*line, focus.cell, focus.part, SpokenOperation::Toggle);
}

// Spoken mode gives a cell only where Toggle is admitted. Table and card give the unshaded spoken
// cell that shows the focused value.
const InfoitemCell* ViewModel::focusedInfoitem() const {
    if (mode_ == ViewMode::Table) {
        return tableInfoitem();
    }
    if (mode_ == ViewMode::Card) {
        return cardInfoitem();
    }
    if (!canToggle()) {
        return nullptr;
    }
    return lines_.line(lines_.focus().line)->cell(lines_.focus().cell);
}

// Flips the selection and judges success by reading it again. When the document keeps it
// unchanged, nothing is broadcast and false is returned.
bool ViewModel::toggle(CTavloDoc& document) const {
    const InfoitemCell* focused = focusedInfoitem();
    if (focused == nullptr) {
        return false;
    }
    const InfoitemCell& cell = *focused;
    const SpokenFocus& focus = lines_.focus();
    // A side of a spoken line selects its concept; a table cell always its infoitem.
    if (mode_ == ViewMode::Spoken && (focus.part == kFirstSide || focus.part == kSecondSide)) {
        const std::int32_t side = conceptOfPart(cell, focus.part);
        const bool wasSelected = document.isConceptSelected(side);
        if (wasSelected) {
            document.deselectConcept(side);
        } else {
            document.selectConcept(side);
        }
        // The document may decline the change; the state is compared instead of trusting the call.
        if (document.isConceptSelected(side) == wasSelected) {
            return false;
        }
        document.updateAllViews(Hint::of(HintCode::ConceptSelection, side));
        return true;
    }
    // The infoitem's own selection; one selected through a side is refused by the
    // document, which says why.
    const auto ownSelection = [&] {
        const std::vector<SelectedInfoitem>& own = document.selectedInfoitems();
        return std::any_of(own.begin(), own.end(),
                           [&](const SelectedInfoitem& item) { return item.id == cell.infoitem; });
    };
    const bool wasSelected = ownSelection();
    if (wasSelected) {
        document.deselectInfoitem(cell.infoitem);
    } else {
        // The selection entry carries the infoitem with its record's node and leaf.
        document.selectInfoitem({cell.infoitem, cell.record.node, cell.record.leaf});
    }
    if (ownSelection() == wasSelected) {
        return false;
    }
    document.updateAllViews(Hint::of(HintCode::InfoitemSelection, cell.infoitem));
    return true;
}

bool ViewModel::isEnabled(ViewCommand command, FocusPane focus, bool documentHasSelection) const {
    if (mode_ != ViewMode::Spoken) {
        return isEnabledOverTables(command, focus, documentHasSelection);
    }
    // Body commands need the spoken body pane and at least one line.
    const bool inBody = focus == FocusPane::SpokenBody && !lines_.empty();
    switch (command) {
    case ViewCommand::ShowInformation:
    case ViewCommand::CleanView:
    case ViewCommand::HowOld:
    case ViewCommand::ExchangeUp:
    case ViewCommand::ExchangeDown:
    case ViewCommand::Wider:
    case ViewCommand::Narrower:
    case ViewCommand::PixelWider:
    case ViewCommand::PixelNarrower:
        return true;
    case ViewCommand::Find:
    case ViewCommand::FindNext:
    case ViewCommand::FindPrevious:
        return !lines_.empty();
    case ViewCommand::Toggle:
    case ViewCommand::Destroy:
    case ViewCommand::CopyConcept:
    case ViewCommand::PasteConcept:
        return inBody && canToggle();
    case ViewCommand::DeselectAll:
        return documentHasSelection;
    case ViewCommand::AppendAll:
        return inBody && lines_.admitsAtFocus(SpokenOperation::AppendAll);
    case ViewCommand::Hide:
        return inBody;
    case ViewCommand::Refresh:
        return hasShadedCells();
    case ViewCommand::Insert:
    case ViewCommand::Append:
    case ViewCommand::Rectify:
    case ViewCommand::Evolve:
        return isEditorEnabled(command, focus);
    case ViewCommand::CopyView:
        return !lines_.empty();
    case ViewCommand::TotalColumn:
    case ViewCommand::ExchangeLeft:
    case ViewCommand::ExchangeRight:
    case ViewCommand::GroupTable:
    case ViewCommand::UndoLayout:
    case ViewCommand::RedoLayout:
    case ViewCommand::ToggleBox:
    case ViewCommand::ModifyText:
    case ViewCommand::Borders:
    case ViewCommand::PrintOptions:
    case ViewCommand::PixelUp:
    case ViewCommand::PixelDown:
    case ViewCommand::PixelLeft:
    case ViewCommand::PixelRight:
        return false;
    }
    // Reached only for a value outside the listed commands.
    return false;
}

bool ViewModel::isEnabledOverTables(ViewCommand command, FocusPane focus,
                                    bool documentHasSelection) const {
    // The body is the table body in table mode, the card pane in card mode; what
    // the focus is on (focusedInfoitem, focusedObject) follows the mode too.
    const bool card = mode_ == ViewMode::Card;
    // The body counts only with its pane focused and the table or card focus set.
    const bool inBody = card ? focus == FocusPane::CardPane && card_.focus().isSet()
                             : focus == FocusPane::TableBody && table_.focus().isSet();
    switch (command) {
    case ViewCommand::ShowInformation:
    case ViewCommand::CleanView:
    case ViewCommand::Wider:
    case ViewCommand::Narrower:
    case ViewCommand::PixelWider:
    case ViewCommand::PixelNarrower:
        return true;
    case ViewCommand::DeselectAll:
        return documentHasSelection;
    case ViewCommand::Toggle:
    case ViewCommand::Destroy:
    case ViewCommand::CopyConcept:
        return inBody && focusedInfoitem() != nullptr;
    case ViewCommand::PasteConcept:
        return inBody && (focusedInfoitem() != nullptr || canPasteIntoEmptyCell(focus));
    case ViewCommand::AppendAll:
        // Shift may take the row's or the box's object where no value shows.
        return inBody && (focusedInfoitem() != nullptr || focusedObject() != 0);
    case ViewCommand::Refresh:
        return table_.hasShadedValues();
    case ViewCommand::GroupTable:
    case ViewCommand::Find:
    case ViewCommand::FindNext:
    case ViewCommand::FindPrevious:
        return !table_.empty();
    case ViewCommand::Insert:
    case ViewCommand::Append:
    case ViewCommand::Rectify:
    case ViewCommand::Evolve:
        return isEditorEnabled(command, focus);
    case ViewCommand::HowOld:
        return false;
    // Where the modes differ. Card mode has no table to copy.
    case ViewCommand::CopyView:
        return !card && !table_.empty();
    // A table cell hides with the cells after it; a box hides only the value it shows.
    case ViewCommand::Hide:
        return inBody && (!card || card_.focusedValue(table_) != nullptr);
    case ViewCommand::ExchangeUp:
    case ViewCommand::ExchangeDown:
        return !card && focus != FocusPane::TableHeader && table_.canExchangeLine();
    case ViewCommand::ExchangeLeft:
    case ViewCommand::ExchangeRight:
        return !card;
    case ViewCommand::TotalColumn:
        return !card && table_.canToggleTotal();
    case ViewCommand::UndoLayout:
    case ViewCommand::RedoLayout:
    case ViewCommand::ToggleBox:
    case ViewCommand::Borders:
    case ViewCommand::PrintOptions:
    case ViewCommand::PixelUp:
    case ViewCommand::PixelDown:
    case ViewCommand::PixelLeft:
    case ViewCommand::PixelRight:
        return card;
    case ViewCommand::ModifyText:
        return card && inBody && card_.canModifyText();
    }
    return false;
}

// Insert, Append, Rectify and Evolve: the same command again confirms an open
// editor; otherwise the body's focus must admit the edit.
bool ViewModel::isEditorEnabled(ViewCommand command, FocusPane focus) const {
    // Only the four editor commands reach here; any command other than Insert, Append and Evolve
    // is read as Rectify.
    const EditingMode mode = command == ViewCommand::Insert   ? EditingMode::Insert
                             : command == ViewCommand::Append ? EditingMode::Append
                             : command == ViewCommand::Evolve ? EditingMode::Evolve
                                                              : EditingMode::Rectify;
    // While an editor is open only its own command stays enabled, whatever the focus.
    if (editingMode_ != EditingMode::Closed) {
        return editingMode_ == mode;
    }
    // The pane that must hold the focus is the body of the current mode.
    const FocusPane body = mode_ == ViewMode::Spoken  ? FocusPane::SpokenBody
                           : mode_ == ViewMode::Table ? FocusPane::TableBody
                                                      : FocusPane::CardPane;
    return focus == body && admitsEdit(mode);
}

// Negated node number of the row's or box's object, 0 when there is none; spoken mode has no such
// object.
std::int32_t ViewModel::focusedObject() const {
    switch (mode_) {
    case ViewMode::Table:
        return tableRowObject();
    case ViewMode::Card:
        return cardObject();
    case ViewMode::Spoken:
        return 0;
    }
    return 0;
}

const InfoitemCell* ViewModel::cardInfoitem() const {
    return cellShowing(card_.focusedValue(table_));
}

std::int32_t ViewModel::cardObject() const {
    const ObjectEntry* object = card_.focusedObject(table_);
    return object != nullptr ? -object->node : 0;
}

// Finds the table cell holding the very value the box shows, with the box's stem and entity, moves
// the table focus there and hides it. Columns are visited as 1, 4, 7 and so on, one per attribute
// column. It returns false when no box value is focused or the table has no match.
bool ViewModel::hideCardValue(const TextMeasurer& measure) {
    const TableValue* value = card_.focusedValue(table_);
    if (value == nullptr) {
        return false;
    }
    // The table hides what its focus is on: the focus goes to the box's value first.
    const CardFocus& focus = card_.focus();
    // Kind and attribute numbers are 1-based. A focused value implies both are set.
    const CardKind& kind = card_.kinds()[static_cast<std::size_t>(focus.kind - 1)];
    const std::int32_t stem = kind.attributes[static_cast<std::size_t>(focus.attribute - 1)].stem;
    for (int line = 1; line <= table_.lineCount(); ++line) {
        for (int column = 1; column <= table_.columnCount(); column += 3) {
            const AttributeColumn* attribute = table_.attributeColumn(column);
            const ColumnGroup* group = table_.groupOfColumn(column);
            if (table_.valueAt(line, column) == value && attribute->stem == stem &&
                group->entity == kind.entity) {
                table_.setFocus(line, column);
                table_.hide();
                // The layout keeps its card and focus, clamped to what is left.
                card_.build(table_, measure);
                return true;
            }
        }
    }
    return false;
}

const InfoitemCell* ViewModel::tableInfoitem() const {
    const TableFocus& focus = table_.focus();
    return cellShowing(table_.valueAt(focus.line, focus.column));
}

// Shaded values and values whose infoitem is no longer stored give no cell. Otherwise the first
// unshaded spoken cell of the same infoitem is given, or none if no such cell exists.
const InfoitemCell* ViewModel::cellShowing(const TableValue* value) const {
    if (value == nullptr || value->shaded || value->infoitem == kNoStoredInfoitem) {
        return nullptr;
    }
    for (const SpokenLine& line : lines_.lines()) {
        for (const InfoitemCell& cell : line.cells) {
            if (cell.infoitem == value->infoitem && !cell.shaded) {
                return &cell;
            }
        }
    }
    return nullptr;
}

// Moves the focus from one mode to the same infoitem and sub-column in another. It is false when
// the old focus shows no stored infoitem or the new mode does not show it.
bool ViewModel::carryFocus(ViewMode from, ViewMode to) {
    // The mode has switched already: each mode's focus is read whatever the mode.
    const InfoitemCell* shown = nullptr;
    SubColumn sub = SubColumn::Datum;
    switch (from) {
    case ViewMode::Spoken: {
        const SpokenLine* line = lines_.line(lines_.focus().line);
        // A spoken focus counts only on a usable cell whose infoitem is still stored.
        if (line != nullptr && cellUsable(*line, lines_.focus().cell) &&
            line->cell(lines_.focus().cell)->infoitem != kNoStoredInfoitem) {
            shown = line->cell(lines_.focus().cell);
        }
        sub = subColumnFor(lines_.focus().part);
        break;
    }
    case ViewMode::Table:
        shown = tableInfoitem();
        sub = subColumnOf(table_.focus().column);
        break;
    case ViewMode::Card:
        shown = cardInfoitem();
        sub = card_.focus().part;
        break;
    }
    if (shown == nullptr) {
        return false;
    }
    switch (to) {
    case ViewMode::Spoken:
        // The first unshaded cell of the infoitem in line order takes the focus, on the part that
        // matches the sub-column.
        for (int l = 1; l <= lines_.lineCount(); ++l) {
            const SpokenLine& line = *lines_.line(l);
            for (int c = 1; c <= line.cellCount(); ++c) {
                const InfoitemCell& cell = *line.cell(c);
                if (cell.infoitem == shown->infoitem && !cell.shaded) {
                    return lines_.setFocus({l, c, spokenPart(cell, sub)});
                }
            }
        }
        return false;
    case ViewMode::Table:
        return table_.focusInfoitem(shown->infoitem, sub);
    case ViewMode::Card:
        return card_.focusInfoitem(table_, shown->infoitem, sub);
    }
    return false;
}

bool ViewModel::focusOnData() const {
    const SpokenFocus& focus = lines_.focus();
    const SpokenLine* line = lines_.line(focus.line);
    return line != nullptr && cellUsable(*line, focus.cell) &&
           line->cell(focus.cell)->infoitem != kNoStoredInfoitem;
}

// Asks first, with No as the default answer. When a selection exists, all of it is destroyed, not
// just the focused infoitem.
bool ViewModel::destroy(CTavloDoc& document) const {
    const InfoitemCell* focused = focusedInfoitem();
    if (focused == nullptr) {
        return false;
    }
    if (document.port().ask(ui_text::kConfirmDestroy, Buttons::YesNo, Icon::Question, Answer::No) !=
        Answer::Yes) {
        return false;
    }
    if (!document.hasSelection()) {
        // Nothing selected: the infoitem the focus is on is what goes.
        const InfoitemCell& cell = *focused;
        // With no selection, the focused infoitem is selected for the destruction and deselected
        // again if destroySelected fails, so no selection is left behind.
        document.selectInfoitem({cell.infoitem, cell.record.node, cell.record.leaf});
        if (!document.destroySelected()) {
            document.deselectInfoitem(cell.infoitem);
            return false;
        }
        return true;
    }
    return document.destroySelected();
}

std::string ViewModel::hide() {
    const SpokenFocus focus = lines_.focus();
    const SpokenLine* line = lines_.line(focus.line);
    if (line == nullptr) {
        return {};
    }
    // Cells go from `from` to the line's end; on a second side the focused cell stays. For
    // example, with 5 cells a focus on cell 3's second side removes 4 and 5, and a focus on its
    // first side removes 3 to 5.
    const int from = focus.part == kSecondSide ? focus.cell + 1 : focus.cell;
    // On the last cell's second side nothing follows, so the message is returned and nothing
    // changes.
    if (from > line->cellCount()) {
        return std::string(ui_text::kNoInformationToHide);
    }
    // Hiding from the first cell removes the whole line.
    if (from <= 1) {
        lines_.removeLine(focus.line);
        return {};
    }
    SpokenLine& changed = lines_.lines()[static_cast<std::size_t>(focus.line - 1)];
    changed.cells.erase(changed.cells.begin() + (from - 1), changed.cells.end());
    changed.sortKeys.clear();
    if (focus.cell >= from) {
        // When the focused cell went, the focus takes the last of the six positions of the
        // remaining line's last cell.
        const PartPlace last = partAtPosition(changed, changed.cellCount() * 6);
        lines_.setFocus({focus.line, last.cell, last.code});
    }
    return {};
}

bool ViewModel::hasShadedCells() const {
    return std::any_of(lines_.lines().begin(), lines_.lines().end(), [](const SpokenLine& line) {
        return std::any_of(line.cells.begin(), line.cells.end(),
                           [](const InfoitemCell& cell) { return cell.shaded; });
    });
}

// Drops shaded cells, and lines left empty, while keeping the focus near where it was.
void ViewModel::refresh() {
    const SpokenFocus focus = lines_.focus();
    std::vector<SpokenLine>& all = lines_.lines();
    SpokenFocus kept;
    std::vector<SpokenLine> remaining;
    for (std::size_t l = 0; l < all.size(); ++l) {
        SpokenLine line;
        int focusCell = 0;
        for (std::size_t c = 0; c < all[l].cells.size(); ++c) {
            const bool isFocus =
                static_cast<int>(l) + 1 == focus.line && static_cast<int>(c) + 1 == focus.cell;
            if (!all[l].cells[c].shaded) {
                line.cells.push_back(std::move(all[l].cells[c]));
                if (isFocus) {
                    focusCell = line.cellCount();
                }
            } else if (isFocus) {
                // The focus goes to the cell that took the shaded one's place.
                focusCell = -(line.cellCount() + 1);
            }
        }
        const bool focusLine = static_cast<int>(l) + 1 == focus.line;
        if (line.cells.empty()) {
            if (focusLine) {
                // An emptied focus line hands the focus to the line that follows. When none
                // follows, the number is clamped back to the last line below.
                kept = {static_cast<int>(remaining.size()) + 1, 1, kFirstSide};
            }
            continue;
        }
        remaining.push_back(std::move(line));
        if (!focusLine) {
            continue;
        }
        const int number = static_cast<int>(remaining.size());
        const SpokenLine& now = remaining.back();
        if (focusCell > 0) {
            kept = {number, focusCell, focus.part};
        } else {
            // No kept cell may follow the shaded one: [B, A shaded and focused] gives -2, clamped
            // to 1. The part becomes the first one that cell's order lays out.
            const int cell = std::min(-focusCell, now.cellCount());
            kept = {number, cell,
                    partLayout(now.cells[static_cast<std::size_t>(cell - 1)].order)[0]};
        }
    }
    lines_.clear();
    for (SpokenLine& line : remaining) {
        lines_.addLine(std::move(line));
    }
    // An emptied view leaves the focus as it was.
    if (!lines_.empty()) {
        kept.line = std::clamp(kept.line, 1, lines_.lineCount());
        const SpokenLine& line = *lines_.line(kept.line);
        if (kept.cell < 1 || kept.cell > line.cellCount()) {
            kept = {kept.line, 1, partLayout(line.cells.front().order)[0]};
        }
        lines_.setFocus(kept);
    }
}

// Adds one line for each infoitem that uses the focused concept as its object or its datum.
// Objects are negated node numbers and data are leaf numbers, with Shift choosing the object. The
// lines go right after the focused spoken line, and false means no concept, no rows or a cancel.
bool ViewModel::appendAll(CIbStore& store, UserPort& port, const TextMeasurer& measure,
                          const PartWording& wording, bool objectSide) {
    std::int32_t number = 0;
    if (mode_ == ViewMode::Card) {
        // As in table mode, with the focused box's value and object.
        const InfoitemCell* cell = cardInfoitem();
        if (cell != nullptr) {
            number = objectSide ? -cell->record.node : cell->record.leaf;
            // In card and table mode the spoken focus moves to the value's cell, so the new lines
            // follow its line.
            focusCellOf(cell->infoitem);
        } else if (objectSide) {
            number = cardObject();
        }
    } else if (mode_ == ViewMode::Table) {
        // The focused value's infoitem, as the spoken lines show it: its datum, or
        // with Shift its object; on a cell without one, Shift takes the row's object.
        const InfoitemCell* cell = tableInfoitem();
        if (cell != nullptr) {
            number = objectSide ? -cell->record.node : cell->record.leaf;
            focusCellOf(cell->infoitem);
        } else if (objectSide) {
            number = tableRowObject();
        }
    } else if (mode_ == ViewMode::Spoken && lines_.admitsAtFocus(SpokenOperation::AppendAll)) {
        number = conceptOfPart(*lines_.line(lines_.focus().line)->cell(lines_.focus().cell),
                               lines_.focus().part);
    }
    if (number == 0) {
        return false;
    }
    const SpokenFocus focus = lines_.focus();
    std::vector<RowSide> ofNode;
    std::vector<RowSide> withLeaf;
    store.rowsOfNode(number, ofNode);
    store.rowsWithLeaf(number, withLeaf);
    // Each infoitem reads from the concept: its object first where the concept is
    // the object, its datum first where it is the datum.
    std::vector<std::vector<ShownInfoitem>> shown;
    for (const RowSide& row : ofNode) {
        // Order 1 reads the infoitem from its object and order 0 from its datum, so each line
        // starts from the concept.
        shown.push_back({ShownInfoitem{row.id, 1}});
    }
    for (const RowSide& row : withLeaf) {
        shown.push_back({ShownInfoitem{row.id, 0}});
    }
    if (shown.empty()) {
        return false;
    }
    // makeLines widens columns_ even on a cancel. No line has been inserted yet, so only the
    // widths need putting back.
    const SpokenColumns savedColumns = columns_;
    std::optional<std::vector<SpokenLine>> made;
    try {
        made = makeLines(shown, store, port, measure, wording);
    } catch (...) {
        columns_ = savedColumns;
        throw;
    }
    if (!made) {
        columns_ = savedColumns;
        return false;
    }
    // After the focused line; at the end when no line has the focus.
    int at = focus.isSet() ? focus.line + 1 : lines_.lineCount() + 1;
    for (SpokenLine& line : *made) {
        lines_.insertLine(at++, std::move(line));
    }
    if (focus.isSet()) {
        // The focus is set again to the line and part it had before the insertion.
        lines_.setFocus(focus);
    }
    // The new lines join the tables; the lines after them are there already.
    table_.regroup(lines_.lines(), focus.isSet() ? focus.line + 1 : 1, measure, wording, &port);
    card_.build(table_, measure);
    return true;
}

std::optional<ViewModel::FocusedConcept> ViewModel::focusedConcept(const PartWording& wording,
                                                                   bool rowObject) const {
    if (mode_ == ViewMode::Table || mode_ == ViewMode::Card) {
        return tableConcept(wording, rowObject);
    }
    if (!canToggle()) {
        return std::nullopt;
    }
    // Spoken mode takes the concept of the focused part, and only where Toggle would be admitted.
    std::optional<ConceptEntry> entry = tavlo::focusedConcept(lines_, 0, wording.words);
    if (!entry) {
        return std::nullopt;
    }
    return FocusedConcept{entry->reference.number, std::move(entry->text)};
}

std::optional<ViewModel::FocusedConcept> ViewModel::tableConcept(const PartWording& wording,
                                                                 bool rowObject) const {
    const InfoitemCell* cell = mode_ == ViewMode::Card ? cardInfoitem() : tableInfoitem();
    if (cell == nullptr) {
        return std::nullopt;
    }
    // With rowObject the concept is the cell's own object, its negated node.
    if (rowObject) {
        // The row's object, named as the phrase language names one: the object
        // word and its entity.
        return FocusedConcept{-cell->record.node, nodeSideText(*cell, wording.words)};
    }
    const TableFocus& focus = table_.focus();
    // Not null here: a cell was found above, so a value is focused.
    const TableValue& value = mode_ == ViewMode::Card ? *card_.focusedValue(table_)
                                                      : *table_.valueAt(focus.line, focus.column);
    return FocusedConcept{value.leaf, valueText(value, SubColumn::Datum, wording)};
}

// Leaves the spoken focus unchanged when no unshaded cell shows the infoitem.
void ViewModel::focusCellOf(std::int32_t infoitem) {
    for (int l = 1; l <= lines_.lineCount(); ++l) {
        const SpokenLine& line = *lines_.line(l);
        for (int c = 1; c <= line.cellCount(); ++c) {
            const InfoitemCell& cell = *line.cell(c);
            if (cell.infoitem == infoitem && !cell.shaded) {
                lines_.setFocus({l, c, spokenPart(cell, SubColumn::Datum)});
                return;
            }
        }
    }
}

std::int32_t ViewModel::tableRowObject() const {
    const TableFocus& focus = table_.focus();
    if (!focus.isSet()) {
        return 0;
    }
    const GridLine& at = table_.grid()[static_cast<std::size_t>(focus.line - 1)];
    if (at.block < 0) {
        return 0;
    }
    // Grid lines without a block (block < 0) have no object and give 0.
    return -table_.tables()[static_cast<std::size_t>(at.table)]
                .blocks[static_cast<std::size_t>(at.block)]
                .objects[static_cast<std::size_t>(at.object)]
                .node;
}

std::int32_t ViewModel::pasteIntoEmptyCell(CTavloDoc& document, std::int32_t number) const {
    // The row's object when it is of the column's entity, else a new object of it; a
    // value box always stands for an object of its kind's entity.
    const std::optional<FocusedColumn> column = focusedColumn();
    const SubColumn sub =
        mode_ == ViewMode::Card ? card_.focus().part : subColumnOf(table_.focus().column);
    // Only a datum sub-column can take a pasted concept, and a card box only with an object.
    if (!column || sub != SubColumn::Datum || (mode_ == ViewMode::Card && column->object == 0)) {
        return 0;
    }
    // Negating the negated object gives back the node; a table row without an object of the
    // column's entity passes 0. The new infoitem's number is returned, 0 when none is recorded.
    return document.recordInfoitem(-column->object, column->entity, column->stem, number);
}

bool ViewModel::canPasteIntoEmptyCell(FocusPane focus) const {
    if (mode_ == ViewMode::Card) {
        return focus == FocusPane::CardPane && card_.focusedObject(table_) != nullptr &&
               card_.focusedValue(table_) == nullptr;
    }
    const TableFocus& at = table_.focus();
    // The table needs a set focus on a datum sub-column of a line that is not a total line and
    // shows no value there.
    return mode_ == ViewMode::Table && focus == FocusPane::TableBody && at.isSet() &&
           table_.valueAt(at.line, at.column) == nullptr && !table_.grid()[at.line - 1].total &&
           subColumnOf(at.column) == SubColumn::Datum;
}

bool ViewModel::pasteConcept(CTavloDoc& document, const std::optional<ConceptReference>& clip,
                             std::int32_t* recorded) const {
    UserPort& port = document.port();
    const InfoitemCell* focused = focusedInfoitem();
    // The pane passed is the mode's own body. In spoken mode canPasteIntoEmptyCell never holds, so
    // only a focused infoitem can take a paste.
    const bool emptyCell =
        focused == nullptr &&
        canPasteIntoEmptyCell(mode_ == ViewMode::Card ? FocusPane::CardPane : FocusPane::TableBody);
    if (focused == nullptr && !emptyCell) {
        return false;
    }
    if (!clip) {
        port.showMessage(ui_text::kNoConceptInClipboard, Icon::Exclamation);
        return false;
    }
    // The clip must come from this document and name a concept of its base.
    if (clip->document != document.identity() || !document.isConceptOfBase(clip->number)) {
        port.postStatusMessage(ui_text::kConceptFromAnotherIb);
        return false;
    }
    if (emptyCell) {
        const std::int32_t id = pasteIntoEmptyCell(document, clip->number);
        if (id == 0) {
            return false;
        }
        if (recorded != nullptr) {
            *recorded = id;
        }
        port.postStatusMessage(message(MessageId::ConceptPasted));
        return true;
    }
    const InfoitemCell& cell = *focused;
    const SpokenFocus& focus = lines_.focus();
    // A table cell shows the datum.
    ConceptRole role = ConceptRole::Datum;
    if (mode_ == ViewMode::Spoken && showsNode(cell, focus.part)) {
        role = ConceptRole::Object;
    } else if (mode_ == ViewMode::Spoken && focus.part == kAttributePart) {
        role = ConceptRole::Attribute;
    }
    if (!document.replaceConcept(cell.infoitem, role, clip->number)) {
        return false;
    }
    port.postStatusMessage(message(MessageId::ConceptPasted));
    return true;
}

std::string ViewModel::howOldText(int line, int cell, PartCode part,
                                  const MomentFormat& format) const {
    const SpokenLine* shown = lines_.line(line);
    // Empty while the age display is off, off a usable cell, or on a side part. Otherwise the
    // record's system moment is given to the second.
    if (!howOld_ || shown == nullptr || !cellUsable(*shown, cell) || part == kFirstSide ||
        part == kSecondSide) {
        return {};
    }
    return formatMoment(shown->cell(cell)->record.systemMoment, kPrecisionSecond, format);
}

bool ViewModel::sortBy(int column, PartCode part, bool descending, bool addUp,
                       const PartWording& wording) {
    // The press updates the sort keys, and the lines are then sorted by all of them.
    sortOrder_.press(column, part, descending, addUp);
    return sortSpokenLines(lines_, sortOrder_, wording.format, wording.present);
}

bool ViewModel::exchangeLine(bool up) {
    const SpokenFocus focus = lines_.focus();
    const int other = up ? focus.line - 1 : focus.line + 1;
    if (!focus.isSet() || other < 1 || other > lines_.lineCount()) {
        return false;
    }
    std::vector<SpokenLine>& all = lines_.lines();
    std::swap(all[static_cast<std::size_t>(focus.line - 1)],
              all[static_cast<std::size_t>(other - 1)]);
    lines_.setFocus({other, focus.cell, focus.part});
    // A hand-moved line breaks any sorted order, so the keys are dropped.
    sortOrder_.clear();
    return true;
}

std::string ViewModel::setPartWidth(int column, PartCode part, int width) {
    // A negative width counts as 0. An unchanged width does nothing and returns no message.
    if (columns_.width(column, part) == std::max(0, width)) {
        return {};
    }
    columns_.setWidth(column, part, width);
    const SpokenFocus focus = lines_.focus();
    const SpokenLine* line = lines_.line(focus.line);
    // Width columns are 0-based and cells 1-based, so part `column` is the focus only when the
    // focus cell is `column + 1`. Only a focused part shrunk below kFocusWidth needs a new focus.
    if (line == nullptr || focus.cell != column + 1 || focus.part != part ||
        columns_.width(column, part) >= kFocusWidth) {
        return {};
    }
    const auto fits = [&](int position) {
        const PartPlace place = partAtPosition(*line, position);
        return place.cell > 0 && columns_.width(place.cell - 1, place.code) >= kFocusWidth;
    };
    const int from = positionOfPart(*line, focus.cell, focus.part);
    const int last = line->cellCount() * 6;
    int found = 0;
    // Searches to the right first, then to the left, for the nearest position whose part is at
    // least kFocusWidth wide.
    for (int p = from + 1; p <= last && found == 0; ++p) {
        found = fits(p) ? p : 0;
    }
    for (int p = from - 1; p >= 1 && found == 0; --p) {
        found = fits(p) ? p : 0;
    }
    if (found == 0) {
        // No other part is wide enough, so this one is widened back to kFocusWidth and the message
        // is returned.
        columns_.setWidth(column, part, kFocusWidth);
        return std::string(ui_text::kNoOtherColumnForFocus);
    }
    const PartPlace place = partAtPosition(*line, found);
    lines_.setFocus({focus.line, place.cell, place.code});
    return {};
}

// Gives each row with no unshaded spoken cell as a line of its own, read from its object (order
// 1).
std::vector<std::vector<ShownInfoitem>>
ViewModel::rowsNotShown(const std::vector<InfoitemRow>& rows) const {
    std::vector<std::vector<ShownInfoitem>> missing;
    for (const InfoitemRow& row : rows) {
        const bool shown =
            std::any_of(lines_.lines().begin(), lines_.lines().end(),
                        [&](const SpokenLine& line) { return showsUnshaded(line, row.id); });
        if (!shown) {
            missing.push_back({ShownInfoitem{row.id, 1}});
        }
    }
    return missing;
}

void ViewModel::takeChange(const Hint& hint, CIbStore& store, const TextMeasurer& measure,
                           const PartWording& wording) {
    // The spoken lines change first; the table then reads them. Cards are rebuilt for changes and
    // revivals, not for NoLongerStored.
    takeSpokenChange(hint, store);
    switch (hint.code) {
    case HintCode::InfoitemsChanged:
    case HintCode::InfoitemsAlive:
    case HintCode::NoLongerStored:
        table_.takeChange(hint, lines_.lines(), measure, wording);
        if (hint.code != HintCode::NoLongerStored) {
            card_.build(table_, measure);
        }
        return;
    default:
        return;
    }
}

void ViewModel::takeSpokenChange(const Hint& hint, CIbStore& store) {
    switch (hint.code) {
    case HintCode::PresentMomentChanged:
        // The tense words read against the present: lines sorted by one are no
        // longer in order.
        if (std::any_of(sortOrder_.keys().begin(), sortOrder_.keys().end(),
                        [](const SpokenSortKey& key) { return key.part == kTensePart; })) {
            sortOrder_.clear();
        }
        return;
    case HintCode::InfoitemsChanged:
        for (SpokenLine& line : lines_.lines()) {
            shadeChanged(line, hint.changedIds, store);
        }
        return;
    case HintCode::InfoitemsAlive:
        for (SpokenLine& line : lines_.lines()) {
            for (InfoitemCell& cell : line.cells) {
                for (const InfoitemRow& row : hint.aliveRows) {
                    if (cell.infoitem == row.id) {
                        cell.shaded = false;
                    }
                }
            }
        }
        return;
    case HintCode::NoLongerStored:
        for (SpokenLine& line : lines_.lines()) {
            for (InfoitemCell& cell : line.cells) {
                // Every infoitem numbered at or above the hint's value is marked as no longer
                // stored.
                if (cell.infoitem >= hint.value) {
                    cell.infoitem = kNoStoredInfoitem;
                }
            }
        }
        return;
    default:
        return;
    }
}

void ViewModel::measureLine(const SpokenLine& line, const TextMeasurer& measure,
                            const PartWording& wording) {
    // Cell c widens width column c for every part in order 1's layout, by the body-font text width
    // plus kTextPadding. Widths only grow, never shrink.
    for (int c = 0; c < line.cellCount(); ++c) {
        const InfoitemCell& cell = line.cells[static_cast<std::size_t>(c)];
        for (PartCode code : partLayout(1)) {
            const std::string text =
                partText(cell, code, wording.words, wording.format, wording.present);
            columns_.grow(c, code, measure.width(text, FontRole::Body) + kTextPadding);
        }
    }
}

// Widths only grow here too; parts whose texts became narrower keep their width.
void ViewModel::remeasureAll(const TextMeasurer& measure, const PartWording& wording) {
    for (const SpokenLine& line : lines_.lines()) {
        measureLine(line, measure, wording);
    }
}

std::string ViewModel::positionText() const {
    if (mode_ == ViewMode::Table) {
        return table_.positionText() + table_.groupingText();
    }
    if (mode_ == ViewMode::Card) {
        return card_.positionText(table_) + table_.groupingText();
    }
    if (mode_ != ViewMode::Spoken || lines_.empty()) {
        return {};
    }
    const SpokenFocus& focus = lines_.focus();
    const SpokenLine* line = lines_.line(focus.line);
    const int position = line != nullptr ? positionOfPart(*line, focus.cell, focus.part) : 0;
    // Reads as line n of the count, then the focused position of the total, counted as six
    // positions per width column.
    return message(MessageId::LineLabel) + std::to_string(focus.line) + '/' +
           std::to_string(lines_.lineCount()) + "   " + message(MessageId::ColumnLabel) +
           std::to_string(position) + '/' + std::to_string(columns_.columnCount() * 6);
}

std::string ViewModel::kindText() const {
    if (mode_ == ViewMode::Table) {
        return table_.kindText();
    }
    if (mode_ == ViewMode::Card) {
        return card_.kindText(table_);
    }
    if (mode_ != ViewMode::Spoken || lines_.empty()) {
        return {};
    }
    const SpokenFocus& focus = lines_.focus();
    const SpokenLine* line = lines_.line(focus.line);
    const InfoitemCell* cell = line != nullptr ? line->cell(focus.cell) : nullptr;
    if (cell == nullptr) {
        return {};
    }
    switch (focus.part) {
    case kAttributePart:
        return message(MessageId::PartNameAttribute);
    case kTensePart:
        return message(MessageId::PartNameVerb);
    case kFromPart:
        return message(MessageId::PartNameInitialMoment);
    case kToPart:
        return message(MessageId::PartNameFinalMoment);
    default:
        break;
    }
    // The remaining parts are the sides. The object side names an object, and a datum that is no
    // link names a title.
    if (showsNode(*cell, focus.part)) {
        return message(MessageId::PartNameObject);
    }
    if (!cell->leafIsLink()) {
        return message(MessageId::PartNameTitle);
    }
    // A linked datum names a quantity, or an object when its number is unknown.
    return message(cell->leafNumber.isUnknown() ? MessageId::PartNameObject
                                                : MessageId::PartNameQuantity);
}

} // namespace tavlo
