#include "views/ViewModel.h"

#include "core/model/CellTestBase.h"
#include "document/DocumentView.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "views/TextMeasurer.h"

#include <tuple>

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
    port.scriptCancelAtStep(port.stepsTaken() + 1);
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

TEST_F(ViewModelTest, ACancelledCleanUpGivesBackTheTablesAndTheSortAndNewLinesEndTheSort) {
    ASSERT_TRUE(show({colour, weight, built}, true));
    model.sortBy(0, kAttributePart, false, false, wording);
    ASSERT_FALSE(model.table().empty());

    port.scriptCancelAtStep(port.stepsTaken() + 1);
    EXPECT_FALSE(show({owner}, true));
    EXPECT_FALSE(model.table().empty());
    EXPECT_FALSE(model.sortOrder().empty());

    // Lines added after a sort are not in its order: the header shows no keys.
    ASSERT_TRUE(show({owner}, false));
    EXPECT_TRUE(model.sortOrder().empty());
}

TEST_F(ViewModelTest, ChangesOfTheBaseShadeReplaceReviveAndForgetCells) {
    ASSERT_TRUE(show({colour, weight, built}, true));

    Hint changed = Hint::of(HintCode::InfoitemsChanged);
    changed.changedIds = {{colour, age}, {weight, 0}};
    model.takeChange(changed, store, measure, wording);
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
    model.takeChange(alive, store, measure, wording);
    EXPECT_FALSE(model.lines().line(2)->cells[0].shaded);

    model.takeChange(Hint::of(HintCode::NoLongerStored, built), store, measure, wording);
    EXPECT_EQ(model.lines().line(3)->cells[0].infoitem, kNoStoredInfoitem);
    EXPECT_EQ(model.lines().line(3)->cells[0].attributeText, "built");
    EXPECT_EQ(model.lines().line(2)->cells[0].infoitem, weight);
}

TEST_F(ViewModelTest, StatusTextsFollowTheModeAndAreEmptyWithoutLines) {
    EXPECT_EQ(model.positionText(), "");
    ASSERT_TRUE(show({colour}, true));
    model.setMode(ViewMode::Table);
    EXPECT_EQ(model.positionText(), model.table().positionText());
    EXPECT_EQ(model.kindText(), model.table().kindText());
    model.setMode(ViewMode::Card);
    // The first card, its focus on the first title box, which shows no item.
    EXPECT_EQ(model.positionText(), message(MessageId::GroupLabel) + "1/1");
    EXPECT_EQ(model.kindText(), "");
}

// The attribute texts of the lines, in order.
std::vector<std::string> attributes(const ViewModel& model) {
    std::vector<std::string> texts;
    for (const SpokenLine& line : model.lines().lines()) {
        texts.push_back(line.cells[0].attributeText);
    }
    return texts;
}

TEST_F(ViewModelTest, SpaceOnHeaderItemsSortsByOneOrSeveralKeysAndTheFocusFollowsItsLine) {
    using Texts = std::vector<std::string>;
    ASSERT_TRUE(show({colour, weight, built}, true));
    ASSERT_TRUE(model.lines().setFocus({2, 1, kAttributePart})); // on "weight"

    EXPECT_TRUE(model.sortBy(0, kAttributePart, false, false, wording));
    EXPECT_EQ(attributes(model), (Texts{"built", "colour", "weight"}));
    EXPECT_EQ(model.lines().focus(), (SpokenFocus{3, 1, kAttributePart}));
    EXPECT_EQ(model.sortOrder().mark(0, kAttributePart), "1/");

    // Pressed again without Ctrl: the only key again, and the lines are in order.
    EXPECT_FALSE(model.sortBy(0, kAttributePart, false, false, wording));
    EXPECT_EQ(model.sortOrder().keys().size(), 1u);

    // Shift: descending; Ctrl adds a key after the first.
    EXPECT_TRUE(model.sortBy(0, kAttributePart, true, false, wording));
    EXPECT_EQ(attributes(model), (Texts{"weight", "colour", "built"}));
    EXPECT_EQ(model.sortOrder().mark(0, kAttributePart), "1\\");
    model.sortBy(0, kFirstSide, false, true, wording);
    EXPECT_EQ(model.sortOrder().mark(0, kFirstSide), "2/");
    EXPECT_EQ(model.sortOrder().mark(0, kTensePart), "");

    // A new present moment leaves a sort on other parts alone.
    model.takeChange(Hint::of(HintCode::PresentMomentChanged), store, measure, wording);
    EXPECT_EQ(model.sortOrder().keys().size(), 2u);

    // With Ctrl a key pressed in its own direction leaves the order, in the other
    // it turns round.
    model.sortBy(0, kAttributePart, false, true, wording);
    EXPECT_EQ(model.sortOrder().mark(0, kAttributePart), "1/");
    model.sortBy(0, kAttributePart, false, true, wording);
    EXPECT_EQ(model.sortOrder().keys(), (std::vector<SpokenSortKey>{{0, kFirstSide, false}}));

    // A key on the tense words ends with a new present moment.
    model.sortBy(0, kTensePart, false, true, wording);
    model.takeChange(Hint::of(HintCode::PresentMomentChanged), store, measure, wording);
    EXPECT_TRUE(model.sortOrder().empty());
}

