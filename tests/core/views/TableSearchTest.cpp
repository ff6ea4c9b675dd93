#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "views/SearchSurface.h"
#include "views/TextMeasurer.h"
#include "views/ViewModel.h"
#include "views/ViewSearch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlo::test {
namespace {

constexpr std::int32_t kCarEntity = 1;
constexpr std::int32_t kPersonEntity = 2;
constexpr std::int32_t kColour = 10;
constexpr std::int32_t kWeight = 11;
constexpr std::int32_t kState = 12;
constexpr std::int32_t kOwner = 13;
constexpr std::int32_t kRed = 100;
constexpr std::int32_t kRusty = 101;
constexpr std::int32_t kAnn = 4; // link id of a person
constexpr std::int32_t kFiveKg = 50;
constexpr std::int32_t kSevenKg = 51;

constexpr std::int64_t kDocument = 7;

// Local (Europe/Madrid) midnight of 5 January 2009.
constexpr std::int32_t kJan5th2009 = 1231110000;

InfoitemCell fact(std::int32_t infoitem, std::int32_t car, std::int32_t stem,
                  const std::string& attribute, std::int32_t leaf, const std::string& datum) {
    InfoitemCell cell;
    cell.infoitem = infoitem;
    cell.record = {infoitem, car, stem, leaf, kSinceAlways, kForEver};
    cell.nodeEntity = kCarEntity;
    cell.nodeNumber = NumberInterval::unknown();
    cell.nodeEntityText = "car";
    cell.attributeText = attribute;
    cell.leafText = datum;
    return cell;
}

InfoitemCell colour(std::int32_t infoitem, std::int32_t car) {
    return fact(infoitem, car, kColour, "colour", kRed, "red");
}

InfoitemCell rusty(std::int32_t infoitem, std::int32_t car) {
    return fact(infoitem, car, kState, "state", kRusty, "rusty");
}

InfoitemCell weight(std::int32_t infoitem, std::int32_t car, int kg) {
    InfoitemCell cell =
        fact(infoitem, car, kWeight, "weight", kg == 5 ? -kFiveKg : -kSevenKg, "kg");
    cell.leafNumber = NumberInterval::single(kg);
    return cell;
}

// "a car wh owner s a person" since 5 January 2009.
InfoitemCell owned(std::int32_t infoitem, std::int32_t car) {
    InfoitemCell cell = fact(infoitem, car, kOwner, "owner", -kAnn, "person");
    cell.leafNumber = NumberInterval::unknown();
    cell.record.initialMoment = kJan5th2009;
    return cell;
}

class TableSearchTest : public ::testing::Test {
protected:
    // A view of one-cell lines in table mode, grouped, with the focus on (1, 1).
    struct View {
        ViewModel model;
        SearchTarget target() { return SearchTarget::of(model, kDocument); }
        TableFocus focus() const { return model.table().focus(); }
    };

    void show(View& view, const std::vector<InfoitemCell>& cells) {
        for (const InfoitemCell& cell : cells) {
            view.model.lines().addLine(SpokenLine{{cell}, {}});
        }
        view.model.table().regroup(view.model.lines().lines(), 1, measure, wording);
        view.model.table().setFocus(1, 1);
        view.model.setMode(ViewMode::Table);
    }

    SearchOutcome step(const std::vector<View*>& views, const std::string& text,
                       bool forward = true, SearchOptions options = {},
                       ConceptReference reference = {}) {
        std::vector<SearchTarget> targets;
        for (View* view : views) {
            targets.push_back(view->target());
        }
        return search.step({forward, text, reference, options}, targets, wording);
    }

    static std::string found(int count) {
        return message(MessageId::FoundCount, {std::to_string(count)});
    }
    static std::string cycleFinished(int count) {
        return message(MessageId::SearchCycleFinished, {std::to_string(count)});
    }
    static std::string passed() { return message(MessageId::PassedViewEnd); }

