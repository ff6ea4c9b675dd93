/*
 * Tests how an infoitem cell is filled from the store and then read as part texts, part concepts,
 * layout positions and sort keys. Each case takes an infoitem built by CellBase and an order:
 * order 1 puts the object node first with the whose-word, and order 0 puts the leaf first with the
 * the-word. Cells are filled by fillCell, either from the store alone or through open CellReaders.
 * The present moment handed to partText and partSortKey chooses the tense.
 */
#include "core/model/CellTestBase.h"
#include "core/storage/StoreTestSupport.h"
#include "storage/CellReaders.h"

#include <array>
#include <string>
#include <vector>

namespace tavlo::test {
namespace {

using InfoitemCellTest = CellBase;

// The six texts of a cell in code order 32, 16, 4, 2, 1, 8.
std::array<std::string, 6> texts(const InfoitemCell& c, const SpecialWords& words,
                                 const MomentFormat& format, const Moment& present) {
    // The array is kept in code order rather than layout order, so every expected table has the
    // same columns whatever the cell's order.
    std::array<std::string, 6> out;
    const std::array<PartCode, 6> codes{kFirstSide, kAttributePart, kTensePart,
                                        kFromPart,  kToPart,        kSecondSide};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        out[i] = partText(c, codes[i], words, format, present);
    }
    return out;
}

// The non-empty parts in the cell's layout order, joined by spaces.
std::string sentence(const InfoitemCell& c, const SpecialWords& words, const MomentFormat& format,
                     const Moment& present) {
    std::string out;
    // partLayout gives the place of each part for this order, and empty parts such as a missing
    // from or to are skipped so that no doubled blanks appear.
    for (PartCode code : partLayout(c.order)) {
        const std::string part = partText(c, code, words, format, present);
        if (!part.empty()) {
            out += (out.empty() ? "" : " ") + part;
        }
    }
    return out;
}

TEST_F(InfoitemCellTest, SixPartTexts) {
    struct Case {
        const char* name;
        std::int32_t CellBase::*infoitem;
        int order;
        Moment present;
        std::array<std::string, 6> expected; // 32 16 4 2 1 8
    };
    const Moment inJanuary = dayFrom(kJan10th2009);
    // The owner's final moment is the midnight that starts 1 February, yet its to-part shows
    // 2009/01/31: the bound is shown as the last day it covers. A present that starts at that
    // final moment already reads as past (w), and one before the initial moment reads as future
    // (b). The load link was made with the infinity number, so it shows as the object word before
    // its unit (a kg). The age link has text id 0, so it shows only its number.
    const std::vector<Case> cases{
        {"text leaf, object first",
         &CellBase::colour,
         1,
         inJanuary,
         {"a car", "wh colour", "s", "", "", "red"}},
        {"text leaf, datum first",
         &CellBase::colour,
         0,
         inJanuary,
         {"red", "th colour", "s", "", "", "a car"}},
        {"quantity with unit, from-part only",
         &CellBase::weight,
         1,
         inJanuary,
         {"a car", "wh weight", "s", "fr 2009/01/05-Mon", "", "5 kg"}},
        {"quantity first",
         &CellBase::weight,
         0,
         inJanuary,
         {"5 kg", "th weight", "s", "fr 2009/01/05-Mon", "", "a car"}},
        {"object leaf, both bounds, present inside",
         &CellBase::owner,
         1,
         inJanuary,
         {"a car", "wh owner", "s", "fr 2009/01/05-Mon", "to 2009/01/31-Sat", "a person"}},
        {"present after the final moment",
         &CellBase::owner,
         1,
         dayFrom(kMar1st2009),
         {"a car", "wh owner", "w", "fr 2009/01/05-Mon", "to 2009/01/31-Sat", "a person"}},
        {"present before the initial moment",
         &CellBase::owner,
         0,
         dayFrom(kDec1st2008),
         {"a person", "th owner", "b", "fr 2009/01/05-Mon", "to 2009/01/31-Sat", "a car"}},
        {"present is the final day's end",
         &CellBase::owner,
         1,
         dayFrom(kFeb1st2009),
         {"a car", "wh owner", "w", "fr 2009/01/05-Mon", "to 2009/01/31-Sat", "a person"}},
        {"quantity without unit",
         &CellBase::age,
         1,
         inJanuary,
         {"a person", "wh age", "s", "", "", "7"}},
        {"unknown number of a unit",
         &CellBase::load,
         1,
         inJanuary,
         {"a car", "wh load", "s", "", "", "a kg"}},
    };
    for (const Case& c : cases) {
        // The ids are only known once SetUp has run, so each case names a fixture member and reads
        // it here through the pointer to member.
        const InfoitemCell filled = cell(this->*c.infoitem, c.order);
        EXPECT_EQ(texts(filled, words, format, c.present), c.expected) << c.name;
    }
}

// partText takes its keywords and date format from its arguments, so the same filled cell reads
// differently with other words and another format.
TEST_F(InfoitemCellTest, PartsFollowTheCurrentWordsAndFormat) {
    const Moment present = dayFrom(kJan10th2009);
    EXPECT_EQ(sentence(cell(colour, 1), words, format, present), "a car wh colour s red");
    // Order 0 puts the tense before the attribute, which gives red s th colour rather than th
    // colour s.
    EXPECT_EQ(sentence(cell(colour, 0), words, format, present), "red s th colour a car");

    // Only the words that an order 1 sentence with a present inside the span uses are replaced
    // here.
    SpecialWords other;
    other[SpecialWord::Object] = "un";
    other[SpecialWord::Whose] = "cuyo";
    other[SpecialWord::Is] = "es";
    other[SpecialWord::From] = "desde";
    other[SpecialWord::To] = "hasta";
    // With day first, a dash and no weekday, 2009/01/05-Mon becomes 05-01-2009.
    MomentFormat dayFirst;
    dayFirst.dateOrder = kDayMonthYear;
    dayFirst.dateSeparator = "-";
    dayFirst.seeWeekday = 0;
    EXPECT_EQ(sentence(cell(owner, 1), other, dayFirst, present),
              "un car cuyo owner es desde 05-01-2009 hasta 31-01-2009 un person");
}

TEST_F(InfoitemCellTest, FillReadsTheStoredInfoitem) {
    const InfoitemCell textLeaf = cell(colour);
    // conceptOfPart gives the stored node with its sign flipped, the same negative form in which
    // SetUp passes links as leaves, such as -person for the owner.
    EXPECT_EQ(textLeaf.record.node, -conceptOfPart(textLeaf, kFirstSide));
    // A text leaf is stored under a positive id, while SetUp passes link leaves negated, so this
    // leaf is no link and has no number.
    EXPECT_GT(textLeaf.record.leaf, 0);
    EXPECT_FALSE(textLeaf.leafIsLink());
    EXPECT_FALSE(textLeaf.leafNumber.hasValue());
    EXPECT_EQ(textLeaf.leafText, "red");
    // The node was made with the infinity number in SetUp and reads back as
    // NumberInterval::unknown().
    EXPECT_EQ(textLeaf.nodeNumber, NumberInterval::unknown());
    EXPECT_EQ(textLeaf.nodeEntityText, "car");
    EXPECT_EQ(textLeaf.attributeText, "colour");
    EXPECT_EQ(textLeaf.record.systemMoment, kChangeMoment);
    // No row here has been destroyed, and such a row reads back -1 as its destruction moment.
    EXPECT_EQ(textLeaf.record.destructionMoment, -1);
    EXPECT_EQ(textLeaf.nodeEntity, store.findText("car"));

    const InfoitemCell quantity = cell(weight);
    EXPECT_TRUE(quantity.leafIsLink());
    EXPECT_EQ(quantity.leafNumber, NumberInterval::single(5));
    EXPECT_EQ(quantity.leafText, "kg");
    EXPECT_EQ(quantity.record.initialMoment, kJan5th2009);
    // Where SetUp gives no final moment, the row reads back kForEver.
    EXPECT_EQ(quantity.record.finalMoment, kForEver);
    // The age link was made with text id 0, so its leaf text is empty.
    EXPECT_EQ(cell(age).leafText, "");
}

TEST_F(InfoitemCellTest, OpenReadersFillTheSameCellsAsTheStore) {
    // The readers are opened once and reused for every fill, and each cell they fill must equal
    // the cell filled from the store alone, for both orders.
    CellReaders readers(store);
    for (std::int32_t id : {colour, weight, owner, age, load, built}) {
        for (int order : {0, 1}) {
            InfoitemCell viaReaders;
            viaReaders.infoitem = id;
            viaReaders.order = order;
            ASSERT_TRUE(fillCell(viaReaders, store, &readers));
            EXPECT_EQ(viaReaders, cell(id, order)) << id;
        }
    }
}

TEST_F(InfoitemCellTest, CellsThatCannotBeFilledAreLeftAlone) {
    CellReaders readers(store);
    InfoitemCell shaded = cell(colour);
    shaded.shaded = true;
    shaded.infoitem = weight; // a shaded cell keeps the texts it had
    const InfoitemCell before = shaded;
    // Filling a shaded cell reports success but changes nothing, even though its infoitem no
    // longer matches its texts.
    EXPECT_TRUE(fillCell(shaded, store, &readers));
    EXPECT_EQ(shaded, before);

    // kNoStoredInfoitem, zero, a negative id and an id with no row must fail on both paths. A
    // failed fill must leave the cell's earlier contents as they were.
    for (std::int32_t missing : {kNoStoredInfoitem, 0, -3, 999}) {
        InfoitemCell gone = cell(owner);
        gone.infoitem = missing;
        const InfoitemCell kept = gone;
        EXPECT_FALSE(fillCell(gone, store, &readers)) << missing;
        EXPECT_FALSE(fillCell(gone, store)) << missing;
        EXPECT_EQ(gone, kept) << missing;
    }
}

// A damaged file may name links and texts that are not there: the cell is still
// filled, with what could be read.
TEST_F(InfoitemCellTest, RowsNamingMissingConceptsFillWithWhatIsThere) {
    struct Case {
        const char* set;
        std::string first;  // the first side (code 32)
        std::string second; // the second side (code 8)
    };
    // Each case damages one column of the colour row. A bad dbHoj loses the second side and a bad
    // dbNud loses the first. A bad dbTal, the stem, keeps both sides. The smallest 32-bit integer
    // is among the cases because its negation does not fit in 32 bits.
    const std::vector<Case> cases{
        {"dbHoj = -999", "a car", ""},        {"dbHoj = 999", "a car", ""},
        {"dbHoj = -2147483648", "a car", ""}, {"dbNud = 999", "", "red"},
        {"dbTal = 999", "a car", "red"},
    };
    // The intact row is read before any damage, so that every case can start again from it.
    const InfoitemRow original = cell(colour).record;
    const std::string restore = "UPDATE dbTabRam SET dbNud = " + std::to_string(original.node) +
                                ", dbTal = " + std::to_string(original.stem) +
                                ", dbHoj = " + std::to_string(original.leaf) +
                                " WHERE dbInd = " + std::to_string(colour);
    const Moment present = dayFrom(kJan10th2009);
    CellReaders readers(store);
    for (const Case& c : cases) {
        // Restoring first keeps the damage of one case from reaching the next.
        execSql(*store.database(), restore);
        execSql(*store.database(), std::string("UPDATE dbTabRam SET ") + c.set +
                                       " WHERE dbInd = " + std::to_string(colour));
        InfoitemCell damaged;
        damaged.infoitem = colour;
        ASSERT_TRUE(fillCell(damaged, store, &readers)) << c.set;
        EXPECT_EQ(partText(damaged, kFirstSide, words, format, present), c.first) << c.set;
        EXPECT_EQ(partText(damaged, kSecondSide, words, format, present), c.second) << c.set;
        EXPECT_FALSE(damaged.leafNumber.hasValue()) << c.set;
        // Even with damage, the second side's concept is the raw stored leaf, and its sort key
        // text equals the text it shows.
        EXPECT_EQ(conceptOfPart(damaged, kSecondSide), damaged.record.leaf) << c.set;
        EXPECT_EQ(partSortKey(damaged, kSecondSide, format, present).text, c.second) << c.set;
    }
}

TEST_F(InfoitemCellTest, ConceptsAndSidesOfParts) {
    struct Case {
        std::int32_t CellBase::*infoitem;
        int order;
        int code;
        bool node; // the part's concept is the negated node, else the leaf or stem
        bool showsNode;
        bool showsLeaf;
        bool showsLink;
    };
    // A text leaf shows as a leaf but not as a link, while the object node shows as a link. The
    // tense, from and to parts show no side. In these cases their concept follows the order: the
    // leaf under order 1 and the negated node under order 0.
    const std::vector<Case> cases{
        {&CellBase::colour, 1, 32, true, true, false, true},
        {&CellBase::colour, 1, 8, false, false, true, false}, // a text is no link
        {&CellBase::colour, 0, 32, false, false, true, false},
        {&CellBase::colour, 0, 8, true, true, false, true},
        {&CellBase::owner, 1, 8, false, false, true, true},
        {&CellBase::weight, 0, 32, false, false, true, true},
        {&CellBase::owner, 1, 4, false, false, false, false},
        {&CellBase::owner, 0, 2, true, false, false, false},
        {&CellBase::owner, 0, 1, true, false, false, false},
        {&CellBase::owner, 1, 16, false, false, false, false},
    };
    for (const Case& c : cases) {
        const InfoitemCell filled = cell(this->*c.infoitem, c.order);
        // The attribute part always maps to the stem, whatever the node flag of the case says.
        const std::int32_t expected = c.code == kAttributePart ? filled.record.stem
                                      : c.node                 ? -filled.record.node
                                                               : filled.record.leaf;
        const std::string where = std::to_string(this->*c.infoitem) + " order " +
                                  std::to_string(c.order) + " code " + std::to_string(c.code);
        EXPECT_EQ(conceptOfPart(filled, PartCode(c.code)), expected) << where;
        EXPECT_EQ(showsNode(filled, PartCode(c.code)), c.showsNode) << where;
        EXPECT_EQ(showsLeaf(filled, PartCode(c.code)), c.showsLeaf) << where;
        EXPECT_EQ(showsLink(filled, PartCode(c.code)), c.showsLink) << where;
    }
    EXPECT_EQ(conceptOfPart(cell(owner), kSecondSide), -person);
    // A code that names no part maps to concept 0.
    EXPECT_EQ(conceptOfPart(cell(owner), PartCode(64)), 0);
}

TEST_F(InfoitemCellTest, LayoutOrders) {
    EXPECT_EQ(partLayout(1), (std::array<PartCode, 6>{kFirstSide, kAttributePart, kTensePart,
                                                      kFromPart, kToPart, kSecondSide}));
    // Order 0 moves the attribute behind the tense and both bounds, to index 4, just before the
    // second side.
    EXPECT_EQ(partLayout(0), (std::array<PartCode, 6>{kFirstSide, kTensePart, kFromPart, kToPart,
                                                      kAttributePart, kSecondSide}));
    EXPECT_EQ(layoutIndex(0, kAttributePart), 4);
    // -1 marks a code that has no place in the layout.
    EXPECT_EQ(layoutIndex(1, PartCode(64)), -1);
}

// Sorts cells by the key of one part and gives back their infoitems in key order.
TEST_F(InfoitemCellTest, SortKeysOrderParts) {
    struct Case {
        const char* name;
        int code;
        std::vector<std::pair<std::int32_t, int>> cells; // infoitem, order
        Moment present;
    };
    // In March the owner span is past while colour, which holds always, is present; in December
    // the owner span is future.
    const std::vector<Case> cases{
        {"tense: past before present before future",
         kTensePart,
         {{owner, 1}, {colour, 1}},
         dayFrom(kMar1st2009)},
        {"tense: present before future",
         kTensePart,
         {{colour, 1}, {owner, 1}},
         dayFrom(kDec1st2008)},
        {"attribute texts",
         kAttributePart,
         {{age, 1}, {colour, 1}, {owner, 1}, {weight, 1}},
         dayFrom(kJan10th2009)},
        // A date sorts before words; kg sorts before person, and the object of kg
        // (unknown number, positive infinity) after 5 kg.
        {"datum sides",
         kSecondSide,
         {{age, 1}, {built, 1}, {weight, 1}, {load, 1}, {owner, 1}, {colour, 1}},
         dayFrom(kJan10th2009)},
        {"from-parts", kFromPart, {{colour, 1}, {owner, 1}}, dayFrom(kJan10th2009)},
        {"to-parts", kToPart, {{owner, 1}, {colour, 1}}, dayFrom(kJan10th2009)},
    };
    for (const Case& c : cases) {
        // Only neighbouring pairs are compared, so each list must already be written in ascending
        // key order.
        for (std::size_t i = 1; i < c.cells.size(); ++i) {
            const SortKey before = partSortKey(cell(c.cells[i - 1].first, c.cells[i - 1].second),
                                               PartCode(c.code), format, c.present);
            const SortKey after = partSortKey(cell(c.cells[i].first, c.cells[i].second),
                                              PartCode(c.code), format, c.present);
            EXPECT_LT(before, after) << c.name << " at " << i;
        }
    }
}

TEST_F(InfoitemCellTest, SortKeyFields) {
    const Moment present = dayFrom(kJan10th2009);
    // A node key holds the entity text, an unknown number and the stored node id as its integer.
    const SortKey node = partSortKey(cell(weight, 1), kFirstSide, format, present);
    EXPECT_EQ(node.text, "car");
    EXPECT_EQ(node.number, NumberInterval::unknown());
    EXPECT_EQ(node.integer, cell(weight).record.node);

    // With order 0 the first side is the quantity, whose key holds its unit as text, its number,
    // and the negated leaf as its integer.
    const SortKey quantity = partSortKey(cell(weight, 0), kFirstSide, format, present);
    EXPECT_EQ(quantity.text, "kg");
    EXPECT_EQ(quantity.number, NumberInterval::single(5));
    EXPECT_EQ(quantity.integer, -cell(weight).record.leaf);

    const SortKey textLeaf = partSortKey(cell(colour, 1), kSecondSide, format, present);
    EXPECT_EQ(textLeaf.text, "red");
    EXPECT_FALSE(textLeaf.number.hasValue());
    EXPECT_EQ(textLeaf.integer, 0);

    const SortKey date = partSortKey(cell(built, 1), kSecondSide, format, present);
    // A date written as a text gets a single blank as its key text and its date as a number:
    // 2009/01/05 becomes 20090105.
    EXPECT_EQ(date.text, " ");
    EXPECT_EQ(date.number, NumberInterval::single(20090105));

    // The from and to keys are the raw initial and final moments, and here the tense key is 2 for
    // a present inside the span.
    EXPECT_EQ(partSortKey(cell(owner), kFromPart, format, present).integer, kJan5th2009);
    EXPECT_EQ(partSortKey(cell(owner), kToPart, format, present).integer, kFeb1st2009);
    EXPECT_EQ(partSortKey(cell(owner), kTensePart, format, present).integer, 2);

    // A shaded cell, or a code that is no part, gives the empty key.
    InfoitemCell shaded = cell(weight);
    shaded.shaded = true;
    for (int code : {32, 16, 4, 2, 1, 8}) {
        const SortKey empty = partSortKey(shaded, PartCode(code), format, present);
        EXPECT_EQ(empty.text, "") << code;
        EXPECT_FALSE(empty.number.hasValue()) << code;
        EXPECT_EQ(empty.integer, 0) << code;
    }
    // A code that names no part gives the integer 0 even for an unshaded cell.
    EXPECT_EQ(partSortKey(cell(weight), PartCode(64), format, present).integer, 0);
}

} // namespace
} // namespace tavlo::test
