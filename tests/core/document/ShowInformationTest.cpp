/*
 * Tests showInformation, which looks up a text or a held concept reference in the requested roles
 * (informed object, attribute, datum) and returns the matching infoitems one per line. Lookups
 * that find nothing are refused with the text and a reason, and blank text gives Nothing. SetUp
 * builds a small base in one change group; show turns a role bit mask into the request's flags,
 * and ids flattens the lines into infoitem ids. The last test covers conceptTitle, which names
 * texts, objects and quantities.
 */
#include "document/ShowInformation.h"

#include "core/document/DocumentTestSupport.h"

namespace tavlo::test {
namespace {

using Status = ShowInformationOutcome::Status;

// A small base: a person named Ann who drives a car and likes herself; the car is
// red, weighs 1200 kg and has 5 doors (a quantity without unit); a box weighs 5 kg
// and is Red.
class ShowInformationTest : public DocumentTest {
protected:
    // Every fact is stated before the single endGroup, so the whole base is one change.
    void SetUp() override {
        doc = newDocument();
        CIbStore& store = doc->infoBase();
        person = object(*doc, "person");
        car = object(*doc, "car");
        box = object(*doc, "box");
        const std::int32_t kg = text(*doc, "kg");
        name = state(*doc, person, "name", text(*doc, "Ann"));
        drives = state(*doc, person, "drives", -car);
        likes = state(*doc, person, "likes", -person);
        red = state(*doc, car, "colour", text(*doc, "red"));
        weight = state(*doc, car, "weight", -store.findOrAddLink(1200, kg));
        // Unit 0 makes 5 a quantity without unit, which a bare "5" finds.
        doors = state(*doc, car, "doors", -store.findOrAddLink(5, 0));
        boxWeight = state(*doc, box, "weight", -store.findOrAddLink(5, kg));
        boxRed = state(*doc, box, "colour", text(*doc, "Red"));
        ASSERT_EQ(endGroup(*doc), "");
    }

    // Each role bit sets one request flag; the default asks only for data.
    ShowInformationOutcome show(const std::string& text, int roles = kData,
                                ConceptReference reference = {}, bool matchCase = false) {
        ShowInformationRequest request;
        request.text = text;
        request.reference = reference;
        request.matchCase = matchCase;
        request.informedObject = (roles & kObject) != 0;
        request.attribute = (roles & kAttribute) != 0;
        request.data = (roles & kData) != 0;
        return showInformation(*doc, request);
    }
    // Every expected line holds a single entry of order 1, and the ids are collected in line order
    // so the tests check both which rows are found and in what order.
    static std::vector<std::int32_t> ids(const ShowInformationOutcome& outcome) {
        std::vector<std::int32_t> out;
        for (const auto& line : outcome.lines) {
            EXPECT_EQ(line.size(), 1u);
            EXPECT_EQ(line.front().order, 1);
            out.push_back(line.front().id);
        }
        return out;
    }

