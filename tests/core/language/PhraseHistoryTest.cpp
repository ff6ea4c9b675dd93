/*
 * Checks PhraseHistory, the list of phrases a user has told, newest first. add() skips a text
 * equal to the newest entry. older() and newer() move a position where 0 is the empty text and 1
 * is the newest entry. A history built on a log file reads that file only when older() runs past
 * what is loaded, ten lines at a time. appendToLog() writes back only the phrases added in this
 * run.
 */
#include "language/PhraseHistory.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <string>

namespace tavlo {
namespace {

// Builds one line per number, each ended by a newline; numberedLog(1, 25) gives 25 lines, from
// "phrase 1" to "phrase 25".
std::string numberedLog(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) {
        text += "phrase " + std::to_string(i) + "\n";
    }
    return text;
}

TEST(PhraseHistory, SameTextTwiceInARowIsAddedOnce) {
    PhraseHistory history;
    history.add("a");
    history.add("a");
    history.add("b");
    EXPECT_EQ(history.entries(), (std::vector<std::string>{"b", "a"}));
    // After an add the position is 1, the newest entry, so the first older() from here reaches the
    // second newest.
    EXPECT_EQ(history.position(), 1);
}

TEST(PhraseHistory, PagingWalksOlderAndBackToTheEmptyText) {
    PhraseHistory history;
    history.add("old");
    history.add("new");
    EXPECT_TRUE(history.older());
    EXPECT_EQ(history.shown(), "old");
    EXPECT_FALSE(history.older()); // no log: stays
    EXPECT_EQ(history.position(), 2);
    EXPECT_TRUE(history.newer());
    EXPECT_TRUE(history.newer());
    EXPECT_EQ(history.shown(), "");
    EXPECT_FALSE(history.newer());
    EXPECT_EQ(history.position(), 0);
}

TEST(PhraseHistory, OlderLoadsTheLogTenLinesAtATime) {
    test::TempDir dir;
    test::writeFile(dir / "Dime.log", numberedLog(1, 25));
    PhraseHistory history(dir / "Dime.log");
    for (int expected = 25; expected >= 1; --expected) {
        ASSERT_TRUE(history.older()) << expected;
        EXPECT_EQ(history.shown(), "phrase " + std::to_string(expected));
        // Worked numbers: at expected 25 one batch gives 10 loaded; at 15, (10 / 10) + 1 = 2
        // batches give 20; at 5, three batches would be 30, but the file has only 25.
        const std::size_t batches = (25 - expected) / 10 + 1;
        EXPECT_EQ(history.loadedCount(), std::min<std::size_t>(batches * 10, 25));
    }
    // Once the oldest line is shown, older() fails and the shown text stays on it.
    EXPECT_FALSE(history.older());
    EXPECT_EQ(history.shown(), "phrase 1");
}

TEST(PhraseHistory, ExitAppendsOnlyThisRunsPhrasesOldestFirst) {
    test::TempDir dir;
    // The first line ends with CR LF and the second with LF only.
    test::writeFile(dir / "Dime.log", "first\r\nsecond\n");
    PhraseHistory history(dir / "Dime.log");
    history.add("third");
    ASSERT_TRUE(history.older());
    ASSERT_TRUE(history.older());
    EXPECT_EQ(history.shown(), "first"); // the CR of a Windows line is not kept
    history.add("fourth\nwith a break");
    ASSERT_TRUE(history.appendToLog());
    // The existing bytes, CR included, stay as they were. Only "third" and "fourth" are appended,
    // oldest first, and the line break inside a phrase is written as a space.
    EXPECT_EQ(test::readFile(dir / "Dime.log"), "first\r\nsecond\nthird\nfourth with a break\n");
}

TEST(PhraseHistory, MissingLogLoadsNothingAndIsCreatedAtExit) {
    test::TempDir dir;
    PhraseHistory history(dir / "Dime.log");
    // A missing log gives older() nothing to load.
    EXPECT_FALSE(history.older());
    history.add("x");
    ASSERT_TRUE(history.appendToLog());
    EXPECT_EQ(test::readFile(dir / "Dime.log"), "x\n");
}

TEST(PhraseHistory, PresentBoxPushFrontDropsAnEqualNeighbour) {
    PhraseHistory history;
    history.add("2020");
    // Pushing the same text as the front entry adds nothing, so the size stays 1.
    history.pushFront("2020");
    EXPECT_EQ(history.entries().size(), 1u);
    history.pushFront("2021");
    EXPECT_EQ(history.entries(), (std::vector<std::string>{"2021", "2020"}));
}

TEST(PhraseHistory, ArbitraryLogBytesAreReadSafely) {
    test::TempDir dir;
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
        // Since 131 is odd, i * 131 mod 256 runs through every byte value, zero and the line-break
        // bytes included.
        bytes += static_cast<char>((i * 131) % 256);
    }
    test::writeFile(dir / "Dime.log", bytes);
    PhraseHistory history(dir / "Dime.log");
    // Pages until loading stops; the test needs this to return and to have produced at least one
    // entry.
    while (history.older()) {
    }
    EXPECT_GT(history.entries().size(), 0u);
}

} // namespace
} // namespace tavlo
