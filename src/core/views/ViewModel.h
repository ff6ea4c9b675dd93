#pragma once

#include "language/PhraseOutcome.h"
#include "views/CardLayout.h"
#include "views/CellEditing.h"
#include "views/SpokenColumns.h"
#include "views/SpokenLine.h"
#include "views/SpokenSortOrder.h"
#include "views/TableModel.h"
#include "views/ViewCommands.h"
#include "views/ViewMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

class CIbStore;
class CTavloDoc;
class TextMeasurer;
class UserPort;
struct ConceptReference;
struct Hint;
struct Moment;
struct MomentFormat;
class SpecialWords;

// What a part is written with: the settings the texts of the cells depend on.
struct PartWording {
    const SpecialWords& words;
    const MomentFormat& format;
    const Moment& present;
};

// The state of one view without its widgets: its mode, its spoken lines with
// their focus, and the widths of the spoken columns. The panes paint it; the
// rules of what it shows and how the base's changes reach it live here.
class ViewModel {
public:
    ViewMode mode() const { return mode_; }
    void setMode(ViewMode mode) { mode_ = mode; }

    const SpokenLines& lines() const { return lines_; }
    SpokenLines& lines() { return lines_; }
    const SpokenColumns& columns() const { return columns_; }
    SpokenColumns& columns() { return columns_; }

    // Shows infoitems as new lines, in place of all lines (cleanUp) or after them,
    // with a cancellable progress window. Each line's parts widen the columns as
    // `measure` says. Returns false when the user cancelled, with the lines and
    // widths as they were before. Storage failures are thrown with the lines and
    // widths as they were before; on success the focus is on the first new line
    // when lines were appended.
    bool showInfoitems(const std::vector<std::vector<ShownInfoitem>>& shown, bool cleanUp,
                       CIbStore& store, UserPort& port, const TextMeasurer& measure,
                       const PartWording& wording);

    // Whether a command may run now, with the keyboard focus where it is and the
    // document's selection as it is.
    bool isEnabled(ViewCommand command, FocusPane focus, bool documentHasSelection) const;

    // Toggle (Space in the body) is enabled in spoken mode on a usable cell.
    bool canToggle() const;
    // The focus is on a cell that shows a stored infoitem.
    bool focusOnData() const;
    // Switching modes with Shift: the new mode's focus goes to the infoitem (and the
    // part or sub-column that shows the same) the old mode's focus is on. False when
    // the old focus was on no data; the new mode then keeps its own focus.
    bool carryFocus(ViewMode from, ViewMode to);
    // Selects or deselects in the document what the spoken focus is on: the concept
    // of a focused side, else the focused cell's infoitem; the document's views are
    // told (change notice 6 or 5). False when nothing changed (the document refused,
    // or Toggle is not enabled).
    bool toggle(CTavloDoc& document) const;

    // Destroy: after the user agreed, ends the selected infoitems through the
    // document, or the focused cell's infoitem when nothing is selected. False when
    // nothing was destroyed (not enabled, the user said no, or the document refused
    // and said why).
    bool destroy(CTavloDoc& document) const;

    // Hide: takes the focused cell and the cells after it off the focused line (only
    // those after it when the focus is on the cell's last part); the base is not
    // touched. A line left without cells goes. Returns the status text: "No
    // information to hide." when the focus is on the line's very last part.
    std::string hide();

    // Refresh: takes the shaded cells off the lines (lines left empty go).
    bool hasShadedCells() const;
    void refresh();

    // Append all: every infoitem in which the focused part's concept takes part,
    // one line each, inserted after the focused line; the focus stays where it
    // is. False when not enabled, when the user cancelled or nothing was found.
    // In table mode the concept is the focused value's datum, or with `objectSide`
    // (Shift) its object, or the row's object on a cell without a value; the lines
    // go after the spoken line of that value.
    bool appendAll(CIbStore& store, UserPort& port, const TextMeasurer& measure,
                   const PartWording& wording, bool objectSide = false);

