#include "views/FocusedConcept.h"

#include "core/model/CellTestBase.h"

namespace tavlo::test {
namespace {

using FocusedConceptTest = CellBase;

TEST_F(FocusedConceptTest, TheFocusedPartNamesItsConceptAsTheViewWritesIt) {
    SpokenLines lines;
    SpokenLine line;
    // a car wh weight s 5 kg | 5 kg ... th owner f a car (datum first)
    line.cells = {cell(weight, 1), cell(owner, 0)};
    lines.addLine(line);
    const std::int32_t car = store.readInfoitem(weight)->node;
    const std::int32_t kilos = store.readInfoitem(weight)->leaf;
    struct Case {
        int cell;
        PartCode part;
        ConceptEntry named;
    };
    const std::vector<Case> cases{
        {1, kFirstSide, {"a car", {9, -car}}},
        {1, kAttributePart, {"weight", {9, text("weight")}}},
        {1, kSecondSide, {"5 kg", {9, kilos}}},
        {1, kTensePart, {"5 kg", {9, kilos}}},
        {2, kFirstSide, {"a person", {9, -person}}},
        {2, kFromPart, {"a car", {9, -car}}}, // the second side of a datum-first cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.text + " " + std::to_string(c.part));
        ASSERT_TRUE(lines.setFocus({1, c.cell, c.part}));
        EXPECT_EQ(focusedConcept(lines, 9, words), c.named);
    }
    EXPECT_EQ(focusedConcept(SpokenLines{}, 9, words), std::nullopt);
}

} // namespace
} // namespace tavlo::test
