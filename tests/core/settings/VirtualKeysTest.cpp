/*
 * Checks the mapping between key numbers and code numbers in both directions, for each keyboard
 * layout. virtualKeysOf turns a key number and a keypad flag into the list of codes that play it.
 * keyOfVirtualKey turns one code and the held modifiers into a key number, a keypad flag and the
 * text it types. The last test joins the two: every key that a code 0 to 255 plays, under each
 * modifier combination, must be recorded as that same single code.
 */
#include "settings/VirtualKeys.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavlo {
namespace {

namespace kn = key_number;
using Codes = std::vector<std::int32_t>;

// The three flags are Shift, Ctrl and a third flag, in that order; kAltGr holds Ctrl together with
// the third flag.
constexpr HeldModifiers kNone{};
constexpr HeldModifiers kShift{true, false, false};
constexpr HeldModifiers kCtrl{false, true, false};
constexpr HeldModifiers kAltGr{false, true, true};

// The result is a list because a key may need several codes: AltGr needs two, and keys without a
// code give an empty list.
TEST(VirtualKeysTest, KeysGiveTheClassicCodes) {
    struct Case {
        const char* name;
        int keyNumber;
        bool keypad;
        KeyboardLayout layout;
        Codes codes;
    };
    // The layout changes the answer only for some characters: '"' and ';' give different codes
    // under Us and Spanish, while letters, digits and named keys do not.
    const auto us = KeyboardLayout::Us;
    const auto es = KeyboardLayout::Spanish;
    // A shifted character maps to the code of the key that types it, not to a value of its own:
    // '!' gives 49, not its character value 33.
    const std::vector<Case> cases = {
        {"letter", 'A', false, us, {65}},
        {"digit", '7', false, us, {55}},
        {"shifted digit", '!', false, us, {49}},
        {"US double quote", '"', false, us, {222}},
        {"Spanish double quote", '"', false, es, {50}},
        {"US semicolon", ';', false, us, {186}},
        {"Spanish semicolon", ';', false, es, {188}},
        {"Spanish enye", 0xD1, false, es, {192}},
        {"enye on a US keyboard", 0xD1, false, us, {192}},
        {"Spanish at sign (AltGr)", '@', false, es, {50}},
        {"Spanish euro sign", 0x20AC, false, es, {69}},
        {"Spanish dead acute", kn::kDeadAcute, false, es, {222}},
        {"Spanish less-than key", '<', false, es, {226}},
        {"keypad digit", '5', true, us, {101}},
        {"keypad sign", '*', true, us, {106}},
        {"keypad Enter", kn::kEnter, true, us, {13}},
        {"keypad Home", kn::kHome, true, us, {36}},
        {"Return", kn::kReturn, false, us, {13}},
        {"Shift+Tab", kn::kBacktab, false, us, {9}},
        {"Escape", kn::kEscape, false, us, {27}},
        {"Backspace", kn::kBackspace, false, us, {8}},
        {"Space", ' ', false, us, {32}},
        {"Page Down", kn::kPageDown, false, us, {34}},
        {"Insert", kn::kInsert, false, us, {45}},
        {"F1", kn::kF1, false, us, {112}},
        {"F12", kn::kF1 + 11, false, us, {123}},
        {"Ctrl", kn::kControl, false, us, {17}},
        {"AltGr is Ctrl and Alt", kn::kAltGr, false, es, {17, 18}},
        {"Meta has no code", 0x01000022, false, us, {}},
        {"an unknown character", 0x263A, false, us, {}},
    };
    // The case name is streamed into each failure, and the loop carries on, so one run reports
    // every wrong case.
    for (const Case& c : cases) {
        EXPECT_EQ(virtualKeysOf(c.keyNumber, c.keypad, c.layout), c.codes) << c.name;
    }
}

// Ctrl held keeps the key number but types no text. Us has no AltGr level, so AltGr+2 there falls
// back to '2' with empty text.
TEST(VirtualKeysTest, CodesMakeKeysWithTheHeldModifiers) {
    struct Case {
        const char* name;
        std::int32_t code;
        HeldModifiers held;
        KeyboardLayout layout;
        int keyNumber;
        std::u32string text;
    };
    const auto us = KeyboardLayout::Us;
    const auto es = KeyboardLayout::Spanish;
    const std::vector<Case> cases = {
        {"letter", 65, kNone, us, 'A', U"a"},
        {"capital", 65, kShift, us, 'A', U"A"},
        {"Ctrl+letter types nothing", 65, kCtrl, us, 'A', U""},
        {"US Shift+2", 50, kShift, us, '@', U"@"},
        {"Spanish Shift+2", 50, kShift, es, '"', U"\""},
        {"Spanish AltGr+2", 50, kAltGr, es, '@', U"@"},
        {"US has no AltGr level", 50, kAltGr, us, '2', U""},
        {"Spanish enye", 192, kNone, es, 0xD1, U"ñ"},
        {"Spanish dead acute", 222, kNone, es, kn::kDeadAcute, U""},
        {"Spanish key on a US keyboard", 226, kNone, us, '<', U"<"},
        {"keypad digit", 101, kNone, us, '5', U"5"},
        {"Return", 13, kNone, us, kn::kReturn, U"\r"},
        {"Tab", 9, kNone, us, kn::kTab, U"\t"},
        {"Shift+Tab", 9, kShift, us, kn::kBacktab, U"\t"},
        {"Shift", 16, kNone, us, kn::kShift, U""},
        {"F5", 116, kNone, us, kn::kF1 + 4, U""},
    };
    for (const Case& c : cases) {
        const auto key = keyOfVirtualKey(c.code, c.held, c.layout);
        // ASSERT ends the test at the first missing key, because the key-> reads below would
        // otherwise use an empty optional.
        ASSERT_TRUE(key.has_value()) << c.name;
        EXPECT_EQ(key->keyNumber, c.keyNumber) << c.name;
        EXPECT_EQ(key->text, c.text) << c.name;
    }
    // Only this case checks the keypad flag: code 101 comes back as a keypad key.
    EXPECT_TRUE(keyOfVirtualKey(101, kNone, us)->keypad);
    // Zero, negative codes, codes above 255 and unassigned codes inside the range all give an
    // empty optional rather than a key.
    for (const std::int32_t unknown : {0, 20, 91, 255, -65, 100000}) {
        EXPECT_FALSE(keyOfVirtualKey(unknown, kNone, us).has_value()) << unknown;
    }
}

// Whatever a code plays is recorded as the same code, in both layouts and with every
// combination of modifiers, so that recording what a macro typed gives it back.
TEST(VirtualKeysTest, PlayedKeysAreRecordedAsTheirCode) {
    // For each layout this covers 256 codes times 8 modifier combinations, 2048 lookups.
    for (const KeyboardLayout layout : {KeyboardLayout::Us, KeyboardLayout::Spanish}) {
        for (std::int32_t code = 0; code < 256; ++code) {
            // The key of Spanish keyboards beside the left Shift types the US
            // layout's Shift+comma when played on it.
            if (layout == KeyboardLayout::Us && code == 226) {
                continue;
            }
            for (int bits = 0; bits < 8; ++bits) {
                // Bit 1 sets the first flag (Shift), bit 2 sets Ctrl and bit 4 sets the third
                // flag, so bits 6 is the same as kAltGr.
                const HeldModifiers held{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
                const auto key = keyOfVirtualKey(code, held, layout);
                // Codes that play no key are skipped, so only the keys that do exist have to come
                // back as their code.
                if (key) {
                    EXPECT_EQ(virtualKeysOf(key->keyNumber, key->keypad, layout), Codes{code})
                        << code << " with modifiers " << bits;
                }
            }
        }
    }
}

} // namespace
} // namespace tavlo
