#include "views/CardLayout.h"

#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "resources/UiTexts.h"
#include "views/SpokenLine.h"
#include "views/TextMeasurer.h"
#include "views/ViewModel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlo::test {
namespace {

using Lines = std::vector<std::string>;

constexpr std::int32_t kCar = 1;
constexpr std::int32_t kPerson = 2;
constexpr std::int32_t kColour = 10;
constexpr std::int32_t kOwner = 11;
constexpr std::int32_t kName = 12;

// Tables grouped from hand-made cells, and the layout built over them with
// characters 8 pixels wide and lines 16 pixels high.
class CardLayoutTest : public ::testing::Test {
protected:
    // An infoitem of object `node` (a car or a person) with a title as datum, or
    // with the object `link` as datum.
    static InfoitemCell cell(std::int32_t id, std::int32_t node, std::int32_t stem,
                             const std::string& datum, std::int32_t link = 0) {
        const bool car = node < 10;
        InfoitemCell made;
        made.infoitem = id;
        made.record = {id, node, stem, link != 0 ? -link : 100 + id, kSinceAlways, kForEver};
        made.nodeEntity = car ? kCar : kPerson;
        made.nodeNumber = NumberInterval::unknown();
        made.nodeEntityText = car ? "car" : "person";
        made.attributeText = stem == kColour ? "colour" : stem == kOwner ? "owner" : "name";
        made.leafText = datum;
        if (link != 0) {
            made.leafNumber = NumberInterval::unknown();
        }
        return made;
    }

    void build(const std::vector<InfoitemCell>& cells) {
        std::vector<SpokenLine> lines;
        for (const InfoitemCell& made : cells) {
            lines.push_back(SpokenLine{{made}, {}});
        }
        table.regroup(lines, 1, measure, wording);
        layout.build(table, measure);
    }

    // Every box of the current state as "text x,y width", value boxes as "value".
    Lines boxes() const {
        Lines out;
        const auto put = [&](const std::string& text, const CardBox& box) {
            out.push_back(text + " " + std::to_string(box.x) + "," + std::to_string(box.y) + " " +
                          std::to_string(box.width));
        };
        for (const CardKind& kind : layout.kinds()) {
            put(kind.title.text, kind.title);
            for (const CardAttribute& attribute : kind.attributes) {
                put(attribute.box.text, attribute.box);
                for (const CardBox& slot : attribute.valueBoxes) {
                    put("value", slot);
                }
            }
        }
        return out;
    }

    // The widest value of an entity's attributes: its three sub-columns together.
    int valueWidth(std::size_t group) const {
        int widest = 0;
        for (const AttributeColumn& column : table.columnGroups()[group].columns) {
            widest = std::max(widest, column.widths[0] + column.widths[1] + column.widths[2]);
        }
        return widest;
    }

    SpecialWords words;
    MomentFormat format;
    const Moment present{kSinceAlways, kForEver};
    const PartWording wording{words, format, present};
    const FixedPitchMeasurer measure{8, 16};
    TableModel table;
    CardLayout layout;
};

TEST_F(CardLayoutTest, TwoObjectsOfOneEntityInOneTableGiveTwoValueColumns) {
    // Both cars belong to Ann: one table, one car block of two objects.
    build({cell(1, 1, kOwner, "person", 20), cell(2, 2, kOwner, "person", 20),
           cell(3, 20, kName, "Ann")});
    ASSERT_EQ(table.tables().size(), 1U);
    const CardAttribute& owner = layout.kinds()[0].attributes[0];
    ASSERT_EQ(owner.valueBoxes.size(), 2U);
    const int v = valueWidth(0);
    EXPECT_EQ(owner.valueBoxes[0].width, v);
    EXPECT_EQ(owner.valueBoxes[1].x - owner.valueBoxes[0].x, v + 5);
    EXPECT_EQ(owner.valueBoxes[1].y, owner.box.y);
    EXPECT_EQ(layout.objectsOnCard(table, 1), 2);
}

TEST_F(CardLayoutTest, BoxesOfATwoEntityGroupArePlacedKindUnderKind) {
    build(
        {cell(1, 1, kColour, "red"), cell(2, 1, kOwner, "person", 20), cell(3, 20, kName, "Ann")});
    ASSERT_EQ(table.columnGroups().size(), 2U);
    const int v1 = valueWidth(0);
    const int v2 = valueWidth(1);
    const auto at = [](int x, int y, int w) {
        return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w);
    };
    // Titles are their text plus 7 pixels wide at x 0; attributes at x 20; the
    // values after the widest attribute box ("colour", 55) and 26 pixels more. A
    // title takes a line and 4 pixels, an attribute a line, a kind 10 pixels more.
    EXPECT_EQ(boxes(), (Lines{"car " + at(0, 0, 31), "colour " + at(20, 20, 55),
                              "value " + at(81, 20, v1), "owner " + at(20, 36, 47),
                              "value " + at(81, 36, v1), "person " + at(0, 62, 55),
                              "name " + at(20, 82, 39), "value " + at(65, 82, v2)}));
    EXPECT_EQ(layout.height(), 98);
    EXPECT_EQ(layout.width(), std::max(81 + v1, 65 + v2));
    EXPECT_EQ(layout.stateCount(), 1);
    EXPECT_EQ(layout.focus(), (CardFocus{1, 0, 0}));
}

