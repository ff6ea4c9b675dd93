// The in-place editor's rules: the texts it opens with, and what each cell kind
// makes of the typed text, checked in the store.

#include "views/CellEditing.h"

#include "core/document/DocumentTestSupport.h"
#include "resources/UiTexts.h"
#include "storage/CellReaders.h"
#include "views/ViewModel.h"

#include <algorithm>
#include <sstream>

namespace tavlo::test {
namespace {

struct EditCase {
    const char* text;
    const char* outcome;     // "ok" or the status text of the refusal
    const char* fact = "";   // an alive infoitem after a successful run
    const char* absent = ""; // and one that is gone
};

class CellEditingTest : public DocumentTest {
protected:
    void SetUp() override {
        doc = newDocument();
        red = say("a n car wh n colour s red").front();
        make = say("a car wh n make s fr 2010/01/01 to 2019/12/31 Ford").front();
        say("a n person wh n name s Ann");
    }

    // Runs a phrase at a later clock second, so that each change can be undone alone;
    // the ids of its infoitems.
    std::vector<std::int32_t> say(const std::string& phrase) {
        clock.advance(1);
        const PhraseOutcome outcome = doc->tellMe(phrase, present, false);
        EXPECT_FALSE(outcome.hasError()) << phrase << ": " << outcome.error->text;
        std::vector<std::int32_t> ids;
        for (const auto& line : outcome.lines) {
            for (const ShownInfoitem& item : line) {
                ids.push_back(item.id);
            }
        }
        return ids;
    }

    InfoitemCell cellOf(std::int32_t infoitem, int order = 1) {
        InfoitemCell cell;
        cell.infoitem = infoitem;
        cell.order = order;
        EXPECT_TRUE(fillCell(cell, doc->infoBase()));
        return cell;
    }

    EditPlace on(EditingMode mode, std::int32_t infoitem, PartCode part,
                 bool outsideSpoken = false) {
        return editPlaceOnPart(mode, cellOf(infoitem), part, outsideSpoken, wording);
    }

    // Runs the editor's text one clock second later; the status bar's last text, or
    // "ok" when the run succeeded without one.
    std::string run(const EditPlace& place, const std::string& text) {
        clock.advance(1);
        shown.clear();
        const bool done = runCellEdit(place, text, *doc, present, false, shown);
        const std::string status =
            port.statusMessages().empty() ? std::string() : port.statusMessages().back();
        if (done != status.empty() && !status.starts_with("'")) {
            ADD_FAILURE() << text << ": " << (done ? "done" : "refused") << " with '" << status
                          << "'";
        }
        return done ? "ok" : status;
    }

    // Takes the last change back; the next change drops it from the redo stack.
    void undo() {
        doc->undo(nullptr);
        port.scriptAnswer(Answer::Yes);
    }

