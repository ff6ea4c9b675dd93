/*
 * Runs phrases through CTavloDoc::tellMe on a fresh document and compares what the view would
 * show, rebuilding each shown infoitem with fillCell and cellText. PhraseTest's tell() advances
 * the test clock, calls tellMe at a fixed present and flattens the lines to text, or to an error
 * message with its 1-based character range. PhraseErrorTest first seeds a small base. It then
 * checks, for each refused phrase, the message, the selected range, that no lines are shown and
 * that a snapshot of every table and id counter is unchanged. Other tests cover validity intervals
 * from tense words and time parts, quoted-word tidying, quantity and word patterns, operators,
 * repeated statements, grouping of operator chains, and random phrases.
 */
#include "core/document/DocumentTestSupport.h"
#include "language/PhraseOutcome.h"
#include "model/InfoitemCell.h"
#include "resources/Messages.h"
#include "storage/CellReaders.h"
#include "support/RefusalText.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace tavlo::test {
namespace {

class PhraseTest : public DocumentTest {
protected:
    // The present is fixed at 2023/11/14, so tense results do not hang on the real date.
    void SetUp() override {
        doc = newDocument();
        present = parseMoment("2023/11/14", format);
    }

    // The lines a phrase gives, each cell as its non-empty parts in layout order, or
    // "error: MESSAGE @first-last".
    std::string tell(const std::string& phrase) {
        // Each phrase runs one test-clock tick later than the one before.
        clock.advance(1);
        const PhraseOutcome outcome = doc->tellMe(phrase, present, matchCase);
        if (outcome.hasError()) {
            // For example, "a car wh weight s heavy" gives "... @10-15": "weight" spans characters
            // 10 to 15.
            return "error: " + refusalText(outcome.error) + " @" +
                   std::to_string(refusalRange(outcome.error).first) + "-" +
                   std::to_string(refusalRange(outcome.error).last);
        }
        std::string out;
        for (const auto& line : outcome.lines) {
            std::string text;
            for (const ShownInfoitem& shown : line) {
                // Each shown infoitem becomes a cell from its id and order, is filled from the
                // base and is rendered with the fixture's words and format at the same present.
                InfoitemCell cell;
                cell.infoitem = shown.id;
                cell.order = shown.order;
                fillCell(cell, doc->infoBase());
                text += (text.empty() ? "" : " | ") + cellText(cell, words, format, present);
            }
            // Lines are joined by a newline here, and the cells of one line by " | ".
            out += (out.empty() ? "" : "\n") + text;
        }
        return out;
    }