    // Copy concept: the focused part's concept and the text it is shown with.
    struct FocusedConcept {
        std::int32_t number = 0;
        std::string text;
    };
    // In table and card mode the focused cell's or box's datum, or with `rowObject`
    // its object.
    std::optional<FocusedConcept> focusedConcept(const PartWording& wording,
                                                 bool rowObject = false) const;
    // Paste concept: the focused infoitem rectified through the document so that
    // the focused part's concept is the one on the clipboard (nothing there: no
    // concept in the format). What happened is posted or shown through the
    // document's user port. True when the base changed.
    // On an empty datum cell of table mode a new infoitem is recorded instead, for the
    // row's object (a new object when the row has none of the column's entity), and
    // on an empty value box of card mode for the box's object; `recorded` then
    // receives it, for the view to show.
    bool pasteConcept(CTavloDoc& document, const std::optional<ConceptReference>& clip,
                      std::int32_t* recorded = nullptr) const;

    // The "How old" switch, and its tooltip over a part: the moment the part's
    // infoitem was recorded, to the second. Empty while off, over a side, over a
    // shaded cell or over nothing.
    bool howOld() const { return howOld_; }
    void setHowOld(bool on) { howOld_ = on; }
    std::string howOldText(int line, int cell, PartCode part, const MomentFormat& format) const;

    // Empties the view (lines, widths and sort order).
    void clear();

    // The tables of table and card mode, grouped from the lines.
    const TableModel& table() const { return table_; }
    TableModel& table() { return table_; }

    // The boxes of card mode, laid out over the tables.
    const CardLayout& card() const { return card_; }
    CardLayout& card() { return card_; }
    // Lays the cards out afresh after the tables were regrouped.
    void rebuildCards(const TextMeasurer& measure) { card_.build(table_, measure); }
    // Hide in card mode: the focused box's value leaves the tables, and the cards
    // are laid out again. False when the focus is on no value.
    bool hideCardValue(const TextMeasurer& measure);

    // The in-place editor: the mode it is open in (Closed while none is), and where
    // an editor opened now for `mode` would work and what it would show; nothing
    // when the focus of the active mode admits no such edit. Spoken mode edits the
    // focused part; table and card mode the infoitem of the focused cell or box (its
    // datum or a moment), insert a new infoitem of the focused column's entity and
    // attribute, and append to the object of the focused row or box.
    EditingMode editingMode() const { return editingMode_; }
    void setEditingMode(EditingMode mode) { editingMode_ = mode; }
    bool admitsEdit(EditingMode mode) const;
    // After an edit changed the infoitem the focus is on: the focus goes to the same
    // part of the infoitem that replaced it, so that editing can go on from there.
    void focusReplacementOf(std::int32_t infoitem);
    std::optional<EditPlace> editPlace(EditingMode mode, const PartWording& wording) const;

    const SpokenSortOrder& sortOrder() const { return sortOrder_; }
    // Space on the header item of a part of a spoken column (Shift: descending,
    // Ctrl: added to the keys) changes the sort order and sorts the lines by it.
    // Returns whether the lines moved.
    bool sortBy(int column, PartCode part, bool descending, bool addUp, const PartWording& wording);

    // Exchange up / down: the focused line swaps places with the line above or
    // below, the focus moving with it, and the sort order is emptied (the lines are
    // no longer in it). False, with nothing changed, at the first line going up or
    // the last going down.
    bool exchangeLine(bool up);

    // Sets the width of a part of a spoken column (never below 0). When that part
    // holds the spoken focus and can no longer show it, the focus moves to the next
    // part of its line to the right that can, else to the left; when none can, the
    // part keeps the narrowest width that shows the focus and the returned text
    // (for the status bar) says so. Returns the empty text otherwise.
    std::string setPartWidth(int column, PartCode part, int width);

    // Of `rows`, those that no unshaded cell shows, one line each with the object
    // first.
    std::vector<std::vector<ShownInfoitem>>
    rowsNotShown(const std::vector<InfoitemRow>& rows) const;