TEST_F(ViewModelTest, ExchangingLinesMovesTheFocusAndEmptiesTheSortOrder) {
    ASSERT_TRUE(show({colour, weight, built}, true));
    model.sortBy(0, kAttributePart, false, false, wording); // built, colour, weight
    ASSERT_TRUE(model.lines().setFocus({1, 1, kSecondSide}));

    EXPECT_FALSE(model.exchangeLine(true)); // the first line going up
    EXPECT_FALSE(model.sortOrder().empty());
    EXPECT_TRUE(model.exchangeLine(false));
    EXPECT_EQ(attributes(model), (std::vector<std::string>{"colour", "built", "weight"}));
    EXPECT_EQ(model.lines().focus(), (SpokenFocus{2, 1, kSecondSide}));
    EXPECT_TRUE(model.sortOrder().empty());
    model.lines().setFocus({3, 1, kFirstSide});
    EXPECT_FALSE(model.exchangeLine(false)); // the last line going down
}

TEST_F(ViewModelTest, NarrowingTheFocusedPartMovesTheFocusToAPartThatCanShowIt) {
    ASSERT_TRUE(show({colour}, true));
    SpokenColumns& columns = model.columns();
    ASSERT_TRUE(model.lines().setFocus({1, 1, kAttributePart}));

    // Another part's width never moves the focus; nor does a width that shows it.
    EXPECT_EQ(model.setPartWidth(0, kTensePart, 0), "");
    EXPECT_EQ(model.setPartWidth(0, kAttributePart, 7), "");
    EXPECT_EQ(model.lines().focus().part, kAttributePart);

    // Too narrow: the next part to the right that can show it (the tense is 0 wide,
    // the from- and to-parts are empty but padded).
    EXPECT_EQ(model.setPartWidth(0, kAttributePart, 6), "");
    EXPECT_EQ(columns.width(0, kAttributePart), 6);
    EXPECT_EQ(model.lines().focus().part, kFromPart);

    // None to the right: to the left.
    for (PartCode code : {kFromPart, kToPart, kSecondSide}) {
        model.lines().setFocus({1, 1, code});
        model.setPartWidth(0, code, -3);
        EXPECT_EQ(columns.width(0, code), 0);
    }
    EXPECT_EQ(model.lines().focus().part, kFirstSide);

    // The last part that could show it keeps the narrowest width that does.
    EXPECT_EQ(model.setPartWidth(0, kFirstSide, 2), ui_text::kNoOtherColumnForFocus);
    EXPECT_EQ(columns.width(0, kFirstSide), 7);
    EXPECT_EQ(model.lines().focus().part, kFirstSide);
}

TEST_F(ViewModelTest, HideTakesTheFocusedCellAndTheCellsAfterItOffItsLine) {
    ASSERT_TRUE(show({colour, weight}, true));
    // A second line of three cells: colour, weight, built.
    model.lines().lines()[1].cells = {cell(colour), cell(weight), cell(built)};

    // On the last part of the last cell there is nothing after the focus.
    ASSERT_TRUE(model.lines().setFocus({2, 3, kSecondSide}));
    EXPECT_EQ(model.hide(), ui_text::kNoInformationToHide);
    EXPECT_EQ(model.lines().line(2)->cellCount(), 3);

    // On the last part of a cell: only the cells after it go.
    ASSERT_TRUE(model.lines().setFocus({2, 2, kSecondSide}));
    EXPECT_EQ(model.hide(), "");
    EXPECT_EQ(model.lines().line(2)->cellCount(), 2);
    EXPECT_EQ(model.lines().focus(), (SpokenFocus{2, 2, kSecondSide}));

    // On another part: that cell too, and the focus goes to the part before.
    ASSERT_TRUE(model.lines().setFocus({2, 2, kAttributePart}));
    EXPECT_EQ(model.hide(), "");
    EXPECT_EQ(model.lines().line(2)->cellCount(), 1);
    EXPECT_EQ(model.lines().focus(), (SpokenFocus{2, 1, kSecondSide}));

    // The first cell: the whole line.
    ASSERT_TRUE(model.lines().setFocus({1, 1, kTensePart}));
    EXPECT_EQ(model.hide(), "");
    EXPECT_EQ(attributes(model), (std::vector<std::string>{"colour"}));
    EXPECT_EQ(model.lines().line(1)->cellCount(), 1);
}

