/*
 * Tests TableModel, which turns spoken lines of infoitem cells into tables. Objects joined through
 * a shared datum, a link or a quantity share a table; each entity gets a group of columns, and
 * each attribute gets three sub-columns: datum, from and to. The fixture builds cells by hand,
 * feeds them in through group, and compares dump, a text rendering of the tables, with the
 * expected lines. The tests then drive the model through its focus, change hints, widths, totals,
 * sorting, exchanges, hiding and new groups, checking how each keeps the focus and the grouping
 * state in step.
 */
#include "views/TableModel.h"

#include "document/DocumentView.h"
#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "support/TestUserPort.h"
#include "views/SpokenLine.h"
#include "views/TextMeasurer.h"
#include "views/ViewModel.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace tavlo::test {
namespace {

using Lines = std::vector<std::string>;

// An informed object: its link id and its entity.
struct Thing {
    // Link id of the object. A cell whose datum is this object stores the negative of this id as
    // its leaf, so the ids must differ across every Thing.
    std::int32_t link;
    std::int32_t entity;
    std::string entityText;
};
struct Attribute {
    std::int32_t stem;
    std::string text;
};

constexpr std::int32_t kCar = 1;
constexpr std::int32_t kPerson = 2;
constexpr std::int32_t kDeal = 3;
const Thing car1{1, kCar, "car"};
const Thing car2{2, kCar, "car"};
const Thing car3{3, kCar, "car"};
const Thing car4{7, kCar, "car"};
const Thing ann{4, kPerson, "person"};
const Thing bob{5, kPerson, "person"};
const Thing deal{6, kDeal, "deal"};
const Attribute colour{10, "colour"};
const Attribute weight{11, "weight"};
const Attribute owner{12, "owner"};
const Attribute name{13, "name"};
const Attribute buyer{14, "buyer"};
const Attribute vehicle{15, "vehicle"};

// Local (Europe/Madrid) midnight of 5 January 2009.
constexpr std::int32_t kJan5th2009 = 1231110000;

// Cells made by hand, as filling them from a base would make them: titles get
// text ids from 100 on, quantities link ids from 50 on, one per number and unit.
class TableModelTest : public ::testing::Test {
protected:
    // Builds the common part of a cell, valid from always to forever, with leaf 0; the helpers
    // below fill in the datum.
    InfoitemCell cellOf(std::int32_t id, const Thing& object, const Attribute& attribute) {
        InfoitemCell cell;
        cell.infoitem = id;
        cell.record = {id, object.link, attribute.stem, 0, kSinceAlways, kForEver};
        cell.nodeEntity = object.entity;
        cell.nodeNumber = NumberInterval::unknown();
        cell.nodeEntityText = object.entityText;
        cell.attributeText = attribute.text;
        return cell;
    }
    InfoitemCell titled(std::int32_t id, const Thing& object, const Attribute& attribute,
                        const std::string& title) {
        InfoitemCell cell = cellOf(id, object, attribute);
        // try_emplace keeps an existing id, so equal titles share one leaf: the first new title
        // gets 100, the next 101.
        cell.record.leaf =
            titles.try_emplace(title, 100 + static_cast<int>(titles.size())).first->second;
        cell.leafText = title;
        return cell;
    }
    InfoitemCell linked(std::int32_t id, const Thing& object, const Attribute& attribute,
                        const Thing& datum) {
        InfoitemCell cell = cellOf(id, object, attribute);
        // The negative link makes the datum another object, which joins the two objects into one
        // table.
        cell.record.leaf = -datum.link;
        cell.leafNumber = NumberInterval::unknown();
        cell.leafText = datum.entityText;
        return cell;
    }
    InfoitemCell weighing(std::int32_t id, const Thing& object, double number,
                          const std::string& unit) {
        InfoitemCell cell = cellOf(id, object, weight);
        // The key is the std::to_string text of the number plus the unit, so two 5 kg weights
        // share one id (first 50, stored as -50) and join their cars.
        const auto key = std::to_string(number) + unit;
        cell.record.leaf =
            -quantities.try_emplace(key, 50 + static_cast<int>(quantities.size())).first->second;
        cell.leafNumber = NumberInterval::single(number);
        cell.leafText = unit;
        return cell;
    }

