#include "views/ViewText.h"

#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "views/SpokenLine.h"
#include "views/TableModel.h"
#include "views/TextMeasurer.h"
#include "views/ViewModel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlo::test {
namespace {

constexpr std::int32_t kColour = 10;
constexpr std::int32_t kWeight = 11;

// Local (Europe/Madrid) midnight of 5 January 2009.
constexpr std::int32_t kJan5th2009 = 1231110000;

InfoitemCell carFact(std::int32_t infoitem, std::int32_t car, std::int32_t stem,
                     const std::string& attribute) {
    InfoitemCell cell;
    cell.infoitem = infoitem;
    cell.record = {infoitem, car, stem, 0, kSinceAlways, kForEver};
    cell.nodeEntity = 1;
    cell.nodeNumber = NumberInterval::unknown();
    cell.nodeEntityText = "car";
    cell.attributeText = attribute;
    return cell;
}

// "a car wh colour s <colour>"; each colour its own title.
InfoitemCell colourFact(std::int32_t infoitem, std::int32_t car, const std::string& colour) {
    InfoitemCell cell = carFact(infoitem, car, kColour, "colour");
    cell.record.leaf = 100 + infoitem;
    cell.leafText = colour;
    return cell;
}

// "a car wh weight s <kg> kg"; each weight its own quantity.
InfoitemCell weightFact(std::int32_t infoitem, std::int32_t car, int kg) {
    InfoitemCell cell = carFact(infoitem, car, kWeight, "weight");
    cell.record.leaf = -(50 + kg);
    cell.leafNumber = NumberInterval::single(kg);
    cell.leafText = "kg";
    return cell;
}

class ViewTextTest : public ::testing::Test {
protected:
    void group(const std::vector<InfoitemCell>& cells) {
        std::vector<SpokenLine> lines;
        for (const InfoitemCell& cell : cells) {
            lines.push_back(SpokenLine{{cell}, {}});
        }
        table.regroup(lines, 1, measure, wording);
    }

    SpecialWords words;
    MomentFormat format;
    const Moment present{kJan5th2009, kJan5th2009 + 86400};
    const PartWording wording{words, format, present};
    const FixedPitchMeasurer measure{8};
    TableModel table;
};

TEST_F(ViewTextTest, TableModeIsWrittenAsTheHeaderRowsThenOneLinePerGridLine) {
    EXPECT_EQ(tableViewText(table, wording), "");

    // Two tables (car 2, then car 1, since "a car wh weight s 5 kg" holds from 5
    // January 2009); totals of the weights; sorted by colour, descending; the "to"
    // sub-column of the colour narrowed to nothing.
    InfoitemCell held = weightFact(2, 1, 5);
    held.record.initialMoment = kJan5th2009;
    group({colourFact(1, 1, "red"), held, colourFact(3, 2, "blue"), weightFact(4, 2, 7)});
    table.setFocus(1, 4);
    ASSERT_TRUE(table.toggleTotal(measure));
    table.sortBy(1, true, false, wording);
    table.setWidth(3, 0);

    const std::string from = words[SpecialWord::From];
    const std::string to = words[SpecialWord::To];
    const std::string expected = "car\t\r\n"
                                 "colour\t" +
                                 from + "\tweight\t" + from + "\t" + to +
                                 "\t\r\n"
                                 "red\t\t5 kg\t2009/01/05-Mon\t\t\r\n"
                                 "\t\t5 kg\t\t\t\r\n"
                                 "blue\t\t7 kg\t\t\t\r\n"
                                 "\t\t7 kg\t\t\t\r\n";
    EXPECT_EQ(tableViewText(table, wording), expected);
}

} // namespace
} // namespace tavlo::test
