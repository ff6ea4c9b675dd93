/*
 * Translates key-event key numbers into Windows virtual-key codes and back, using fixed tables for
 * keys that do not depend on the layout, for the numeric keypad and for each layout's character
 * keys. virtualKeysOf and keyOfVirtualKey search in the same order: keypad, fixed keys, function
 * keys, the chosen layout, the other layout, and finally the letters A to Z, whose code is their
 * own upper-case ASCII code. Each character key has three levels, and keyNumberOf folds a typed
 * character to the key number that names it, so a search by key number can match any level.
 */
#include "settings/VirtualKeys.h"

#include <array>
#include <span>

namespace tavlo {

namespace {

namespace kn = key_number;

// Keys whose code does not depend on the layout.
struct FixedKey {
    int keyNumber;
    std::int32_t code;
    // Becomes SynthesisedKey::text in keyOfVirtualKey; empty for keys that type nothing.
    const char32_t* text;
};

// For a code with more than one key, the first one is the key played.
constexpr std::array<FixedKey, 20> kFixedKeys = {{
    {kn::kBackspace, virtual_key::kBack, U"\b"},
    {kn::kTab, virtual_key::kTab, U"\t"},
    {kn::kBacktab, virtual_key::kTab, U"\t"},
    {kn::kReturn, virtual_key::kReturn, U"\r"},
    {kn::kEnter, virtual_key::kReturn, U"\r"},
    {kn::kShift, virtual_key::kShift, U""},
    {kn::kControl, virtual_key::kControl, U""},
    {kn::kAlt, virtual_key::kAlt, U""},
    {kn::kEscape, 27, U"\x1b"},
    {' ', 32, U" "},
    {kn::kPageUp, 33, U""},
    {kn::kPageDown, 34, U""},
    {kn::kEnd, 35, U""},
    {kn::kHome, 36, U""},
    {kn::kLeft, 37, U""},
    {kn::kUp, 38, U""},
    {kn::kRight, 39, U""},
    {kn::kDown, 40, U""},
    {kn::kInsert, 45, U""},
    {kn::kDelete, 46, U"\x7f"},
}};

// The keys of the numeric keypad while it types numbers.
constexpr std::int32_t kNumpad0 = 96;
// A keypad sign: virtualKeysOf compares the key number with the character itself, because a sign's
// key number is its own code point.
struct KeypadKey {
    char32_t character;
    std::int32_t code;
};
// Both '.' and ',' give 110, and keyOfVirtualKey takes the first match, so 110 always plays back
// as '.'.
constexpr std::array<KeypadKey, 6> kKeypadSigns = {{
    {'*', 106},
    {'+', 107},
    {'-', 109},
    {'.', 110},
    {',', 110},
    {'/', 111},
}};

// A key that types a character: what it types alone, with Shift and with AltGr (0
// where it types nothing). Dead keys are given by their key number.
struct CharacterKey {
    // For digits and 'E' this is the character's own code, e.g. '1' is 49.
    std::int32_t code;
    // A level holds either a character or, for a dead key, a key number at or above kEscape, which
    // isKeyNumberOnly tells apart.
    char32_t plain;
    char32_t shifted;
    char32_t altGr;
};

constexpr std::int32_t kOem1 = 186;
constexpr std::int32_t kOemPlus = 187;
constexpr std::int32_t kOemComma = 188;
constexpr std::int32_t kOemMinus = 189;
constexpr std::int32_t kOemPeriod = 190;
constexpr std::int32_t kOem2 = 191;
constexpr std::int32_t kOem3 = 192;
constexpr std::int32_t kOem4 = 219;
constexpr std::int32_t kOem5 = 220;
constexpr std::int32_t kOem6 = 221;
constexpr std::int32_t kOem7 = 222;
constexpr std::int32_t kOem102 = 226;

// Only digits and punctuation; US letters have no entry and reach the A-Z fallback in both
// directions.
constexpr std::array<CharacterKey, 21> kUsKeys = {{
    {'0', '0', ')', 0},       {'1', '1', '!', 0},       {'2', '2', '@', 0},
    {'3', '3', '#', 0},       {'4', '4', '$', 0},       {'5', '5', '%', 0},
    {'6', '6', '^', 0},       {'7', '7', '&', 0},       {'8', '8', '*', 0},
    {'9', '9', '(', 0},       {kOem1, ';', ':', 0},     {kOemPlus, '=', '+', 0},
    {kOemComma, ',', '<', 0}, {kOemMinus, '-', '_', 0}, {kOemPeriod, '.', '>', 0},
    {kOem2, '/', '?', 0},     {kOem3, '`', '~', 0},     {kOem4, '[', '{', 0},
    {kOem5, '\\', '|', 0},    {kOem6, ']', '}', 0},     {kOem7, '\'', '"', 0},
}};

// 'E' is listed only for its AltGr level (€); other letters use the A-Z fallback. An altGr of 0
// makes typedCharacter use the plain or shifted level.
constexpr std::array<CharacterKey, 23> kSpanishKeys = {{
    {'0', '0', '=', 0},        {'1', '1', '!', '|'},
    {'2', '2', '"', '@'},      {'3', '3', U'·', '#'},
    {'4', '4', '$', '~'},      {'5', '5', '%', 0},
    {'6', '6', '&', U'¬'},     {'7', '7', '/', 0},
    {'8', '8', '(', 0},        {'9', '9', ')', 0},
    {'E', 'e', 'E', U'€'},     {kOem1, kn::kDeadGrave, kn::kDeadCircumflex, '['},
    {kOemPlus, '+', '*', ']'}, {kOemComma, ',', ';', 0},
    {kOemMinus, '-', '_', 0},  {kOemPeriod, '.', ':', 0},
    {kOem2, U'ç', U'Ç', '}'},  {kOem3, U'ñ', U'Ñ', 0},
    {kOem4, '\'', '?', 0},     {kOem5, U'º', U'ª', '\\'},
    {kOem6, U'¡', U'¿', 0},    {kOem7, kn::kDeadAcute, kn::kDeadDiaeresis, '{'},
    {kOem102, '<', '>', 0},
}};

// Any layout other than Spanish gets the US table.
std::span<const CharacterKey> keysOf(KeyboardLayout layout) {
    if (layout == KeyboardLayout::Spanish) {
        return kSpanishKeys;
    }
    return kUsKeys;
}

KeyboardLayout otherLayout(KeyboardLayout layout) {
    return layout == KeyboardLayout::Us ? KeyboardLayout::Spanish : KeyboardLayout::Us;
}

// The key number of a character: its upper-case form for the Latin-1 letters.
int keyNumberOf(char32_t symbol) {
    // E.g. 'q' (0x71) gives 'Q' (0x51).
    if (symbol >= 'a' && symbol <= 'z') {
        return static_cast<int>(symbol - 32);
    }
    // Latin-1 small letters à to þ lie 0x20 above their capitals, e.g. ñ 0xF1 gives Ñ 0xD1; 0xF7
    // is the division sign, which has no capital. Characters such as º or € keep their own value.
    if (symbol >= 0xE0 && symbol <= 0xFE && symbol != 0xF7) {
        return static_cast<int>(symbol - 32);
    }
    return static_cast<int>(symbol);
}

// Every key number starts at kEscape, above every character in these tables, so a dead key stored
// in a level is never taken for text.
bool isKeyNumberOnly(char32_t symbol) {
    return symbol >= static_cast<char32_t>(kn::kEscape);
}

// The first key in table order with a level that folds to keyNumber wins; e.g. Spanish '@' matches
// the AltGr level of '2' and gives code 50. Levels of 0 are skipped, so key number 0 finds
// nothing.
std::optional<std::int32_t> characterCode(int keyNumber, KeyboardLayout layout) {
    for (const CharacterKey& key : keysOf(layout)) {
        for (const char32_t symbol : {key.plain, key.shifted, key.altGr}) {
            if (symbol != 0 && keyNumberOf(symbol) == keyNumber) {
                return key.code;
            }
        }
    }
    return std::nullopt;
}

const CharacterKey* characterKey(std::int32_t code, KeyboardLayout layout) {
    for (const CharacterKey& key : keysOf(layout)) {
        if (key.code == code) {
            return &key;
        }
    }
    return nullptr;
}

// AltGr needs both Ctrl and Alt plus a key that has an AltGr level, and then wins over Shift:
// Spanish Ctrl+Alt+Shift on '2' types '@'. On a key without one, e.g. US Ctrl+Alt+'2', the plain
// level is used and the result has key number '2' but no text.
std::optional<SynthesisedKey> typedCharacter(const CharacterKey& key, HeldModifiers held) {
    const bool altGr = held.ctrl && held.alt && key.altGr != 0;
    const char32_t symbol = altGr ? key.altGr : (held.shift ? key.shifted : key.plain);
    SynthesisedKey typed;
    // A dead key gives its key number only, never text.
    if (isKeyNumberOnly(symbol)) {
        typed.keyNumber = static_cast<int>(symbol);
        return typed;
    }
    typed.keyNumber = keyNumberOf(symbol);
    // With Ctrl or Alt a key is a command, not text (AltGr types its character).
    if (altGr || !(held.ctrl || held.alt)) {
        typed.text = std::u32string(1, symbol);
    }
    return typed;
}

} // namespace

// Keypad digits map to 96 to 105 ('7' gives 103), keypad signs through kKeypadSigns; an unknown
// keypad key falls through to the general searches.
std::vector<std::int32_t> virtualKeysOf(int keyNumber, bool keypad, KeyboardLayout layout) {
    if (keypad) {
        if (keyNumber >= '0' && keyNumber <= '9') {
            return {kNumpad0 + (keyNumber - '0')};
        }
        for (const KeypadKey& key : kKeypadSigns) {
            if (static_cast<int>(key.character) == keyNumber) {
                return {key.code};
            }
        }
    }
    // Sent as Ctrl then Alt; keyOfVirtualKey reads that pair back as the AltGr level.
    if (keyNumber == kn::kAltGr) {
        return {virtual_key::kControl, virtual_key::kAlt};
    }
    for (const FixedKey& key : kFixedKeys) {
        if (key.keyNumber == keyNumber) {
            return {key.code};
        }
    }
    // F1 to F24 are consecutive in both numberings, e.g. F5 gives kF1 + 4 = 116.
    if (keyNumber >= kn::kF1 && keyNumber <= kn::kF24) {
        return {virtual_key::kF1 + (keyNumber - kn::kF1)};
    }
    // The current layout comes first, so a character found on both layouts gets the current
    // layout's key; e.g. '@' in US comes from the shifted level of '2'.
    for (const KeyboardLayout each : {layout, otherLayout(layout)}) {
        if (const auto code = characterCode(keyNumber, each)) {
            return {*code};
        }
    }
    // Letters found in no table: their code is the letter itself.
    if (keyNumber >= 'A' && keyNumber <= 'Z') {
        return {keyNumber};
    }
    // An empty vector means the key has no code to store.
    return {};
}

std::optional<SynthesisedKey> keyOfVirtualKey(std::int32_t code, HeldModifiers held,
                                              KeyboardLayout layout) {
    // Keypad digits come back with keypad set and their digit as text, e.g. 99 gives '3'.
    if (code >= kNumpad0 && code <= kNumpad0 + 9) {
        const char32_t digit = U'0' + static_cast<char32_t>(code - kNumpad0);
        return SynthesisedKey{static_cast<int>(digit), std::u32string(1, digit), true};
    }
    for (const KeypadKey& key : kKeypadSigns) {
        if (key.code == code) {
            return SynthesisedKey{static_cast<int>(key.character), std::u32string(1, key.character),
                                  true};
        }
    }
    // Tested before the fixed-key table, whose first entry for code 9 is plain Tab.
    if (code == virtual_key::kTab && held.shift) {
        return SynthesisedKey{kn::kBacktab, U"\t", false};
    }
    // The first entry wins: 9 gives Tab and 13 gives Return.
    for (const FixedKey& key : kFixedKeys) {
        if (key.code == code) {
            return SynthesisedKey{key.keyNumber, key.text, false};
        }
    }
    // Twenty-four codes from kF1, the same span as kF1 to kF24 in virtualKeysOf.
    if (code >= virtual_key::kF1 && code < virtual_key::kF1 + 24) {
        return SynthesisedKey{kn::kF1 + (code - virtual_key::kF1), U"", false};
    }
    for (const KeyboardLayout each : {layout, otherLayout(layout)}) {
        if (const CharacterKey* key = characterKey(code, each)) {
            return typedCharacter(*key, held);
        }
    }
    // Builds a letter key on the fly: plain is the lower case (upper + 32), shifted the upper
    // case, and it has no AltGr level; e.g. 81 gives 'q', or 'Q' with Shift.
    if (code >= 'A' && code <= 'Z') {
        const auto upper = static_cast<char32_t>(code);
        return typedCharacter(CharacterKey{code, upper + 32, upper, 0}, held);
    }
    return std::nullopt;
}

} // namespace tavlo
