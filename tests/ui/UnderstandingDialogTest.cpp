/*
 * Checks through key clicks that the understanding dialog steps through one sentence's analyses
 * with Right and Left and through sentences with Down, stopping at either end, and shows each as
 * position/count.
 */
#include "dialogs/UnderstandingDialog.h"

#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace tavlo {
namespace {

TEST(UnderstandingDialog, ArrowKeysChooseAnalysesAndSentences) {
    // The first sentence has three analyses of one line each; the second has a single analysis
    // whose text holds a line break.
    UnderstandingDialog dialog({{"a", "{a}", "{{a}}"}, {"b one\nb two"}});
    QListWidget* list = dialog.list();
    EXPECT_EQ(dialog.analysisText(), QStringLiteral("1/3"));
    EXPECT_EQ(dialog.sentenceText(), QStringLiteral("1/2"));
    ASSERT_EQ(list->count(), 3); // one line, then two
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_FALSE(list->item(1)->isSelected());

    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(dialog.analysisText(), QStringLiteral("2/3"));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("{a}"));
    QTest::keyClick(list, Qt::Key_Right);
    QTest::keyClick(list, Qt::Key_Right); // not above the count
    EXPECT_EQ(dialog.analysisText(), QStringLiteral("3/3"));

    // Moving to the second sentence restarts the analysis counter at 1/1 and selects both lines of
    // its text.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(dialog.sentenceText(), QStringLiteral("2/2"));
    EXPECT_EQ(dialog.analysisText(), QStringLiteral("1/1"));
    EXPECT_FALSE(list->item(0)->isSelected());
    EXPECT_TRUE(list->item(1)->isSelected());
    EXPECT_TRUE(list->item(2)->isSelected());
    QTest::keyClick(list, Qt::Key_Down); // not past the last
    EXPECT_EQ(dialog.sentenceText(), QStringLiteral("2/2"));
    QTest::keyClick(list, Qt::Key_Left); // not below 1
    EXPECT_EQ(dialog.analysisText(), QStringLiteral("1/1"));

    // Zero-based: the third analysis of the first sentence, then the only analysis of the second.
    EXPECT_EQ(dialog.chosen(), (std::vector<int>{2, 0}));
}

} // namespace
} // namespace tavlo
