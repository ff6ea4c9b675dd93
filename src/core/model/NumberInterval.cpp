/*
 * Reads and writes the phrase language's numbers and number intervals, and tests stored numbers
 * against them. readNumber and formatNumber handle plain decimal text apart from the C locale,
 * through from_chars and to_chars. parse uses readNumber and readSign to accept a lone number, the
 * object word, or the any-number word with a sign and bound on either side, and makeInterval turns
 * the signs into flags and bounds. format writes an interval in the form parse reads, and matches
 * and isSingle look only at the flags and bounds.
 */
#include "model/NumberInterval.h"

#include "model/Keywords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace tavlo {

namespace {

constexpr double kInf = NumberInterval::kInfinity;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// White space as the C conversion skips it in the "C" locale.
bool isCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether a decimal number that does not fit a double is too small rather than too
// large (the C conversion gives 0 for the first and infinity for the second).
bool isUnderflow(std::string_view number) {
    // Takes the unsigned text that from_chars matched, finds the decimal exponent of its first
    // non-zero digit, and calls the number too small when that exponent is negative.
    std::size_t i = 0;
    std::int64_t integerDigits = 0;
    std::int64_t fractionZeros = 0;
    bool seenNonZero = false;
    for (; i < number.size() && isDigit(number[i]); ++i) {
        if (seenNonZero || number[i] != '0') {
            seenNonZero = true;
            ++integerDigits;
        }
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && isDigit(number[i]); ++i) {
            if (!seenNonZero && number[i] == '0') {
                ++fractionZeros;
            } else {
                seenNonZero = true;
            }
        }
    }
    // A mantissa of zeros only is zero at any exponent, so it counts as too small.
    if (!seenNonZero) {
        return true;
    }
    std::int64_t exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) {
            ++i;
        }
        for (; i < number.size() && isDigit(number[i]); ++i) {
            // The cap keeps exponent * 10 within 64 bits for any run of digits; it lies far past a
            // double's range, so the sign of the result does not change.
            exponent = std::min<std::int64_t>(exponent * 10 + (number[i] - '0'), 1'000'000'000'000);
        }
        exponent = negative ? -exponent : exponent;
    }
    // For example "0.0012e-320" has no integer digits and two fraction zeros, so -320 - 2 - 1 =
    // -323 and it is too small; "12e400" gives 2 - 1 + 400 = 401, too large.
    const std::int64_t magnitude =
        integerDigits > 0 ? integerDigits - 1 + exponent : exponent - fractionZeros - 1;
    return magnitude < 0;
}

// A comparison sign of an interval: "<", "<=", ">" or ">=".
struct Sign {
    bool less = true;
    bool orEqual = false;
};

// Reads a sign at `pos`, which moves past it.
std::optional<Sign> readSign(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || (text[pos] != '<' && text[pos] != '>')) {
        return std::nullopt;
    }
    Sign sign{text[pos] == '<', false};
    ++pos;
    if (pos < text.size() && text[pos] == '=') {
        sign.orEqual = true;
        ++pos;
    }
    return sign;
}

std::uint32_t flagIf(bool condition, std::uint32_t flag) {
    return condition ? flag : 0;
}

// The interval around the any-number word once its signs and bounds are known.
NumberInterval makeInterval(std::optional<Sign> lead, double n, std::optional<Sign> trail,
                            double m) {
    using NI = NumberInterval;
    // lead is the sign between n and the word, trail the one between the word and m, and parse
    // passes both only when they point the same way. With ">" signs n is the upper bound:
    // "20>=x>10" gives low 10, high 20, high end included.
    if (lead && trail) {
        if (lead->less) {
            return {NI::kTyped | flagIf(lead->orEqual, NI::kLowIncluded) |
                        flagIf(trail->orEqual, NI::kHighIncluded),
                    n, m};
        }
        return {NI::kTyped | NI::kDescending | flagIf(lead->orEqual, NI::kHighIncluded) |
                    flagIf(trail->orEqual, NI::kLowIncluded),
                m, n};
    }
    // With one sign the open side is infinite; a lead sign also marks that infinite end as
    // included, while a trail sign leaves it unmarked.
    if (lead) {
        if (lead->less) {
            return {NI::kTyped | NI::kHighIncluded | flagIf(lead->orEqual, NI::kLowIncluded), n,
                    kInf};
        }
        return {NI::kTyped | NI::kDescending | NI::kLowIncluded |
                    flagIf(lead->orEqual, NI::kHighIncluded),
                -kInf, n};
    }
    if (trail) {
        if (trail->less) {
            return {NI::kTyped | flagIf(trail->orEqual, NI::kHighIncluded), -kInf, m};
        }
        return {NI::kTyped | NI::kDescending | flagIf(trail->orEqual, NI::kLowIncluded), m, kInf};
    }
    return {NI::kTyped | NI::kLowIncluded | NI::kHighIncluded, -kInf, kInf};
}

} // namespace