    // Lines of one cell each.
    static std::vector<SpokenLine> linesOf(const std::vector<InfoitemCell>& cells) {
        std::vector<SpokenLine> lines;
        for (const InfoitemCell& cell : cells) {
            lines.push_back(SpokenLine{{cell}, {}});
        }
        return lines;
    }

    // Lines from firstLine on are the ones added since the previous call.
    void group(const std::vector<SpokenLine>& lines, int firstLine = 1) {
        model.regroup(lines, firstLine, measure, wording, &port);
    }

    // The tables as text: the column groups with their attributes, then every grid
    // line with the data of its attribute columns between bars, shaded data in
    // brackets, and "=" where a table begins.
    Lines dump() const {
        Lines out;
        std::string header;
        // Header: the title of each group, then its attribute columns.
        for (const ColumnGroup& g : model.columnGroups()) {
            header += (header.empty() ? "" : " | ") + g.title + ":";
            for (const AttributeColumn& column : g.columns) {
                header += " " + column.text;
            }
        }
        out.push_back(header);
        for (int line = 1; line <= model.lineCount(); ++line) {
            // A table border above a line marks where a table begins.
            if (model.topBorder(line) == LineBorder::Table) {
                out.emplace_back("=");
            }
            std::string text;
            // Steps by three to read only the datum sub-column of each attribute, skipping from
            // and to.
            for (int column = 1; column <= model.columnCount(); column += 3) {
                const GridCell cell = model.cell(line, column, wording);
                text += (column > 1 ? "|" : "") + (cell.shaded ? "[" + cell.text + "]" : cell.text);
            }
            out.push_back(text);
        }
        return out;
    }

    // The line that shows a datum in the first column.
    int lineOf(const std::string& datum) const {
        // Returns 0 when no line shows the datum in column 1.
        for (int line = 1; line <= model.lineCount(); ++line) {
            if (model.cell(line, 1, wording).text == datum) {
                return line;
            }
        }
        return 0;
    }

    // These maps live for the whole test, so a title or quantity keeps its id across calls.
    std::map<std::string, std::int32_t> titles;
    std::map<std::string, std::int32_t> quantities;
    SpecialWords words;
    MomentFormat format;
    // A day-long present starting ten days after kJan5th2009.
    const Moment present{kJan5th2009 + 86400 * 10, kJan5th2009 + 86400 * 11};
    const PartWording wording{words, format, present};
    // Eight pixels a character.
    const FixedPitchMeasurer measure{8};
    TestUserPort port;
    TableModel model;
};

TEST_F(TableModelTest, ObjectsJoinedThroughTheirDataShareATable) {
    struct Case {
        const char* what;
        std::vector<SpokenLine> lines;
        Lines tables;
    };
    // One line of two cells: the deal's buyer is ann, then ann's name, so the deal and ann join.
    SpokenLine chained{{linked(5, deal, buyer, ann), titled(6, ann, name, "Ann")}, {}};
    SpokenLine shadedLine{{titled(9, car2, colour, "grey")}, {}};
    shadedLine.cells[0].shaded = true;
    const std::vector<Case> cases{
        {"one object with two attributes: one row, two columns of its entity",
         linesOf({titled(1, car1, colour, "red"), weighing(2, car1, 5, "kg")}),
         {"car: colour weight", "=", "red|5 kg"}},
        {"two objects that share no link: two tables, the last object first",
         linesOf({titled(1, car1, colour, "red"), titled(2, car2, colour, "blue")}),
         {"car: colour", "=", "blue", "=", "red"}},
        {"a third object whose data are the first two joins all three, each in its block",
         {SpokenLine{{titled(1, car1, colour, "red")}, {}}, chained,
          SpokenLine{{linked(7, deal, vehicle, car1)}, {}}},
         {"car: colour | person: name | deal: buyer vehicle", "=", "red|||", "|Ann||",
          "||a person|a car"}},
        {"objects with the same quantity are joined through it",
         linesOf({titled(1, car1, colour, "red"), weighing(2, car1, 5, "kg"),
                  titled(3, car2, colour, "blue"), weighing(4, car2, 5, "kg"),
                  weighing(5, car3, 7, "kg")}),
         {"car: colour weight", "=", "|7 kg", "=", "blue|5 kg", "red|5 kg"}},
        {"an infoitem shown twice is one value; several values take a line each; shaded "
         "cells are left out",
         {SpokenLine{{titled(1, car1, colour, "red")}, {}},
          SpokenLine{{titled(1, car1, colour, "red")}, {}}, shadedLine,
          SpokenLine{{titled(3, car1, colour, "blue")}, {}}},
         {"car: colour", "=", "blue", "red"}},
    };
    // Each case is grouped on its own, and the dump must show only that case's lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group(c.lines);
        EXPECT_EQ(dump(), c.tables);
        EXPECT_EQ(model.groupingState(), GroupingState::Grouped);
    }
}

