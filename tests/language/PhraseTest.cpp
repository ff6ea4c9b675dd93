/*
 * Runs phrases through the document's tellMe against a fixed present moment and turns each outcome
 * into plain text that a test can compare. SetUp builds a fresh document and parses the present
 * once, so every phrase in a test goes to the same document and is judged against the same day.
 * tell either reports the error with its character range or rebuilds each shown infoitem as a cell
 * filled from the info base. It then writes that cell's parts in layout order, joining cells with
 * " | " and lines with newlines.
 */
#include "document/DocumentTestSupport.h"
#include "language/PhraseOutcome.h"
#include "model/InfoitemCell.h"
#include "resources/Messages.h"

namespace tavlo::test {
namespace {

class PhraseTest : public DocumentTest {
protected:
    void SetUp() override {
        doc = newDocument();
        // A fixed present keeps any output that depends on the current moment the same on every
        // run.
        present = parseMoment("2023/11/14", format);
    }

    // The lines a phrase gives, each cell as its non-empty parts in layout order, or
    // "error: MESSAGE @first-last".
    std::string tell(const std::string& phrase) {
        // Moves the fixture's clock on by one before each phrase, so successive phrases are told
        // at later clock values.
        clock.advance(1);
        const PhraseOutcome outcome = doc->tellMe(phrase, present, matchCase);
        if (outcome.hasError()) {
            return "error: " + outcome.errorMessage + " @" +
                   std::to_string(outcome.errorRange.first) + "-" +
                   std::to_string(outcome.errorRange.last);
        }
        std::string out;
        for (const auto& line : outcome.lines) {
            std::string text;
            for (const ShownInfoitem& shown : line) {
                // Only the id and order come from the outcome; fillCell completes the cell from
                // the document's info base.
                InfoitemCell cell;
                cell.infoitem = shown.id;
                cell.order = shown.order;
                fillCell(cell, doc->infoBase());
                std::string written;
                // Empty parts are skipped, so a missing part leaves no double space.
                for (PartCode code : partLayout(cell.order)) {
                    const std::string part = partText(cell, code, words, format, present);
                    if (!part.empty()) {
                        written += (written.empty() ? "" : " ") + part;
                    }
                }
                text += (text.empty() ? "" : " | ") + written;
            }
            out += (out.empty() ? "" : "\n") + text;
        }
        return out;
    }

    std::unique_ptr<CTavloDoc> doc;
    Moment present;
    // Passed to tellMe for every phrase; a test may set it before calling tell.
    bool matchCase = false;
};

// All phrases go to the one document from SetUp, in order, so each sees what the earlier ones
// stated.
TEST_F(PhraseTest, Smoke) {
    EXPECT_EQ(tell("a n car wh n colour s red"), "");
    EXPECT_EQ(tell("a car wh colour s ?"), "");
    EXPECT_EQ(tell("a car wh colour s blue"), "");
    EXPECT_EQ(tell("a car wh n colour s blue"), "");
    EXPECT_EQ(tell("a car wh colour s red or blue"), "");
    EXPECT_EQ(tell("a car wh colour s red and blue"), "");
    EXPECT_EQ(tell("a n car =c wh n colour s green ; a car =c wh n size s 5 n m"), "");
    EXPECT_EQ(tell("a car =c wh colour s ? ; ? s th size f a car =c"), "");
}

} // namespace
} // namespace tavlo::test
