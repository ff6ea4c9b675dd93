#include "views/PrintLayout.h"

#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "support/TestEnvironment.h"
#include "views/TextMeasurer.h"
#include "views/ViewModel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlo::test {
namespace {

// A page of 8 by 10 inches at 300 dots per inch: at 96 screen pixels per inch and
// 100 % it is 768 by 960 screen pixels.
constexpr PrintPage kPage{2400, 3000, 300, 300};

// Views of `count` cars, each with a colour of its own, one spoken line each; in
// table and card mode each car is a table of its own.
class PrintLayoutTest : public ::testing::Test {
protected:
    void showCars(int count, const std::string& colourSuffix = {}) {
        std::vector<SpokenLine>& lines = view.lines().lines();
        for (int i = 1; i <= count; ++i) {
            InfoitemCell cell;
            cell.infoitem = i;
            cell.record = {i, i, 10, 1000 + i, kSinceAlways, kForEver};
            cell.nodeEntity = 1;
            cell.nodeNumber = NumberInterval::unknown();
            cell.nodeEntityText = "car";
            cell.attributeText = "colour";
            cell.leafText = "colour " + std::to_string(i) + colourSuffix;
            lines.push_back({{cell}, {}});
        }
        view.lines().setFocus({1, 1, kFirstSide});
        view.remeasureAll(measure, wording);
        view.table().regroup(lines, 1, measure, wording);
        view.rebuildCards(measure);
    }

    PrintLayout layOut(ViewMode mode, int expansion = 100) {
        view.setMode(mode);
        metrics.expansion = expansion;
        return PrintLayout::of(view, kPage, metrics);
    }

    SpecialWords words;
    MomentFormat format;
    const Moment present{0, 86400};
    const PartWording wording{words, format, present};
    const FixedPitchMeasurer measure{8, 16};
    PrintMetrics metrics{96, 96, 20, 16, 1, 100, 2, 3};
    ViewModel view;
};

TEST_F(PrintLayoutTest, SevenCardsOnTwoByThreeLabelsTakeTwoPages) {
    showCars(7);
    const PrintLayout layout = layOut(ViewMode::Card);
    EXPECT_EQ(layout.pageCount(), 2);
    EXPECT_EQ(layout.pagesAcross(), 1);
    EXPECT_EQ(layout.firstCard(1), 1);
    EXPECT_EQ(layout.lastCard(1), 6);
    EXPECT_EQ(layout.firstCard(2), 7);
    EXPECT_EQ(layout.lastCard(2), 7);
    // Header (the base's line, one title line) and footer take three bar lines;
    // the rest is cut into 2 x 3 equal cells, filled row by row.
    EXPECT_EQ(layout.headerLines(), 3);
    EXPECT_EQ(layout.labelCellWidth(), 384);
    EXPECT_EQ(layout.labelCellHeight(), (960 - 60) / 3);
    EXPECT_EQ(layout.labelX(1), 384);
    EXPECT_EQ(layout.labelY(1), 0);
    EXPECT_EQ(layout.labelX(2), 0);
    EXPECT_EQ(layout.labelY(2), 300);

    // Without header and footer the labels take the whole printable height.
    view.card().setNoHeaderOrFooter(true);
    const PrintLayout bare = layOut(ViewMode::Card);
    EXPECT_EQ(bare.headerLines(), 0);
    EXPECT_EQ(bare.labelCellHeight(), 320);
    EXPECT_EQ(bare.pageCount(), 2);
}

TEST_F(PrintLayoutTest, AnExpansionOfFiftyHalvesThePagesDown) {
    showCars(300);
    const PrintLayout full = layOut(ViewMode::Spoken);
    // 960 pixels less 4 bar lines of 20 leave 880: 55 lines of 16 a page.
    EXPECT_EQ(full.headerLines(), 4);
    EXPECT_EQ(full.pageHeight(), 880);
    EXPECT_EQ(full.firstLine(2), 56);
    EXPECT_EQ(full.lastLine(6), 300);
    EXPECT_EQ(full.pagesDown(), 6);
    EXPECT_EQ(full.pagesAcross(), 1);
    EXPECT_DOUBLE_EQ(full.scaleX(), 300.0 / 96);

    const PrintLayout half = layOut(ViewMode::Spoken, 50);
    EXPECT_DOUBLE_EQ(half.scaleY(), 150.0 / 96);
    EXPECT_EQ(half.pageHeight(), 1920 - 80);
    EXPECT_EQ(half.pagesDown(), 3);
    EXPECT_EQ(half.pageNumberText(2), "2/3");
}

TEST_F(PrintLayoutTest, AWideLongTableTakesPagesAcrossAndDown) {
    // Colours of 120 characters make a table wider than one page.
    showCars(80, std::string(120, 'x'));
    const PrintLayout layout = layOut(ViewMode::Table);
    ASSERT_GT(view.table().totalWidth(), 768);
    EXPECT_EQ(layout.pagesAcross(), (view.table().totalWidth() + 767) / 768);
    EXPECT_EQ(layout.headerLines(), 5);
    // Grid lines split where the next would not fit, the gaps between tables
    // counted: every page starts where the one before ended.
    ASSERT_GT(layout.pagesDown(), 1);
    int next = 1;
    for (int down = 1; down <= layout.pagesDown(); ++down) {
        EXPECT_EQ(layout.firstGridLine(down), next);
        const int height = view.table().lineTop(layout.lastGridLine(down), 16) + 16 -
                           view.table().lineTop(layout.firstGridLine(down), 16);
        EXPECT_LE(height, layout.pageHeight());
        next = layout.lastGridLine(down) + 1;
    }
    EXPECT_EQ(next, view.table().lineCount() + 1);

    // Pages go across first; the footer names the page's place.
    const int across = layout.pagesAcross();
    EXPECT_EQ(layout.place(across + 2).across, 2);
    EXPECT_EQ(layout.place(across + 2).down, 2);
    EXPECT_EQ(layout.pageNumberText(across + 2),
              "(2,2) " + std::to_string(across + 2) + "/" + std::to_string(layout.pageCount()));
}

TEST_F(PrintLayoutTest, AnEmptyViewPrintsOnePage) {
    for (const ViewMode mode : {ViewMode::Spoken, ViewMode::Table, ViewMode::Card}) {
        EXPECT_EQ(layOut(mode).pageCount(), 1);
    }
}

TEST(PrintTexts, TitleLinesAndMomentsToTheSecond) {
    const ScopedTimeZone zone("Europe/Madrid");
    const MomentFormat format;
    // 5 January 2009, 10:20:30 local time.
    const PrintTexts texts = printTexts("cars.tvl", 1231147230, "2009/01/05",
                                        "Cars\r\nby colour\nall", 1231147231, format);
    EXPECT_EQ(texts.base, "cars.tvl (2009/01/05-10:20:30-Mon)");
    EXPECT_EQ(texts.printTime, "2009/01/05-10:20:31-Mon");
    EXPECT_EQ(texts.present, "2009/01/05");
    EXPECT_EQ(texts.titleLines, (std::vector<std::string>{"Cars", "by colour", "all"}));
    EXPECT_EQ(printTexts("a", 0, "", "one line", 0, format).titleLines,
              std::vector<std::string>{"one line"});
}

} // namespace
} // namespace tavlo::test
