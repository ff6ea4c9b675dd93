/*
 * Checks the free functions that read a SpokenLine's cells, and the focus that SpokenLines keeps.
 * Positions count from 1 across the parts of every cell in layout order, and partAtPosition and
 * positionOfPart convert between the two ways of naming a part. continuesPrevious, partSortKey and
 * admitsOperation each read one cell by its 1-based number, and treat a missing or shaded cell in
 * their own way. SpokenLines holds a focus of line, cell and part; the first line added sets it,
 * and insertLine and removeLine move it so it stays on a part that exists.
 */
#include "views/SpokenLine.h"

#include "core/model/CellTestBase.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tavlo::test {
namespace {

using SpokenLineTest = CellBase;

// Each cell takes six positions here. Cell 1 (order 1) puts its attribute at 2 and its second side
// at 6, while the datum-first cell 2 puts its tense at 8, before its attribute at 11. Positions 0,
// -5 and 13 lie outside the line and give cell 0.
TEST_F(SpokenLineTest, PartPositionsFollowEachCellsLayout) {
    SpokenLine line;
    line.cells = {cell(colour, 1), cell(weight, 0)};
    struct Case {
        int position;
        PartPlace place;
    };
    const std::vector<Case> cases{
        {1, {1, kFirstSide}},   {2, {1, kAttributePart}}, {6, {1, kSecondSide}},
        {7, {2, kFirstSide}},   {8, {2, kTensePart}},     {11, {2, kAttributePart}},
        {12, {2, kSecondSide}}, {13, {0, PartCode(0)}},   {0, {0, PartCode(0)}},
        {-5, {0, PartCode(0)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(partAtPosition(line, c.position), c.place) << c.position;
        // positionOfPart is the inverse only for places inside the line.
        if (c.place.cell != 0) {
            EXPECT_EQ(positionOfPart(line, c.place.cell, c.place.code), c.position);
        }
    }
    // A cell past the line or a code outside the layout gives position 0.
    EXPECT_EQ(positionOfPart(line, 3, kFirstSide), 0);
    EXPECT_EQ(positionOfPart(line, 1, PartCode(64)), 0);
}

TEST_F(SpokenLineTest, ACellContinuesThePreviousWhenItsFirstSideIsTheSecondSideBefore) {
    // a car wh owner ... a person | a person wh age s 7
    SpokenLine chained;
    // Cell 1's second side is the person that cell 2 is about, so cell 2 continues it; cell 1 has
    // nothing before it, and there is no cell 3.
    chained.cells = {cell(owner, 1), cell(age, 1)};
    EXPECT_FALSE(continuesPrevious(chained, 1));
    EXPECT_TRUE(continuesPrevious(chained, 2));
    EXPECT_FALSE(continuesPrevious(chained, 3));

    SpokenLine shadedBefore = chained;
    shadedBefore.cells[0].shaded = true;
    // A shaded previous cell breaks the chain.
    EXPECT_FALSE(continuesPrevious(shadedBefore, 2));

    // The datum of the first cell is read first: its second side is the car.
    SpokenLine reversed;
    reversed.cells = {cell(owner, 0), cell(age, 1)};
    EXPECT_FALSE(continuesPrevious(reversed, 2));

    SpokenLine unrelated;
    unrelated.cells = {cell(colour, 1), cell(age, 1)};
    // A colour datum is not the person, so nothing continues.
    EXPECT_FALSE(continuesPrevious(unrelated, 2));
}

TEST_F(SpokenLineTest, LineSortKeysOfMissingOrShadedCellsAreEmpty) {
    SpokenLine line;
    line.cells = {cell(weight, 1), cell(colour, 1)};
    line.cells[1].shaded = true;
    const Moment present = dayFrom(kJan10th2009);
    // Cell 2 is shaded and cell 3 is missing, so both sort by the empty text.
    EXPECT_EQ(partSortKey(line, 1, kSecondSide, format, present).text, "kg");
    EXPECT_EQ(partSortKey(line, 2, kSecondSide, format, present).text, "");
    EXPECT_EQ(partSortKey(line, 3, kSecondSide, format, present).text, "");
}

TEST_F(SpokenLineTest, OperationTests) {
    using Op = SpokenOperation;
    SpokenLine line;
    line.cells = {cell(colour, 1), cell(weight, 0)};
    line.cells[1].shaded = true;
    struct Case {
        int cell;
        int code;
        std::vector<Op> admitted;
    };
    // Each case lists which of these eight operations it admits; the loop expects every other
    // operation to be refused.
    const std::vector<Op> all{Op::Toggle,  Op::CopyConcept, Op::PasteConcept, Op::Insert,
                              Op::Rectify, Op::Append,      Op::AppendAll,    Op::Evolve};
    const std::vector<Case> cases{
        {1, 32, all},
        {1, 8, all},
        {1, 16, {Op::Toggle, Op::CopyConcept, Op::PasteConcept, Op::Rectify}},
        {1, 2, {Op::Toggle, Op::CopyConcept, Op::PasteConcept, Op::Rectify}},
        {1, 1, {Op::Toggle, Op::CopyConcept, Op::PasteConcept, Op::Rectify}},
        {1, 4, {Op::Toggle, Op::CopyConcept, Op::PasteConcept}},
        // The shaded cell admits only Insert, and only on a side.
        {2, 32, {Op::Insert}},
        {2, 8, {Op::Insert}},
        {2, 16, {}},
        {2, 4, {}},
        // Past the line's cells.
        {3, 32, {Op::Insert}},
        {3, 16, {}},
    };
    for (const Case& c : cases) {
        for (Op op : all) {
            const bool expected =
                std::find(c.admitted.begin(), c.admitted.end(), op) != c.admitted.end();
            EXPECT_EQ(admitsOperation(line, c.cell, PartCode(c.code), op), expected)
                << "cell " << c.cell << " code " << c.code << " operation " << static_cast<int>(op);
        }
    }
}

TEST_F(SpokenLineTest, FocusFollowsTheLines) {
    SpokenLines lines;
    // With no lines there is no focus, nothing is admitted and no focus can be set.
    EXPECT_FALSE(lines.focus().isSet());
    EXPECT_FALSE(lines.admitsAtFocus(SpokenOperation::Insert));
    EXPECT_FALSE(lines.setFocus({1, 1, kFirstSide}));

    auto lineOf = [&](std::int32_t infoitem, int cells = 1) {
        SpokenLine line;
        line.cells.assign(static_cast<std::size_t>(cells), cell(infoitem));
        return line;
    };
    lines.addLine(lineOf(colour, 3));
    // The first line added puts the focus on the first side of its first cell.
    EXPECT_EQ(lines.focus(), (SpokenFocus{1, 1, kFirstSide}));
    EXPECT_TRUE(lines.admitsAtFocus(SpokenOperation::Append));

    lines.addLine(lineOf(weight));
    lines.addLine(lineOf(owner));
    EXPECT_EQ(lines.focus(), (SpokenFocus{1, 1, kFirstSide})); // later lines leave it
    EXPECT_TRUE(lines.setFocus({3, 1, kTensePart}));
    EXPECT_FALSE(lines.admitsAtFocus(SpokenOperation::Rectify));
    EXPECT_FALSE(lines.setFocus({4, 1, kFirstSide}));
    EXPECT_FALSE(lines.setFocus({2, 1, PartCode(64)}));
    EXPECT_EQ(lines.focus(), (SpokenFocus{3, 1, kTensePart}));

    // Lines before the focus move it; the focused line going leaves the focus on
    // the line that takes its place, within that line's cells.
    EXPECT_TRUE(lines.insertLine(1, lineOf(age)));
    EXPECT_EQ(lines.focus().line, 4);
    EXPECT_TRUE(lines.removeLine(2));
    EXPECT_EQ(lines.focus().line, 3);
    EXPECT_TRUE(lines.setFocus({2, 1, kSecondSide}));
    EXPECT_FALSE(lines.insertLine(5, lineOf(age)));
    EXPECT_FALSE(lines.removeLine(0));
    EXPECT_TRUE(lines.removeLine(2));
    EXPECT_EQ(lines.focus(), (SpokenFocus{2, 1, kSecondSide}));
    EXPECT_EQ(lines.lineCount(), 2);
    EXPECT_TRUE(lines.removeLine(2));
    EXPECT_EQ(lines.focus(), (SpokenFocus{1, 1, kSecondSide}));

    // Removing the only line clears the focus. The next insert sets it afresh, and clear unsets it
    // again.
    EXPECT_TRUE(lines.removeLine(1));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(lines.focus().isSet());

    lines.insertLine(1, lineOf(colour));
    EXPECT_EQ(lines.focus(), (SpokenFocus{1, 1, kFirstSide}));
    lines.clear();
    EXPECT_FALSE(lines.focus().isSet());
}

TEST_F(SpokenLineTest, RemovingTheFocusedLineKeepsTheCellWithinTheNextLine) {
    SpokenLines lines;
    SpokenLine wide;
    wide.cells = {cell(colour), cell(weight), cell(owner)};
    SpokenLine narrow;
    narrow.cells = {cell(age)};
    lines.addLine(wide);
    lines.addLine(narrow);
    ASSERT_TRUE(lines.setFocus({1, 3, kAttributePart}));
    ASSERT_TRUE(lines.removeLine(1));
    EXPECT_EQ(lines.focus(), (SpokenFocus{1, 1, kAttributePart}));
}

} // namespace
} // namespace tavlo::test
