/*
 * Checks ConceptHistory, which keeps concept entries newest first, and ConceptHistoryPosition, an
 * index into a history where 0 stands for the empty entry and each step older adds one. Each
 * position browses on its own.
 */
#include "views/ConceptHistory.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

// An entry with no reference.
ConceptEntry typed(const std::string& text) {
    return {text, {}};
}

TEST(ConceptHistory, AddsNewestFirstAndMovesAnEqualEntryToTheFront) {
    ConceptHistory history;
    history.add(typed("car"));
    history.add(typed("red"));
    history.add({"red", {7, 12}}); // the same text with a reference is another entry
    history.add(typed(""));        // an empty box leaves nothing
    // Adding car again moves its entry to the front rather than keeping two.
    history.add(typed("car"));
    const std::vector<ConceptEntry> expected{typed("car"), {"red", {7, 12}}, typed("red")};
    EXPECT_EQ(history.entries(), expected);
}

TEST(ConceptHistory, EachPositionBrowsesFromTheEmptyTextToTheOldestAndBack) {
    ConceptHistory history;
    history.add(typed("old"));
    history.add({"new", {3, -4}});
    ConceptHistoryPosition box;
    ConceptHistoryPosition other;

    EXPECT_FALSE(box.newer(history));
    EXPECT_EQ(history.at(box.value()), ConceptEntry{});
    ASSERT_TRUE(box.older(history));
    EXPECT_EQ(history.at(box.value()), (ConceptEntry{"new", {3, -4}}));
    ASSERT_TRUE(box.older(history));
    EXPECT_EQ(history.at(box.value()).text, "old");
    // At the oldest entry, older fails and the index stays at 2.
    EXPECT_FALSE(box.older(history));
    EXPECT_EQ(box.value(), 2);
    EXPECT_EQ(other.value(), 0);

    ASSERT_TRUE(box.newer(history));
    ASSERT_TRUE(box.newer(history));
    EXPECT_EQ(history.at(box.value()), ConceptEntry{});
    EXPECT_FALSE(box.newer(history));
}

} // namespace
} // namespace tavlo
