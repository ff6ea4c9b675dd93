/*
 * Keeps the macros in a vector sorted by code, maps codes to settings key names and dialog scroll
 * positions, and loads and saves the table in the Macros section. A code is a key number from 2 to
 * 12 plus modifier parts. Its name prefixes two profile keys, one ending in _descrip and one in
 * _teclas. Key sequences are stored as signed integers separated by semicolons.
 */
#include "settings/MacroTable.h"

#include "resources/Messages.h"
#include "settings/Profile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tavlo {

namespace {

constexpr std::string_view kSection = "Macros";
constexpr std::int32_t kFirstKey = 2;
constexpr std::int32_t kLastKey = 12;
constexpr int kKeysPerModifier = kLastKey - kFirstKey + 1;

constexpr std::array<std::int32_t, kMacroKeyCount> makeCodes() {
    std::array<std::int32_t, kMacroKeyCount> codes{};
    std::size_t i = 0;
    // The modifier sum grows by kMacroShift each round, so the codes come out ascending, which
    // binary_search relies on.
    for (std::int32_t modifiers = 0; modifiers <= kMacroShift + kMacroCtrl;
         modifiers += kMacroShift) {
        for (std::int32_t key = kFirstKey; key <= kLastKey; ++key) {
            codes[i++] = modifiers + key;
        }
    }
    return codes;
}

constexpr auto kCodes = makeCodes();

// Returns the first macro whose code is not below code; callers compare codes to tell a hit from
// an insertion point.
auto lowerBound(auto& macros, std::int32_t code) {
    return std::lower_bound(macros.begin(), macros.end(), code,
                            [](const Macro& m, std::int32_t c) { return m.code < c; });
}

// A description is kept on one line of the settings file.
std::string oneLine(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // A CR LF pair becomes one space, as does a lone CR or a lone LF.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

const std::array<std::int32_t, kMacroKeyCount>& macroKeyCodes() {
    return kCodes;
}

bool isMacroKeyCode(std::int32_t code) {
    return std::binary_search(kCodes.begin(), kCodes.end(), code);
}

std::string macroKeyName(std::int32_t code) {
    if (!isMacroKeyCode(code)) {
        return {};
    }
    // The remainder modulo kMacroShift is the key number. Shift wraps the name through a message
    // text, and Ctrl is prefixed outside it.
    std::string name = "F" + std::to_string(code % kMacroShift);
    if ((code & kMacroShift) != 0) {
        name = message(MessageId::ShiftKeyName, {name});
    }
    if ((code & kMacroCtrl) != 0) {
        name = "Ctrl+" + name;
    }
    return name;
}

int macroScrollPosition(std::int32_t code) {
    // Each modifier group holds 11 positions: F2 gives 0*11+2-1 = 1, F12 gives 11, and Shift with
    // F2 gives 1*11+2-1 = 12.
    return (code / kMacroShift) * kKeysPerModifier + code % kMacroShift - 1;
}

std::int32_t macroCodeAtPosition(int position) {
    // Positions out of range clamp to the ends. Position 12 gives 1*kMacroShift + 0 + 2, the code
    // of Shift with F2.
    position = std::clamp(position, 1, static_cast<int>(kMacroKeyCount));
    return ((position - 1) / kKeysPerModifier) * kMacroShift + (position - 1) % kKeysPerModifier +
           kFirstKey;
}

const Macro* MacroTable::find(std::int32_t code) const {
    const auto it = lowerBound(macros_, code);
    return it != macros_.end() && it->code == code ? &*it : nullptr;
}

Macro* MacroTable::find(std::int32_t code) {
    return const_cast<Macro*>(static_cast<const MacroTable*>(this)->find(code));
}

Macro& MacroTable::insert(Macro macro) {
    const auto it = lowerBound(macros_, macro.code);
    // A macro with the same code is replaced, so codes stay unique and in order.
    if (it != macros_.end() && it->code == macro.code) {
        *it = std::move(macro);
        return *it;
    }
    return *macros_.insert(it, std::move(macro));
}

bool MacroTable::remove(std::int32_t code) {
    const auto it = lowerBound(macros_, code);
    if (it == macros_.end() || it->code != code) {
        return false;
    }
    macros_.erase(it);
    return true;
}

std::vector<std::int32_t> parseKeySequence(std::string_view text) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::vector<std::int32_t> sequence;
    std::size_t i = 0;
    while (true) {
        // Each item is an optional minus followed by at least one digit, with items joined by
        // single semicolons. Any other shape, including empty text or a trailing semicolon, yields
        // an empty sequence. For example, "17;-17" gives 17 and -17.
        const bool negative = i < text.size() && text[i] == '-';
        if (negative) {
            ++i;
        }
        const std::size_t digits = i;
        std::int64_t value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            value = value * 10 + (text[i] - '0');
            // The check runs as digits accumulate, so the 64-bit value cannot overflow. The
            // magnitude may reach that of the int32 minimum, so -2147483648 parses, while
            // 2147483648 fails the check after the sign.
            if (value > -kMin) {
                return {};
            }
        }
        if (i == digits) {
            return {};
        }
        value = negative ? -value : value;
        if (value > kMax) {
            return {};
        }
        sequence.push_back(static_cast<std::int32_t>(value));
        if (i == text.size()) {
            return sequence;
        }
        if (text[i] != ';') {
            return {};
        }
        ++i;
    }
}

std::string formatKeySequence(const std::vector<std::int32_t>& sequence) {
    std::string text;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (i > 0) {
            text += ';';
        }
        text += std::to_string(sequence[i]);
    }
    return text;
}

MacroTable loadMacros(const Profile& profile) {
    MacroTable table;
    for (const std::int32_t code : kCodes) {
        const std::string name = macroKeyName(code);
        std::string description = profile.readString(kSection, name + "_descrip", "");
        if (description.empty()) {
            continue;
        }
        auto sequence = parseKeySequence(profile.readString(kSection, name + "_teclas", ""));
        // A description whose key text is missing or malformed loads no macro.
        if (!sequence.empty()) {
            table.insert(Macro{code, std::move(description), std::move(sequence)});
        }
    }
    return table;
}

bool saveMacros(Profile& profile, const MacroTable& table) {
    bool ok = true;
    for (const std::int32_t code : kCodes) {
        const std::string name = macroKeyName(code);
        const Macro* macro = table.find(code);
        // Only what loads back is stored: a macro needs a description and keys.
        if (macro != nullptr && !macro->description.empty() && !macro->sequence.empty()) {
            ok &= profile.writeString(kSection, name + "_descrip", oneLine(macro->description));
            ok &=
                profile.writeString(kSection, name + "_teclas", formatKeySequence(macro->sequence));
        } else {
            // Deleting the keys of absent or incomplete macros clears entries left by an earlier
            // save.
            ok &= profile.deleteKey(kSection, name + "_descrip");
            ok &= profile.deleteKey(kSection, name + "_teclas");
        }
    }
    return ok;
}

} // namespace tavlo
