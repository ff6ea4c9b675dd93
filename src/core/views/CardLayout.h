#pragma once

#include "views/TableModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

class TextMeasurer;

// A rectangle of the card layout, in pixels from the layout's origin.
struct CardRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    // The rectangle grown by `by` pixels on each side.
    CardRect grown(int by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
    CardRect united(const CardRect& other) const;
    friend bool operator==(const CardRect&, const CardRect&) = default;
};

// One box of a card: where it is, how wide, and whether it is selected (moves and
// width changes take the selected boxes with the focused one). Its height follows
// from the line height and the lines of its attribute.
struct CardBox {
    std::string text; // empty on value boxes: their texts come from the card's table
    int x = 0;
    int y = 0;
    int width = 0;
    bool selected = false;
    friend bool operator==(const CardBox&, const CardBox&) = default;
};

// An attribute box with the boxes of its values, one per object column.
struct CardAttribute {
    std::int32_t stem = 0;
    CardBox box;
    // Body lines the attribute takes: its largest number of values in one object.
    int lines = 1;
    std::vector<CardBox> valueBoxes;
    friend bool operator==(const CardAttribute&, const CardAttribute&) = default;
};

// The boxes of one column group of the table model (an entity): its title box,
// its attribute boxes and, to their right, a column of value boxes for each object
// the entity has in the table that has most of them.
struct CardKind {
    std::int32_t entity = 0;
    CardBox title;
    std::vector<CardAttribute> attributes;
    int objects = 0;
    friend bool operator==(const CardKind&, const CardKind&) = default;
};

// Where the card focus is. Kinds, attributes and objects count from 1; attribute
// 0 is the kind's title box and object 0 an attribute box, so that (k, a, o) with
// a and o from 1 is the value box of attribute a of the o-th object. `line` is the
// value within a value box that shows several, `part` what of it (its datum or
// a moment).
struct CardFocus {
    int kind = 0;
    int attribute = 0;
    int object = 0;
    int line = 0;
    SubColumn part = SubColumn::Datum;
    bool isSet() const { return kind > 0; }
    bool onValue() const { return attribute > 0 && object > 0; }
    friend bool operator==(const CardFocus&, const CardFocus&) = default;
};

// What a move or a width change asks to be repainted: the changed box's old and new
// place with 3 pixels around them, or the whole pane (`whole`) when more than that
// box changed. `extentsChanged` asks for the scroll bars to be reset.
struct CardRepaint {
    bool changed = false;
    bool whole = false;
    bool extentsChanged = false;
    CardRect rect;
};

// Card mode: the view's table model drawn one table (a card, a "group") at a time
// as boxes that share one layout across cards. The layout is built from the
// column groups of the table model and then moved and resized box by box; every
// change is a new state of a history that Undo layout and Redo layout walk. The
// layout keeps no reference to the table model: the calls that read or change it
// take it, and the model must be the one the layout was built from.
class CardLayout {
public:
    // ---- building
    // Builds the boxes from the table model's column groups (after a regrouping).
    // `fromScratch` empties the history first; otherwise the new layout is a state
    // after the current one. The focus is kept where it was, clamped to what now
    // exists. Without tables the layout has no extents and nothing else changes.
    void build(const TableModel& table, const TextMeasurer& measure, bool fromScratch = true);
    // Empties the layout, its history and the focus (Clean view). The borders and
    // the print options belong to the view and stay.
    void clear();
    bool empty() const { return states_.empty(); }

    const std::vector<CardKind>& kinds() const;
    // The total width and height of the layout: the smallest rectangle from the
    // origin that holds every box.
    int width() const { return width_; }
    int height() const { return height_; }
    // The line height the boxes are drawn with: the larger of the two fonts'. A
    // new font changes it and the extents, and keeps the boxes where they are.
    int lineHeight() const { return lineHeight_; }
    void setLineHeight(int lineHeight);

