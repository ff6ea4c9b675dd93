#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "views/RepeatedParts.h"
#include "views/ViewModel.h"
#include "views/ViewSearch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlo::test {
namespace {

// Concept numbers of the hand-made cells: texts are positive, links negative.
constexpr std::int32_t kCarText = 1;
constexpr std::int32_t kColour = 2;
constexpr std::int32_t kRed = 3;
constexpr std::int32_t kBlue = 4;
constexpr std::int32_t kWeight = 5;
constexpr std::int32_t kFirstCar = 1; // link ids of two car objects
constexpr std::int32_t kSecondCar = 2;
constexpr std::int32_t kFiveKg = 3; // link id of the quantity 5 kg

constexpr std::int64_t kDocument = 7;

// "a car wh colour s red": an object of the entity car, with a text datum.
InfoitemCell fact(std::int32_t infoitem, std::int32_t car, std::int32_t stem,
                  const std::string& attribute, std::int32_t leaf, const std::string& datum) {
    InfoitemCell cell;
    cell.infoitem = infoitem;
    cell.record = {infoitem, car, stem, leaf, kSinceAlways, kForEver, 0, -1, kCarText, 0};
    cell.nodeEntity = kCarText;
    cell.nodeNumber = NumberInterval::unknown();
    cell.nodeEntityText = "car";
    cell.attributeText = attribute;
    cell.leafText = datum;
    return cell;
}

InfoitemCell colourFact(std::int32_t infoitem, std::int32_t car, bool red) {
    return fact(infoitem, car, kColour, "colour", red ? kRed : kBlue, red ? "red" : "blue");
}

// "a car wh weight s 5 kg".
InfoitemCell weightFact(std::int32_t infoitem, std::int32_t car) {
    InfoitemCell cell = fact(infoitem, car, kWeight, "weight", -kFiveKg, "kg");
    cell.leafNumber = NumberInterval::single(5);
    return cell;
}

// A view of one-cell lines, every part wide enough to show the focus.
struct View {
    explicit View(const std::vector<InfoitemCell>& cells) {
        for (const InfoitemCell& cell : cells) {
            SpokenLine line;
            line.cells.push_back(cell);
            model.lines().addLine(std::move(line));
        }
        for (PartCode code : partLayout(1)) {
            model.columns().setWidth(0, code, 40);
        }
    }
    SearchTarget target() { return SearchTarget::of(model, kDocument); }
    const SpokenFocus& focus() const { return model.lines().focus(); }

