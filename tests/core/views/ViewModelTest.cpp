#include "views/ViewModel.h"

#include "core/model/CellTestBase.h"
#include "document/DocumentView.h"
#include "resources/Messages.h"
#include "views/TextMeasurer.h"

namespace tavlo::test {
namespace {

class ViewModelTest : public CellBase {
protected:
    bool show(const std::vector<std::int32_t>& infoitems, bool cleanUp) {
        std::vector<std::vector<ShownInfoitem>> lines;
        for (std::int32_t id : infoitems) {
            lines.push_back({ShownInfoitem{id, 1}});
        }
        return model.showInfoitems(lines, cleanUp, store, port, measure, wording);
    }

    InfoitemRow row(std::int32_t id) { return store.readInfoitem(id).value(); }

    const Moment present = dayFrom(kJan10th2009);
    const PartWording wording{words, format, present};
    const FixedPitchMeasurer measure{8};
    ViewModel model;
};

TEST_F(ViewModelTest, ShownLinesWidenTheColumnsAndACancelLeavesThemAsTheyWere) {
    ASSERT_TRUE(show({colour, weight}, true));
    ASSERT_EQ(model.lines().lineCount(), 2);
    // "a car" in eight pixels a character, and the room around a part.
    EXPECT_EQ(model.columns().width(0, kFirstSide), 5 * 8 + 7);
    EXPECT_EQ(model.positionText(), "Line: 1/2   Column: 1/6");
    EXPECT_EQ(model.kindText(), message(MessageId::PartNameObject));

    const SpokenLines lines = model.lines();
    const SpokenColumns columns = model.columns();
    port.scriptCancelAtStep(3);
    EXPECT_FALSE(show({owner}, false));
    EXPECT_EQ(model.lines().lines(), lines.lines());
    EXPECT_EQ(model.lines().focus(), lines.focus());
    EXPECT_EQ(model.columns().width(0, kFirstSide), columns.width(0, kFirstSide));

    // Lines appended take the focus to the first of them.
    ASSERT_TRUE(show({owner, built}, false));
    EXPECT_EQ(model.lines().lineCount(), 4);
    EXPECT_EQ(model.lines().focus(), (SpokenFocus{3, 1, kFirstSide}));
    EXPECT_EQ(model.positionText(), "Line: 3/4   Column: 1/6");
}

TEST_F(ViewModelTest, ChangesOfTheBaseShadeReplaceReviveAndForgetCells) {
    ASSERT_TRUE(show({colour, weight, built}, true));

    Hint changed = Hint::of(HintCode::InfoitemsChanged);
    changed.changedIds = {{colour, age}, {weight, 0}};
    model.takeChange(changed, store);
    const SpokenLine& first = *model.lines().line(1);
    ASSERT_EQ(first.cellCount(), 2);
    EXPECT_TRUE(first.cells[0].shaded);
    EXPECT_EQ(first.cells[1].infoitem, age);
    EXPECT_EQ(first.cells[1].attributeText, "age");
    EXPECT_TRUE(model.lines().line(2)->cells[0].shaded);

    // A row is not shown when only a shaded cell holds it.
    EXPECT_EQ(model.rowsNotShown({row(weight), row(built)}),
              (std::vector<std::vector<ShownInfoitem>>{{ShownInfoitem{weight, 1}}}));

    Hint alive = Hint::of(HintCode::InfoitemsAlive);
    alive.aliveRows = {row(weight)};
    model.takeChange(alive, store);
    EXPECT_FALSE(model.lines().line(2)->cells[0].shaded);

    model.takeChange(Hint::of(HintCode::NoLongerStored, built), store);
    EXPECT_EQ(model.lines().line(3)->cells[0].infoitem, kNoStoredInfoitem);
    EXPECT_EQ(model.lines().line(3)->cells[0].attributeText, "built");
    EXPECT_EQ(model.lines().line(2)->cells[0].infoitem, weight);
}

TEST_F(ViewModelTest, StatusTextsAreEmptyOutsideSpokenModeOrWithoutLines) {
    EXPECT_EQ(model.positionText(), "");
    ASSERT_TRUE(show({colour}, true));
    model.setMode(ViewMode::Table);
    EXPECT_EQ(model.positionText(), "");
    EXPECT_EQ(model.kindText(), "");
}

} // namespace
} // namespace tavlo::test