    // Takes in a change of the base that concerns the cells: changed infoitems are
    // shaded and their replacements shown next to them, infoitems alive again lose
    // their shade, infoitems no longer stored keep their texts but no number. A new
    // present moment ends a sort on the tense words.
    void takeChange(const Hint& hint, CIbStore& store, const TextMeasurer& measure,
                    const PartWording& wording);

    // Widens the columns to hold every part of a line / of every line.
    void measureLine(const SpokenLine& line, const TextMeasurer& measure,
                     const PartWording& wording);
    void remeasureAll(const TextMeasurer& measure, const PartWording& wording);

    // What the status bar says of the spoken focus: "Line n/N   Column p/P", and
    // the kind of the focused part. Empty outside spoken mode or without lines.
    std::string positionText() const;
    std::string kindText() const;

private:
    ViewMode mode_ = ViewMode::Spoken;
    SpokenLines lines_;
    SpokenColumns columns_;
    SpokenSortOrder sortOrder_;
    TableModel table_;
    CardLayout card_;
    bool howOld_ = false;
    EditingMode editingMode_ = EditingMode::Closed;

    // What an edit works on in table and card mode: the entity and attribute of the
    // focused column or box, and the object of its row or box when it is one of
    // that entity (0 otherwise).
    struct FocusedColumn {
        std::int32_t entity = 0;
        std::int32_t stem = 0;
        std::int32_t object = 0;
    };
    std::optional<FocusedColumn> focusedColumn() const;
    // The part of the focused infoitem's cell that the focused table cell or card
    // box shows.
    PartCode focusedTablePart(const InfoitemCell& cell) const;
    // The titles of an entity and of an attribute as the lines show them.
    std::string entityTitle(std::int32_t entity) const;
    std::string attributeTitle(std::int32_t stem) const;

    void takeSpokenChange(const Hint& hint, CIbStore& store);
    // The rules of table and card mode, which share most of them.
    bool isEnabledOverTables(ViewCommand command, FocusPane focus, bool documentHasSelection) const;
    // Insert, Append, Rectify and Evolve, the in-place editor's commands, in every mode.
    bool isEditorEnabled(ViewCommand command, FocusPane focus) const;
    // The cell of the spoken lines that shows a value, unshaded; nullptr when the
    // value is shaded, not stored or not shown.
    const InfoitemCell* cellShowing(const TableValue* value) const;
    // The cell of the infoitem of the card focus's value.
    const InfoitemCell* cardInfoitem() const;
    // The object (as a concept) of the focused value box; 0 elsewhere.
    std::int32_t cardObject() const;
    // The cell of the infoitem of the table focus's value; nullptr on no stored,
    // unshaded value.
    const InfoitemCell* tableInfoitem() const;
    // The cell of the infoitem the focus of the active mode is on, when that
    // infoitem is stored and its cell usable.
    const InfoitemCell* focusedInfoitem() const;
    std::optional<FocusedConcept> tableConcept(const PartWording& wording, bool rowObject) const;
    bool canPasteIntoEmptyCell(FocusPane focus) const;
    // The spoken focus put on the first unshaded cell of an infoitem, on its datum.
    void focusCellOf(std::int32_t infoitem);
    // The object (as a concept) of the table focus's row; 0 on a total line or an
    // empty group.
    std::int32_t tableRowObject() const;
    // The object of the focused row (table mode) or value box (card mode); 0 elsewhere.
    std::int32_t focusedObject() const;
    std::int32_t pasteIntoEmptyCell(CTavloDoc& document, std::int32_t number) const;
    // Builds lines from infoitems with a cancellable progress window; nothing when
    // the user cancelled.
    std::optional<std::vector<SpokenLine>>
    makeLines(const std::vector<std::vector<ShownInfoitem>>& shown, CIbStore& store, UserPort& port,
              const TextMeasurer& measure, const PartWording& wording);
};

} // namespace tavlo