TEST_F(ViewModelTest, RefreshTakesShadedCellsAwayAndKeepsTheFocusNearby) {
    ASSERT_TRUE(show({colour, weight, built}, true));
    model.lines().lines()[0].cells.push_back(cell(age));
    EXPECT_FALSE(model.hasShadedCells());
    EXPECT_FALSE(model.isEnabled(ViewCommand::Refresh, FocusPane::SpokenBody, false));

    Hint changed = Hint::of(HintCode::InfoitemsChanged);
    changed.changedIds = {{colour, 0}, {weight, 0}};
    model.takeChange(changed, store, measure, wording);
    ASSERT_TRUE(model.hasShadedCells());
    ASSERT_TRUE(model.lines().setFocus({1, 1, kAttributePart}));

    model.refresh();
    // The first line keeps its unshaded cell, the second goes.
    EXPECT_EQ(attributes(model), (std::vector<std::string>{"age", "built"}));
    EXPECT_EQ(model.lines().focus(), (SpokenFocus{1, 1, kFirstSide}));
    EXPECT_FALSE(model.hasShadedCells());
}

TEST_F(ViewModelTest, AppendAllInsertsTheFocusedConceptsInfoitemsAfterTheFocusedLine) {
    ASSERT_TRUE(show({age, colour}, true));
    // The person: the object of "age", the datum of "owner".
    ASSERT_TRUE(model.lines().setFocus({1, 1, kFirstSide}));
    ASSERT_TRUE(model.isEnabled(ViewCommand::AppendAll, FocusPane::SpokenBody, false));
    EXPECT_FALSE(model.isEnabled(ViewCommand::AppendAll, FocusPane::SpokenHeader, false));

    EXPECT_TRUE(model.appendAll(store, port, measure, wording));
    EXPECT_EQ(attributes(model), (std::vector<std::string>{"age", "age", "owner", "colour"}));
    // Where the person is the datum, the line reads from it.
    EXPECT_EQ(model.lines().line(3)->cells[0].order, 0);
    EXPECT_EQ(model.lines().focus(), (SpokenFocus{1, 1, kFirstSide}));

    // The attribute phrase admits no appending.
    ASSERT_TRUE(model.lines().setFocus({1, 1, kAttributePart}));
    EXPECT_FALSE(model.appendAll(store, port, measure, wording));
}

TEST_F(ViewModelTest, CommandsFollowTheFocusedPaneAndWhatTheFocusIsOn) {
    struct Case {
        ViewCommand command;
        FocusPane pane;
        bool selection;
        bool enabled;
    };
    ASSERT_TRUE(show({colour}, true));
    const Case cases[] = {
        {ViewCommand::Toggle, FocusPane::SpokenBody, false, true},
        {ViewCommand::Toggle, FocusPane::SpokenHeader, false, false},
        {ViewCommand::Destroy, FocusPane::Elsewhere, false, false},
        {ViewCommand::CopyConcept, FocusPane::SpokenBody, false, true},
        {ViewCommand::Hide, FocusPane::SpokenBody, false, true},
        {ViewCommand::Hide, FocusPane::SpokenHeader, false, false},
        {ViewCommand::DeselectAll, FocusPane::Elsewhere, false, false},
        {ViewCommand::DeselectAll, FocusPane::Elsewhere, true, true},
        {ViewCommand::Find, FocusPane::Elsewhere, false, true},
        {ViewCommand::ShowInformation, FocusPane::Elsewhere, false, true},
        {ViewCommand::Rectify, FocusPane::SpokenBody, false, true},
        {ViewCommand::Rectify, FocusPane::SpokenHeader, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model.isEnabled(c.command, c.pane, c.selection), c.enabled)
            << static_cast<int>(c.command) << " in pane " << static_cast<int>(c.pane);
    }
    model.setMode(ViewMode::Table);
    EXPECT_FALSE(model.isEnabled(ViewCommand::Toggle, FocusPane::SpokenBody, false));
    EXPECT_TRUE(model.isEnabled(ViewCommand::FindNext, FocusPane::Elsewhere, false));
    model.clear();
    EXPECT_FALSE(model.isEnabled(ViewCommand::FindNext, FocusPane::Elsewhere, false));
    model.setMode(ViewMode::Spoken);
    EXPECT_FALSE(model.isEnabled(ViewCommand::Hide, FocusPane::SpokenBody, false));
    EXPECT_FALSE(model.isEnabled(ViewCommand::Find, FocusPane::Elsewhere, false));
}

