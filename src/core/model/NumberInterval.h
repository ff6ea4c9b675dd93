#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tavlo {

class SpecialWords;

// A range of numbers as the phrase language writes it around the any-number word
// ("10<x<=20", "x", "5"), or the unknown number (the object word), or no value.
// Invariants: no value has flags 0 and both bounds at negative infinity; the
// unknown number has flags 16 alone and both bounds at positive infinity; an
// unbounded side holds the matching infinity.
class NumberInterval {
public:
    enum Flag : std::uint32_t {
        kHighIncluded = 1,
        kLowIncluded = 2,
        kDescending = 4, // typed with ">" signs
        kTyped = 8,      // typed with numbers or the any-number word
        kUnknown = 16,
    };
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    // No value.
    NumberInterval() = default;
    NumberInterval(std::uint32_t flags, double low, double high)
        : flags_(flags), low_(low), high_(high) {}

    // The single number n (flags 11).
    static NumberInterval single(double n);
    // The unknown number (flags 16).
    static NumberInterval unknown();
    // A number as the information base stores it: positive infinity is the unknown
    // number, anything else a single number.
    static NumberInterval fromStored(double stored);

    // Reads a number, the object word or an interval around the any-number word;
    // no value when the text is none of these.
    static NumberInterval parse(std::string_view text, const SpecialWords& words);
    // Writes the interval back as it would be typed; the empty text for no value.
    std::string format(const SpecialWords& words) const;

    std::uint32_t flags() const { return flags_; }
    double low() const { return low_; }
    double high() const { return high_; }

    bool hasValue() const { return flags_ != 0; }
    bool isUnknown() const { return flags_ == kUnknown; }
    // Both bounds included and equal.
    bool isSingle() const;
    bool isSingleOrUnknown() const { return isSingle() || isUnknown(); }
    double lowBound() const { return low_; }

    // Whether a stored number lies in the interval. A stored positive infinity (the
    // unknown number) matches only the unknown number.
    bool matches(double stored) const;

    friend bool operator==(const NumberInterval&, const NumberInterval&) = default;

private:
    std::uint32_t flags_ = 0;
    double low_ = -kInfinity;
    double high_ = -kInfinity;
};

// A number at the start of a quantity or an object ("5 kg", "a person").
struct LeadingNumber {
    NumberInterval number;
    std::string rest; // the text after the first space; empty when there is none
};

// Parses the first word of the text (the whole text when it has no space); nothing
// when that word has no value.
std::optional<LeadingNumber> splitLeadingNumber(std::string_view text, const SpecialWords& words);

// Reads a decimal number (optional white space, optional sign, digits, point,
// exponent) at the start of the text, whatever the C locale says. Returns the number
// of bytes read, 0 when there is no finite number there.
std::size_t readNumber(std::string_view text, double& value);

// Writes a number as the shortest text of up to 15 significant digits ("5.5", "1e+20"),
// or of 16 or 17 where fewer would read back as another number, whatever the C locale
// says; readNumber gives the same number back.
std::string formatNumber(double value);

} // namespace tavlo
