/*
 * Tests the import cell helpers. parseCellValue splits a cell into its text, an interval taken
 * from trailing fr and to markers, and a number with its unit. findConnector gives the byte offset
 * of a connector outside quotes. truncateTitle cuts titles longer than 255 characters behind a
 * mark.
 */
#include "exchange/ImportCell.h"

#include "exchange/ExchangeWords.h"
#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "model/Utf8.h"
#include "settings/ExchangeSettings.h"

#include <gtest/gtest.h>
#include <string>

namespace tavlo::test {
namespace {

// Start of the day the text names, read with the default moment format.
std::int32_t dayStart(const std::string& text) {
    return parseMoment(text, MomentFormat{}).start;
}

TEST(ImportCellTest, TakesOffTheBoundsAndReadsNumbers) {
    ExchangeSettings settings;
    settings.textDelimiter = "\"";
    // The exchange words take the quote set as text delimiter, so quoted cells are left whole.
    const SpecialWords words = exchangeWords(SpecialWords(), settings);
    const std::int32_t jan1 = dayStart("2020/01/01");
    const std::int32_t jan2 = dayStart("2020/01/02");
    struct Case {
        std::string cell;
        std::string text;
        std::int32_t initial = kSinceAlways;
        std::int32_t final = kForEver;
        bool isNumber = false;
        double number = 0;
        std::string unit = {};
    };
    const Case cases[] = {
        {"\"Madrid\"", "\"Madrid\""},
        {"3200000 inhabitants", "3200000 inhabitants", kSinceAlways, kForEver, true, 3200000,
         "inhabitants"},
        {"-2.5", "-2.5", kSinceAlways, kForEver, true, -2.5},
        {"5 square metres fr 2020/01/01", "5 square metres", jan1, kForEver, true, 5,
         "square metres"},
        {"1##City to 2020/01/01-Wed", "1##City", kSinceAlways, jan2},
        {"x to 2020/01/01 fr 2020/01/01", "x", jan1, jan2},
        {"fr 2020/01/01", "", jan1},
        {"a fr b", "a fr b"},
        {"a to 2020/01/01 to 2020/01/01", "a to 2020/01/01", kSinceAlways, jan2},
        {"\"b fr 2020/01/01\"", "\"b fr 2020/01/01\""},
        {"a house", "a house"},
        {"3<x<7", "3<x<7"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const CellValue value = parseCellValue(c.cell, words, MomentFormat{});
        EXPECT_EQ(value.text, c.text);
        EXPECT_EQ(value.initialMoment, c.initial);
        EXPECT_EQ(value.finalMoment, c.final);
        EXPECT_EQ(value.isNumber, c.isNumber);
        EXPECT_EQ(value.number, c.number);
        EXPECT_EQ(value.unit, c.unit);
    }
    // canonicalText writes the number without its leading zeros and with one space before the
    // unit.
    EXPECT_EQ(canonicalText(parseCellValue("007  kg", words, MomentFormat{})), "7 kg");
}

TEST(ImportCellTest, FindsTheConnectorOutsideQuotes) {
    struct Case {
        std::string text;
        std::string connector;
        std::size_t at;
    };
    constexpr std::size_t none = std::string::npos;
    const Case cases[] = {
        {"2##City", "##", 1},  {"##City", "##", none},
        {"2##", "##", none},   {"\"a##b\"", "##", none},
        {"\"a\"##b", "##", 3}, {"a##b##c", "##", 1},
        {"2##City", "", none}, {"\xC3\xA9\xE2\x86\x92x", "\xE2\x86\x92", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(findConnector(c.text, c.connector, "\""), c.at);
    }
}

TEST(ImportCellTest, CutsLongTitlesBehindTheMark) {
    struct Case {
        std::string title;
        std::string mark;
        std::string cut; // empty: left alone
    };
    const std::string a300(300, 'a');
    const std::string e256 = [] {
        std::string s;
        for (int i = 0; i < 256; ++i) {
            s += "\xC3\xA9";
        }
        return s;
    }();
    // A cut title is the mark, a space and the leading text, 255 characters in all. For example,
    // 300 a's with "!" give "! " plus 253 a's. A cut at a space ends before it, and a mark longer
    // than 255 is itself cut to 255.
    const Case cases[] = {
        {std::string(255, 'a'), "!", ""},
        {a300, "!", "! " + std::string(253, 'a')},
        {a300, "<cut>", "<cut> " + std::string(249, 'a')},
        {std::string(252, 'a') + " " + a300, "!", "! " + std::string(252, 'a')},
        {e256, "!", "! " + e256.substr(0, 2 * 253)},
        {a300, std::string(300, 'm'), std::string(255, 'm')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.size());
        std::string title = c.title;
        EXPECT_EQ(truncateTitle(title, c.mark), !c.cut.empty());
        EXPECT_EQ(title, c.cut.empty() ? c.title : c.cut);
        // The length is counted in UTF-8 characters, so the 256 two-byte characters keep 253
        // characters, which is 506 bytes.
        EXPECT_LE(utf8::length(title), 255u);
    }
}

} // namespace
} // namespace tavlo::test
