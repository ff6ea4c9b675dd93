/*
 * Tests CliPort, which stands in for dialogs on the command line. It answers every question with
 * the answer given at construction and writes each question, message and status to the error
 * stream under a prefix. It counts the error messages it shows and cancels the open cancellable
 * progress window when SIGINT arrives. When it is given an input and an output stream, it asks on
 * them which analysis to take for each sentence that has more than one.
 */
#include "cli/CliPort.h"

#include "cli/CliInterrupt.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sstream>

namespace tavlo {
namespace {

// The given answer is mapped onto the buttons on offer: with OkCancel, No becomes Cancel and Yes
// becomes Ok; with Ok alone, either answer becomes Ok.
TEST(CliPortTest, AnswersEveryQuestionAsToldAndWritesItDown) {
    struct Case {
        Answer given;
        Buttons buttons;
        Answer expected;
    };
    const Case cases[] = {
        {Answer::No, Buttons::YesNo, Answer::No},
        {Answer::No, Buttons::YesNoCancel, Answer::No},
        {Answer::No, Buttons::OkCancel, Answer::Cancel},
        {Answer::No, Buttons::Ok, Answer::Ok},
        {Answer::Yes, Buttons::YesNo, Answer::Yes},
        {Answer::Yes, Buttons::YesNoCancel, Answer::Yes},
        {Answer::Yes, Buttons::OkCancel, Answer::Ok},
        {Answer::Yes, Buttons::Ok, Answer::Ok},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        CliPort port(err, c.given);
        // The default button never decides: the command line does.
        EXPECT_EQ(port.ask("Continue?", c.buttons, Icon::Question, Answer::Yes), c.expected);
        // The logged word follows the mapped answer, not the given one: No with OkCancel writes
        // "answer: Cancel".
        const std::string name = c.expected == Answer::Yes  ? "Yes"
                                 : c.expected == Answer::No ? "No"
                                 : c.expected == Answer::Ok ? "Ok"
                                                            : "Cancel";
        EXPECT_EQ(err.str(), "question: Continue?\nanswer: " + name + "\n");
    }
}

TEST(CliPortTest, WritesMessagesWithAPrefixAndCountsTheErrors) {
    std::ostringstream err;
    CliPort port(err, Answer::No);
    port.postStatusMessage("IB jumped back");
    port.postStatusMessage(""); // restores an idle status bar: nothing to say
    // In a message of several lines, the first goes after the prefix and each later line is
    // indented by two spaces; the blank line between them is dropped.
    port.showMessage("Can't open IB.\n\nThe file is in use.", Icon::Error);
    port.showMessage("Careful.", Icon::Exclamation);
    port.showMessage("Compacting succesful.", Icon::Information);
    // writeError writes under the same prefix as an Error message but is left out of errorsShown.
    port.writeError("written, not counted");
    EXPECT_EQ(err.str(), "status: IB jumped back\n"
                         "error: Can't open IB.\n"
                         "  The file is in use.\n"
                         "warning: Careful.\n"
                         "info: Compacting succesful.\n"
                         "error: written, not counted\n");
    // Only the showMessage call with Icon::Error counts, so the count is 1.
    EXPECT_EQ(port.errorsShown(), 1);
    // With no interrupt pending, step reports that the window goes on.
    EXPECT_FALSE(port.openProgress("Compacting...", 10, true)->step(5));
}

TEST(CliPortTest, AnInterruptCancelsTheOpenCancellableProgressOnce) {
    // The handler must be installed first; without it, the raise below would end the process.
    installInterruptHandler();
    std::ostringstream err;
    CliPort port(err, Answer::No);
    {
        const std::unique_ptr<ProgressWindow> locked = port.openProgress("Redoing...", 5, false);
        const std::unique_ptr<ProgressWindow> progress = port.openProgress("Analysing...", 5, true);
        EXPECT_FALSE(progress->step(1));
        // raise runs the handler before it returns, so the next steps already see the interrupt.
        std::raise(SIGINT);
        EXPECT_FALSE(locked->step(1)); // a window without Cancel goes on
        // Even a step of zero reports the pending cancel.
        EXPECT_TRUE(progress->step(0));
        EXPECT_FALSE(progress->step(1)); // the cancel is taken once
    }
    // The count is read after both windows are destroyed, so it outlives them.
    EXPECT_EQ(port.cancelsTaken(), 1);
    EXPECT_EQ(err.str(), "");
}

TEST(CliPortTest, AnInterruptWithNothingToCancelOrASecondOneEndsTheProgram) {
    // EXPECT_EXIT runs each lambda in a child process, and _Exit(0) is reached only if SIGINT left
    // the process alive, which would fail the check.
    const auto interruptTwice = [] {
        installInterruptHandler();
        std::ostringstream err;
        CliPort port(err, Answer::No);
        const std::unique_ptr<ProgressWindow> progress = port.openProgress("Analysing...", 5, true);
        std::raise(SIGINT);
        std::raise(SIGINT);
        std::_Exit(0);
    };
    EXPECT_EXIT(interruptTwice(), ::testing::KilledBySignal(SIGINT), "");
    // With no progress window open, the first SIGINT ends the program.
    const auto interruptOutsideProgress = [] {
        installInterruptHandler();
        std::raise(SIGINT);
        std::_Exit(0);
    };
    EXPECT_EXIT(interruptOutsideProgress(), ::testing::KilledBySignal(SIGINT), "");
}

// Without input and output streams, index 0 is taken for every sentence and nothing is written.
TEST(CliPortTest, TakesTheFirstAnalysisWithoutATerminal) {
    std::ostringstream err;
    CliPort port(err, Answer::No);
    EXPECT_EQ(port.chooseAnalyses({{"a", "b"}, {"c"}, {"d", "e", "f"}}),
              (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(err.str(), "");
}

// Only sentences with more than one analysis are asked; the second sentence, "c" alone, gets 0
// without a question.
TEST(CliPortTest, AsksOnTheTerminalForEverySentenceWithAChoice) {
    struct Case {
        const char* name;
        std::string typed;
        std::optional<std::vector<int>> expected;
    };
    const Case cases[] = {
        {"numbers choose", "2\n3\n", std::vector<int>{1, 0, 2}},
        {"Enter takes the first", "\n  \n", std::vector<int>{0, 0, 0}},
        {"a wrong answer is asked again", "7\nx\n0\n2\n 1 \n", std::vector<int>{1, 0, 0}},
        {"q cancels", "1\nq\n", std::nullopt},
        {"the end of the input cancels", "2\n", std::nullopt},
        {"a huge number is only wrong", "99999999999999999999\n1\n1\n", std::vector<int>{0, 0, 0}},
    };
    // Choices are 1-based. In "a wrong answer is asked again", 7 and 0 are out of range and x is
    // no number, so 2 answers sentence 1 (index 1) and the blanks around " 1 " are ignored, giving
    // index 0 for sentence 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream err;
        std::istringstream in(c.typed);
        std::ostringstream out;
        CliPort port(err, Answer::No, &in, &out);
        EXPECT_EQ(port.chooseAnalyses({{"a", "b"}, {"c"}, {"d", "e\nf", "g"}}), c.expected);
    }

    std::istringstream in("2\n1\n");
    std::ostringstream out;
    std::ostringstream err;
    CliPort port(err, Answer::No, &in, &out);
    port.chooseAnalyses({{"a { b }", "{ a } b"}, {"c"}, {"d", "e\nf"}});
    // A line break inside an analysis continues on a new line indented under the analysis text, so
    // "e\nf" shows "f" under "e".
    EXPECT_EQ(out.str(), "Sentence 1 of 3 can be understood in 2 ways:\n"
                         "  1. a { b }\n"
                         "  2. { a } b\n"
                         "Analysis (1-2, Enter for 1, q to cancel): "
                         "Sentence 3 of 3 can be understood in 2 ways:\n"
                         "  1. d\n"
                         "  2. e\n"
                         "     f\n"
                         "Analysis (1-2, Enter for 1, q to cancel): ");
}

} // namespace
} // namespace tavlo