TEST_F(TableModelTest, LinesAddedLaterJoinTheirObjectsButLeaveTheTablesUngroupedUntilGroupTable) {
    std::vector<SpokenLine> lines =
        linesOf({titled(1, car1, colour, "red"), titled(2, car2, colour, "blue")});
    group(lines);
    model.setFocus(lineOf("red"), 1);

    for (const InfoitemCell& cell : {weighing(3, car1, 5, "kg"), weighing(4, car2, 5, "kg"),
                                     titled(5, car3, colour, "green")}) {
        lines.push_back(SpokenLine{{cell}, {}});
    }
    group(lines, 3);
    // The weights join their cars where they are; the new car gets a table of its own.
    EXPECT_EQ(dump(),
              (Lines{"car: colour weight", "=", "blue|5 kg", "=", "red|5 kg", "=", "green|"}));
    EXPECT_EQ(model.focus(), (TableFocus{2, 1}));
    // After an incremental group the state is Unknown until evaluateGrouping rates it; the text
    // then leads with three spaces.
    EXPECT_EQ(model.groupingState(), GroupingState::Unknown);
    EXPECT_EQ(model.evaluateGrouping(lines), GroupingState::Ungrouped);
    EXPECT_EQ(model.groupingText(), "   " + message(MessageId::UngroupedTable));

    model.groupTable(lines, measure, wording, &port);
    EXPECT_EQ(dump(), (Lines{"car: colour weight", "=", "green|", "=", "blue|5 kg", "red|5 kg"}));
    EXPECT_EQ(model.focus(), (TableFocus{3, 1}));
    EXPECT_EQ(model.groupingState(), GroupingState::Grouped);
    EXPECT_EQ(model.groupingText(), "");
    EXPECT_EQ(port.progressCaptions().back(), ui_text::kGeneratingTableViews);
}