TEST_F(CardLayoutTest, MovesAreUndoneAndRedoneStateByStateAndANewMoveDropsTheRedoStates) {
    build(
        {cell(1, 1, kColour, "red"), cell(2, 1, kOwner, "person", 20), cell(3, 20, kName, "Ann")});
    const Lines original = boxes();
    layout.setFocus(table, {1, 1, 1}); // the value box of "colour"
    const CardRect before = layout.boxRect(layout.focus());

    const CardRepaint first = layout.moveBy(1, 0);
    EXPECT_TRUE(first.changed);
    EXPECT_FALSE(first.whole);
    // The box's old and new places, with 3 pixels around them.
    EXPECT_EQ(first.rect,
              (CardRect{before.x - 3, before.y - 3, before.width + 7, before.height + 6}));
    layout.moveBy(0, 1);
    layout.moveBy(-1, 1);
    const Lines moved = boxes();
    EXPECT_EQ(layout.stateCount(), 4);
    EXPECT_EQ(layout.boxRect(layout.focus()).y, before.y + 2);

    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(layout.undo(table));
    }
    EXPECT_EQ(boxes(), original);
    EXPECT_FALSE(layout.undo(table)); // the first state
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(layout.redo(table));
    }
    EXPECT_EQ(boxes(), moved);
    EXPECT_FALSE(layout.redo(table)); // the last state

    layout.undo(table);
    layout.moveBy(0, -5);
    EXPECT_EQ(layout.stateCount(), 4);
    EXPECT_EQ(layout.currentState(), 4);
    EXPECT_FALSE(layout.redo(table));
    EXPECT_EQ(layout.boxRect(layout.focus()).y, before.y - 4);
}

TEST_F(CardLayoutTest, SelectedBoxesMoveAndResizeWithTheFocusedOneAndNeverGetNarrowerThanNothing) {
    build({cell(1, 1, kColour, "red"), cell(2, 1, kOwner, "person", 20)});
    layout.setFocus(table, {1, 1, 0}); // "colour"
    ASSERT_TRUE(layout.toggleSelected());
    layout.setFocus(table, {1, 0, 0}); // the title "car"
    const CardRepaint repaint = layout.moveBy(0, 3);
    EXPECT_TRUE(repaint.whole);
    EXPECT_EQ(layout.kinds()[0].title.y, 3);
    EXPECT_EQ(layout.kinds()[0].attributes[0].box.y, 23);
    EXPECT_EQ(layout.kinds()[0].attributes[1].box.y, 36); // not selected

    layout.widenBy(-40); // "car" is 31 wide, "colour" 55
    EXPECT_EQ(layout.kinds()[0].title.width, 0);
    EXPECT_EQ(layout.kinds()[0].attributes[0].box.width, 15);
    EXPECT_TRUE(layout.widenBy(-20).changed);
    EXPECT_EQ(layout.kinds()[0].attributes[0].box.width, 0);
    EXPECT_FALSE(layout.widenBy(-1).changed); // nothing left to narrow: no new state
}