std::size_t readNumber(std::string_view text, double& value) {
    std::size_t pos = 0;
    while (pos < text.size() && isCSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Only decimal forms: this also keeps out "inf", "nan" and a second sign.
    const bool startsNumber =
        pos < text.size() && (isDigit(text[pos]) || (text[pos] == '.' && pos + 1 < text.size() &&
                                                     isDigit(text[pos + 1])));
    if (!startsNumber) {
        return 0;
    }
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    double number = 0;
    // from_chars accepts neither leading blanks nor a "+", which is why the blanks and the sign
    // are handled above.
    const auto [end, error] = std::from_chars(first, last, number, std::chars_format::general);
    // An underflow gives 0, as the C conversion would, and an overflow counts as no number:
    // "1e-400" reads as 0, while "1e400" reads nothing.
    if (error == std::errc::result_out_of_range) {
        if (!isUnderflow(std::string_view(first, static_cast<std::size_t>(end - first)))) {
            return 0;
        }
        number = 0;
    } else if (error != std::errc{} || !std::isfinite(number)) {
        return 0;
    }
    value = negative ? -number : number;
    // The length runs from the start of the text, blanks and sign included: " -2.5kg" gives 5.
    return static_cast<std::size_t>(end - text.data());
}

// Fifteen significant digits write most numbers as the user typed them (0.1 stays 0.1,
// 1000000 stays whole); a number they cannot tell from its neighbours gets the one or
// two digits more that it needs to be typed back.
std::string formatNumber(double value) {
    char buffer[64];
    std::string text;
    for (int digits = 15; digits <= 17; ++digits) {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                           std::chars_format::general, digits);
        text.assign(buffer, written.ptr);
        double back = 0;
        const auto read = std::from_chars(text.data(), text.data() + text.size(), back,
                                          std::chars_format::general);
        if (read.ec == std::errc{} && back == value) {
            break;
        }
    }
    return text;
}

NumberInterval NumberInterval::single(double n) {
    return {kTyped | kLowIncluded | kHighIncluded, n, n};
}

NumberInterval NumberInterval::unknown() {
    return {kUnknown, kInfinity, kInfinity};
}

NumberInterval NumberInterval::fromStored(double stored) {
    return stored == kInfinity ? unknown() : single(stored);
}

NumberInterval NumberInterval::parse(std::string_view text, const SpecialWords& words) {
    const std::string_view anyNumber = words[SpecialWord::AnyNumber];
    // The object word is tested first, so it means the unknown number whatever else it might read
    // as.
    if (text == words[SpecialWord::Object]) {
        return unknown();
    }
    double n = 0;
    const std::size_t read = readNumber(text, n);
    if (read > 0 && read == text.size()) {
        return single(n);
    }
    std::size_t pos = 0;
    std::optional<Sign> lead;
    // A lead sign must follow the number at once. Without one the position goes back to 0, so the
    // text must then begin with the word itself, and n is ignored.
    if (read > 0) {
        pos = read;
        lead = readSign(text, pos);
        if (!lead) {
            pos = 0;
        }
    }
    if (!text.substr(pos).starts_with(anyNumber)) {
        return {};
    }
    pos += anyNumber.size();
    if (pos == text.size()) {
        return makeInterval(lead, n, std::nullopt, 0);
    }
    const std::optional<Sign> trail = readSign(text, pos);
    // Once anything follows the word it must be a sign, pointing the same way as any lead sign:
    // "1<x>2" has no value.
    if (!trail || (lead && lead->less != trail->less)) {
        return {};
    }
    // A sign with no number after it leaves the interval without a value rather
    // than with a bound of 0 that nobody typed.
    double m = 0;
    // With x as the any-number word, "10<x<=20" reads 2 bytes of number, "<" as lead, then x, "<="
    // as trail, and 20 fills the rest: low 10, high 20, high end included. Blanks after the trail
    // sign are accepted.
    const std::size_t readTrail = readNumber(text.substr(pos), m);
    if (readTrail == 0 || pos + readTrail != text.size()) {
        return {};
    }
    return makeInterval(lead, n, trail, m);
}

std::string NumberInterval::format(const SpecialWords& words) const {
    if (flags_ == 0) {
        return {};
    }
    if (flags_ == kUnknown) {
        return words[SpecialWord::Object];
    }
    if (low_ == high_) {
        return formatNumber(low_);
    }
    std::string out;
    // A descending interval writes its upper bound first with ">" signs, the way parse read it,
    // and an infinite side is left out.
    if ((flags_ & kDescending) != 0) {
        if (std::isfinite(high_)) {
            out += formatNumber(high_) + ((flags_ & kHighIncluded) != 0 ? ">=" : ">");
        }
        out += words[SpecialWord::AnyNumber];
        if (std::isfinite(low_)) {
            out += ((flags_ & kLowIncluded) != 0 ? ">=" : ">") + formatNumber(low_);
        }
    } else {
        if (std::isfinite(low_)) {
            out += formatNumber(low_) + ((flags_ & kLowIncluded) != 0 ? "<=" : "<");
        }
        out += words[SpecialWord::AnyNumber];
        if (std::isfinite(high_)) {
            out += ((flags_ & kHighIncluded) != 0 ? "<=" : "<") + formatNumber(high_);
        }
    }
    return out;
}

bool NumberInterval::isSingle() const {
    return (flags_ & (kLowIncluded | kHighIncluded)) == (kLowIncluded | kHighIncluded) &&
           low_ == high_;
}

bool NumberInterval::matches(double stored) const {
    // A finite number never matches no value or the unknown number: their bounds are negative
    // infinity twice and positive infinity twice, so one of the two tests below fails.
    if (stored == kInfinity) {
        return flags_ == kUnknown;
    }
    const bool aboveLow = stored > low_ || (stored == low_ && (flags_ & kLowIncluded) != 0);
    const bool belowHigh = stored < high_ || (stored == high_ && (flags_ & kHighIncluded) != 0);
    return aboveLow && belowHigh;
}

std::optional<LeadingNumber> splitLeadingNumber(std::string_view text, const SpecialWords& words) {
    // "5 kg" gives 5 and "kg". Only the first space splits, and when there is none the whole text
    // is the word and the rest is empty.
    const std::size_t space = text.find(' ');
    NumberInterval number = NumberInterval::parse(text.substr(0, space), words);
    if (!number.hasValue()) {
        return std::nullopt;
    }
    return LeadingNumber{number, space == std::string_view::npos
                                     ? std::string()
                                     : std::string(text.substr(space + 1))};
}

} // namespace tavlo