TEST_F(TableModelTest, ChangedValuesStayShadedUntilRefresh) {
    std::vector<SpokenLine> lines =
        linesOf({titled(1, car1, colour, "red"), weighing(2, car1, 5, "kg")});
    group(lines);

    // The lines take the change first, as the view does: shaded cells, and the
    // replacement next to the cell it replaces.
    lines[0].cells[0].shaded = true;
    lines[0].cells.push_back(titled(3, car1, colour, "blue"));
    lines[1].cells[0].shaded = true;
    Hint changed = Hint::of(HintCode::InfoitemsChanged);
    // Each pair is an old infoitem and its new one, with 0 for none.
    changed.changedIds = {{1, 3}, {2, 0}};
    model.takeChange(changed, lines, measure, wording);
    // The old values stay in place, shaded, and the new blue takes a row of its own.
    EXPECT_EQ(dump(), (Lines{"car: colour weight", "=", "[red]|[5 kg]", "blue|"}));
    EXPECT_TRUE(model.hasShadedValues());
    EXPECT_EQ(model.evaluateGrouping(lines), GroupingState::Ungrouped);

    lines[1].cells[0].shaded = false;
    // An alive hint for infoitem 2 unshades its weight.
    Hint alive = Hint::of(HintCode::InfoitemsAlive);
    alive.aliveRows = {InfoitemRow{2}};
    model.takeChange(alive, lines, measure, wording);
    EXPECT_EQ(dump(), (Lines{"car: colour weight", "=", "[red]|5 kg", "blue|"}));

    // Refresh drops the shaded values, and blue moves up into red's row.
    model.refresh();
    EXPECT_EQ(dump(), (Lines{"car: colour weight", "=", "blue|5 kg"}));
    EXPECT_FALSE(model.hasShadedValues());

    // When infoitem 3 is no longer stored, its value keeps its place but shows kNoStoredInfoitem;
    // the weight in column 4 is untouched.
    model.takeChange(Hint::of(HintCode::NoLongerStored, 3), lines, measure, wording);
    EXPECT_EQ(model.valueAt(1, 1)->infoitem, kNoStoredInfoitem);
    EXPECT_EQ(model.valueAt(1, 4)->infoitem, 2);
}

TEST_F(TableModelTest, SubColumnsAreMeasuredAndTheGridLaidOutTableUnderTable) {
    // The weight gets an initial moment, so its from sub-column shows a date.
    InfoitemCell since = weighing(2, car1, 5, "kg");
    since.record.initialMoment = kJan5th2009;
    group(linesOf({titled(1, car1, colour, "red"), since, titled(3, ann, name, "Ann")}));
    ASSERT_EQ(dump(), (Lines{"car: colour weight | person: name", "=", "||Ann", "=", "red|5 kg|"}));

    // Eight pixels a character and 7 around: the widest of the header's and the
    // data's texts.
    const std::vector<int> widths{6 * 8 + 7, 2 * 8 + 7, 2 * 8 + 7, 6 * 8 + 7, 14 * 8 + 7,
                                  2 * 8 + 7, 4 * 8 + 7, 23,        23};
    // Columns 1 to 9 are colour, weight and name, three sub-columns each. 55 is a six-character
    // header, 119 the 14-character date, 39 the four-character name header, and 23 two characters.
    for (int column = 1; column <= 9; ++column) {
        EXPECT_EQ(model.width(column), widths[static_cast<std::size_t>(column - 1)]) << column;
    }
    // The total is the sum of all nine widths.
    EXPECT_EQ(model.totalWidth(), 55 + 23 + 23 + 55 + 119 + 23 + 39 + 23 + 23);
    EXPECT_EQ(model.columnLeft(4), 55 + 23 + 23);
    // Two lines of 16, with a 2-pixel rule above, between and below.
    EXPECT_EQ(model.totalHeight(16), 2 + 16 + 2 + 16 + 2);
    EXPECT_EQ(model.lineTop(2, 16), 2 + 16 + 2);

    EXPECT_EQ(model.cell(2, 5, wording).text, "2009/01/05-Mon");
    EXPECT_EQ(model.cell(2, 6, wording).text, "");
    // Numbers align right, text left.
    EXPECT_TRUE(model.cell(2, 4, wording).alignRight);
    EXPECT_FALSE(model.cell(2, 1, wording).alignRight);
    EXPECT_EQ(model.cell(1, 1, wording).value, nullptr);

    // An empty status means the focused column was wide enough.
    ASSERT_EQ(model.setFocus(2, 5), "");
    EXPECT_EQ(model.upperHeader()[1].text, "person");
    // The upper header of a group spans its three columns: 39 + 23 + 23.
    EXPECT_EQ(model.upperHeader()[1].width, 39 + 23 + 23);
    const std::vector<HeaderItem> lower = model.lowerHeader(words, true);
    // The focused column's header takes * when the flag is true and . when it is false.
    EXPECT_EQ(lower[4].text, "*" + words[SpecialWord::From]);
    EXPECT_EQ(model.lowerHeader(words, false)[4].text, "." + words[SpecialWord::From]);
    // The first column of a later group takes the rule between the groups.
    EXPECT_EQ(lower[6].width, 39 + 1);
    EXPECT_EQ(model.positionText(), "Line: 1/1   Group: 2/2");
    EXPECT_EQ(model.kindText(), message(MessageId::PartNameInitialMoment));
}