// The editing commands: the focused part must admit the edit; once the editor is
// open only its own command (which confirms it) is enabled, wherever the focus is.
TEST_F(ViewModelTest, AnOpenEditorEnablesOnlyItsOwnCommand) {
    ASSERT_TRUE(show({colour}, true));
    ASSERT_TRUE(model.lines().setFocus({1, 1, kTensePart}));
    EXPECT_FALSE(model.isEnabled(ViewCommand::Rectify, FocusPane::SpokenBody, false));
    ASSERT_TRUE(model.lines().setFocus({1, 1, kFromPart}));
    EXPECT_TRUE(model.isEnabled(ViewCommand::Rectify, FocusPane::SpokenBody, false));
    EXPECT_FALSE(model.isEnabled(ViewCommand::Evolve, FocusPane::SpokenBody, false));
    EXPECT_FALSE(model.isEnabled(ViewCommand::Insert, FocusPane::SpokenBody, false));

    model.setEditingMode(EditingMode::Rectify);
    EXPECT_TRUE(model.isEnabled(ViewCommand::Rectify, FocusPane::Elsewhere, false));
    EXPECT_FALSE(model.isEnabled(ViewCommand::Insert, FocusPane::SpokenBody, false));
}

// Table and card mode share the rules of the commands on the focus and differ in
// their own panes' commands.
TEST_F(ViewModelTest, TableAndCardModesEnableTheCommandsOfTheirOwnPanes) {
    struct Case {
        ViewMode mode;
        ViewCommand command;
        FocusPane pane;
        bool enabled;
    };
    ASSERT_TRUE(show({colour, weight}, true));
    model.setMode(ViewMode::Table);
    model.table().setFocus(1, 1);                    // the datum "red"
    model.card().setFocus(model.table(), {1, 1, 1}); // the value box of "red"
    const Case cases[] = {
        {ViewMode::Table, ViewCommand::Toggle, FocusPane::TableBody, true},
        {ViewMode::Table, ViewCommand::Toggle, FocusPane::TableHeader, false},
        {ViewMode::Table, ViewCommand::PasteConcept, FocusPane::TableBody, true},
        {ViewMode::Table, ViewCommand::AppendAll, FocusPane::TableBody, true},
        {ViewMode::Table, ViewCommand::Hide, FocusPane::TableBody, true},
        {ViewMode::Table, ViewCommand::Hide, FocusPane::CardPane, false},
        {ViewMode::Table, ViewCommand::ExchangeUp, FocusPane::TableBody, true},
        {ViewMode::Table, ViewCommand::ExchangeDown, FocusPane::TableHeader, false},
        {ViewMode::Table, ViewCommand::ExchangeLeft, FocusPane::Elsewhere, true},
        {ViewMode::Table, ViewCommand::TotalColumn, FocusPane::Elsewhere, true},
        {ViewMode::Table, ViewCommand::GroupTable, FocusPane::Elsewhere, true},
        {ViewMode::Table, ViewCommand::Refresh, FocusPane::TableBody, false},
        {ViewMode::Table, ViewCommand::PixelNarrower, FocusPane::Elsewhere, true},
        {ViewMode::Table, ViewCommand::PixelUp, FocusPane::TableBody, false},
        {ViewMode::Table, ViewCommand::UndoLayout, FocusPane::TableBody, false},
        {ViewMode::Table, ViewCommand::Borders, FocusPane::TableBody, false},
        {ViewMode::Table, ViewCommand::ModifyText, FocusPane::TableBody, false},
        {ViewMode::Table, ViewCommand::HowOld, FocusPane::TableBody, false},
        {ViewMode::Table, ViewCommand::Insert, FocusPane::TableBody, true},
        {ViewMode::Table, ViewCommand::Insert, FocusPane::TableHeader, false},
        {ViewMode::Table, ViewCommand::Rectify, FocusPane::TableBody, true},
        {ViewMode::Table, ViewCommand::CopyView, FocusPane::TableBody, true},
        {ViewMode::Card, ViewCommand::Toggle, FocusPane::CardPane, true},
        {ViewMode::Card, ViewCommand::Toggle, FocusPane::TableBody, false},
        {ViewMode::Card, ViewCommand::CopyConcept, FocusPane::CardPane, true},
        {ViewMode::Card, ViewCommand::Hide, FocusPane::CardPane, true},
        {ViewMode::Card, ViewCommand::AppendAll, FocusPane::CardPane, true},
        {ViewMode::Card, ViewCommand::ExchangeUp, FocusPane::CardPane, false},
        {ViewMode::Card, ViewCommand::ExchangeLeft, FocusPane::CardPane, false},
        {ViewMode::Card, ViewCommand::TotalColumn, FocusPane::CardPane, false},
        {ViewMode::Card, ViewCommand::GroupTable, FocusPane::Elsewhere, true},
        {ViewMode::Card, ViewCommand::Find, FocusPane::Elsewhere, true},
        {ViewMode::Card, ViewCommand::Wider, FocusPane::Elsewhere, true},
        {ViewMode::Card, ViewCommand::PixelUp, FocusPane::Elsewhere, true},
        {ViewMode::Card, ViewCommand::UndoLayout, FocusPane::Elsewhere, true},
        {ViewMode::Card, ViewCommand::ToggleBox, FocusPane::Elsewhere, true},
        {ViewMode::Card, ViewCommand::Borders, FocusPane::Elsewhere, true},
        {ViewMode::Card, ViewCommand::PrintOptions, FocusPane::Elsewhere, true},
        {ViewMode::Card, ViewCommand::ModifyText, FocusPane::CardPane, false},
        {ViewMode::Card, ViewCommand::HowOld, FocusPane::CardPane, false},
        {ViewMode::Card, ViewCommand::Evolve, FocusPane::CardPane, true},
        {ViewMode::Card, ViewCommand::Evolve, FocusPane::Elsewhere, false},
        {ViewMode::Card, ViewCommand::CopyView, FocusPane::CardPane, false},
    };
    for (const Case& c : cases) {
        model.setMode(c.mode);
        EXPECT_EQ(model.isEnabled(c.command, c.pane, false), c.enabled)
            << (c.mode == ViewMode::Table ? "table: " : "card: ") << static_cast<int>(c.command)
            << " in pane " << static_cast<int>(c.pane);
    }
    // Only a datum sub-column is totalled.
    model.setMode(ViewMode::Table);
    model.table().setFocus(1, 2);
    EXPECT_FALSE(model.isEnabled(ViewCommand::TotalColumn, FocusPane::TableBody, false));

    model.setMode(ViewMode::Card);
    // A title box is named anew; it shows no value to hide, select or append from.
    model.card().setFocus(model.table(), {1, 0, 0});
    EXPECT_TRUE(model.isEnabled(ViewCommand::ModifyText, FocusPane::CardPane, false));
    EXPECT_FALSE(model.isEnabled(ViewCommand::ModifyText, FocusPane::Elsewhere, false));
    EXPECT_FALSE(model.isEnabled(ViewCommand::Hide, FocusPane::CardPane, false));
    EXPECT_FALSE(model.isEnabled(ViewCommand::Toggle, FocusPane::CardPane, false));
    EXPECT_FALSE(model.isEnabled(ViewCommand::AppendAll, FocusPane::CardPane, false));
}

