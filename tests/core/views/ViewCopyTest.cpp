#include "views/ViewCopy.h"

#include "document/DocumentView.h"
#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "resources/UiTexts.h"
#include "support/TestEnvironment.h"
#include "support/TestUserPort.h"
#include "views/TextMeasurer.h"
#include "views/ViewModel.h"
#include "views/ViewText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlo::test {
namespace {

struct Thing {
    std::int32_t link;
    std::int32_t entity;
    std::string entityText;
};
const Thing car1{1, 1, "car"};
const Thing car2{2, 1, "car"};
const Thing ann{4, 2, "person"};

// A small view seen in both modes: a car with a colour written outside ASCII, a
// weight and an owner whose name is written outside ASCII too (two column groups
// in one table), and a second car whose colour changed after it was shown (a
// shaded cell, and a second table). In spoken mode the car's lines repeat its
// first side, and the owner's line goes on with a second cell.
class ViewCopyTest : public ::testing::Test {
protected:
    ViewCopyTest() {
        std::vector<SpokenLine>& lines = view.lines().lines();
        lines.push_back({{titled(1, car1, 10, "colour", "ñandú")}, {}});
        lines.push_back({{weighing(2, car1, 5)}, {}});
        lines.push_back(
            {{linked(3, car1, 12, "owner", ann), titled(4, ann, 13, "name", "José €")}, {}});
        lines.push_back({{titled(5, car2, 10, "colour", "blue")}, {}});
        view.remeasureAll(measure, wording);
        view.table().regroup(lines, 1, measure, wording);
        // The colour of the second car changed: its cell and its value are shaded.
        lines[3].cells[0].shaded = true;
        Hint changed = Hint::of(HintCode::InfoitemsChanged);
        changed.changedIds = {{5, 0}};
        view.table().takeChange(changed, lines, measure, wording);
    }

    static InfoitemCell cellOf(std::int32_t id, const Thing& object, std::int32_t stem,
                               const std::string& attribute) {
        InfoitemCell cell;
        cell.infoitem = id;
        cell.record = {id, object.link, stem, 0, kSinceAlways, kForEver};
        cell.nodeEntity = object.entity;
        cell.nodeNumber = NumberInterval::unknown();
        cell.nodeEntityText = object.entityText;
        cell.attributeText = attribute;
        return cell;
    }
    static InfoitemCell titled(std::int32_t id, const Thing& object, std::int32_t stem,
                               const std::string& attribute, const std::string& title) {
        InfoitemCell cell = cellOf(id, object, stem, attribute);
        cell.record.leaf = 100 + id;
        cell.leafText = title;
        return cell;
    }
    static InfoitemCell weighing(std::int32_t id, const Thing& object, double kg) {
        InfoitemCell cell = cellOf(id, object, 11, "weight");
        cell.record.leaf = -50;
        cell.leafNumber = NumberInterval::single(kg);
        cell.leafText = "kg";
        return cell;
    }
    static InfoitemCell linked(std::int32_t id, const Thing& object, std::int32_t stem,
                               const std::string& attribute, const Thing& datum) {
        InfoitemCell cell = cellOf(id, object, stem, attribute);
        cell.record.leaf = -datum.link;
        cell.leafNumber = NumberInterval::unknown();
        cell.leafText = datum.entityText;
        return cell;
    }

    // Compares with the expected file byte for byte; a difference leaves what was
    // written beside the test's temporary files, to compare by eye.
    void expectFile(const std::string& name, const std::string& actual) {
        const std::string expected = readFile(testData("copy/" + name));
        if (expected != actual) {
            writeFile(std::filesystem::path(::testing::TempDir()) / name, actual);
        }
        EXPECT_EQ(expected, actual) << name << " differs; written to " << ::testing::TempDir();
    }

    SpecialWords words;
    MomentFormat format;
    const Moment present{0, 86400};
    const PartWording wording{words, format, present};
    const FixedPitchMeasurer measure{8};
    // A bold bar font and a regular body font with a name outside ASCII.
    const CopyFormat fonts{{"DejaVu Sans", 9, true}, {"Liberation Señal", 10, false}, 96};
    ViewModel view;
    TestUserPort port;
};

TEST_F(ViewCopyTest, SpokenModeIsCopiedAsRichTextAndPlainText) {
    const std::optional<CopiedView> copied = copyView(view, wording, fonts, port);
    ASSERT_TRUE(copied);
    expectFile("spoken.rtf", copied->rtf);
    expectFile("spoken.txt", copied->text);
    EXPECT_EQ(port.progressCaptions(), std::vector<std::string>{std::string(ui_text::kCopying)});
}

TEST_F(ViewCopyTest, TableModeIsCopiedAsRichTextAndPlainText) {
    view.setMode(ViewMode::Table);
    const std::optional<CopiedView> copied = copyView(view, wording, fonts, port);
    ASSERT_TRUE(copied);
    expectFile("table.rtf", copied->rtf);
    expectFile("table.txt", copied->text);
    // The command line prints the same text for a view in table mode.
    EXPECT_EQ(tableViewText(view.table(), wording), copied->text);
}

TEST_F(ViewCopyTest, CancellingTheProgressCopiesNothingAndSaysSo) {
    for (const ViewMode mode : {ViewMode::Spoken, ViewMode::Table}) {
        TestUserPort cancelling;
        cancelling.scriptCancelAtStep(2);
        view.setMode(mode);
        EXPECT_FALSE(copyView(view, wording, fonts, cancelling));
        ASSERT_EQ(cancelling.messages().size(), 1U);
        EXPECT_EQ(cancelling.messages()[0].text, ui_text::kCopyCanceled);
        EXPECT_EQ(cancelling.messages()[0].icon, Icon::Exclamation);
    }
}

TEST(ViewCopyUnits, FontHeightsAreWholePoints) {
    EXPECT_EQ(pointsOfHeight(-11, 96), 8);
    EXPECT_EQ(pointsOfHeight(16, 96), 12);
    EXPECT_EQ(pointsOfHeight(-13, 120), 8);
    EXPECT_EQ(pointsOfHeight(0, 96), 1);
}

} // namespace
} // namespace tavlo::test