    std::unique_ptr<CTavloDoc> doc;
    Moment present;
    // Passed to tellMe; false lets "RED" match the stored "red".
    bool matchCase = false;
};

// What the base holds: every table, and the id counters.
std::string snapshot(CTavloDoc& doc) {
    // The table dump and the three id counters together, so a failed phrase that wrote a row or
    // used up an id would show as a difference.
    CIbStore& store = doc.infoBase();
    return dumpBase(*store.database()) + std::to_string(store.lastTextId()) + " " +
           std::to_string(store.lastLinkId()) + " " + std::to_string(store.lastInfoitemId());
}

// The range of the `occurrence`-th appearance of `piece` in `phrase` (1-based
// characters; the phrases are ASCII); (-1, -1) for an empty piece.
CharRange rangeOf(const std::string& phrase, const std::string& piece, int occurrence) {
    // An empty piece maps to (-1, -1), the range of a refusal that selects nothing.
    if (piece.empty()) {
        return {-1, -1};
    }
    std::size_t at = std::string::npos;
    // Each search starts one past the last hit. In "a car =c wh colour s red ; a bike =c wh colour
    // s ?", occurrence 2 of "=c" is the second alias.
    for (int i = 0; i < occurrence; ++i) {
        at = phrase.find(piece, at == std::string::npos ? 0 : at + 1);
    }
    // Converts a 0-based index to an inclusive 1-based range. "=c" at index 6 gives {7, 8}, and
    // its second occurrence, at index 34, gives {35, 36}.
    return {static_cast<int>(at) + 1, static_cast<int>(at + piece.size())};
}

// A small base: two cars (the first red at 5 euro, the second black), a black bike
// and a man called Ann.
class PhraseErrorTest : public PhraseTest {
protected:
    void SetUp() override {
        PhraseTest::SetUp();
        for (const char* phrase : {"a n car =c wh n colour s red ; a car =c wh n price s 5 n euro",
                                   "a n car wh n colour s black", "a n bike wh n colour s black",
                                   "a n man wh n name s Ann"}) {
            // A seed phrase whose text starts with "error" stops the fixture before any test runs.
            ASSERT_EQ(tell(phrase).rfind("error", 0), std::string::npos) << phrase;
        }
    }
};

TEST_F(PhraseErrorTest, EveryMistakeGivesItsMessageAndRangeAndChangesNothing) {
    // A marker that none of the case words below equal, so comparing c.at with it picks out the
    // whole-phrase cases.
    const std::string all = "\x01"; // the range is the whole phrase
    const struct {
        std::string phrase;
        std::string message;
        std::string at; // the words selected; empty: nothing selected
        // Which appearance of the selected words is meant, for words that occur more than once.
        int occurrence = 1;
    } cases[] = {
        // The analyser's own mistakes come through unchanged.
        {"or a car wh colour s red", message(MessageId::OperatorWithoutPreviousOperand), "or"},
        {"a car wh colour s red ;", message(MessageId::SeparatorWithoutNextSentence), ";"},
        {"a car wh colour red", message(MessageId::CantUnderstandAfterWord), "red"},
        // Binding.
        {"a car wh colour s green", message(MessageId::NoWordMatches, {"green"}), "green"},
        {"a car wh colour s gr*", message(MessageId::NoWordMatches, {"gr*"}), "gr*"},
        {"a man wh n hobby s zz*", message(MessageId::NoWordMatches, {"zz*"}), "zz*"},
        {"a man wh n weight s 70 kg*", message(MessageId::NoWordMatches, {"kg*"}), "kg*"},
        {"a car =c wh colour s red ; a bike =c wh colour s ?",
         message(MessageId::AliasRunOutOfConcepts), "=c", 2},
        {"a car wh n size s big", message(MessageId::SeveralWordsMatch, {"car"}), "a car"},
        {"a colour wh colour s ?", message(MessageId::NoObjectLikeThis), "a colour"},
        {"a car wh price s 7 euro", message(MessageId::NoQuantityLikeThis), "7 euro"},
        {"a n zz* wh n colour s red", message(MessageId::UnknownEntityForNewObject, {"zz*"}),
         "zz*"},
        {"a car wh n colour s ?", message(MessageId::NewInformationWithUnknownData), "?"},
        // Evaluation.
        {"a car wh colour s red and a bike wh colour s black",
         message(MessageId::CantOperateMultipleSentence), all},
        {"a bike wh colour s red", message(MessageId::NoInformation), all},
        {"a car =c wh colour s ? =k ; a bike wh colour s ? =k ; a car =c wh price s ?",
         message(MessageId::NoInformationDueToAlias), "a car =c wh colour s ? =k"},
        // New infoitems.
        {"a colour wh n size s big", message(MessageId::UnknownObjectInNewInfoitem), "a colour"},
        {"7 euro wh n colour s red", message(MessageId::UnknownQuantityInNewInfoitem), "7 euro"},
        {"a n bike wh weight s heavy", message(MessageId::UnknownAttributeInNewInfoitem), "weight"},
        {"a n bike wh \"2020/01/01\" s heavy", message(MessageId::UnknownTitleInNewInfoitem),
         "\"2020/01/01\""},
        {"a bike wh n size b to 2000/01/01 big", message(MessageId::InitialMomentAfterFinal),
         "b to 2000/01/01"},
        // Intervals that would be empty: they end as they begin.
        {"a bike wh n size fr 2020/06/16 to 2020/06/15 s big",
         message(MessageId::InitialMomentAfterFinal), "fr 2020/06/16 to 2020/06/15 s"},
        {"a bike wh n size w fr 2023/11/14 big", message(MessageId::InitialMomentAfterFinal),
         "w fr 2023/11/14"},
        {"a bike wh n size b to 2023/11/14 big", message(MessageId::InitialMomentAfterFinal),
         "b to 2023/11/14"},
        {"big fr 2020/06/16 s to 2020/06/15 th n size f a bike",
         message(MessageId::InitialMomentAfterFinal), "fr 2020/06/16 s to 2020/06/15"},
        {"a man wh n owns s a car", message(MessageId::SeveralWordsMatch, {"car"}), "a car", 1},
        {"5 euro wh n colour s red", message(MessageId::CantInformQuantity), ""},
    };
    // Calls tellMe directly, not tell(), so that the range can be compared as a CharRange and not
    // as text.
    for (const auto& c : cases) {
        const std::string before = snapshot(*doc);
        const PhraseOutcome outcome = doc->tellMe(c.phrase, present, false);
        // The marker expands to the whole phrase; "a bike wh colour s red" has 22 characters, so
        // {1, 22}.
        const CharRange expected = c.at == all ? CharRange{1, static_cast<int>(c.phrase.size())}
                                               : rangeOf(c.phrase, c.at, c.occurrence);
        EXPECT_EQ(refusalText(outcome.error), c.message) << c.phrase;
        EXPECT_EQ(refusalRange(outcome.error), expected) << c.phrase;
        EXPECT_TRUE(outcome.lines.empty()) << c.phrase;
        // A refusal must leave every table and id counter as it was.
        EXPECT_EQ(snapshot(*doc), before) << c.phrase;
    }
}

TEST_F(PhraseErrorTest, CancellingTheChoiceStopsTheRun) {
    // Scripts the port's next choice to return no selection. The same phrase, which in the table
    // above refuses with SeveralWordsMatch, then ends with ProcessCanceled and no range.
    port.scriptChoice(std::nullopt);
    const std::string before = snapshot(*doc);
    const PhraseOutcome outcome = doc->tellMe("a car wh n size s big", present, false);
    EXPECT_EQ(refusalText(outcome.error), message(MessageId::ProcessCanceled));
    EXPECT_EQ(refusalRange(outcome.error), (CharRange{-1, -1}));
    EXPECT_EQ(snapshot(*doc), before);
}

TEST_F(PhraseErrorTest, APhraseNotUnderstoodFromItsFirstWordIsToldApart) {
    // Only a phrase refused from its first word is flagged; a blank phrase gives no lines.
    EXPECT_TRUE(doc->tellMe("hello", present, false).notUnderstood);
    EXPECT_FALSE(doc->tellMe("hello there", present, false).notUnderstood);
    EXPECT_FALSE(doc->tellMe("a car wh colour red", present, false).notUnderstood);
    EXPECT_TRUE(doc->tellMe("  ", present, false).lines.empty());
}

TEST_F(PhraseTest, BuildsABaseFromNothingAndAsksItInBothOrders) {
    // "n" marks a new word, so the first phrase creates the car, the attribute and the datum. The
    // query forms below are shown in the same order the query was written.
    EXPECT_EQ(tell("a n car wh n colour s red"), "a car wh colour s red");
    EXPECT_EQ(tell("a car wh colour s ?"), "a car wh colour s red");
    EXPECT_EQ(tell("? s th colour f a car"), "red s th colour a car");
    EXPECT_EQ(tell("red tt s th colour f a car"), "red s th colour a car");
    // With matchCase false, case is ignored. With matchCase true, "RED" finds no word and
    // characters 1 to 3 are selected.
    EXPECT_EQ(tell("RED s th COLOUR f a CAR"), "red s th colour a car");
    matchCase = true;
    EXPECT_EQ(tell("RED s th colour f a car"), "error: No word matches 'RED'. @1-3");
    matchCase = false;

    // The datum of a new infoitem in the other order, and a second statement about
    // the same object through an alias.
    EXPECT_EQ(tell("big s th n size f a car"), "big s th size a car");
    EXPECT_EQ(tell("a car =c wh colour s red ; a car =c wh n price s 5 n euro"),
              "a car wh colour s red\na car wh price s 5 euro");
    // The range 10-10 selects the "?" after "wh".
    EXPECT_EQ(tell("a car wh ? s ?"), "error: Can't understand something after this word. @10-10");

    // A date stands for the title written with it, in either order.
    EXPECT_EQ(tell("a car wh n built s 1990/05/01"), "a car wh built s 1990/05/01");
    EXPECT_EQ(tell("1990/05/01 s th built f a car"), "1990/05/01 s th built a car");
}

TEST_F(PhraseTest, AQueryWithAnUnknownWordLeavesNothingBehind) {
    ASSERT_EQ(tell("a n car wh n colour s red"), "a car wh colour s red");
    // Taken after the car exists, so only the two failing phrases are compared.
    const std::string before = snapshot(*doc);
    EXPECT_EQ(tell("a car wh weight s heavy"), "error: No word matches 'weight'. @10-15");
    // The selected character 23 is the final "?", the datum a new infoitem cannot have.
    EXPECT_EQ(tell("a n truck wh colour s ?"), "error: New information with unknown data. @23-23");
    EXPECT_EQ(snapshot(*doc), before);
}

TEST_F(PhraseTest, NewInfoitemsTakeTheirIntervalFromVerbAndTimePart) {
    const Moment day = present; // 2023/11/14 in Madrid
    // from is the start of 2020/01/01 and to is the end of 2021/06/30, each taken from the parsed
    // moment.
    const std::int32_t from = parseMoment("2020/01/01", format).start;
    const std::int32_t to = parseMoment("2021/06/30", format).end;
    // With no time part, w runs from kSinceAlways to the start of the present day, b from the end
    // of that day to kForEver, and s covers both ends. A fr or to part replaces one end; in the
    // last case fr keeps its own start while w still ends at the present day.
    const struct {
        std::string phrase;
        std::int32_t initial;
        std::int32_t final;
    } cases[] = {
        {"a n car wh n colour w red", kSinceAlways, day.start},
        {"a n car wh n colour b red", day.end, kForEver},
        {"a n car wh n colour s red", kSinceAlways, kForEver},
        {"a n car wh n colour s fr 2020/01/01 red", from, kForEver},
        {"a n car wh n colour w to 2021/06/30 red", kSinceAlways, to},
        {"a n car wh n colour fr 2020/01/01 s to 2021/06/30 red", from, to},
        {"red fr 2020/01/01 w th n colour f a n car", from, day.start},
    };
    for (const auto& c : cases) {
        const PhraseOutcome outcome = doc->tellMe(c.phrase, present, false);
        ASSERT_EQ(refusalText(outcome.error), "") << c.phrase;
        ASSERT_EQ(outcome.lines.size(), 1u) << c.phrase;
        // The row is read back through the id of the first cell of the single line.
        const std::optional<InfoitemRow> row = doc->infoBase().readInfoitem(outcome.lines[0][0].id);
        ASSERT_TRUE(row) << c.phrase;
        EXPECT_EQ(row->initialMoment, c.initial) << c.phrase;
        EXPECT_EQ(row->finalMoment, c.final) << c.phrase;
        // tell() is not used here, so the clock is advanced by hand.
        clock.advance(1);
    }
}

TEST_F(PhraseTest, TensesAndTimePartsSelectByValidity) {
    // Ann lived in Paris until 2019, lives in Rome now, will live in Oslo from 2030.
    ASSERT_EQ(tell("a n person =p wh n name s Ann ; a person =p wh n city s to 2019/12/31 Paris"),
              "a person wh name s Ann\na person wh city w to 2019/12/31-Tue Paris");
    ASSERT_EQ(tell("a person wh n city s fr 2020/01/01 to 2029/12/31 Rome"),
              "a person wh city s fr 2020/01/01-Wed to 2029/12/31-Mon Rome");
    // Oslo is stated with s but shown with b, because it begins after the present; Paris is
    // likewise shown with w, because it ended before it.
    ASSERT_EQ(tell("a person wh n city s fr 2030/01/01 Oslo"),
              "a person wh city b fr 2030/01/01-Tue Oslo");
    // Each tense finds only the city whose interval it shows. A time part then narrows within the
    // tense, so "b to 2029/01/01" overlaps nothing that starts in 2030 and the whole phrase,
    // characters 1 to 34, is selected.
    const struct {
        std::string phrase;
        std::string expected;
    } cases[] = {
        {"a person wh city w ?", "a person wh city w to 2019/12/31-Tue Paris"},
        {"a person wh city s ?", "a person wh city s fr 2020/01/01-Wed to 2029/12/31-Mon Rome"},
        // The future: what begins after the present moment.
        {"a person wh city b ?", "a person wh city b fr 2030/01/01-Tue Oslo"},
        {"a person wh city w fr 2019/06/01 ?", "a person wh city w to 2019/12/31-Tue Paris"},
        {"a person wh city b to 2031/01/01 ?", "a person wh city b fr 2030/01/01-Tue Oslo"},
        {"a person wh city b to 2029/01/01 ?", "error: No information with this sentence. @1-34"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tell(c.phrase), c.expected) << c.phrase;
    }
}

// A query in a tense finds what is shown in that tense: what begins at the end of the
// present, today or later is found by its own tense word and by no other.
TEST_F(PhraseTest, WhatIsShownInATenseIsFoundInIt) {
    // Moves the present to 2020/06/15, so the statements below sit on, just before or just after
    // that day.
    present = parseMoment("2020/06/15", format);
    // Height is stated with b and no time part, and shows as starting 2020/06/16, the day after
    // the present. The job begins on the present day and the city ends on it, so both show with s;
    // the hobby ends the day before and shows with w.
    ASSERT_EQ(tell("a n person =p wh n name s Ann ; a person =p wh n height b 180 n cm ; "
                   "a person =p wh n weight b fr 2020/06/16 70 n kg ; "
                   "a person =p wh n job fr 2020/06/15 s X ; a person =p wh n city s to "
                   "2020/06/15 Lugo ; a person =p wh n hobby w to 2020/06/14 chess"),
              "a person wh name s Ann\na person wh height b fr 2020/06/16-Tue 180 cm\n"
              "a person wh weight b fr 2020/06/16-Tue 70 kg\n"
              "a person wh job s fr 2020/06/15-Mon X\n"
              "a person wh city s to 2020/06/15-Mon Lugo\n"
              "a person wh hobby w to 2020/06/14-Sun chess");
    // Used as a prefix, because the error text is followed by a range that differs from case to
    // case.
    const std::string none = "error: No information with this sentence.";
    // Something beginning or ending on the present day is found only by s. A time part keeps what
    // overlaps it: height from 2020/06/16 overlaps "to 2020/06/30" but not "to 2020/06/15".
    const struct {
        std::string phrase;
        std::string expected;
    } cases[] = {
        {"a person wh height b ?", "a person wh height b fr 2020/06/16-Tue 180 cm"},
        {"a person wh weight b ?", "a person wh weight b fr 2020/06/16-Tue 70 kg"},
        {"a person wh job s ?", "a person wh job s fr 2020/06/15-Mon X"},
        {"a person wh job w ?", none},
        {"a person wh job b ?", none},
        {"a person wh city s ?", "a person wh city s to 2020/06/15-Mon Lugo"},
        {"a person wh city w ?", none},
        {"a person wh hobby w ?", "a person wh hobby w to 2020/06/14-Sun chess"},
        {"a person wh hobby s ?", none},
        // A time part keeps what overlaps it, within the tense.
        {"a person wh job b to 2020/06/30 ?", none},
        {"a person wh height b to 2020/06/30 ?", "a person wh height b fr 2020/06/16-Tue 180 cm"},
        {"a person wh height b to 2020/06/15 ?", none},
        {"a person wh city s fr 2020/06/15 ?", "a person wh city s to 2020/06/15-Mon Lugo"},
        {"a person wh city s fr 2020/06/16 ?", none},
        {"a person wh hobby w fr 2020/06/14 ?", "a person wh hobby w to 2020/06/14-Sun chess"},
        {"a person wh hobby w fr 2020/06/15 ?", none},
    };
    for (const auto& c : cases) {
        const std::string got = tell(c.phrase);
        // For a "none" case only the first none.size() characters are compared, which drops the "
        // @first-last" that follows.
        EXPECT_EQ(got.substr(0, c.expected == none ? none.size() : got.size()), c.expected)
            << c.phrase;
    }
}

// Whatever is stated without a time part, in any tense and at any present, the same
// sentence asked at that present finds.
TEST_F(PhraseTest, AStatementIsFoundByTheSameSentenceAsked) {
    ASSERT_EQ(tell("a n person wh n name s Ann"), "a person wh name s Ann");
    int k = 0;
    // Four presents at different precisions, including the leap day 2024/02/29.
    for (const char* at : {"2020/06/15", "2020/06/15-10", "2020/06/15-10:30", "2024/02/29"}) {
        present = parseMoment(at, format);
        // Twelve combinations in all. Each uses a new attribute, a1 to a12, so one statement
        // cannot be found by another's query.
        for (const char* verb : {"w", "s", "b"}) {
            const std::string sentence =
                std::string("a person wh a") + std::to_string(++k) + " " + verb + " v";
            const std::string stated = "a person wh n a" + std::to_string(k) + " " + verb + " v";
            const std::string shown = tell(stated);
            ASSERT_EQ(shown.rfind("error", 0), std::string::npos) << stated;
            EXPECT_EQ(tell(sentence), shown) << sentence << " at " << at;
        }
    }
}

TEST_F(PhraseTest, QuotedWordsAreTidiedBeforeTheyAreLookedUpOrStored) {
    // Inside quotes, leading and trailing spaces are dropped and runs of spaces become one, so "
    // Ana   María " is stored and shown as "Ana María".
    ASSERT_EQ(tell("a n person =p wh n name s \"  Ana   María \" ; a person =p wh n city s Lugo"),
              "a person wh name s Ana María\na person wh city s Lugo");
    // Recorded to show that " Lugo  " is tidied into the existing "Lugo" text and not stored
    // again.
    const std::int32_t texts = doc->infoBase().lastTextId();
    EXPECT_EQ(tell("a person wh n town s \" Lugo  \""), "a person wh town s Lugo");
    EXPECT_EQ(doc->infoBase().lastTextId(), texts + 1); // the attribute only
    // The query text is tidied the same way, so two spaces between the words still find the stored
    // name.
    EXPECT_EQ(tell("a person wh name s \"Ana  María\""), "a person wh name s Ana María");
    EXPECT_EQ(tell("a person wh name s \"Ana María\""), "a person wh name s Ana María");
}

TEST_F(PhraseTest, QuantitiesPatternsAndLinkedObjects) {
    // Two cars: one at 5 euro in dark red, one at 12 euro in blue. "euro" exists by the second
    // phrase, so it needs no "n" there.
    ASSERT_EQ(tell("a n car =c wh n price s 5 n euro ; a car =c wh n colour s \"dark red\""),
              "a car wh price s 5 euro\na car wh colour s dark red");
    ASSERT_EQ(tell("a n car =d wh n price s 12 euro ; a car =d wh n colour s blue"),
              "a car wh price s 12 euro\na car wh colour s blue");
    // Quantity comparisons keep prices inside the bounds: 3<x<=7 keeps only 5, and x>=5 keeps
    // both. Word patterns keep "dark red". "<=c" is taken as a plain word, matches nothing, and
    // selects characters 19 to 21.
    const struct {
        std::string phrase;
        std::string expected;
    } cases[] = {
        {"a car wh price s 3<x<=7 euro", "a car wh price s 5 euro"},
        {"a car wh price s x>=5 euro", "a car wh price s 5 euro\na car wh price s 12 euro"},
        {"a car wh colour s *red", "a car wh colour s dark red"},
        {"a car wh colour s \"dark red\"", "a car wh colour s dark red"},
        {"a car wh colour s c<*", "a car wh colour s dark red"},
        {"a car wh colour s c<*<e", "a car wh colour s dark red"},
        {"a car wh colour s <=c", "error: No word matches '<=c'. @19-21"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tell(c.phrase), c.expected) << c.phrase;
    }

    // An object as the datum of another, written through an alias and asked both ways.
    EXPECT_EQ(tell("a car =c wh colour s blue ; a n man wh n drives s a car =c"),
              "a car wh colour s blue\na man wh drives s a car");
    EXPECT_EQ(tell("a man wh drives s a car"), "a man wh drives s a car");
    // The man is reached through the car he drives, so the alias picks the 12-euro car.
    EXPECT_EQ(tell("a car =c wh price s ? ; a man wh drives s a car =c"),
              "a car wh price s 12 euro\na man wh drives s a car");
}

TEST_F(PhraseTest, OperatorsCombineByTheSideTheOperandsShare) {
    // After these statements the first car is red and blue, the second is blue, and the bike is
    // red.
    ASSERT_EQ(tell("a n car =c wh n colour s red ; a car =c wh n colour s blue"),
              "a car wh colour s red\na car wh colour s blue");
    ASSERT_EQ(tell("a n car wh n colour s blue"), "a car wh colour s blue");
    ASSERT_EQ(tell("a n bike wh n colour s red"), "a bike wh colour s red");
    // "red or blue" gives three lines: red and blue of the first car, and blue of the second.
    // "and" keeps only the car with both, as one line. "blue exc red" leaves the second car. With
    // objects as operands, the datum joins them: red is shared by a car and the bike, and "exc a
    // bike" drops the first car's red.
    const struct {
        std::string phrase;
        std::string expected;
    } cases[] = {
        // Operands among the data: joined by their object.
        {"a car wh colour s red and blue", "a car wh colour s red | a car wh colour s blue"},
        {"a car wh colour s red or blue",
         "a car wh colour s red\na car wh colour s blue\na car wh colour s blue"},
        {"a car wh colour s blue exc red", "a car wh colour s blue"},
        {"a car wh colour s ? exc {red or blue}",
         "error: No information with this sentence. @1-36"},
        // Operands among the objects: joined by their datum.
        {"a car or a bike wh colour s red", "a car wh colour s red\na bike wh colour s red"},
        {"a car and a bike wh colour s red", "a car wh colour s red | a bike wh colour s red"},
        {"a car exc a bike wh colour s ?", "a car wh colour s blue\na car wh colour s blue"},
        // Whole sentences: an or lists both.
        {"{a car wh colour s red} or {a bike wh colour s red}",
         "a car wh colour s red\na bike wh colour s red"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tell(c.phrase), c.expected) << c.phrase;
    }
}

TEST_F(PhraseTest, StatingTheSameTwiceKeepsOneRow) {
    // The same statement twice shows two lines but stores a single infoitem, id 1.
    ASSERT_EQ(tell("a n car =c wh n colour s red ; a car =c wh n colour s red"),
              "a car wh colour s red\na car wh colour s red");
    EXPECT_EQ(doc->infoBase().lastInfoitemId(), 1);
    // New statements joined by an and show as one line.
    EXPECT_EQ(tell("a n bike wh n colour s red and wh n size s big"),
              "a bike wh colour s red | a bike wh size s big");
    EXPECT_EQ(tell("a n bike wh n colour s red and green"),
              "a bike wh colour s red | a bike wh colour s green");
}

// An and or an or joining three data, or three whole sentences, gives the same lines
// however braces group it; that is why such a chain is offered only once.
TEST_F(PhraseTest, AChainOfOneOperatorGivesTheSameLinesHoweverGrouped) {
    // A fixed seed, so the same colours are drawn on every run.
    std::mt19937 random(77);
    const std::vector<std::string> colours = {"red", "blue", "green", "black"};
    for (int base = 0; base < 6; ++base) {
        // The document is released and its file removed before a new one is made, so each of the
        // six bases starts empty.
        doc.reset();
        std::filesystem::remove(file);
        doc = newDocument();
        // Five cars, each given two colours drawn from four; both draws may be the same colour.
        for (int car = 0; car < 5; ++car) {
            std::string phrase = "a n car =c wh n colour s " + colours[random() % 4];
            phrase += " ; a car =c wh n colour s " + colours[random() % 4];
            ASSERT_EQ(tell(phrase).rfind("error", 0), std::string::npos) << phrase;
        }
        for (const char* op : {" or ", " and "}) {
            const std::string a = colours[random() % 4];
            const std::string b = colours[random() % 4];
            const std::string c = colours[random() % 4];
            // Tells the query and keeps the text before " @", so an error compares by message
            // alone. The lines are sorted so that their order does not count.
            const auto lines = [&](const std::string& data) {
                std::vector<std::string> out;
                std::string told = tell("a car wh colour s " + data);
                told = told.substr(0, told.find(" @")); // an error's range follows the braces
                std::stringstream text(told);
                for (std::string line; std::getline(text, line);) {
                    out.push_back(line);
                }
                std::sort(out.begin(), out.end());
                return out;
            };
            // The left-grouped chain is the reference; the right-grouped and the ungrouped chains
            // must give the same sorted lines.
            const auto left = lines("{" + a + op + b + "}" + op + c);
            EXPECT_EQ(lines(a + op + "{" + b + op + c + "}"), left) << a << op << b << op << c;
            EXPECT_EQ(lines(a + op + b + op + c), left) << a << op << b << op << c;
        }
    }
}

// Sentences put together from random parts, most of them well formed, some joined
// by operators, aliases and separators, some with a word of the wrong kind: none may
// crash or hang, and one that fails must leave the base exactly as it was.
TEST_F(PhraseErrorTest, RandomPhrasesNeverCrashAndFailuresChangeNothing) {
    // One list for each sentence slot: the object, the attribute, the verb with its time part, and
    // the datum. Each list mixes good words with wrong ones such as "a zz*", "wh n weight" and "fr
    // s to".
    const std::vector<std::vector<std::string>> parts = {
        {"a car", "a n car", "a bike", "a man", "5 euro", "x>1 euro", "a colour", "a car =c",
         "a n car =c", "a zz*", "a car or a bike", "a n \"big car\""},
        {"wh colour", "wh n colour", "wh price", "wh n size", "wh name", "wh colour =k", "wh c*",
         "wh \"2020/01/01\"", "wh n weight"},
        {"s", "w", "b", "s fr 2020/01/01", "w to 2021/01/01", "b to 2000/01/01", "fr s to",
         "s fr 2020/01/01 to 2020/12/31"},
        {"red", "black", "?", "5 euro", "3<x<=7 euro", "5 n euro", "a car", "a n man", "red =k",
         "red or black", "? exc red", "{red and black}", "green", "*", "2020/05/01", "Ann"},
    };
    // A bare space joins two sentences with no operator or separator.
    const std::vector<std::string> joins = {" ; ", " and ", " or ", " exc ", " "};
    std::mt19937 random(1212);
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };
    int failures = 0;
    // 800 phrases of one to three sentences each, all from the fixed seed 1212.
    for (int run = 0; run < 800; ++run) {
        std::string phrase;
        const int sentences = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < sentences; ++k) {
            if (k > 0) {
                phrase += pick(joins);
            }
            std::vector<std::string> words = {pick(parts[0]), pick(parts[1]), pick(parts[2]),
                                              pick(parts[3])};
            // In about one sentence in six, two slots are swapped so that words end up where
            // another kind belongs; both draws may pick the same slot.
            if (random() % 6 == 0) {
                std::swap(words[random() % 4], words[random() % 4]);
            }
            for (const std::string& word : words) {
                phrase += word + " ";
            }
        }
        clock.advance(1);
        const std::string before = snapshot(*doc);
        // Case matching is switched on for about half the phrases.
        const PhraseOutcome outcome = doc->tellMe(phrase, present, random() % 2 == 0);
        if (outcome.hasError()) {
            ++failures;
            EXPECT_EQ(snapshot(*doc), before) << phrase << ": " << refusalText(outcome.error);
            const CharRange r = refusalRange(outcome.error);
            // A refusal's range is either (-1, -1) or lies inside the phrase, with first no
            // greater than last.
            EXPECT_TRUE(r == (CharRange{-1, -1}) || (1 <= r.first && r.first <= r.last &&
                                                     r.last <= static_cast<int>(phrase.size())))
                << phrase;
        }
    }
    // Both kinds of outcome were tried.
    EXPECT_GT(failures, 100);
    // More than 100 refusals and more than 25 accepted phrases show that both paths were
    // exercised.
    EXPECT_GT(800 - failures, 25);
}

} // namespace
} // namespace tavlo::test