class TableTotalsTest : public TableModelTest {
protected:
    // Four cars joined through their owners and a shared weight, in one table.
    void SetUp() override {
        // Car1 and car2 share ann, car3 and car4 share bob, and car1 and car4 share 5 kg, so all
        // four cars form one table.
        group(linesOf({weighing(1, car1, 5, "kg"), linked(2, car1, owner, ann),
                       weighing(3, car2, 3, "kg"), linked(4, car2, owner, ann),
                       weighing(5, car3, 2, "lb"), linked(6, car3, owner, bob),
                       weighing(7, car4, 5, "kg"), linked(8, car4, owner, bob)}));
    }
};

TEST_F(TableTotalsTest, NumbersAreAddedPerUnitAndOtherDataCounted) {
    ASSERT_EQ(dump(), (Lines{"car: weight owner", "=", "5 kg|a person", "5 kg|a person",
                             "3 kg|a person", "2 lb|a person"}));
    model.setFocus(1, 1);
    // Totals go on the weight and owner datum columns.
    ASSERT_TRUE(model.toggleTotal(measure));
    model.setFocus(1, 4);
    ASSERT_TRUE(model.toggleTotal(measure));
    EXPECT_EQ(model.totalColumns(), (std::vector<int>{1, 4}));
    // Weights add per unit: 5 + 5 + 3 = 13 kg over two different numbers, with the 2 lb on a line
    // of its own. Owners are counted: four people, two of them different.
    EXPECT_EQ(dump(),
              (Lines{"car: weight owner", "=", "5 kg|a person", "5 kg|a person", "3 kg|a person",
                     "2 lb|a person", "13 kg (2 different)|4 person (2 different)", "2 lb|"}));
    EXPECT_TRUE(model.cell(5, 1, wording).total);
    // A row border sets off the total line.
    EXPECT_EQ(model.topBorder(5), LineBorder::Row);
    // The column widens to show its totals.
    EXPECT_EQ(model.width(1), 19 * 8 + 7);
    // A + marks a totalled column in the header.
    EXPECT_EQ(model.lowerHeader(words, false)[0].text, "+weight");
    model.setFocus(5, 1);
    // A total line cannot be exchanged.
    EXPECT_FALSE(model.canExchangeLine());

    // Only data sub-columns total.
    model.setFocus(1, 2);
    // Column 2 is the weight's from sub-column, which takes no total.
    EXPECT_FALSE(model.toggleTotal(measure));
    model.setFocus(1, 1);
    // Toggling again removes both totals and their lines.
    ASSERT_TRUE(model.toggleTotal(measure));
    model.setFocus(1, 4);
    ASSERT_TRUE(model.toggleTotal(measure));
    EXPECT_EQ(model.lineCount(), 4);
    EXPECT_EQ(model.lowerHeader(words, false)[0].text, "weight");
}

