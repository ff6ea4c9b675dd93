#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class Profile;

// A macro key code: the function key's number (2 to 12) plus kMacroShift when Shift
// is part of the key plus kMacroCtrl when Ctrl is.
inline constexpr std::int32_t kMacroShift = 256;
inline constexpr std::int32_t kMacroCtrl = 512;
inline constexpr std::size_t kMacroKeyCount = 44;

// The 44 macro key codes in ascending order (F2..F12 with every combination of
// Shift and Ctrl; F1 is help).
const std::array<std::int32_t, kMacroKeyCount>& macroKeyCodes();
bool isMacroKeyCode(std::int32_t code);

// The name of a key code: F2, Shift+F2, Ctrl+F2, Ctrl+Shift+F2; empty for a code
// that is no macro key.
std::string macroKeyName(std::int32_t code);

// The macro dialog's scroll bar runs from 1 (F2) to 44 (Ctrl+Shift+F12).
int macroScrollPosition(std::int32_t code);
// The key code at a scroll position; positions outside 1..44 are taken as the
// nearest end.
std::int32_t macroCodeAtPosition(int position);

// A key sequence bound to a function key. Each element is a virtual-key code,
// positive for a press and negative for a release.
struct Macro {
    std::int32_t code = 0;
    std::string description;
    std::vector<std::int32_t> sequence;

    friend bool operator==(const Macro&, const Macro&) = default;
};

// The macros, sorted by key code, at most one per code.
class MacroTable {
public:
    // The macro of a code, or nullptr. Through the mutable one the description
    // and the sequence may change, never the code.
    const Macro* find(std::int32_t code) const;
    Macro* find(std::int32_t code);

    // Puts a macro at its sorted place, replacing the one of the same code.
    Macro& insert(Macro macro);

    // Removes the macro of a code; false when there was none.
    bool remove(std::int32_t code);

    const std::vector<Macro>& macros() const { return macros_; }
    bool empty() const { return macros_.empty(); }
    std::size_t size() const { return macros_.size(); }

    friend bool operator==(const MacroTable&, const MacroTable&) = default;

private:
    std::vector<Macro> macros_;
};

// Reads a stored sequence: decimal integers separated by ";", no blanks. Anything
// else, or a number outside the 32-bit range, gives the empty sequence.
std::vector<std::int32_t> parseKeySequence(std::string_view text);
// Writes a sequence in the form parseKeySequence reads.
std::string formatKeySequence(const std::vector<std::int32_t>& sequence);

// Reads the macros of the settings file; a key without description or with an
// unreadable sequence has no macro.
MacroTable loadMacros(const Profile& profile);

// Writes the description and the sequence of every macro and deletes the keys of
// codes without one; false when any write failed.
bool saveMacros(Profile& profile, const MacroTable& table);

} // namespace tavlo