TEST_F(CardLayoutTest, PageDownPastTheLastGroupMakesOneEmptyCardThatPageUpTakesAway) {
    // Two cars that share nothing: two tables, two cards.
    build({cell(1, 1, kColour, "red"), cell(2, 2, kColour, "blue")});
    ASSERT_EQ(table.tables().size(), 2U);
    EXPECT_EQ(layout.pageUp(table), ui_text::kFirstGroupReached);
    EXPECT_EQ(layout.card(), 1);
    EXPECT_EQ(layout.pageDown(table), ui_text::kLastGroupReached);
    EXPECT_EQ(layout.card(), 2);

    EXPECT_EQ(layout.pageDown(table), ui_text::kNewGroupGenerated);
    EXPECT_EQ(layout.card(), 3);
    ASSERT_EQ(table.tables().size(), 3U);
    EXPECT_TRUE(table.tables().back().empty());
    EXPECT_EQ(layout.objectsOnCard(table, 1), 0);
    EXPECT_EQ(layout.pageDown(table), ""); // an empty last card makes no other
    EXPECT_EQ(table.tables().size(), 3U);

    EXPECT_EQ(layout.pageUp(table), ui_text::kLastGroupReached);
    EXPECT_EQ(layout.card(), 2);
    EXPECT_EQ(table.tables().size(), 2U);
}

TEST_F(CardLayoutTest, ModifyTextRenamesTheColumnForTheViewUntilUndoLayout) {
    build({cell(1, 1, kColour, "red")});
    layout.setFocus(table, {1, 1, 0});
    ASSERT_TRUE(layout.canModifyText());
    EXPECT_FALSE(layout.setText(table, "colour", measure)); // unchanged

    ASSERT_TRUE(layout.setText(table, "paint of the body", measure));
    EXPECT_EQ(table.columnGroups()[0].columns[0].text, "paint of the body");
    EXPECT_EQ(layout.kinds()[0].attributes[0].box.width, 17 * 8 + 7);
    layout.setFocus(table, {1, 0, 0});
    ASSERT_TRUE(layout.setText(table, "vehicle", measure));
    EXPECT_EQ(table.columnGroups()[0].title, "vehicle");

    layout.undo(table);
    layout.undo(table);
    EXPECT_EQ(table.columnGroups()[0].title, "car");
    EXPECT_EQ(table.columnGroups()[0].columns[0].text, "colour");
    EXPECT_EQ(layout.kinds()[0].attributes[0].box.width, 55);
    layout.redo(table);
    EXPECT_EQ(table.columnGroups()[0].columns[0].text, "paint of the body");

    layout.setFocus(table, {1, 1, 1}); // a value box has no name to set
    EXPECT_FALSE(layout.canModifyText());
}

TEST_F(CardLayoutTest, FocusIsKeptClampedAcrossARebuildAndFollowsAnInfoitemToItsCard) {
    build({cell(1, 1, kColour, "red"), cell(2, 1, kOwner, "person", 20), cell(3, 20, kName, "Ann"),
           cell(4, 2, kColour, "blue")});
    ASSERT_EQ(table.tables().size(), 2U);
    ASSERT_TRUE(layout.focusInfoitem(table, 3, SubColumn::Datum));
    const int annCard = layout.card();
    EXPECT_EQ(layout.focus(), (CardFocus{2, 1, 1}));
    ASSERT_NE(layout.focusedValue(table), nullptr);
    EXPECT_EQ(layout.focusedValue(table)->infoitem, 3);

    // Without Ann the person kind is gone: the focus stays on the last kind there is.
    build({cell(1, 1, kColour, "red"), cell(4, 2, kColour, "blue")});
    EXPECT_EQ(layout.card(), annCard);
    EXPECT_EQ(layout.focus(), (CardFocus{1, 1, 1}));
    EXPECT_EQ(layout.stateCount(), 1);
}

} // namespace
} // namespace tavlo::test