    // Bit flags, combined with | to ask for several roles in one request.
    static constexpr int kObject = 1, kAttribute = 2, kData = 4;
    std::unique_ptr<CTavloDoc> doc;
    std::int32_t person = 0, car = 0, box = 0;
    std::int32_t name = 0, drives = 0, likes = 0, red = 0, weight = 0, doors = 0, boxWeight = 0,
                 boxRed = 0;
};

TEST_F(ShowInformationTest, EachRoleFindsTheInfoitemsOfWhatTheTextNames) {
    struct Case {
        std::string text;
        int roles;
        bool matchCase;
        std::vector<std::int32_t> found;
    };
    const std::vector<Case> cases{
        {"red", kData, false, {red, boxRed}},
        {"red", kData, true, {red}},
        {"  r*  ", kData, true, {red}}, // a pattern, spaces around it dropped
        {"colour", kAttribute, false, {red, boxRed}},
        {"a car", kObject, false, {red, weight, doors}},
        {"a car", kData, false, {drives}},
        // Roles in the order informed object, attribute, datum; each infoitem once.
        {"a car", kObject | kAttribute | kData, false, {red, weight, doors, drives}},
        {"a person", kObject | kData, false, {name, drives, likes}},
        // A number alone names the quantity without unit; with words, of those units.
        {"5", kData, false, {doors}},
        {"5 kg", kData, false, {boxWeight}},
        {"1200 KG", kData, false, {weight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " roles " + std::to_string(c.roles));
        // An empty reference makes the lookup go by the text.
        const ShowInformationOutcome outcome = show(c.text, c.roles, {}, c.matchCase);
        EXPECT_EQ(outcome.status, Status::Found);
        EXPECT_EQ(refusalText(outcome.refusal), "");
        EXPECT_EQ(ids(outcome), c.found);
    }
}

TEST_F(ShowInformationTest, APastedConceptOfThisBaseIsFoundByItsNumber) {
    // The text plays no part once a concept is held.
    const ShowInformationOutcome outcome = show("whatever", kObject, {doc->identity(), -car});
    EXPECT_EQ(ids(outcome), (std::vector<std::int32_t>{red, weight, doors}));
    // A held text concept found as datum gives only the box's row, whose datum is the text "Red".
    EXPECT_EQ(ids(show("colour", kData, {doc->identity(), text(*doc, "Red")})),
              std::vector<std::int32_t>{boxRed});
}

TEST_F(ShowInformationTest, WhatFindsNothingIsRefusedWithWhatTheTextWas) {
    struct Case {
        std::string text;
        int roles;
        ConceptReference reference;
        std::string refusal;
    };
    const std::int64_t here = doc->identity();
    const std::vector<Case> cases{
        {"colour", kData, {here, text(*doc, "colour")}, "colour\n\nConcept not found in the IB."},
        {"blue", kData, {}, "blue\n\nText (attribute or title) not found in the IB."},
        {"colour", kData, {}, "colour\n\nText (attribute or title) not found in the IB."},
        {"a bus", kData, {}, "a bus\n\nText (object) not found in the IB."},
        {"a car", kAttribute, {}, "a car\n\nText (object) not found in the IB."},
        {"7", kData, {}, "7\n\nText (quantity) not found in the IB."},
        {"5 kg", kObject, {}, "5 kg\n\nText (quantity) not found in the IB."},
        {"red", kData, {here + 1, -car}, "red\n\nCan't find concept from another IB."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ShowInformationOutcome outcome = show(c.text, c.roles, c.reference);
        EXPECT_EQ(outcome.status, Status::Refused);
        EXPECT_EQ(refusalText(outcome.refusal), c.refusal);
        EXPECT_TRUE(outcome.lines.empty());
    }
    // Text of only blanks is neither found nor refused, and shows no message.
    EXPECT_EQ(show(" \t ").status, Status::Nothing);
    EXPECT_TRUE(port.messages().empty());
}

TEST_F(ShowInformationTest, ConceptTitlesNameTextsObjectsAndQuantities) {
    CIbStore& store = doc->infoBase();
    const std::int32_t unitless = store.findOrAddLink(5, 0);
    const std::int32_t kilos = store.findOrAddLink(1200, text(*doc, "kg"));
    EXPECT_EQ(conceptTitle(store, words, text(*doc, "colour")), "colour");
    EXPECT_EQ(conceptTitle(store, words, -car), "a car");
    EXPECT_EQ(conceptTitle(store, words, -kilos), "1200 kg");
    EXPECT_EQ(conceptTitle(store, words, -unitless), "5");
    // Zero, one past the last text id and one past the last link id name no concept.
    for (const std::int32_t none : {0, store.lastTextId() + 1, -store.lastLinkId() - 1}) {
        EXPECT_EQ(conceptTitle(store, words, none), std::nullopt) << none;
    }
}

} // namespace
} // namespace tavlo::test