    // ---- the shown card
    // The table shown (from 1).
    int card() const { return card_; }
    void setCard(int card) { card_ = card; }
    // Page Up / Page Down: the previous or next card, with the status text. Page
    // Down on the last card, when its table is not empty, appends an empty table (a
    // new group) and shows it; Page Up from such a card takes it away again.
    std::string pageUp(TableModel& table);
    std::string pageDown(TableModel& table);
    // The objects of a kind on the shown card, or on card `card`; nullptr when the
    // card has none. The calls below take a card number too, 0 for the shown card.
    const EntityBlock* block(const TableModel& table, int kind) const {
        return blockOn(table, card_, kind);
    }
    const EntityBlock* blockOn(const TableModel& table, int card, int kind) const;
    int objectsOnCard(const TableModel& table, int kind, int card = 0) const;
    // The values a value box shows on the shown card (empty: a box without values).
    const AttributeRow* valuesAt(const TableModel& table, int kind, int attribute, int object,
                                 int card = 0) const;

    // ---- geometry
    // The rectangle of a box (title, attribute or value box); empty when it does not
    // exist.
    CardRect boxRect(const CardFocus& box) const;
    // The box of the shown card under a point of the layout; kind 0 over none. A
    // value box is only hit where the card has its object.
    CardFocus boxAt(const TableModel& table, int x, int y) const;

    // ---- focus and selection
    const CardFocus& focus() const { return focus_; }
    // Back to the first card, with the focus on its first box once there are boxes
    // (new infoitems shown).
    void resetFocus() {
        card_ = 1;
        focus_ = {};
    }
    // "Group: c/N" (N the tables with objects; "??" on a new empty group) and the
    // kind of the focused box's item; empty without tables.
    std::string positionText(const TableModel& table) const;
    std::string kindText(const TableModel& table) const;
    // Puts the focus on a box, clamped into the kinds, attributes and objects of
    // the shown card.
    void setFocus(const TableModel& table, CardFocus focus);
    // Puts the focus on the value box that shows an infoitem, on whatever card has
    // it; false when no card does.
    bool focusInfoitem(const TableModel& table, std::int32_t infoitem, SubColumn part);
    // The value the focus is on; nullptr on a title or attribute box, or on a value
    // box without that value.
    const TableValue* focusedValue(const TableModel& table) const;
    // The object of the focused value box; nullptr elsewhere.
    const ObjectEntry* focusedObject(const TableModel& table) const;
    // Toggle ("."): selects or deselects the focused box. The selection is not a
    // change of the layout and is not undone.
    bool toggleSelected();

    // ---- moves and widths, each a new state of the history
    // `continuing` changes the current state in place instead: the later steps of
    // one mouse drag make one state.
    CardRepaint moveBy(int dx, int dy, bool continuing = false);
    // Wider or narrower by `change` pixels; a box is never narrower than nothing.
    CardRepaint widenBy(int change);

    // ---- texts
    // Modify text applies to the title and attribute boxes.
    bool canModifyText() const;
    std::string focusedText() const;
    // Gives the focused title or attribute box a new text, in a new state; the same
    // title changes in the table model's column definitions, and the box widens to
    // hold the text. False when the text is the same or the focus is on no such box.
    bool setText(TableModel& table, const std::string& text, const TextMeasurer& measure);

    // ---- history
    int stateCount() const { return static_cast<int>(states_.size()); }
    int currentState() const { return current_; }
    // One state back or forward, the texts of the column definitions following
    // the boxes'. False at the first or last state.
    bool undo(TableModel& table);
    bool redo(TableModel& table);

    // ---- view options
    bool borders() const { return borders_; }
    void setBorders(bool on) { borders_ = on; }
    // "Do not use header or footer" when printing labels.
    bool noHeaderOrFooter() const { return noHeaderOrFooter_; }
    void setNoHeaderOrFooter(bool on) { noHeaderOrFooter_ = on; }

private:
    // A complete layout; the history keeps whole copies.
    struct State {
        std::vector<CardKind> kinds;
    };

    State& newState();
    void computeExtents();
    int boxHeight(const CardKind& kind, int attribute) const;
    CardRect rectOf(const CardBox& box, int height) const;
    // Applies `change` to the focused and selected boxes of a new state.
    template <typename Change> CardRepaint changeBoxes(Change change, bool inPlace = false);
    // Puts the texts of the current state's boxes into the column definitions.
    void mirrorTexts(TableModel& table) const;

    std::vector<State> states_;
    int current_ = 0; // from 1; 0 without states
    int width_ = 0;
    int height_ = 0;
    int lineHeight_ = 0;
    int card_ = 1;
    CardFocus focus_;
    bool borders_ = true;
    bool noHeaderOrFooter_ = false;
};

} // namespace tavlo
