// SpecialWords: the special words (keywords) of the phrase language, one record of the settings.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavlo {

// The keywords of the phrase language. Each one is a user setting; the enum order
// is the record order, which is also the order in which they are corrected and
// saved.
enum class SpecialWord : std::size_t {
    AnyNumber,   // "x": any number in an interval of quantities
    Object,      // "a": introduces an object that is looked for
    New,         // "n": what follows is new
    AnyData,     // "?": any data
    OpenBrace,   // "{"
    CloseBrace,  // "}"
    Whose,       // "wh"
    The,         // "th"
    Was,         // "w"
    Is,          // "s"
    WillBe,      // "b"
    From,        // "fr"
    To,          // "to"
    And,         // "and"
    Or,          // "or"
    Except,      // "exc"
    Of,          // "f"
    That,        // "tt"
    Wildcard,    // "*": exactly one character
    Delimiter,   // "\"": exactly one character
    AliasPrefix, // "="
    Separator,   // ";"
};

inline constexpr std::size_t kSpecialWordCount = 22;

// The settings key (section "Especiales") and the default of each word.
std::string_view specialWordKey(SpecialWord word);
std::string_view specialWordDefault(SpecialWord word);

// The 22 special words. Invariants after correct(): every word is non-empty and
// holds no blank, the wildcard and the delimiter are one character each, and all
// 22 differ (exact, case-sensitive comparison).
class SpecialWords {
public:
    // All defaults.
    SpecialWords();

    const std::string& operator[](SpecialWord word) const {
        return words_[static_cast<std::size_t>(word)];
    }
    std::string& operator[](SpecialWord word) { return words_[static_cast<std::size_t>(word)]; }

    // Repairs the words in place so that the invariants hold; returns whether
    // anything was corrected. Dropping blanks around a single word is silent.
    bool correct();

    friend bool operator==(const SpecialWords&, const SpecialWords&) = default;

private:
    std::array<std::string, kSpecialWordCount> words_;
};

} // namespace tavlo
