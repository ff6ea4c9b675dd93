#pragma once

#include "model/InfoitemCell.h"
#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "model/NumberInterval.h"
#include "storage/CIbStore.h"
#include "storage/CellReaders.h"
#include "support/RefusalText.h"
#include "support/TestEnvironment.h"
#include "support/TestUserPort.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace tavlo::test {

// Local (Europe/Madrid) midnights used as interval bounds and present days.
inline constexpr std::int32_t kDec1st2008 = 1228086000;
inline constexpr std::int32_t kJan5th2009 = 1231110000;
inline constexpr std::int32_t kJan10th2009 = 1231542000;
inline constexpr std::int32_t kFeb1st2009 = 1233442800;
inline constexpr std::int32_t kMar1st2009 = 1235862000;

inline Moment dayFrom(std::int32_t midnight) {
    return Moment{midnight, midnight + 86400};
}

// A small information base about a car, made in one change group:
//   colour   a car wh colour s red              (text leaf, always)
//   weight   a car wh weight s 5 kg              (quantity, from 5 January 2009)
//   owner    a car wh owner ... a person         (object leaf, 5 to 31 January 2009)
//   age      a person wh age s 7                 (quantity without unit)
//   load     a car wh load s a kg                (unknown number of a unit)
//   built    a car wh built s 2009/01/05         (a date written as a text)
class CellBase : public ::testing::Test {
protected:
    void SetUp() override {
        store.create(dir / "base.tvl");
        const std::int32_t car = object("car");
        person = object("person");
        colour = add(car, "colour", text("red"));
        weight = add(car, "weight", -store.findOrAddLink(5, text("kg")), kJan5th2009);
        owner = add(car, "owner", -person, kJan5th2009, kFeb1st2009);
        age = add(person, "age", -store.findOrAddLink(7, 0));
        load = add(car, "load", -store.findOrAddLink(NumberInterval::kInfinity, text("kg")));
        built = add(car, "built", text("2009/01/05"));
        ASSERT_EQ(refusalText(store.endChangeGroup(port, format, nullptr)), "");
    }

    std::int32_t text(const std::string& title) { return store.findOrAddText(title, words); }
    std::int32_t object(const std::string& entity) {
        return store.findOrAddLink(NumberInterval::kInfinity, text(entity));
    }
    std::int32_t add(std::int32_t node, const std::string& attribute, std::int32_t leaf,
                     std::int32_t initial = kSinceAlways, std::int32_t final = kForEver) {
        return store.addInfoitem(nullptr, node, text(attribute), leaf, initial, final,
                                 kChangeMoment);
    }

    // A filled cell of a stored infoitem.
    InfoitemCell cell(std::int32_t infoitem, int order = 1) {
        InfoitemCell c;
        c.infoitem = infoitem;
        c.order = order;
        EXPECT_TRUE(fillCell(c, store));
        return c;
    }

    static constexpr std::int32_t kChangeMoment = 1300000000;

    TempDir dir;
    TestUserPort port;
    MomentFormat format;
    SpecialWords words;
    CIbStore store;

public:
    // The infoitems (and the person object), named by tables of cases.
    std::int32_t person = 0;
    std::int32_t colour = 0;
    std::int32_t weight = 0;
    std::int32_t owner = 0;
    std::int32_t age = 0;
    std::int32_t load = 0;
    std::int32_t built = 0;
};

} // namespace tavlo::test