TEST_F(TableModelTest, SortingOrdersTheRowsOfEveryTableAndThenTheTables) {
    // Car1 and car4 share 5 kg, and car1 and car2 share ann, so three cars form one table and car3
    // (green) forms another.
    group(linesOf({titled(1, car1, colour, "red"), weighing(2, car1, 5, "kg"),
                   linked(3, car1, owner, ann), titled(4, car2, colour, "blue"),
                   weighing(5, car2, 3, "kg"), linked(6, car2, owner, ann),
                   titled(7, car4, colour, "white"), weighing(8, car4, 5, "kg"),
                   titled(9, car3, colour, "green")}));
    ASSERT_EQ(dump(), (Lines{"car: colour weight owner", "=", "white|5 kg|", "red|5 kg|a person",
                             "blue|3 kg|a person", "=", "green||"}));
    model.setFocus(lineOf("red"), 1);

    // A table sorts by its leading row; one without a weight has the empty key and
    // comes first.
    model.sortBy(4, false, false, wording);
    EXPECT_EQ(dump(), (Lines{"car: colour weight owner", "=", "green||", "=", "blue|3 kg|a person",
                             "white|5 kg|", "red|5 kg|a person"}));
    EXPECT_EQ(model.focus(), (TableFocus{4, 1}));
    // Ctrl adds a second key for the rows the first leaves equal.
    model.sortBy(1, false, true, wording);
    // Red now comes before white, because the second key breaks the tie.
    EXPECT_EQ(dump(), (Lines{"car: colour weight owner", "=", "green||", "=", "blue|3 kg|a person",
                             "red|5 kg|a person", "white|5 kg|"}));
    // The headers number the keys in order, with / for ascending; the focused colour column also
    // takes a dot.
    EXPECT_EQ(model.lowerHeader(words, false)[3].text, "1/weight");
    EXPECT_EQ(model.lowerHeader(words, false)[0].text, ".2/colour");

    // Without Ctrl, the colour key replaces both keys; blue leads its table, so that table comes
    // before green.
    model.sortBy(1, false, false, wording);
    EXPECT_EQ(dump(), (Lines{"car: colour weight owner", "=", "blue|3 kg|a person",
                             "red|5 kg|a person", "white|5 kg|", "=", "green||"}));
    // Descending, white leads, so its table comes before green, and a backslash marks the
    // direction.
    model.sortBy(1, true, false, wording);
    EXPECT_EQ(dump(), (Lines{"car: colour weight owner", "=", "white|5 kg|", "red|5 kg|a person",
                             "blue|3 kg|a person", "=", "green||"}));
    EXPECT_EQ(model.focus(), (TableFocus{2, 1}));
    EXPECT_EQ(model.lowerHeader(words, false)[0].text, ".1\\colour");
    // Pressed again in its direction the key goes.
    model.sortBy(1, true, true, wording);
    EXPECT_TRUE(model.sortOrder().empty());
}

TEST_F(TableModelTest, ExchangesMoveTablesRowsValuesAndColumns) {
    group(linesOf({titled(1, car1, colour, "red"), titled(2, car1, colour, "pink"),
                   titled(3, car2, colour, "blue"), linked(4, car2, owner, ann),
                   titled(5, car3, colour, "green"), linked(6, car3, owner, ann)}));
    ASSERT_EQ(dump(), (Lines{"car: colour owner", "=", "green|a person", "blue|a person", "=",
                             "pink|", "red|"}));
    // The colour of each line in column 1.
    const auto colours = [&] {
        Lines shown;
        for (int line = 1; line <= model.lineCount(); ++line) {
            shown.push_back(model.cell(line, 1, wording).text);
        }
        return shown;
    };
    struct Step {
        bool up;
        bool moved;
        Lines after;
        int focusLine;
    };
    // The focus starts on pink, the first line of the second table.
    model.setFocus(3, 1);
    const std::vector<Step> steps{
        {true, true, {"pink", "red", "green", "blue"}, 1},   // across tables: they swap
        {true, false, {"pink", "red", "green", "blue"}, 1},  // at the first line
        {false, true, {"red", "pink", "green", "blue"}, 2},  // two values of one cell
        {false, true, {"green", "blue", "red", "pink"}, 4},  // across tables again
        {false, false, {"green", "blue", "red", "pink"}, 4}, // at the last line
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.focusLine);
        EXPECT_EQ(model.exchangeLine(step.up), step.moved);
        EXPECT_EQ(colours(), step.after);
        EXPECT_EQ(model.focus().line, step.focusLine);
    }
    // Two rows of one table.
    model.setFocus(1, 1);
    // Blue and green are two rows of one table. After these exchanges the grouping state is
    // Unknown.
    EXPECT_TRUE(model.exchangeLine(false));
    EXPECT_EQ(colours(), (Lines{"blue", "green", "red", "pink"}));
    EXPECT_EQ(model.focus().line, 2);
    EXPECT_EQ(model.groupingState(), GroupingState::Unknown);

    // Columns: within the group, and a total column follows its attribute.
    ASSERT_TRUE(model.toggleTotal(measure));
    EXPECT_TRUE(model.exchangeColumn(false));
    EXPECT_EQ(dump()[0], "car: owner colour");
    EXPECT_EQ(model.focus().column, 4);
    EXPECT_EQ(model.totalColumns(), (std::vector<int>{4}));
    EXPECT_FALSE(model.exchangeColumn(false));
}

