/*
 * Tests how CIbStore turns an InfoitemQuery into a row filter and runs it. infoitemFilter builds
 * the filter text for a query and a present moment, and selectInfoitems, searchTexts and
 * searchQuantities run searches on rows made through the StoreTest helpers text, object and
 * endGroup. Several tests check the store against a brute-force answer computed here from the same
 * rows: tense and time-part filtering, and text patterns against a full scan. The filter strings
 * show the rules for ids: node and leaf links are passed in negated, and every filter ends with
 * dbDes = -1.
 */
#include "core/storage/StoreTestSupport.h"
#include "model/TextFold.h"
#include "model/TextPattern.h"
#include "model/Utf8.h"

#include <algorithm>
#include <random>

namespace tavlo::test {
namespace {

using QueriesTest = StoreTest;

// The filters below show which bound is which: Is becomes "dbIni < 160 And dbFin > 100", so 100 is
// the present's start and 160 its end.
const Moment kPresent{100, 160};

// A null Dynaset counts as no rows. The cursor is used up, and the ids are sorted so that
// comparisons do not depend on the order of the rows.
std::vector<std::int32_t> idsOf(storage::Dynaset* rows) {
    std::vector<std::int32_t> ids;
    for (; rows != nullptr && !rows->isEof(); rows->moveNext()) {
        ids.push_back(rows->intField(storage::col::kRowId));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Node links {-5,-3} become "In (3,5)": they are negated and sorted. Stems and leaf texts that
// cover every stored text drop the dbTal term and turn the leaf list into "dbHoj > 0".
TEST_F(QueriesTest, FilterOfTheDocumentedExample) {
    text("a");
    text("b");
    InfoitemQuery query;
    query.nodeLinks = {-5, -3};
    query.stems = {1, 2}; // every text: any attribute
    query.leafKind = InfoitemQuery::Leaf::Texts;
    query.leafTexts = {1, 2};
    EXPECT_EQ(store.infoitemFilter(query, kPresent),
              "dbNud In (3,5) And dbHoj > 0 And dbIni < 160 And dbFin > 100 And dbDes = -1 ");
}

// A from of 0 or a to of kForEver adds no term. Was always adds "dbFin <= 100". Is swaps its
// default bounds for the given ones, so from 120 and to 130 give "dbIni < 130 And dbFin > 120".
// WillBe always keeps "dbIni >= 160".
TEST_F(QueriesTest, FilterOfEachTenseAndTimePart) {
    struct Case {
        Tense tense;
        std::int32_t from;
        std::int32_t to;
        std::string time;
    };
    const std::vector<Case> cases{
        {Tense::Was, 0, kForEver, "dbFin <= 100 "},
        {Tense::Was, 50, kForEver, "dbFin > 50 And dbFin <= 100 "},
        {Tense::Was, 0, 90, "dbIni < 90 And dbFin <= 100 "},
        {Tense::Was, 50, 90, "dbIni < 90 And dbFin > 50 And dbFin <= 100 "},
        {Tense::Is, 0, kForEver, "dbIni < 160 And dbFin > 100 "},
        {Tense::Is, 0, 80, "dbIni < 80 And dbFin > 100 "},
        {Tense::Is, 200, kForEver, "dbIni < 160 And dbFin > 200 "},
        {Tense::Is, 120, 130, "dbIni < 130 And dbFin > 120 "},
        {Tense::WillBe, 0, kForEver, "dbIni >= 160 And dbFin > 100 "},
        {Tense::WillBe, 300, kForEver, "dbIni >= 160 And dbFin > 300 "},
        {Tense::WillBe, 0, 400, "dbIni >= 160 And dbIni < 400 And dbFin > 100 "},
        {Tense::WillBe, 300, 400, "dbIni >= 160 And dbIni < 400 And dbFin > 300 "},
    };
    for (const Case& c : cases) {
        InfoitemQuery query;
        query.nodeLinks = {-1};
        query.tense = c.tense;
        query.from = c.from;
        query.to = c.to;
        EXPECT_EQ(store.infoitemFilter(query, kPresent),
                  "dbNud In (1) And " + c.time + "And dbDes = -1 ")
            << "tense " << static_cast<int>(c.tense) << " from " << c.from << " to " << c.to;
    }
}

// A query in a tense finds exactly the rows told in that tense, and a time part keeps
// those that overlap it: intervals whose ends fall on, next to and between the present's
// bounds, inverted ones too (an imported file may hold them), against the tense word.
TEST_F(QueriesTest, TenseQueriesFindWhatIsToldInTheirTense) {
    // The points fall on, beside and between the present's bounds 1000 and 1100, plus the
    // extremes.
    const Moment present{1000, 1100};
    const std::vector<std::int32_t> points{0,    1,    999,  1000, 1001,         1050,
                                           1099, 1100, 1101, 5000, kForEver - 1, kForEver};
    const std::int32_t node = object("thing");
    const std::int32_t stem = text("value");
    struct Row {
        std::int32_t id, initial, final;
    };
    std::vector<Row> rows;
    // 12 by 12 points make 144 rows, inverted ones included. Each row has its own leaf text, so no
    // two rows share a node, stem and leaf.
    for (std::int32_t initial : points) {
        for (std::int32_t final : points) {
            const std::int32_t leaf = text("v" + std::to_string(rows.size()));
            rows.push_back(
                {store.addInfoitem(nullptr, node, stem, leaf, initial, final, 10), initial, final});
        }
    }
    // endGroup returns an empty string when the group commits with no refusal.
    ASSERT_EQ(endGroup(), "");

    // kSinceAlways and kForEver mean no bound at all. Points equal to either are left out of the
    // lists, so each marker is tried only once.
    std::vector<std::int32_t> froms{kSinceAlways};
    std::vector<std::int32_t> tos{kForEver};
    for (std::int32_t p : points) {
        if (p != kSinceAlways && p != kForEver) {
            froms.push_back(p);
            tos.push_back(p);
        }
    }
    for (Tense tense : {Tense::Was, Tense::Is, Tense::WillBe}) {
        for (std::int32_t from : froms) {
            for (std::int32_t to : tos) {
                InfoitemQuery query;
                query.nodeLinks = {-node};
                query.stems = {stem};
                query.tense = tense;
                query.from = from;
                query.to = to;
                std::vector<std::int32_t> expected;
                // The overlap test is strict at both ends: a row [0,1000] is not found with from
                // 1000, and a row starting at 1050 is not found with to 1050.
                for (const Row& r : rows) {
                    if (tenseOf(r.initial, r.final, present) == tense &&
                        (from == kSinceAlways || r.final > from) &&
                        (to == kForEver || r.initial < to)) {
                        expected.push_back(r.id);
                    }
                }
                auto selected = store.selectInfoitems(query, present);
                // On a mismatch the filter text is printed; value_or covers the case of no filter
                // at all.
                ASSERT_EQ(idsOf(selected.get()), expected)
                    << store.infoitemFilter(query, present).value_or("");
            }
        }
    }
}

// The filter lists stems and leaf links in reverse of the order given: stems {4,7} become (7,4),
// and leaf links {-2,-9} become (-9,-2).
TEST_F(QueriesTest, FilterListsConceptsFromTheLast) {
    for (int i = 0; i < 10; ++i) {
        text("t" + std::to_string(i));
    }
    InfoitemQuery query;
    query.nodeLinks = {-1};
    query.stems = {4, 7};
    query.leafKind = InfoitemQuery::Leaf::Links;
    query.leafLinks = {-2, -9};
    EXPECT_EQ(store.infoitemFilter(query, kPresent),
              "dbNud In (1) And dbTal In (7,4) And dbHoj In (-9,-2) And dbIni < 160 And dbFin > "
              "100 And dbDes = -1 ");
    query.leafKind = InfoitemQuery::Leaf::Texts;
    query.leafTexts = {3};
    EXPECT_EQ(store.infoitemFilter(query, kPresent),
              "dbNud In (1) And dbTal In (7,4) And dbHoj In (3) And dbIni < 160 And dbFin > 100 "
              "And dbDes = -1 ");
    // The static helpers show their own orders: nodesFilter({-4,-2}) gives (2,4), and
    // leavesFilter({-4,2}) puts the text 2 before the link -4.
    EXPECT_EQ(CIbStore::nodesFilter({-4, -2}), "dbNud In (2,4) And dbDes = -1 ");
    EXPECT_EQ(CIbStore::stemsFilter({4, 2}), "dbTal In (2,4) And dbDes = -1 ");
    EXPECT_EQ(CIbStore::leavesFilter({-4, 2}), "dbHoj In (2,-4) And dbDes = -1 ");
}

// Every object of an entity is named by the entity itself (nodes are always
// objects), and so is every object datum of an entity no quantity uses as its unit;
// quantities are listed.
TEST_F(QueriesTest, ObjectsOfAnEntityAreNotListed) {
    // This gives texts person=1, kg=2 and friend=3, and the two person objects become links 1 and
    // 2, so the quantity five is link 3.
    const std::int32_t person = text("person");
    const std::int32_t kg = text("kg");
    const std::int32_t friendOf = text("friend");
    object("person");
    object("person");
    const std::int32_t five = store.findOrAddLink(5, kg);
    InfoitemQuery query;
    query.nodeEntities = {person};
    query.nodeNumber = NumberInterval::unknown();
    query.stems = {friendOf};
    query.leafKind = InfoitemQuery::Leaf::Links;
    query.leafUnits = {person};
    query.leafNumber = NumberInterval::unknown();
    // No quantity uses person as its unit, so the leaf filter names the entity ("dbEntHoj In (1)")
    // instead of listing link ids.
    EXPECT_EQ(store.infoitemFilter(query, kPresent),
              "dbEntNud In (1) And dbTal In (3) And dbEntHoj In (1) And dbIni < 160 And dbFin > "
              "100 And dbDes = -1 ");

    // The objects of a unit that quantities use too are listed, and so are quantities.
    store.findOrAddLink(NumberInterval::kInfinity, kg);
    // kg's object is link 4. Since kg is also a quantity's unit, an unknown number lists just that
    // object, "dbHoj In (-4)", and a single 5 lists only the quantity five.
    query.leafUnits = {kg};
    EXPECT_EQ(store.infoitemFilter(query, kPresent),
              "dbEntNud In (1) And dbTal In (3) And dbHoj In (-4) And dbIni < 160 And dbFin > "
              "100 And dbDes = -1 ");
    query.leafNumber = NumberInterval::single(5);
    EXPECT_EQ(store.infoitemFilter(query, kPresent),
              "dbEntNud In (1) And dbTal In (3) And dbHoj In (" + std::to_string(-five) +
                  ") And dbIni < 160 And dbFin > 100 And dbDes = -1 ");
    EXPECT_TRUE(store.anyQuantity(NumberInterval::single(5), {kg}));
    EXPECT_FALSE(store.anyQuantity(NumberInterval::single(6), {kg}));
}

// Lists too long for a shared statement are run as written, and find every row.
TEST_F(QueriesTest, LongListsFindEveryRow) {
    // 2500 node links and 1250 leaf texts are more than a shared statement takes; the test checks
    // only that the row count is right.
    const std::int32_t name = text("name");
    InfoitemQuery query;
    for (int i = 0; i < 2500; ++i) {
        const std::int32_t person = object("person");
        store.addInfoitem(nullptr, person, name, text("n" + std::to_string(i)), 0, kForEver, 10);
        query.nodeLinks.push_back(-person);
        // Only even i add a leaf text, so exactly 1250 of the 2500 rows match.
        if (i % 2 == 0) {
            query.leafTexts.push_back(text("n" + std::to_string(i)));
        }
    }
    ASSERT_EQ(endGroup(), "");
    query.stems = {name};
    query.leafKind = InfoitemQuery::Leaf::Texts;
    EXPECT_EQ(idsOf(store.selectInfoitems(query, kPresent).get()).size(), 1250u);
}

// The kg quantities 1, 5, 10 and 20 are in link[0..3]. searchQuantities returns true only when it
// finds something, and it reports negated link ids.
TEST_F(QueriesTest, QuantitiesAreFoundByUnitAndInterval) {
    const std::int32_t kg = text("kg");
    const std::int32_t m = text("m");
    std::vector<std::int32_t> link;
    for (double n : {1.0, 5.0, 10.0, 20.0}) {
        link.push_back(store.findOrAddLink(n, kg));
    }
    const std::int32_t metres = store.findOrAddLink(5, m);
    const std::int32_t object = store.findOrAddLink(NumberInterval::kInfinity, kg);

    struct Case {
        const char* name;
        NumberInterval interval;
        std::vector<std::int32_t> units;
        std::vector<std::int32_t> found;
    };
    using NI = NumberInterval;
    // Closed [5,10] finds 5 and 10. Open (5,10) finds nothing. (1,10] leaves out 1. Any finite
    // number leaves out the object. Unknown finds only the object. A default NI() finds nothing.
    // With units {kg, m}, the last unit's match comes first.
    const std::vector<Case> cases{
        {"closed",
         NI(NI::kLowIncluded | NI::kHighIncluded | NI::kTyped, 5, 10),
         {kg},
         {-link[1], -link[2]}},
        {"open", NI(NI::kTyped, 5, 10), {kg}, {}},
        {"low open", NI(NI::kHighIncluded | NI::kTyped, 1, 10), {kg}, {-link[1], -link[2]}},
        {"any number",
         NI(NI::kTyped, -NI::kInfinity, NI::kInfinity),
         {kg},
         {-link[0], -link[1], -link[2], -link[3]}},
        {"unknown number", NI::unknown(), {kg}, {-object}},
        {"units from the last", NI::single(5), {kg, m}, {-metres, -link[1]}},
        {"no value", NI(), {kg}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> found;
        EXPECT_EQ(store.searchQuantities(c.interval, c.units, found), !c.found.empty()) << c.name;
        EXPECT_EQ(found, c.found) << c.name;
    }
}

TEST_F(QueriesTest, SelectionsReturnTheAliveRowsAsked) {
    const std::int32_t ann = object("person");
    const std::int32_t bob = object("person");
    const std::int32_t name = text("name");
    const std::int32_t weight = text("weight");
    const std::int32_t kg = text("kg");
    // Row 3 ends its valid time at 50, before the present's start of 100, and row 2 is ended below
    // by endInfoitem.
    const std::int32_t row1 = store.addInfoitem(nullptr, ann, name, text("Ann"), 0, kForEver, 10);
    const std::int32_t row2 = store.addInfoitem(nullptr, bob, name, text("Bob"), 0, kForEver, 10);
    const std::int32_t row3 =
        store.addInfoitem(nullptr, ann, weight, -store.findOrAddLink(60, kg), 0, 50, 10);
    const std::int32_t row4 =
        store.addInfoitem(nullptr, bob, weight, -store.findOrAddLink(80, kg), 0, kForEver, 10);
    const std::int32_t row5 =
        store.addInfoitem(nullptr, bob, text("friend"), -ann, 0, kForEver, 10);
    store.endInfoitem(nullptr, row2, 10);
    ASSERT_EQ(endGroup(), "");

    InfoitemQuery weights;
    weights.nodeEntities = {1}; // person
    weights.nodeNumber = NumberInterval::unknown();
    weights.stems = {weight};
    weights.leafKind = InfoitemQuery::Leaf::Links;
    weights.leafUnits = {kg};
    weights.leafNumber = NumberInterval(NumberInterval::kTyped | NumberInterval::kLowIncluded, 70,
                                        NumberInterval::kInfinity);
    weights.tense = Tense::Is;
    // Only row 4 weighs at least 70 in the present: Ann's 60 is too light and is also in the past.
    auto selected = store.selectInfoitems(weights, kPresent);
    EXPECT_EQ(idsOf(selected.get()), std::vector<std::int32_t>{row4});

    // Nothing weighs 100 or more: no rows, without a query.
    weights.leafNumber = NumberInterval(NumberInterval::kTyped, 100, NumberInterval::kInfinity);
    // No quantity reaches 100, so no filter can be built: infoitemFilter gives an empty optional
    // and selectInfoitems returns nullptr without running a query.
    EXPECT_FALSE(store.infoitemFilter(weights, kPresent));
    EXPECT_EQ(store.selectInfoitems(weights, kPresent), nullptr);

    // In the past tense Ann's weight, which ended at 50, is found.
    weights.leafNumber = NumberInterval(NumberInterval::kTyped, -NumberInterval::kInfinity,
                                        NumberInterval::kInfinity);
    weights.tense = Tense::Was;
    selected = store.selectInfoitems(weights, kPresent);
    EXPECT_EQ(idsOf(selected.get()), std::vector<std::int32_t>{row3});

    // These selections return only alive rows: Bob's ended name row 2 is missing from byNodes and
    // byStems.
    auto byNodes = store.selectByNodes({-bob});
    EXPECT_EQ(idsOf(byNodes.get()), (std::vector<std::int32_t>{row4, row5}));
    auto byStems = store.selectByStems({name});
    EXPECT_EQ(idsOf(byStems.get()), std::vector<std::int32_t>{row1});
    auto byLeaves = store.selectByLeaves({-ann});
    EXPECT_EQ(idsOf(byLeaves.get()), std::vector<std::int32_t>{row5});

    // Each call appends to sides without clearing it, and the call with a text id adds nothing, so
    // the list holds Ann's node rows followed by her leaf row.
    std::vector<RowSide> sides;
    store.rowsOfNode(-ann, sides);
    store.rowsWithLeaf(-ann, sides);
    store.rowsOfNode(name, sides); // a text is never a node
    EXPECT_EQ(sides, (std::vector<RowSide>{{row1, ann, 0}, {row3, ann, 0}, {row5, 0, -ann}}));
}

// Titles made of the letters that fold and sort in interesting ways.
std::string randomTitle(std::mt19937& random) {
    // Multi-byte letters count as one piece, so a title has 1 to 7 pieces but may be longer in
    // bytes.
    static const std::vector<std::string> pieces{
        "a", "A", "á", "Á", "ä", "b", "B", "c", "ç", "Ç", "e", "é", "È", "n", "ñ", "Ñ", "o",
        "ö", "Ø", "ø", "å", "Å", "s", "S", "z", "Z", "y", "ý", "0", "5", "9", " ", "-", "."};
    std::string title;
    const int length = 1 + static_cast<int>(random() % 7);
    for (int i = 0; i < length; ++i) {
        title += pieces[random() % pieces.size()];
    }
    return title;
}

// A pattern built from a stored title: a prefix, a middle part or a range.
std::string randomPattern(std::mt19937& random, const std::vector<std::string>& titles) {
    // a and b are random stored titles. The head is the start of a, and the switch picks one of
    // seven shapes: prefix, middle part, prefix with end letter, exact title, and three range
    // forms.
    const std::string& a = titles[random() % titles.size()];
    const std::string& b = titles[random() % titles.size()];
    const std::string head(utf8::prefix(a, 1 + random() % 3));
    switch (random() % 7) {
    case 0:
        return head + "*";
    case 1:
        return "*" + head + "*";
    case 2:
        return head + "*" + std::string(utf8::prefix(b, 1));
    case 3:
        return a;
    case 4:
        return head + "<=*<" + std::string(utf8::prefix(b, 2));
    case 5:
        return head + "<*";
    default:
        return "*<=" + std::string(utf8::prefix(b, 2));
    }
}

TEST_F(QueriesTest, TextSearchByIndexBoundsFindsWhatAFullScanFinds) {
    // A fixed seed makes every run build the same titles and patterns, so a failure repeats.
    std::mt19937 random(11);
    std::vector<std::string> titles;
    for (int i = 0; i < 3000; ++i) {
        titles.push_back(randomTitle(random));
        text(titles.back());
    }
    std::vector<std::pair<std::int32_t, std::string>> all;
    // Titles that repeat share one id, so the reference list comes from the store's ids and not
    // from titles.
    for (std::int32_t id = 1; id <= store.lastTextId(); ++id) {
        all.emplace_back(id, *store.readText(id));
    }

    for (int i = 0; i < 400; ++i) {
        const std::string typed = randomPattern(random, titles);
        for (const bool matchCase : {false, true}) {
            // Without match case the pattern is parsed from the folded text, the same form the
            // store must match against, and it is matched with case ignored.
            const TextPattern pattern =
                TextPattern::parse(matchCase ? typed : foldText(typed), words);
            std::vector<std::int32_t> expected;
            for (const auto& [id, title] : all) {
                if (pattern.matches(title, !matchCase)) {
                    expected.push_back(id);
                }
            }
            std::vector<std::int32_t> found;
            // Whatever order the search gives, the result is sorted before it is compared with the
            // scan.
            EXPECT_EQ(store.searchTexts(typed, matchCase, words, found), !expected.empty());
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found, expected) << "pattern \"" << typed << "\" match case " << matchCase;
        }
    }
}

// The bounds d and b are crossed, so the search finds nothing and leaves found empty.
TEST_F(QueriesTest, TextSearchWithCrossedBoundsFindsNothing) {
    for (const char* title : {"a", "b", "c", "d", "e"}) {
        text(title);
    }
    std::vector<std::int32_t> found;
    EXPECT_FALSE(store.searchTexts("d<*<b", false, words, found));
    EXPECT_TRUE(found.empty());
    // Case is ignored, so B<=*<D matches b and c (ids 2 and 3) but not d, since the upper bound is
    // strict.
    EXPECT_TRUE(store.searchTexts("B<=*<D", false, words, found));
    EXPECT_EQ(found, (std::vector<std::int32_t>{2, 3}));
}

TEST_F(QueriesTest, ArbitraryBytesAreStoredFoundAndSearched) {
    std::mt19937 random(5);
    // Holds a 100000-character text that ends in a lone lead byte, and a text with embedded NULs,
    // next to 200 random byte strings.
    std::vector<std::string> texts{std::string(100000, 'x') + "\xC3", std::string("\0a\0", 3)};
    for (int i = 0; i < 200; ++i) {
        std::string bytes(1 + random() % 12, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        texts.push_back(bytes);
    }
    for (const std::string& t : texts) {
        const std::int32_t id = store.findOrAddText(t, words);
        // The stored text is the input with its delimiters removed, and findText finds that
        // stripped form under the same id.
        EXPECT_EQ(store.readText(id), removeDelimiters(t, words));
        EXPECT_EQ(store.findText(removeDelimiters(t, words)), id);
        std::vector<std::int32_t> found;
        // These search results are not checked; the searches only have to run on any bytes without
        // failing.
        store.searchTexts(t, false, words, found);
        store.searchTexts(t + "*", true, words, found);
    }
}

} // namespace
} // namespace tavlo::test