    ViewModel model;
};

class SpokenSearchTest : public ::testing::Test {
protected:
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
    const Moment present{1'231'542'000, 1'231'542'000 + 86'400};
    const PartWording wording{words, format, present};
    ViewSearch search;
};

TEST_F(SpokenSearchTest, StepsGoRoundTwoViewsForwardAndBackwardAndEndTheCycleWhereItBegan) {
    // View a: blue, red, (shaded red); view b: red, blue.
    View a({colourFact(1, kFirstCar, false), colourFact(2, kFirstCar, true),
            colourFact(3, kFirstCar, true)});
    a.model.lines().lines()[2].cells[0].shaded = true;
    View b({colourFact(4, kSecondCar, true), colourFact(5, kSecondCar, false)});
    const SearchOptions all{.allViews = true};

    SearchOutcome outcome = step({&a, &b}, "red", true, all);
    EXPECT_EQ(outcome.hitView, 0);
    EXPECT_EQ(a.focus(), (SpokenFocus{2, 1, kSecondSide}));
    EXPECT_EQ(outcome.status, found(1));
    EXPECT_EQ(outcome.box, "");

    // The shaded red is skipped; past the end of a the search goes on in b.
    outcome = step({&a, &b}, "red", true, all);
    EXPECT_EQ(outcome.hitView, 1);
    EXPECT_EQ(b.focus(), (SpokenFocus{1, 1, kSecondSide}));
    EXPECT_EQ(outcome.status, passed() + found(2));

    // b is current now; past its end the search comes back to a's first line, where
    // the cycle began, with no more hits.
    outcome = step({&b, &a}, "red", true, all);
    EXPECT_FALSE(outcome.found());
    EXPECT_EQ(outcome.box, cycleFinished(2));
    EXPECT_EQ(outcome.icon, Icon::Information);
    EXPECT_EQ(b.focus(), (SpokenFocus{1, 1, kSecondSide}));

    // Backward from b's first red: up past its top into a, from a's last line.
    outcome = step({&b, &a}, "red", false, all);
    EXPECT_EQ(outcome.hitView, 1);
    EXPECT_EQ(a.focus(), (SpokenFocus{2, 1, kSecondSide}));
    EXPECT_EQ(outcome.status, passed() + found(1));

    // The start matches: reaching it again is the last hit of the cycle.
    outcome = step({&a, &b}, "red", false, all);
    EXPECT_EQ(outcome.hitView, 1);
    EXPECT_EQ(b.focus(), (SpokenFocus{1, 1, kSecondSide}));
    EXPECT_EQ(outcome.status, passed() + found(2));
    EXPECT_EQ(outcome.box, cycleFinished(2));

    // Without "all views" the current view goes round alone.
    outcome = step({&b}, "red");
    EXPECT_EQ(outcome.status, passed() + found(1));
    EXPECT_EQ(outcome.box, cycleFinished(1));
}

TEST_F(SpokenSearchTest, ANewCycleBeginsWhenTheRequestOrTheFocusChanges) {
    View a({colourFact(1, kFirstCar, true), colourFact(2, kFirstCar, true),
            colourFact(3, kFirstCar, true)});
    EXPECT_EQ(step({&a}, "red").status, found(1));
    EXPECT_EQ(step({&a}, "red").status, found(2));
    EXPECT_EQ(step({&a}, "RED").status, found(1));        // another text
    EXPECT_EQ(step({&a}, "RED", false).status, found(1)); // another direction
    EXPECT_EQ(a.focus(), (SpokenFocus{2, 1, kSecondSide}));
    EXPECT_EQ(step({&a}, "RED", false, {.sameColumn = true}).status, found(1)); // other options
    a.model.lines().setFocus({3, 1, kSecondSide});
    EXPECT_EQ(step({&a}, "RED", false, {.sameColumn = true}).status, found(1)); // focus moved
    EXPECT_EQ(a.focus(), (SpokenFocus{2, 1, kSecondSide}));
}

TEST_F(SpokenSearchTest, WhatMatchesEachKindOfText) {
    // a car wh colour s red / a car wh weight s 5 kg / a car wh colour s blue (second car)
    struct Case {
        const char* text;
        ConceptReference reference;
        bool matchCase;
        SpokenFocus hit; // line 0: nothing found
    };
    const ConceptReference redConcept{kDocument, kRed};
    const std::vector<Case> cases{
        {"RED", {}, false, {1, 1, kSecondSide}},
        {"RED", {}, true, {}},
        {"r*", {}, false, {1, 1, kSecondSide}},
        {"colour", {}, false, {1, 1, kAttributePart}},
        {"wh weight", {}, false, {2, 1, kAttributePart}},
        {"s", {}, false, {1, 1, kTensePart}},
        {"5 KG", {}, false, {2, 1, kSecondSide}},
        {"x>4 kg", {}, false, {2, 1, kSecondSide}},
        {"5", {}, false, {}}, // a quantity without a unit
        {"6 kg", {}, false, {}},
        {"a car", {}, false, {2, 1, kFirstSide}},
        {"red", redConcept, false, {1, 1, kSecondSide}},
        {"red", {kDocument + 1, kRed}, false, {}}, // the same number in another base
        {"colour", {kDocument, kColour}, false, {1, 1, kAttributePart}},
        {"a car", {kDocument, -kSecondCar}, false, {3, 1, kFirstSide}},
    };
    for (const Case& c : cases) {
        View a({colourFact(1, kFirstCar, true), weightFact(2, kFirstCar),
                colourFact(3, kSecondCar, false)});
        a.model.lines().setFocus({1, 1, kFirstSide});
        search.reset();
        const SearchOutcome outcome =
            step({&a}, c.text, true, {.matchCase = c.matchCase}, c.reference);
        if (c.hit.isSet()) {
            EXPECT_EQ(a.focus(), c.hit) << c.text;
        } else {
            EXPECT_FALSE(outcome.found()) << c.text;
        }
    }
}

TEST_F(SpokenSearchTest, ACycleWithoutHitsSaysWhatWasNotFound) {
    struct Case {
        const char* text;
        ConceptReference reference;
        std::string_view box;
    };
    const std::vector<Case> cases{
        {"green", {}, ui_text::kSearchTextNotFound},
        {"a truck", {}, ui_text::kSearchObjectNotFound},
        {"9 kg", {}, ui_text::kSearchQuantityNotFound},
        {"red", {kDocument + 1, kRed}, ui_text::kSearchConceptNotFound},
    };
    for (const Case& c : cases) {
        View a({colourFact(1, kFirstCar, true), weightFact(2, kFirstCar)});
        const SearchOutcome outcome = step({&a}, c.text, true, {}, c.reference);
        EXPECT_EQ(outcome.box, formatMessage(c.box, {c.text}));
        EXPECT_EQ(outcome.icon, Icon::Exclamation);
        EXPECT_EQ(outcome.status, "");
        EXPECT_EQ(a.focus(), (SpokenFocus{1, 1, kFirstSide}));
    }
    EXPECT_EQ(formatMessage(ui_text::kSearchObjectNotFound, {"a truck"}),
              "a truck\n\nText (object) not fount.");
}

TEST_F(SpokenSearchTest, InTheSameColumnOnlyTheFocusedCellAndPartOfEachLineIsTried) {
    // Line 2 is written datum first: "red s th colour a car".
    View a({colourFact(1, kFirstCar, false), colourFact(2, kFirstCar, true),
            colourFact(3, kFirstCar, true)});
    a.model.lines().lines()[1].cells[0].order = 0;
    a.model.lines().setFocus({1, 1, kSecondSide});
    EXPECT_EQ(step({&a}, "red", true, {.sameColumn = true}).status, found(1));
    EXPECT_EQ(a.focus(), (SpokenFocus{3, 1, kSecondSide}));

    search.reset();
    a.model.lines().setFocus({1, 1, kSecondSide});
    EXPECT_EQ(step({&a}, "red").status, found(1));
    EXPECT_EQ(a.focus(), (SpokenFocus{2, 1, kFirstSide}));
}

TEST_F(SpokenSearchTest, OnePerBoxSkipsPartsThatRepeatTheLineAbove) {
    // Three lines about the first car: its side is written once, in line 1.
    View a({colourFact(1, kFirstCar, true), weightFact(2, kFirstCar),
            colourFact(3, kSecondCar, true)});
    const SpokenLines& lines = a.model.lines();
    EXPECT_FALSE(repeatsLineAbove(lines, 1, 1, kFirstSide));
    EXPECT_TRUE(repeatsLineAbove(lines, 2, 1, kFirstSide));
    EXPECT_FALSE(repeatsLineAbove(lines, 2, 1, kAttributePart));
    EXPECT_FALSE(repeatsLineAbove(lines, 3, 1, kFirstSide));
    EXPECT_FALSE(repeatsLineAbove(lines, 2, 2, kFirstSide));

    a.model.lines().setFocus({1, 1, kSecondSide});
    EXPECT_EQ(step({&a}, "a car", true, {.onePerBox = true}).status, found(1));
    EXPECT_EQ(a.focus(), (SpokenFocus{3, 1, kFirstSide}));
    search.reset();
    a.model.lines().setFocus({1, 1, kSecondSide});
    step({&a}, "a car");
    EXPECT_EQ(a.focus(), (SpokenFocus{2, 1, kFirstSide}));

    // Cells of another shade never repeat each other.
    a.model.lines().lines()[0].cells[0].shaded = true;
    EXPECT_FALSE(repeatsLineAbove(lines, 2, 1, kFirstSide));
}

TEST_F(SpokenSearchTest, AHitInAPartTooNarrowForTheFocusWidensIt) {
    View a({colourFact(1, kFirstCar, false), colourFact(2, kFirstCar, true)});
    a.model.columns().setWidth(0, kSecondSide, 3);
    const SearchOutcome outcome = step({&a}, "red");
    EXPECT_EQ(a.focus(), (SpokenFocus{2, 1, kSecondSide}));
    EXPECT_EQ(a.model.columns().width(0, kSecondSide), 7);
    EXPECT_EQ(outcome.status, std::string(ui_text::kColumnWiderForFocus) + found(1));
}

} // namespace
} // namespace tavlo::test
