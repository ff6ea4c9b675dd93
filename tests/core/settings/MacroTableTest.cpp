/*
 * Checks the macro key codes and the macro table. A code is a function key number plus 256 for
 * Shift and 512 for Ctrl. Each code has a name, a 1-based scroll position, and a stored text form
 * for its key sequence. MacroTable keeps one macro per code in code order. loadMacros and
 * saveMacros move it between the table and the Macros section of a Profile.
 */
#include "settings/MacroTable.h"

#include "settings/Profile.h"
#include "support/TestEnvironment.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlo {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(MacroTableTest, KeyNames) {
    struct Case {
        std::int32_t code;
        const char* name;
    };
    // Codes that name no key from F2 to F12 give an empty string. These are 1, 13, a bare 256,
    // Shift with 13, a code with the 1024 flag set, and a negative code.
    const std::vector<Case> cases = {
        {2, "F2"},
        {12, "F12"},
        {258, "Shift+F2"},
        {514, "Ctrl+F2"},
        {770, "Ctrl+Shift+F2"},
        {780, "Ctrl+Shift+F12"},
        {1, ""},
        {13, ""},
        {256, ""},
        {269, ""},
        {1026, ""},
        {-2, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(macroKeyName(c.code), c.name) << c.code;
    }
}

TEST(MacroTableTest, ScrollPositionsRunThroughTheCodesInOrder) {
    // The codes run from F2 to Ctrl+Shift+F12, and position i + 1 maps to the i-th code and back.
    const auto& codes = macroKeyCodes();
    EXPECT_EQ(codes.front(), 2);
    EXPECT_EQ(codes.back(), 780);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EXPECT_TRUE(isMacroKeyCode(codes[i]));
        EXPECT_EQ(macroScrollPosition(codes[i]), static_cast<int>(i) + 1) << codes[i];
        EXPECT_EQ(macroCodeAtPosition(static_cast<int>(i) + 1), codes[i]);
    }
    // Positions past either end are held to the first or last code rather than giving nothing.
    EXPECT_EQ(macroCodeAtPosition(0), 2);
    EXPECT_EQ(macroCodeAtPosition(45), 780);
}

TEST(MacroTableTest, ParsesStoredSequences) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> expected;
    };
    // Text is read strictly: numbers are separated by single semicolons, with no blanks, no plus
    // sign, no empty item, and each within 32-bit range. Any fault, even in one item, gives an
    // empty sequence rather than the items before it. The lowest value is written as -2147483647 -
    // 1 because 2147483648 alone does not fit an int.
    const std::vector<Case> cases = {
        {"65;-65;13;-13", {65, -65, 13, -13}},
        {"0", {0}},
        {"2147483647;-2147483648", {2147483647, -2147483647 - 1}},
        {"65;x;13", {}},
        {"65;;13", {}},
        {"65;", {}},
        {";65", {}},
        {" 65", {}},
        {"65 ", {}},
        {"+65", {}},
        {"-", {}},
        {"", {}},
        {"65,66", {}},
        {"99999999999", {}},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"99999999999999999999999999", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseKeySequence(c.text), c.expected) << c.text;
    }
    // Writing joins the values with semicolons, the form that parsing reads back.
    EXPECT_EQ(formatKeySequence({65, -65, 13, -13}), "65;-65;13;-13");
}

TEST(MacroTableTest, KeepsOneMacroPerCodeInCodeOrder) {
    MacroTable table;
    // Inserting code 2 a second time replaces its macro. macros() yields ascending codes whatever
    // the insert order.
    table.insert(Macro{770, "c", {1}});
    table.insert(Macro{2, "a", {2}});
    table.insert(Macro{258, "b", {3}});
    table.insert(Macro{2, "a again", {4}});
    std::vector<std::int32_t> codes;
    for (const Macro& m : table.macros()) {
        codes.push_back(m.code);
    }
    EXPECT_EQ(codes, (std::vector<std::int32_t>{2, 258, 770}));
    ASSERT_NE(table.find(2), nullptr);
    EXPECT_EQ(table.find(2)->description, "a again");
    EXPECT_EQ(table.find(3), nullptr);
    // remove reports whether a macro with that code was there.
    EXPECT_TRUE(table.remove(258));
    EXPECT_FALSE(table.remove(258));
    EXPECT_EQ(table.size(), 2u);
}

TEST(MacroTableTest, LoadDropsUnreadableMacrosAndSaveDeletesTheKeysOfMissingOnes) {
    TempDir dir;
    // Key names are the key name followed by _descrip or _teclas, matched without regard to case.
    // F4, whose sequence does not parse, is not loaded. Neither is F5, which has no description
    // line.
    writeFile(dir / "Tavlo.ini", "[Macros]\n"
                                 "F2_descrip=Greeting\n"
                                 "F2_teclas=72;-72;73;-73\n"
                                 "shift+f3_DESCRIP=Case does not matter\n"
                                 "Shift+F3_teclas=65;-65\n"
                                 "F4_descrip=Broken\n"
                                 "F4_teclas=65;x;13\n"
                                 "F5_teclas=65;-65\n"
                                 "Ctrl+Shift+F12_descrip=Last\n"
                                 "Ctrl+Shift+F12_teclas=13;-13\n"
                                 "; kept\n");
    Profile profile(dir / "Tavlo.ini");
    MacroTable table = loadMacros(profile);
    MacroTable expected;
    expected.insert(Macro{2, "Greeting", {72, -72, 73, -73}});
    expected.insert(Macro{259, "Case does not matter", {65, -65}});
    expected.insert(Macro{780, "Last", {13, -13}});
    EXPECT_EQ(table, expected);

    // Saving writes kept macros under the canonical key name and deletes the lines of every code
    // not in the table, including those that failed to load. It adds the new Ctrl+F2 after the
    // section's last key, ahead of the trailing comment, and turns the CR LF in its description
    // into one blank.
    table.remove(2);
    table.insert(Macro{514, "Two\r\nlines", {17, 65, -65, -17}});
    ASSERT_TRUE(saveMacros(profile, table));
    EXPECT_EQ(readFile(dir / "Tavlo.ini"), "[Macros]\n"
                                           "Shift+F3_descrip=Case does not matter\n"
                                           "Shift+F3_teclas=65;-65\n"
                                           "Ctrl+Shift+F12_descrip=Last\n"
                                           "Ctrl+Shift+F12_teclas=13;-13\n"
                                           "Ctrl+F2_descrip=Two lines\n"
                                           "Ctrl+F2_teclas=17;65;-65;-17\n"
                                           "; kept\n");
}

} // namespace
} // namespace tavlo