    // Every alive infoitem written as a cell with the object first, sorted.
    std::vector<std::string> facts() {
        std::vector<std::string> out;
        std::istringstream dump(rows(*doc));
        for (std::string line; std::getline(dump, line);) {
            if (line.ends_with(" -1")) {
                const InfoitemCell cell = cellOf(std::stoi(line));
                out.push_back(cellText(cell, words, format, present));
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    bool hasFact(const std::string& text) {
        const std::vector<std::string> all = facts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    // Runs each text on a part of an infoitem: a refused one leaves the base as it
    // was; an accepted one writes its fact (and takes `absent` away) and is undone by
    // one Undo.
    void check(EditingMode mode, std::int32_t infoitem, PartCode part,
               const std::vector<EditCase>& cases) {
        for (const EditCase& c : cases) {
            SCOPED_TRACE(c.text);
            const std::vector<std::string> before = facts();
            EXPECT_EQ(run(on(mode, infoitem, part), c.text), c.outcome);
            if (std::string(c.outcome) == "ok") {
                EXPECT_TRUE(hasFact(c.fact));
                if (*c.absent != '\0') {
                    EXPECT_FALSE(hasFact(c.absent));
                }
                undo();
            }
            EXPECT_EQ(facts(), before);
        }
    }

    std::unique_ptr<CTavloDoc> doc;
    std::int32_t red = 0;
    std::int32_t make = 0;
    const Moment present{1'700'000'000, 1'700'000'001};
    const PartWording wording{words, format, present};
    std::vector<std::vector<ShownInfoitem>> shown;
};

TEST_F(CellEditingTest, OpeningTextsFollowTheModeAndThePart) {
    EXPECT_EQ(on(EditingMode::Rectify, red, kSecondSide).openingText, "red ");
    EXPECT_EQ(on(EditingMode::Rectify, red, kFirstSide).openingText, "a car ");
    EXPECT_EQ(on(EditingMode::Rectify, make, kFromPart).openingText, "fr 2010/01/01-Fri");
    // The attribute phrase is written as the cell shows it in spoken mode, with the
    // object first elsewhere.
    EXPECT_EQ(editPlaceOnPart(EditingMode::Rectify, cellOf(red, 0), kAttributePart, false, wording)
                  .openingText,
              "th colour");
    EXPECT_EQ(editPlaceOnPart(EditingMode::Rectify, cellOf(red, 0), kAttributePart, true, wording)
                  .openingText,
              "wh colour");

    // A text datum that would read back as something else is enclosed in delimiters.
    const std::int32_t doors = say("a car wh n doors s \"5 doors\"").front();
    EXPECT_EQ(on(EditingMode::Rectify, doors, kSecondSide).openingText, "\"5 doors\" ");
    const std::int32_t light = say("a car wh n shade s \"light blue\"").front();
    EXPECT_EQ(on(EditingMode::Rectify, light, kSecondSide).openingText, "\"light blue\" ");
    // So are titles of attributes and entities; blanks between delimiters are the
    // title's own and stay as they are.
    const std::int32_t speed = say("a car wh n \"top speed\" s fast").front();
    EXPECT_EQ(on(EditingMode::Rectify, speed, kAttributePart).openingText, "wh \"top speed\"");
    EXPECT_EQ(insertProposal("sports car", "colour", wording), "a n \"sports car\" wh colour s ");
    EXPECT_EQ(normaliseEditText("  \"light  blue\"   fr  2020 ", "\""), "\"light  blue\" fr 2020 ");

    // Append selects what follows the side; from an object it proposes the column's
    // attribute outside spoken mode.
    const EditPlace append = editPlaceOnPart(EditingMode::Append, cellOf(red), kFirstSide, true,
                                             wording, appendContinuation("colour", wording));
    EXPECT_EQ(append.openingText, "a car wh n colour s ");
    EXPECT_EQ(append.selectionStart, 6U);
    EXPECT_EQ(insertProposal("car", "colour", wording), "a n car wh colour s ");
}

TEST_F(CellEditingTest, RectifyingADatum) {
    say("a n car wh n colour s green");
    const std::vector<EditCase> cases{
        {"blue", "ok", "a car wh colour s blue", "a car wh colour s red"},
        {"  blue  fr 2020/01/01", "ok", "a car wh colour s fr 2020/01/01-Wed blue"},
        {"blue to 2030/12/31", "ok", "a car wh colour s to 2030/12/31-Tue blue"},
        {"a n car", "ok", "a car wh colour s a car"},
        // Without case and vowel marks GREEN is green (the status bar says so).
        {"GREEN", "ok", "a car wh colour s green", "a car wh colour s red"},
        {"a person", "ok", "a car wh colour s a person"},
        {"5 kg", "ok", "a car wh colour s 5 kg"},
        {"\"5 doors\"", "ok", "a car wh colour s 5 doors"},
        {"", "No words."},
        {"blue ; green", "Only one sentence allowed appending, rectifying or evolving."},
        {"blue green", "Can't understand something after 'blue'."},
        {"blue fr tomorrow", "It is not a moment format or a real date-time."},
        {"blue fr", "Words required."},
        {"5 n kg", "Only objects can be new."},
        {"n blue", "Only objects can be new."},
        {"a car", "More than one object 'a car'."},
        {"a name", "No object 'a name'."},
        {"a dog", "No word matches 'dog'."},
        {"5", "Words required."},
        {"blue fr 2030/01/01 to 2029/01/01",
         "Initial moment must be before or same as final moment."},
    };
    check(EditingMode::Rectify, red, kSecondSide, cases);
}

TEST_F(CellEditingTest, RectifyingTheObjectAndTheAttribute) {
    const std::vector<EditCase> objectCases{
        {"a person", "ok", "a person wh colour s red"},
        {"a n bike", "ok", "a bike wh colour s red"},
        {"car", "The first word must be 'a'."},
        {"a", "Words required."},
        {"a person wh", "More words than required."},
        {"a name", "No object 'a name'."},
    };
    check(EditingMode::Rectify, red, kFirstSide, objectCases);
    const std::vector<EditCase> attributeCases{
        {"wh n shade", "ok", "a car wh shade s red"},
        {"wh name", "ok", "a car wh name s red"},
        {"wh shade", "No word matches 'shade'."},
        {"colour", "The first word must be 'wh' or 'th'."},
        {"wh", "Words required."},
        {"wh colour make", "More words than required."},
        // The other word turns the infoitem round: red would be the informed object.
        {"th colour", "A title cannot be an informed object."},
    };
    check(EditingMode::Rectify, red, kAttributePart, attributeCases);
}

TEST_F(CellEditingTest, RectifyingTheMomentsKeepsTheIntervalNonEmpty) {
    // Ford was the make from 2010/01/01 to 2019/12/31.
    const std::vector<EditCase> initialCases{
        {"", "ok", "a car wh make w to 2019/12/31-Tue Ford"},
        {"fr 2019/12/31", "ok", "a car wh make w fr 2019/12/31-Tue to 2019/12/31-Tue Ford"},
        {"fr 2020/01/01", "Initial moment must be before or same as final moment."},
        {"2019/01/01", "The first word must be 'fr'."},
        {"fr", "Words required."},
        {"fr Ford", "It is not a moment format or a real date-time."},
        {"fr 2019/01/01 Ford", "More words than required."},
    };
    check(EditingMode::Rectify, make, kFromPart, initialCases);
    const std::vector<EditCase> finalCases{
        {"", "ok", "a car wh make s fr 2010/01/01-Fri Ford"},
        {"to 2010/01/01", "ok", "a car wh make w fr 2010/01/01-Fri to 2010/01/01-Fri Ford"},
        {"to 2009/12/31", "Final moment must be after or same as initial moment."},
        {"fr 2011/01/01", "The first word must be 'to'."},
    };
    check(EditingMode::Rectify, make, kToPart, finalCases);
}

TEST_F(CellEditingTest, EvolvingKeepsTheOldStatementAroundTheNewInterval) {
    EXPECT_EQ(run(on(EditingMode::Evolve, red, kSecondSide), "fr 2020/01/01 to 2020/12/31 blue"),
              "ok");
    EXPECT_EQ(facts(), (std::vector<std::string>{
                           "a car wh colour s fr 2021/01/01-Fri red",
                           "a car wh colour w fr 2020/01/01-Wed to 2020/12/31-Thu blue",
                           "a car wh colour w to 2019/12/31-Tue red",
                           "a car wh make w fr 2010/01/01-Fri to 2019/12/31-Tue Ford",
                           "a person wh name s Ann",
                       }));
    undo();
    EXPECT_TRUE(hasFact("a car wh colour s red"));

    check(EditingMode::Evolve, red, kSecondSide,
          {
              {"fr 2020/01/01 blue", "ok", "a car wh colour s fr 2020/01/01-Wed blue"},
              {"blue", "Can't evolve without the new interval."},
              {"fr 2020/01/01", "Words required."},
              {"fr 2020/01/01 red", "Can't evolve to the same concept."},
          });
    // Ford was the make from 2010 to 2019.
    check(EditingMode::Evolve, make, kSecondSide,
          {
              {"fr 2005/01/01 Opel",
               "To evolve, the current interval can't be fully inside the new interval."},
              {"fr 2021/01/01 Opel", "Can't evolve to a non overlapped interval."},
              {"fr 2019/01/01 to 2018/01/01 Opel",
               "Initial moment must be before or same as final moment."},
          });
    check(EditingMode::Evolve, make, kFirstSide,
          {
              {"fr 2015/01/01 a person", "ok", "a person wh make s fr 2015/01/01-Thu Ford"},
              {"fr 2015/01/01 car", "After the interval, the first word must be 'a'."},
          });
}

TEST_F(CellEditingTest, UnchangedTextChangesNothingAndEveryEditIsOneUndo) {
    const std::vector<std::string> before = facts();
    const EditPlace place = on(EditingMode::Rectify, red, kSecondSide);
    EXPECT_EQ(run(place, place.openingText), "ok");
    EXPECT_EQ(run(place, "red"), "ok");
    EXPECT_EQ(run(on(EditingMode::Rectify, make, kFromPart), "fr 2010/01/01"), "ok");
    EXPECT_EQ(facts(), before);
    EXPECT_EQ(run(place, "blue"), "ok");
    EXPECT_EQ(run(on(EditingMode::Rectify, make, kToPart), ""), "ok");
    undo();
    undo();
    EXPECT_EQ(facts(), before);

    // An editor opened before the infoitem was changed elsewhere writes nothing.
    EXPECT_EQ(run(place, "green"), "ok");
    EXPECT_EQ(run(place, "white"), std::string(ui_text::kEditedInfoitemGone));
}

TEST_F(CellEditingTest, AppendStatesAboutTheVerySideItStartsFrom) {
    say("a n car wh n colour s green"); // a second car: "a car" alone names two
    const EditPlace place = on(EditingMode::Append, red, kFirstSide);
    EXPECT_EQ(run(place, "a car wh n weight s 1200 kg"), "ok");
    ASSERT_EQ(shown.size(), 1U);
    const InfoitemCell weight = cellOf(shown.front().front().id);
    EXPECT_EQ(weight.record.node, cellOf(red).record.node);

    EXPECT_EQ(run(place, "a car"), "ok"); // nothing appended: nothing to do
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(run(place, "a person wh n weight s 60 kg"),
              "To append, do not alter the original text.");
    EXPECT_EQ(run(place, "a car wh n weight s 1 kg ; a car wh n size s 2 m"),
              "Only one sentence allowed appending, rectifying or evolving.");

    EXPECT_EQ(run(insertPlace(""), "a n dog wh n name s Rex"), "ok");
    EXPECT_TRUE(hasFact("a dog wh name s Rex"));
    EXPECT_EQ(run(insertPlace(insertProposal("dog", "name", wording)), "   "), "No words.");
}

} // namespace
} // namespace tavlo::test
