/*
 * Lays out the card view and keeps its edits undoable. build turns the table model's column groups
 * into kinds, each with a title box, attribute boxes and one value slot per object column, stacked
 * from top to bottom; every layout is a State in states_, with current_ as its 1-based number and
 * 0 before any build. Moves, widenings and renames copy the current state into a new one, so undo
 * and redo only change current_ and then push the texts back into the model. card_ picks which of
 * the model's tables is shown: the boxes serve every card, while objects and values are looked up
 * in that card's entity block. The focus names a box by kind, attribute and object (1-based, 0 for
 * the level above) plus a line, and setFocus clamps it to what exists.
 */
#include "views/CardLayout.h"

#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "views/TextMeasurer.h"

#include <algorithm>

namespace tavlo {

namespace {

// Room left around a title's or attribute's text in its box.
constexpr int kTextPadding = 7;
// The layout's steps: under a title box, between kinds, the indent of the
// attribute boxes, the gap before the value columns and between them.
constexpr int kUnderTitle = 4;
constexpr int kBetweenKinds = 10;
constexpr int kAttributeIndent = 20;
constexpr int kBeforeValues = 26;
constexpr int kBetweenValues = 5;

// The 1-based number of the last table with content, or 0 when all are empty; for tables [full,
// full, empty] it gives 2.
int lastNonEmptyTable(const TableModel& table) {
    const std::vector<Table>& tables = table.tables();
    for (int t = static_cast<int>(tables.size()); t >= 1; --t) {
        if (!tables[static_cast<std::size_t>(t - 1)].empty()) {
            return t;
        }
    }
    return 0;
}

// Visits by reference every box of every kind, title first, then each attribute box followed by
// its value slots, so the visitor can change them in place.
template <typename Visit> void forEachBox(std::vector<CardKind>& kinds, Visit visit) {
    for (CardKind& kind : kinds) {
        visit(kind.title);
        for (CardAttribute& attribute : kind.attributes) {
            visit(attribute.box);
            for (CardBox& slot : attribute.valueBoxes) {
                visit(slot);
            }
        }
    }
}

// The box a focus names in a list of kinds, const or not; nullptr when it does not
// exist.
template <typename Kinds>
auto boxIn(Kinds& kinds, const CardFocus& at) -> decltype(&kinds.front().title) {
    // kind, attribute and object are 1-based; an attribute of 0 names the title and an object of 0
    // names the attribute box.
    if (at.kind < 1 || at.kind > static_cast<int>(kinds.size())) {
        return nullptr;
    }
    auto& kind = kinds[static_cast<std::size_t>(at.kind - 1)];
    if (at.attribute == 0) {
        return &kind.title;
    }
    if (at.attribute > static_cast<int>(kind.attributes.size())) {
        return nullptr;
    }
    auto& attribute = kind.attributes[static_cast<std::size_t>(at.attribute - 1)];
    if (at.object == 0) {
        return &attribute.box;
    }
    if (at.object > static_cast<int>(attribute.valueBoxes.size())) {
        return nullptr;
    }
    return &attribute.valueBoxes[static_cast<std::size_t>(at.object - 1)];
}

} // namespace

CardRect CardRect::united(const CardRect& other) const {
    const int left = std::min(x, other.x);
    const int top = std::min(y, other.y);
    return {left, top, std::max(right(), other.right()) - left,
            std::max(bottom(), other.bottom()) - top};
}

// Before any build there is no state, so a static empty list stands in; otherwise current_ counts
// from 1.
const std::vector<CardKind>& CardLayout::kinds() const {
    static const std::vector<CardKind> none;
    return states_.empty() ? none : states_[static_cast<std::size_t>(current_ - 1)].kinds;
}

void CardLayout::clear() {
    states_.clear();
    current_ = 0;
    width_ = 0;
    height_ = 0;
    card_ = 1;
    focus_ = {};
}

// Drops every state after the current one, so redo is lost, then appends a copy of the current
// state (or an empty one) and makes it current. With 3 states and current_ 2, state 3 goes, a copy
// of state 2 becomes the new state 2... the copy is appended as state 3 and current_ becomes 3.
CardLayout::State& CardLayout::newState() {
    states_.resize(static_cast<std::size_t>(current_));
    states_.emplace_back(current_ > 0 ? states_.back() : State{});
    current_ = static_cast<int>(states_.size());
    return states_.back();
}

// Without fromScratch the old states stay and the rebuild is appended as one more state, so it can
// be undone.
void CardLayout::build(const TableModel& table, const TextMeasurer& measure, bool fromScratch) {
    if (fromScratch) {
        states_.clear();
        current_ = 0;
    }
    // An empty model adds no state and zeroes the extents; the states and the focus stay as they
    // were.
    if (table.empty()) {
        width_ = 0;
        height_ = 0;
        return;
    }
    // One line must fit both fonts, so the taller of the two is taken.
    lineHeight_ = std::max(measure.lineHeight(FontRole::Bar), measure.lineHeight(FontRole::Body));
    State& state = newState();
    // The copied kinds are thrown away: a rebuild places every box anew, so hand moves and
    // widenings of the previous state do not carry over.
    state.kinds.clear();
    for (const ColumnGroup& group : table.columnGroups()) {
        CardKind kind;
        kind.entity = group.entity;
        kind.title.text = group.title;
        kind.title.width = measure.width(group.title, FontRole::Bar) + kTextPadding;
        for (const AttributeColumn& column : group.columns) {
            CardAttribute attribute;
            attribute.stem = column.stem;
            attribute.box.text = column.text;
            attribute.box.width = measure.width(column.text, FontRole::Bar) + kTextPadding;
            kind.attributes.push_back(std::move(attribute));
        }
        state.kinds.push_back(std::move(kind));
    }
    // How many objects each entity has on its fullest card, and how many values
    // its attributes have in one object at most.
    for (const Table& shown : table.tables()) {
        for (const EntityBlock& block : shown.blocks) {
            for (CardKind& kind : state.kinds) {
                if (kind.entity != block.entity) {
                    continue;
                }
                // The maximum over all cards, since every card shares the same boxes.
                kind.objects = std::max(kind.objects, static_cast<int>(block.objects.size()));
                for (const ObjectEntry& object : block.objects) {
                    for (CardAttribute& attribute : kind.attributes) {
                        if (const AttributeRow* row = object.row(attribute.stem)) {
                            attribute.lines =
                                std::max(attribute.lines, static_cast<int>(row->values.size()));
                        }
                    }
                }
            }
        }
    }
    const int lineHeight = lineHeight_;
    int y = 0;
    for (std::size_t k = 0; k < state.kinds.size(); ++k) {
        CardKind& kind = state.kinds[k];
        // The widest value: its datum, from and to widths as the table shows them.
        int valueWidth = 0;
        // Index k is valid because state.kinds was built from columnGroups() in the same order
        // just above.
        for (const AttributeColumn& column : table.columnGroups()[k].columns) {
            valueWidth =
                std::max(valueWidth, column.widths[0] + column.widths[1] + column.widths[2]);
        }
        int attributeWidth = 0;
        for (const CardAttribute& attribute : kind.attributes) {
            attributeWidth = std::max(attributeWidth, attribute.box.width);
        }
        kind.title.x = 0;
        kind.title.y = y;
        y += lineHeight + kUnderTitle;
        for (CardAttribute& attribute : kind.attributes) {
            attribute.box.x = kAttributeIndent;
            attribute.box.y = y;
            // Every attribute gets a slot for each object column of the fullest card; on a card
            // with fewer objects, objectsOnCard keeps the extra slots out of hit tests.
            attribute.valueBoxes.assign(static_cast<std::size_t>(kind.objects), CardBox{});
            for (int o = 0; o < kind.objects; ++o) {
                CardBox& slot = attribute.valueBoxes[static_cast<std::size_t>(o)];
                // With attributeWidth 80 and valueWidth 100, object 0 starts at 80 + 26 = 106 and
                // object 1 at 106 + 105 = 211.
                slot.x = attributeWidth + kBeforeValues + o * (valueWidth + kBetweenValues);
                slot.y = y;
                slot.width = valueWidth;
            }
            y += lineHeight * attribute.lines;
        }
        y += kBetweenKinds;
    }
    computeExtents();
    // The card may have been past the end when the model lost tables, so it is pulled back into
    // range.
    card_ = std::clamp(card_, 1, static_cast<int>(table.tables().size()));
    // Clamps the old focus to the new layout, and on a first build puts it on the first title.
    if (focus_.isSet() || !state.kinds.empty()) {
        setFocus(table, focus_);
    }
}

// Only the heights change; box positions stay, so boxes laid out with another line height may
// overlap or leave gaps.
void CardLayout::setLineHeight(int lineHeight) {
    lineHeight_ = lineHeight;
    computeExtents();
}

// A title is one line tall; an attribute box and its value slots are as tall as the attribute's
// most values in one object.
int CardLayout::boxHeight(const CardKind& kind, int attribute) const {
    if (attribute == 0) {
        return lineHeight_;
    }
    return lineHeight_ * kind.attributes[static_cast<std::size_t>(attribute - 1)].lines;
}

CardRect CardLayout::rectOf(const CardBox& box, int height) const {
    return {box.x, box.y, box.width, height};
}

// Takes the right and bottom edges of every box of the current state, unused value slots included.
void CardLayout::computeExtents() {
    width_ = 0;
    height_ = 0;
    for (const CardKind& kind : kinds()) {
        const auto take = [&](const CardBox& box, int height) {
            width_ = std::max(width_, box.x + box.width);
            height_ = std::max(height_, box.y + height);
        };
        take(kind.title, lineHeight_);
        for (std::size_t a = 0; a < kind.attributes.size(); ++a) {
            const CardAttribute& attribute = kind.attributes[a];
            const int height = boxHeight(kind, static_cast<int>(a) + 1);
            take(attribute.box, height);
            for (const CardBox& slot : attribute.valueBoxes) {
                take(slot, height);
            }
        }
    }
}

// An empty rect when the focus names no box in the current state.
CardRect CardLayout::boxRect(const CardFocus& box) const {
    const CardBox* found = boxIn(kinds(), box);
    if (found == nullptr) {
        return {};
    }
    return rectOf(*found,
                  boxHeight(kinds()[static_cast<std::size_t>(box.kind - 1)], box.attribute));
}

// The block of the kind's entity on that card, or nullptr when the card or kind is out of range or
// the card holds no object of that entity.
const EntityBlock* CardLayout::blockOn(const TableModel& table, int card, int kind) const {
    const std::vector<Table>& tables = table.tables();
    if (card < 1 || card > static_cast<int>(tables.size()) || kind < 1 ||
        kind > static_cast<int>(kinds().size())) {
        return nullptr;
    }
    const std::int32_t entity = kinds()[static_cast<std::size_t>(kind - 1)].entity;
    for (const EntityBlock& found : tables[static_cast<std::size_t>(card - 1)].blocks) {
        if (found.entity == entity) {
            return &found;
        }
    }
    return nullptr;
}

// A card of 0 or less means the current card.
int CardLayout::objectsOnCard(const TableModel& table, int kind, int card) const {
    const EntityBlock* found = blockOn(table, card > 0 ? card : card_, kind);
    if (found == nullptr) {
        return 0;
    }
    // A layout left behind by an undo may have fewer columns than the card.
    const int columns = kinds()[static_cast<std::size_t>(kind - 1)].objects;
    return std::min(columns, static_cast<int>(found->objects.size()));
}

const AttributeRow* CardLayout::valuesAt(const TableModel& table, int kind, int attribute,
                                         int object, int card) const {
    const EntityBlock* found = blockOn(table, card > 0 ? card : card_, kind);
    if (found == nullptr || object < 1 || object > static_cast<int>(found->objects.size())) {
        return nullptr;
    }
    const CardKind& shown = kinds()[static_cast<std::size_t>(kind - 1)];
    if (attribute < 1 || attribute > static_cast<int>(shown.attributes.size())) {
        return nullptr;
    }
    return found->objects[static_cast<std::size_t>(object - 1)].row(
        shown.attributes[static_cast<std::size_t>(attribute - 1)].stem);
}

CardFocus CardLayout::boxAt(const TableModel& table, int x, int y) const {
    // Later boxes are drawn over earlier ones: the last box under the point wins.
    CardFocus hit;
    const std::vector<CardKind>& all = kinds();
    for (int k = 1; k <= static_cast<int>(all.size()); ++k) {
        const CardKind& kind = all[static_cast<std::size_t>(k - 1)];
        if (rectOf(kind.title, lineHeight_).contains(x, y)) {
            hit = {k, 0, 0};
        }
        const int objects = objectsOnCard(table, k);
        for (int a = 1; a <= static_cast<int>(kind.attributes.size()); ++a) {
            const CardAttribute& attribute = kind.attributes[static_cast<std::size_t>(a - 1)];
            const int height = boxHeight(kind, a);
            if (rectOf(attribute.box, height).contains(x, y)) {
                hit = {k, a, 0};
            }
            for (int o = 1; o <= objects; ++o) {
                const CardBox& slot = attribute.valueBoxes[static_cast<std::size_t>(o - 1)];
                if (rectOf(slot, height).contains(x, y)) {
                    hit = {k, a, o, lineHeight_ > 0 ? (y - slot.y) / lineHeight_ : 0};
                }
            }
        }
    }
    return hit;
}

// The kind is clamped to 1..kinds and the attribute to 0..attributes; the object is forced to 0 on
// a title and the line and part are reset whenever the focus is not on a value.
void CardLayout::setFocus(const TableModel& table, CardFocus focus) {
    const std::vector<CardKind>& all = kinds();
    if (all.empty()) {
        focus_ = {};
        return;
    }
    focus.kind = std::clamp(focus.kind, 1, static_cast<int>(all.size()));
    const CardKind& kind = all[static_cast<std::size_t>(focus.kind - 1)];
    focus.attribute = std::clamp(focus.attribute, 0, static_cast<int>(kind.attributes.size()));
    if (focus.attribute == 0) {
        focus.object = 0;
    } else {
        focus.object = std::clamp(focus.object, 0, objectsOnCard(table, focus.kind));
    }
    if (focus.object == 0) {
        focus.line = 0;
        focus.part = SubColumn::Datum;
    } else {
        const int lines = kind.attributes[static_cast<std::size_t>(focus.attribute - 1)].lines;
        focus.line = std::clamp(focus.line, 0, lines - 1);
    }
    focus_ = focus;
}

// Walks every card, kind, object, attribute and value in that order and focuses the first unshaded
// value of the infoitem, leaving card_ on the card where it was found; when none is found card_
// goes back to its old value.
bool CardLayout::focusInfoitem(const TableModel& table, std::int32_t infoitem, SubColumn part) {
    const int saved = card_;
    for (int t = 1; t <= static_cast<int>(table.tables().size()); ++t) {
        card_ = t;
        for (int k = 1; k <= static_cast<int>(kinds().size()); ++k) {
            const CardKind& kind = kinds()[static_cast<std::size_t>(k - 1)];
            for (int o = 1; o <= objectsOnCard(table, k); ++o) {
                for (int a = 1; a <= static_cast<int>(kind.attributes.size()); ++a) {
                    const AttributeRow* row = valuesAt(table, k, a, o);
                    if (row == nullptr) {
                        continue;
                    }
                    for (std::size_t v = 0; v < row->values.size(); ++v) {
                        if (row->values[v].infoitem == infoitem && !row->values[v].shaded) {
                            setFocus(table, {k, a, o, static_cast<int>(v), part});
                            return true;
                        }
                    }
                }
            }
        }
    }
    card_ = saved;
    return false;
}

// nullptr when the focus is not on a value of the current card or its line lies past that object's
// values.
const TableValue* CardLayout::focusedValue(const TableModel& table) const {
    const AttributeRow* row = valuesAt(table, focus_.kind, focus_.attribute, focus_.object);
    if (row == nullptr || focus_.line >= static_cast<int>(row->values.size())) {
        return nullptr;
    }
    return &row->values[static_cast<std::size_t>(focus_.line)];
}

const ObjectEntry* CardLayout::focusedObject(const TableModel& table) const {
    const EntityBlock* found = block(table, focus_.kind);
    if (found == nullptr || !focus_.onValue() ||
        focus_.object > static_cast<int>(found->objects.size())) {
        return nullptr;
    }
    return &found->objects[static_cast<std::size_t>(focus_.object - 1)];
}

// Changes the current state in place, so selecting adds no undo step.
bool CardLayout::toggleSelected() {
    if (states_.empty()) {
        return false;
    }
    CardBox* box = boxIn(states_[static_cast<std::size_t>(current_ - 1)].kinds, focus_);
    if (box == nullptr) {
        return false;
    }
    box->selected = !box->selected;
    return true;
}

// Applies the change to a copy of the current state, to the focused box and every selected box.
// When nothing differs no state is added and the empty repaint says nothing changed. inPlace
// overwrites the current state instead of adding one; the whole view is repainted when boxes other
// than the focused one changed, otherwise only the focused box's old and new rect grown by 3.
template <typename Change> CardRepaint CardLayout::changeBoxes(Change change, bool inPlace) {
    if (boxIn(kinds(), focus_) == nullptr) {
        return {};
    }
    State next = states_[static_cast<std::size_t>(current_ - 1)];
    const CardBox* focused = boxIn(next.kinds, focus_);
    bool others = false;
    forEachBox(next.kinds, [&](CardBox& box) {
        if (&box == focused || box.selected) {
            const CardBox before = box;
            change(box);
            others = others || (&box != focused && !(box == before));
        }
    });
    if (next.kinds == states_[static_cast<std::size_t>(current_ - 1)].kinds) {
        return {};
    }
    const CardRect before = boxRect(focus_);
    if (inPlace) {
        states_[static_cast<std::size_t>(current_ - 1)] = std::move(next);
    } else {
        newState() = std::move(next);
    }
    const CardRect after = boxRect(focus_);
    const int oldWidth = width_;
    const int oldHeight = height_;
    computeExtents();
    CardRepaint repaint;
    repaint.changed = true;
    repaint.whole = others;
    repaint.extentsChanged = width_ != oldWidth || height_ != oldHeight;
    repaint.rect = before.united(after).grown(3);
    return repaint;
}

// Steps of one continuing drag overwrite the current state, so the drag is undone as one step.
CardRepaint CardLayout::moveBy(int dx, int dy, bool continuing) {
    return changeBoxes(
        [&](CardBox& box) {
            box.x += dx;
            box.y += dy;
        },
        continuing);
}

// A width never drops below 0; each widening is its own undo step.
CardRepaint CardLayout::widenBy(int change) {
    return changeBoxes([&](CardBox& box) { box.width = std::max(0, box.width + change); });
}

// Only titles and attribute names hold text of their own; value slots show the model's data.
bool CardLayout::canModifyText() const {
    return focus_.isSet() && focus_.object == 0 && !states_.empty();
}

std::string CardLayout::focusedText() const {
    if (!canModifyText() || boxIn(kinds(), focus_) == nullptr) {
        return {};
    }
    const CardKind& kind = kinds()[static_cast<std::size_t>(focus_.kind - 1)];
    return focus_.attribute == 0
               ? kind.title.text
               : kind.attributes[static_cast<std::size_t>(focus_.attribute - 1)].box.text;
}

// The box only grows to fit the new text, never shrinks; the text goes into a new state and is
// then pushed into the model's group and column names.
bool CardLayout::setText(TableModel& table, const std::string& text, const TextMeasurer& measure) {
    if (!canModifyText() || text == focusedText()) {
        return false;
    }
    State& next = newState();
    CardBox* box = boxIn(next.kinds, focus_);
    box->text = text;
    box->width = std::max(box->width, measure.width(text, FontRole::Bar) + kTextPadding);
    computeExtents();
    mirrorTexts(table);
    return true;
}

// Renames every group and column after the current state, so an undo or redo also brings back the
// names in the model.
void CardLayout::mirrorTexts(TableModel& table) const {
    for (const CardKind& kind : kinds()) {
        table.renameGroup(kind.entity, kind.title.text);
        for (const CardAttribute& attribute : kind.attributes) {
            table.renameColumn(kind.entity, attribute.stem, attribute.box.text);
        }
    }
}

// State 1 is the first build and cannot be undone.
bool CardLayout::undo(TableModel& table) {
    if (current_ <= 1) {
        return false;
    }
    --current_;
    computeExtents();
    mirrorTexts(table);
    setFocus(table, focus_);
    return true;
}

bool CardLayout::redo(TableModel& table) {
    if (current_ >= stateCount()) {
        return false;
    }
    ++current_;
    computeExtents();
    mirrorTexts(table);
    setFocus(table, focus_);
    return true;
}

std::string CardLayout::positionText(const TableModel& table) const {
    const std::vector<Table>& tables = table.tables();
    if (tables.empty() || card_ < 1 || card_ > static_cast<int>(tables.size())) {
        return {};
    }
    const auto groups = std::count_if(tables.begin(), tables.end(),
                                      [](const Table& shown) { return !shown.empty(); });
    const std::string number =
        tables[static_cast<std::size_t>(card_ - 1)].empty() ? "??" : std::to_string(card_);
    return message(MessageId::GroupLabel) + number + '/' + std::to_string(groups);
}

std::string CardLayout::kindText(const TableModel& table) const {
    if (!focus_.isSet() || focus_.attribute == 0) {
        return {};
    }
    if (focus_.object == 0) {
        return message(MessageId::PartNameAttribute);
    }
    const TableValue* value = focusedValue(table);
    if (value == nullptr) {
        return {};
    }
    switch (focus_.part) {
    case SubColumn::From:
        return message(MessageId::PartNameInitialMoment);
    case SubColumn::To:
        return message(MessageId::PartNameFinalMoment);
    case SubColumn::Datum:
        break;
    }
    if (!value->isLink()) {
        return message(MessageId::PartNameTitle);
    }
    return message(value->number.isUnknown() ? MessageId::PartNameObject
                                             : MessageId::PartNameQuantity);
}

std::string CardLayout::pageUp(TableModel& table) {
    if (card_ > 1) {
        --card_;
        const int tables = static_cast<int>(table.tables().size());
        // Leaving the last card for the one before it asks the model to drop a trailing empty
        // table, so a card made by paging down goes when it is left unused.
        if (card_ == tables - 1) {
            table.dropLastEmptyTable();
        }
    }
    setFocus(table, focus_);
    std::string status;
    if (card_ == lastNonEmptyTable(table)) {
        status = ui_text::kLastGroupReached;
    }
    // On a single card both messages apply and the first-group one wins, being set last.
    if (card_ == 1) {
        status = ui_text::kFirstGroupReached;
    }
    return status;
}

std::string CardLayout::pageDown(TableModel& table) {
    const int tables = static_cast<int>(table.tables().size());
    std::string status;
    if (card_ < tables) {
        ++card_;
        if (card_ == lastNonEmptyTable(table)) {
            status = ui_text::kLastGroupReached;
        }
    } else if (tables > 0 && !table.tables().back().empty()) {
        table.appendEmptyTable();
        card_ = tables + 1;
        status = ui_text::kNewGroupGenerated;
    }
    setFocus(table, focus_);
    return status;
}

} // namespace tavlo