TEST_F(TableModelTest, AColumnAtTheEdgeOfItsGroupExchangesTheWholeGroups) {
    group(linesOf(
        {titled(1, car1, colour, "red"), weighing(2, car1, 5, "kg"), titled(3, ann, name, "Ann")}));
    model.setFocus(1, 7); // person's name
    model.sortBy(4, false, false, wording);
    // At the left edge of its group the column swaps the whole groups: person comes first, the
    // focus goes to column 1, and the weight sort key moves from column 4 to 3 + 4 = 7.
    ASSERT_TRUE(model.exchangeColumn(true));
    EXPECT_EQ(dump(), (Lines{"person: name | car: colour weight", "=", "Ann||", "=", "|red|5 kg"}));
    EXPECT_EQ(model.focus().column, 1);
    EXPECT_EQ(model.sortOrder(), (std::vector<TableSortKey>{{7, false}}));
}

TEST_F(TableModelTest, ANarrowedFocusColumnPassesTheFocusLeftThenRightElseStaysSevenWide) {
    group(linesOf({titled(1, car1, colour, "red")}));
    model.setFocus(1, 2);
    // Column 2 is already 23 wide, so nothing changes.
    EXPECT_EQ(model.setWidth(2, 23), ""); // unchanged
    struct Step {
        int column;
        int width;
        int focusColumn;
        int widthAfter;
        std::string_view status;
    };
    // A width under 7 is too narrow for the focus. The focus moves to the nearest wide-enough
    // column on the left, else on the right; if there is none, the column is kept 7 wide and a
    // status is returned.
    const std::vector<Step> steps{
        {2, 3, 1, 3, ""},                              // to the left
        {1, 0, 3, 0, ""},                              // none left: to the right
        {3, 5, 3, 7, ui_text::kNoOtherColumnForFocus}, // none at all
        {3, 6, 3, 7, ui_text::kNoOtherColumnForFocus},
        {1, 40, 3, 40, ""}, // not the focused column
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.column * 100 + step.width);
        EXPECT_EQ(model.setWidth(step.column, step.width), step.status);
        EXPECT_EQ(model.focus().column, step.focusColumn);
        EXPECT_EQ(model.width(step.column), step.widthAfter);
    }
    // 40 for column 1, 3 for column 2, 7 for column 3.
    EXPECT_EQ(model.totalWidth(), 40 + 3 + 7);
    // The focus put on a column too narrow for it widens the column.
    EXPECT_EQ(model.setFocus(1, 2), ui_text::kColumnWiderForFocus);
    EXPECT_EQ(model.width(2), 7);
}

