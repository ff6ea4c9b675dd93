/*
 * Checks shapeFilter, which turns a filter text into a shape where each numeric literal SQLite
 * would read as a number becomes "?", and keeps those literals in order: integers by value, reals
 * as written. A table of cases fixes the expected shape and literals, and each case is also
 * refilled to show that no character is lost or moved. Texts with a function call, a subquery or
 * parameters of their own come back unchanged and with no literals. A random test feeds twenty
 * thousand short texts through the same round trip, and it also checks that each integer parses
 * back to its stored value.
 */
#include "storage/FilterShape.h"

#include <gtest/gtest.h>
#include <random>

namespace tavlo::storage::detail {
namespace {

// The literals as one text: integers by their value, reals as written with an "r".
std::string literalsOf(const FilterShape& shape) {
    std::string out;
    for (const FilterLiteral& literal : shape.literals) {
        // The first literal gets no blank before it, so the literals 3, 5 and -1 give "3 5 -1".
        out += out.empty() ? "" : " ";
        // A real is compared by its text, so 1e3 and 1000.0 stay apart; the "r" keeps a real such
        // as "7." apart from an integer 7.
        out += literal.real ? literal.text + "r" : std::to_string(literal.integer);
    }
    return out;
}

// The shape with each "?" replaced by its literal as written.
std::string refill(const FilterShape& shape) {
    std::string out;
    std::size_t next = 0;
    for (char c : shape.text) {
        // The bound on next leaves any "?" past the last literal as it stands, so a filter with
        // its own "?" and no literals refills to itself.
        if (c == '?' && next < shape.literals.size()) {
            out += shape.literals[next++].text;
        } else {
            out += c;
        }
    }
    return out;
}

TEST(FilterShape, TakesOutTheNumericLiterals) {
    struct Case {
        const char* name;
        const char* filter;
        const char* shape; // nullptr: the filter as it stands
        const char* literals;
    };
    const Case cases[] = {
        {"a filter of the store",
         "dbNud In (3,5) And dbHoj > 0 And dbIni < 100 And dbFin > 160 And +dbDes = -1 ",
         "dbNud In (?,?) And dbHoj > ? And dbIni < ? And dbFin > ? And +dbDes = ? ",
         "3 5 0 100 160 -1"},
        {"between with two blanks", "dbFin Between 101  And 160", "dbFin Between ?  And ?",
         "101 160"},
        {"negative list values", "dbHoj In (-3,-14, -5)", "dbHoj In (?,?, ?)", "-3 -14 -5"},
        {"a minus apart from its digits stays an operator", "dbHoj In (- 4)", "dbHoj In (- ?)",
         "4"},
        {"no blanks", "dbNud In(3)And dbDes=-1", "dbNud In(?)And dbDes=?", "3 -1"},
        {"a minus after a name subtracts", "dbIni-1 < 5 And dbFin -2 > 7",
         "dbIni-? < ? And dbFin -? > ?", "1 5 2 7"},
        {"a minus after a parenthesis subtracts", "(dbNud)-3 = 0", "(dbNud)-? = ?", "3 0"},
        {"a sign after a minus that subtracts", "dbIni - -1 = 0", "dbIni - ? = ?", "-1 0"},
        {"signs after keywords", "dbNud Is Not -1 Or Case When dbHoj < 0 Then -1 Else 1 End = -1",
         "dbNud Is Not ? Or Case When dbHoj < ? Then ? Else ? End = ?", "-1 0 -1 1 -1"},
        {"names with digits", "c0 = 1 And dbTabRam.c1 = 2 And _9 = 3",
         "c0 = ? And dbTabRam.c1 = ? And _9 = ?", "1 2 3"},
        {"quoted texts and names keep their digits",
         "dbTit = 'Room 101' Or \"c 1\" = 2 Or [x 3] = 4 Or `y``5` = 6 Or dbTit = 'it''s 7'",
         "dbTit = 'Room 101' Or \"c 1\" = ? Or [x 3] = ? Or `y``5` = ? Or dbTit = 'it''s 7'",
         "2 4 6"},
        {"comments keep their digits", "dbNud = 3 -- 5\nOr dbNud = /* 6 */ 7",
         "dbNud = ? -- 5\nOr dbNud = /* 6 */ ?", "3 7"},
        {"a minus before a comment is none", "dbNud = --1\n 2", "dbNud = --1\n ?", "2"},
        {"reals", "dbNum > 2.5 And dbNum < 1e3 And dbNum <> .5 And dbNum <> -1.5E-2 Or dbNum = 7.",
         "dbNum > ? And dbNum < ? And dbNum <> ? And dbNum <> ? Or dbNum = ?",
         "2.5r 1e3r .5r -1.5E-2r 7.r"},
        {"64-bit integers", "dbSis < 9223372036854775807 And dbSis > -9223372036854775808",
         "dbSis < ? And dbSis > ?", "9223372036854775807 -9223372036854775808"},
        {"leading zeros", "dbNud = 007", "dbNud = ?", "7"},
        {"integers beyond 64 bits are reals to SQLite",
         "dbSis < 9223372036854775808 Or dbSis > -9223372036854775809 Or dbSis = 3",
         "dbSis < 9223372036854775808 Or dbSis > -9223372036854775809 Or dbSis = ?", "3"},
        {"hexadecimal and malformed numbers",
         "dbNud = 0x1F Or dbNud = -0x3 Or dbNud = 1abc Or "
         "dbNud = 1.2.3 Or dbNud = 1e Or dbNud = 2e+ Or a.5 = 3",
         "dbNud = 0x1F Or dbNud = -0x3 Or dbNud = 1abc Or dbNud = 1.2.3 Or dbNud = 1e Or "
         "dbNud = 2e+ Or a.5 = ?",
         "3"},
        {"a function call", "abs(dbHoj) = 14", nullptr, ""},
        {"a literal that must stay one", "likelihood(dbNud = 3, 0.5)", nullptr, ""},
        {"a call behind a comment", "abs /* x */ (dbHoj) = 14", nullptr, ""},
        {"a subquery", "dbNud In (Select dbNud From dbTabRam Order By 1 Limit 3)", nullptr, ""},
        {"parameters of the filter", "dbNud = ? Or dbNud = 3", nullptr, ""},
        {"named parameters", "dbNud = :n Or dbNud = @m Or dbNud = $k Or dbNud = 3", nullptr, ""},
        {"nothing to take out", "dbTit = 'x'", "dbTit = 'x'", ""},
        {"empty", "", "", ""},
    };
    // Each case is checked three ways: the shape, the literals in order, and that putting the
    // literals back gives the filter byte for byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilterShape shape = shapeFilter(c.filter);
        // A null shape marks a case where nothing is taken out, so the shape must be the filter
        // itself.
        EXPECT_EQ(shape.text, c.shape ? c.shape : c.filter);
        EXPECT_EQ(literalsOf(shape), c.literals);
        EXPECT_EQ(refill(shape), c.filter);
    }
    // SQLite reads nothing after a zero byte, so nothing after it may be counted.
    const std::string withZero("dbNud = 3\0 Or dbNud = 4", 23);
    // The length 23 counts the zero byte, so both conditions are in the text, yet the shape must
    // be the whole text unchanged with no literal, not even the 3 before the zero.
    EXPECT_EQ(shapeFilter(withZero).text, withZero);
    EXPECT_TRUE(shapeFilter(withZero).literals.empty());
}

TEST(FilterShape, ArbitraryTextGivesBackWhatItTookOut) {
    // No "?": refill could not tell one in quotes from one put in by the shape.
    const char letters[] = "0123456789.eE+-xa Nd()',\"[]`/*\n:_$\xc3\xff";
    const std::string alphabet(letters, sizeof letters); // the closing zero byte too
    // A fixed seed makes every run feed the same texts, so a failure repeats.
    std::mt19937 random(5);
    for (int trial = 0; trial < 20000; ++trial) {
        std::string filter;
        // Lengths run from 0 to 39, so the empty text can come up among them.
        std::size_t length = random() % 40;
        for (std::size_t i = 0; i < length; ++i) {
            filter += alphabet[random() % alphabet.size()];
        }
        FilterShape shape = shapeFilter(filter);
        // ASSERT stops at the first text that does not refill to itself, so one bad text does not
        // flood the output.
        ASSERT_EQ(refill(shape), filter);
        for (const FilterLiteral& literal : shape.literals) {
            ASSERT_FALSE(literal.text.empty());
            if (!literal.real) {
                // std::stoll reads the sign and the digits, leading zeros included, so it must
                // give the stored integer; a literal beyond 64 bits would make it throw.
                ASSERT_EQ(std::stoll(literal.text), literal.integer) << filter;
            }
        }
    }
    // A megabyte of the digit 7 is one number far beyond 64 bits, so it must stay in the text as
    // written.
    std::string huge(1 << 20, '7');
    EXPECT_EQ(shapeFilter(huge).text, huge); // beyond 64 bits
    // A megabyte of open parentheses holds no literal at all and must come back unchanged.
    huge = std::string(1 << 20, '(');
    EXPECT_EQ(shapeFilter(huge).text, huge);
}

} // namespace
} // namespace tavlo::storage::detail