    SpecialWords words;
    MomentFormat format;
    const Moment present{kJan5th2009 + 86400 * 10, kJan5th2009 + 86400 * 11};
    const PartWording wording{words, format, present};
    const FixedPitchMeasurer measure{8};
    ViewSearch search;
};

TEST_F(TableSearchTest, StepsGoCellByCellThenLineByLineRoundBothTablesAndOnIntoOtherViews) {
    // Two tables: car 2 ("red" | ""), then car 1 ("red" | "rusty"); columns colour
    // 1-3, state 4-6.
    View a;
    show(a, {colour(1, 1), rusty(2, 1), colour(3, 2)});
    ASSERT_EQ(a.model.table().cell(2, 4, wording).text, "rusty");

    SearchOutcome outcome = step({&a}, "r*");
    EXPECT_EQ(a.focus(), (TableFocus{2, 1}));
    EXPECT_EQ(outcome.status, found(1));
    outcome = step({&a}, "r*");
    EXPECT_EQ(a.focus(), (TableFocus{2, 4}));
    outcome = step({&a}, "r*");
    EXPECT_EQ(a.focus(), (TableFocus{1, 1}));
    EXPECT_EQ(outcome.status, passed() + found(3));
    EXPECT_EQ(outcome.box, cycleFinished(3));

    // Backward: past the top, from the last cell of the last line.
    outcome = step({&a}, "r*", false);
    EXPECT_EQ(a.focus(), (TableFocus{2, 4}));
    EXPECT_EQ(outcome.status, passed() + found(1));
    step({&a}, "r*", false);
    EXPECT_EQ(a.focus(), (TableFocus{2, 1}));

    // With all views, a view in spoken mode is searched in its parts, and the
    // cycle closes back in the grid.
    search.reset();
    a.model.table().setFocus(1, 1);
    View b;
    b.model.lines().addLine(SpokenLine{{colour(9, 3)}, {}});
    for (PartCode code : partLayout(1)) {
        b.model.columns().setWidth(0, code, 40);
    }
    const SearchOptions all{.allViews = true};
    EXPECT_EQ(step({&a, &b}, "red", true, all).status, found(1));
    EXPECT_EQ(a.focus(), (TableFocus{2, 1}));
    outcome = step({&a, &b}, "red", true, all);
    EXPECT_EQ(outcome.hitView, 1);
    EXPECT_EQ(b.model.lines().focus(), (SpokenFocus{1, 1, kSecondSide}));
    outcome = step({&b, &a}, "red", true, all);
    EXPECT_EQ(outcome.hitView, 1);
    EXPECT_EQ(a.focus(), (TableFocus{1, 1}));
    EXPECT_EQ(outcome.box, cycleFinished(3));
}

TEST_F(TableSearchTest, WhatMatchesAGridCell) {
    // One table: car 1 ("red" | 5 kg | a person since 5/1/2009).
    struct Case {
        const char* text;
        ConceptReference reference;
        TableFocus hit; // unset: nothing found
    };
    const std::vector<Case> cases{
        {"RED", {}, {1, 1}},
        {"5 kg", {}, {1, 4}},
        {"x<6 KG", {}, {1, 4}},
        {"7 kg", {}, {}},
        {"kg", {}, {}}, // a text is matched against the whole cell: "5 kg"
        {"*kg", {}, {1, 4}},
        {"a person", {}, {1, 7}},
        {"a car", {}, {}},     // the row's own object is no grid cell
        {"colour", {}, {}},    // nor is the attribute
        {"*-mon", {}, {1, 8}}, // the from moment, 2009/01/05-Mon
        {"red", {kDocument, kRed}, {1, 1}},
        {"red", {kDocument + 1, kRed}, {}},
        {"a person", {kDocument, -kAnn}, {1, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        View a;
        show(a, {colour(1, 1), weight(2, 1, 5), owned(3, 1)});
        a.model.table().setFocus(1, 9);
        search.reset();
        const SearchOutcome outcome = step({&a}, c.text, true, {}, c.reference);
        if (c.hit.isSet()) {
            EXPECT_EQ(a.focus(), c.hit);
        } else {
            EXPECT_FALSE(outcome.found());
        }
    }
}

TEST_F(TableSearchTest, ACycleWithoutHitsSaysWhatAGridCannotShow) {
    struct Case {
        const char* text;
        ConceptReference reference;
        std::string_view box;
    };
    const std::vector<Case> cases{
        {"green", {}, ui_text::kSearchTableTextNotFound},
        {"a truck", {}, ui_text::kSearchObjectNotFound},
        {"9 kg", {}, ui_text::kSearchQuantityNotFound},
        {"red", {kDocument + 1, kRed}, ui_text::kSearchConceptNotFound},
    };
    for (const Case& c : cases) {
        View a;
        show(a, {colour(1, 1), weight(2, 1, 5)});
        const SearchOutcome outcome = step({&a}, c.text, true, {}, c.reference);
        EXPECT_EQ(outcome.box, formatMessage(c.box, {c.text}));
        EXPECT_EQ(outcome.icon, Icon::Exclamation);
        EXPECT_EQ(a.focus(), (TableFocus{1, 1}));
    }
    EXPECT_EQ(formatMessage(ui_text::kSearchTableTextNotFound, {"green"}),
              "green\n\nText (moment or title) not found.");
}

TEST_F(TableSearchTest, SameColumnAndOnePerBoxNarrowWhatIsTried) {
    // One table joined by the shared 5 kg: car 2 ("red" | 5 kg), car 1 ("red" | 5 kg).
    View a;
    show(a, {colour(1, 1), weight(2, 1, 5), colour(3, 2), weight(4, 2, 5)});
    ASSERT_EQ(a.model.table().tables().size(), 1U);

    // Only the focused grid column: the "red" of line 1, not the 5 kg of line 2.
    a.model.table().setFocus(2, 1);
    step({&a}, "r*", true, {.sameColumn = true});
    EXPECT_EQ(a.focus(), (TableFocus{1, 1}));

    // The "red" of line 2 repeats the one above and is one box with it.
    EXPECT_TRUE(gridCellRepeatsLineAbove(a.model.table(), 2, 1));
    EXPECT_TRUE(gridCellRepeatsLineAbove(a.model.table(), 2, 4));
    EXPECT_FALSE(gridCellRepeatsLineAbove(a.model.table(), 1, 1));
    search.reset();
    a.model.table().setFocus(1, 4);
    step({&a}, "red", true, {.onePerBox = true});
    EXPECT_EQ(a.focus(), (TableFocus{1, 1}));
    search.reset();
    a.model.table().setFocus(1, 4);
    step({&a}, "red");
    EXPECT_EQ(a.focus(), (TableFocus{2, 1}));
}

TEST_F(TableSearchTest, AHitInASubColumnTooNarrowForTheFocusWidensIt) {
    View a;
    show(a, {colour(1, 1), weight(2, 1, 5)});
    a.model.table().setWidth(4, 3);
    const SearchOutcome outcome = step({&a}, "5 kg");
    EXPECT_EQ(a.focus(), (TableFocus{1, 4}));
    EXPECT_EQ(a.model.table().width(4), 7);
    EXPECT_EQ(outcome.status, std::string(ui_text::kColumnWiderForFocus) + found(1));
}

// Card mode searches the value boxes: box by box through a card, then card by card.
TEST_F(TableSearchTest, InCardModeStepsGoBoxByBoxThroughACardThenToTheNextCard) {
    // Card 1: car 2 (colour red); card 2: car 1 (colour red, state rusty).
    View a;
    show(a, {colour(1, 1), rusty(2, 1), colour(3, 2)});
    a.model.rebuildCards(measure);
    a.model.setMode(ViewMode::Card);
    const CardLayout& card = a.model.card();
    ASSERT_EQ(card.card(), 1);
    const auto at = [&] { return std::make_pair(card.card(), card.focus()); };
    using At = std::pair<int, CardFocus>;

    // A focus on the title box counts as on the kind's first value: the search
    // goes from there and comes back to it last.
    SearchOutcome outcome = step({&a}, "r*");
    EXPECT_EQ(at(), (At{2, CardFocus{1, 1, 1}}));
    EXPECT_EQ(outcome.status, found(1));
    step({&a}, "r*");
    EXPECT_EQ(at(), (At{2, CardFocus{1, 2, 1}}));
    outcome = step({&a}, "r*");
    EXPECT_EQ(at(), (At{1, CardFocus{1, 1, 1}}));
    EXPECT_EQ(outcome.status, passed() + found(3));
    EXPECT_EQ(outcome.box, cycleFinished(3));

    // Backward from there: past the start of the cards to the red of card 2.
    outcome = step({&a}, "red", false);
    EXPECT_EQ(at(), (At{2, CardFocus{1, 1, 1}}));
    EXPECT_EQ(outcome.status, passed() + found(1));
    outcome = step({&a}, "blue");
    EXPECT_FALSE(outcome.found());
    EXPECT_EQ(outcome.box, formatMessage(ui_text::kSearchTableTextNotFound, {"blue"}));
    EXPECT_EQ(at(), (At{2, CardFocus{1, 1, 1}}));
}

} // namespace
} // namespace tavlo::test
