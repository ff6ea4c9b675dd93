#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

// Macros store keys as the classic Windows virtual-key codes, so that a
// Tavlo.ini written on Windows plays the same keys here. This table turns the keys of the
// front end's key events into those codes and back.
//
// A key is named by Qt's key number (the core does not see Qt, the numbers are
// Qt's and the front end checks that they agree): a printable key is the upper-case
// code point of its character, every other key a number from 0x01000000 on.
//
// Character keys depend on the keyboard layout. Two layouts are known: the US one
// and the Spanish one of Spain; a character of the other layout is still found when
// recording, so that no key typed is lost.

namespace key_number {
inline constexpr int kEscape = 0x01000000;
inline constexpr int kTab = 0x01000001;
inline constexpr int kBacktab = 0x01000002;
inline constexpr int kBackspace = 0x01000003;
inline constexpr int kReturn = 0x01000004;
inline constexpr int kEnter = 0x01000005;
inline constexpr int kInsert = 0x01000006;
inline constexpr int kDelete = 0x01000007;
inline constexpr int kHome = 0x01000010;
inline constexpr int kEnd = 0x01000011;
inline constexpr int kLeft = 0x01000012;
inline constexpr int kUp = 0x01000013;
inline constexpr int kRight = 0x01000014;
inline constexpr int kDown = 0x01000015;
inline constexpr int kPageUp = 0x01000016;
inline constexpr int kPageDown = 0x01000017;
inline constexpr int kShift = 0x01000020;
inline constexpr int kControl = 0x01000021;
inline constexpr int kAlt = 0x01000023;
inline constexpr int kF1 = 0x01000030;
inline constexpr int kF24 = 0x01000047;
inline constexpr int kAltGr = 0x01001103;
inline constexpr int kDeadGrave = 0x01001250;
inline constexpr int kDeadAcute = 0x01001251;
inline constexpr int kDeadCircumflex = 0x01001252;
inline constexpr int kDeadDiaeresis = 0x01001257;
} // namespace key_number

// The virtual-key codes the macro rules name.
namespace virtual_key {
inline constexpr std::int32_t kBack = 8;
inline constexpr std::int32_t kTab = 9;
inline constexpr std::int32_t kReturn = 13;
inline constexpr std::int32_t kShift = 16;
inline constexpr std::int32_t kControl = 17;
inline constexpr std::int32_t kAlt = 18;
inline constexpr std::int32_t kF1 = 112;
inline constexpr std::int32_t kF2 = 113;
inline constexpr std::int32_t kF12 = 123;
} // namespace virtual_key

enum class KeyboardLayout { Us, Spanish };

// The virtual-key codes a key event stands for, in the order they are pressed: one
// code for most keys, Ctrl and Alt for AltGr (as Windows reports it), none for a key
// the table does not know. `keypad` tells a key of the numeric keypad.
std::vector<std::int32_t> virtualKeysOf(int keyNumber, bool keypad, KeyboardLayout layout);

// The modifier keys held while a macro plays.
struct HeldModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// A key event to synthesise for a virtual-key code.
struct SynthesisedKey {
    int keyNumber = 0;
    std::u32string text; // what the key types; empty for keys that type nothing
    bool keypad = false;
};

// The key a virtual-key code makes with the modifiers held, in a layout: Shift picks
// the upper level of a character key, Ctrl and Alt together its AltGr level where
// the layout has one; with Ctrl or Alt held otherwise, a character key types no text.
// Nothing for a code no key of this program makes.
std::optional<SynthesisedKey> keyOfVirtualKey(std::int32_t code, HeldModifiers held,
                                              KeyboardLayout layout);

} // namespace tavlo