TEST_F(TableModelTest, HiddenValuesTakeEmptiedRowsObjectsTablesAndColumnsWithThem) {
    group(linesOf({titled(1, car1, colour, "red"), titled(2, car1, colour, "pink"),
                   weighing(3, car1, 5, "kg"), titled(4, car2, colour, "blue"),
                   titled(5, ann, name, "Ann")}));
    // The person table, then blue's table, then car1's table with pink and 5 kg on one row and red
    // on the next.
    ASSERT_EQ(dump(), (Lines{"car: colour weight | person: name", "=", "||Ann", "=", "blue||", "=",
                             "pink|5 kg|", "red||"}));
    struct Step {
        int line;
        int column;
        Lines after;
    };
    // Hiding pink lets red move up into the row with 5 kg. Hiding 5 kg empties the weight column,
    // so the column goes; hiding red empties car1's table; hiding Ann removes the person table and
    // its group.
    const std::vector<Step> steps{
        {3,
         1,
         {"car: colour weight | person: name", "=", "||Ann", "=", "blue||", "=", "red|5 kg|"}},
        {3, 4, {"car: colour | person: name", "=", "|Ann", "=", "blue|", "=", "red|"}},
        {3, 1, {"car: colour | person: name", "=", "|Ann", "=", "blue|"}},
        {1, 4, {"car: colour", "=", "blue"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line * 10 + step.column);
        model.setFocus(step.line, step.column);
        EXPECT_TRUE(model.hide());
        EXPECT_EQ(dump(), step.after);
    }
    // The focus ends within the three columns that remain.
    EXPECT_EQ(model.focus(), (TableFocus{1, 3}));
    model.setFocus(1, 2);
    EXPECT_TRUE(model.hide());
    EXPECT_TRUE(model.empty());
    // Hiding in an empty model fails.
    EXPECT_FALSE(model.hide());
}

TEST_F(TableModelTest, DownOnTheLastLineOpensOneNewGroupThatTheNextObjectsFill) {
    std::vector<SpokenLine> lines = linesOf({titled(1, car1, colour, "red")});
    group(lines);
    model.setFocus(1, 1);
    // Down from the last line opens a new empty group and moves the focus into it.
    EXPECT_EQ(model.focusDown(), ui_text::kNewGroupGenerated);
    EXPECT_EQ(model.focus(), (TableFocus{2, 1}));
    EXPECT_EQ(model.positionText(), "Line: ??   Group: ??"
                                    "/1");
    // A second down inside the new group opens no other.
    EXPECT_EQ(model.focusDown(), "");
    EXPECT_EQ(dump(), (Lines{"car: colour", "=", "red", "=", ""}));
    // The new group stays last: it is not exchanged with the table above.
    EXPECT_FALSE(model.exchangeLine(true));

    lines.push_back(SpokenLine{{titled(2, car2, colour, "blue")}, {}});
    // The new car fills the new group rather than making another, and the tables count as grouped.
    group(lines, 2);
    EXPECT_EQ(dump(), (Lines{"car: colour", "=", "red", "=", "blue"}));
    EXPECT_EQ(model.evaluateGrouping(lines), GroupingState::Grouped);
}

TEST_F(TableModelTest, SubColumnsAndSpokenPartsShowTheSameOfAnInfoitem) {
    InfoitemCell datumFirst = titled(1, car1, colour, "red");
    datumFirst.order = 0;
    const InfoitemCell objectFirst = titled(1, car1, colour, "red");
    // The datum sub-column is the second side when the object is read first, and the first side
    // when the datum is.
    EXPECT_EQ(spokenPart(objectFirst, SubColumn::Datum), kSecondSide);
    EXPECT_EQ(spokenPart(datumFirst, SubColumn::Datum), kFirstSide);
    EXPECT_EQ(spokenPart(datumFirst, SubColumn::From), kFromPart);
    EXPECT_EQ(spokenPart(datumFirst, SubColumn::To), kToPart);
    // Every spoken part except from and to maps to the datum sub-column.
    for (const PartCode part : {kFirstSide, kAttributePart, kTensePart, kSecondSide}) {
        EXPECT_EQ(subColumnFor(part), SubColumn::Datum) << part;
    }
    EXPECT_EQ(subColumnFor(kFromPart), SubColumn::From);
    EXPECT_EQ(subColumnFor(kToPart), SubColumn::To);

    // And back: the focus on the cell that shows an infoitem.
    group(linesOf({titled(1, car1, colour, "red"), titled(2, car2, colour, "blue")}));
    EXPECT_TRUE(model.focusInfoitem(1, SubColumn::To));
    EXPECT_EQ(model.focus(), (TableFocus{2, 3}));
    // An infoitem the table does not show cannot take the focus.
    EXPECT_FALSE(model.focusInfoitem(9, SubColumn::Datum));
}

} // namespace
} // namespace tavlo::test