TEST_F(ViewModelTest, HowOldTellsWhenAWordPartWasRecorded) {
    ASSERT_TRUE(show({colour}, true));
    EXPECT_EQ(model.howOldText(1, 1, kAttributePart, format), "");
    model.setHowOld(true);
    const std::string recorded = formatMoment(kChangeMoment, kPrecisionSecond, format);
    EXPECT_EQ(model.howOldText(1, 1, kAttributePart, format), recorded);
    EXPECT_EQ(model.howOldText(1, 1, kToPart, format), recorded);
    for (const auto& [line, cellNumber, part] :
         {std::tuple{1, 1, kFirstSide}, std::tuple{1, 1, kSecondSide},
          std::tuple{2, 1, kAttributePart}, std::tuple{1, 2, kAttributePart}}) {
        EXPECT_EQ(model.howOldText(line, cellNumber, part, format), "") << line << cellNumber;
    }
}

TEST_F(ViewModelTest, CopyConceptTakesTheSideATimePartStandsFor) {
    ASSERT_TRUE(show({weight}, true));
    const auto copied = [&](PartCode part) {
        model.lines().setFocus({1, 1, part});
        return model.focusedConcept(wording).value();
    };
    EXPECT_EQ(copied(kAttributePart).number, row(weight).stem);
    EXPECT_EQ(copied(kAttributePart).text, "weight");
    EXPECT_EQ(copied(kFirstSide).number, -row(weight).node);
    EXPECT_EQ(copied(kFromPart).number, row(weight).leaf);
    EXPECT_EQ(copied(kFromPart).text, copied(kSecondSide).text);
}

} // namespace
} // namespace tavlo::test
