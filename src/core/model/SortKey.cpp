#include "model/SortKey.h"

#include "model/MomentFormat.h"
#include "model/TextFold.h"
#include "model/Utf8.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace tavlo {

namespace {

bool isCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

void skipSpace(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && isCSpace(text[pos])) {
        ++pos;
    }
}

// Reads an optionally signed decimal integer that fits 32 bits.
std::optional<int> readInteger(std::string_view text, std::size_t& pos) {
    skipSpace(text, pos);
    std::size_t start = pos;
    if (start < text.size() && text[start] == '+') {
        ++start; // from_chars takes "-" but not "+", and no second sign
        if (start < text.size() && text[start] == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error != std::errc{}) {
        return std::nullopt;
    }
    pos = static_cast<std::size_t>(end - text.data());
    return value;
}

// Reads one character (after white space) and tells whether it is `expected`.
bool readCharacter(std::string_view text, std::size_t& pos, std::string_view expected) {
    skipSpace(text, pos);
    if (pos >= text.size()) {
        return false;
    }
    const std::size_t start = pos;
    utf8::next(text, pos);
    return text.substr(start, pos - start) == expected;
}

// The date at the start of a text as year * 10000 + month * 100 + day.
std::optional<double> readDate(std::string_view text, const MomentFormat& format) {
    const std::string_view separator = firstCharacter(format.dateSeparator);
    std::array<int, 3> parts{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && !readCharacter(text, pos, separator)) {
            return std::nullopt;
        }
        const std::optional<int> part = readInteger(text, pos);
        if (!part) {
            return std::nullopt;
        }
        parts[i] = *part;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    switch (format.dateOrder) {
    case kDayMonthYear:
        day = parts[0], month = parts[1], year = parts[2];
        break;
    case kMonthDayYear:
        month = parts[0], day = parts[1], year = parts[2];
        break;
    case kYearDayMonth:
        year = parts[0], day = parts[1], month = parts[2];
        break;
    default:
        year = parts[0], month = parts[1], day = parts[2];
        break;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31) {
        return std::nullopt;
    }
    return static_cast<double>(year) * 10000 + month * 100 + day;
}

// The number a key sorts by; NaN (which a damaged file could hold) counts as no
// number so that keys stay totally ordered.
double sortNumber(const NumberInterval& number) {
    const double low = number.lowBound();
    return number.isSingleOrUnknown() && !std::isnan(low) ? low : -NumberInterval::kInfinity;
}

} // namespace

void SortKey::setText(std::string_view source, const MomentFormat& format) {
    text = foldText(source);
    if (const std::optional<double> date = readDate(text, format)) {
        text.assign(1, ' '); // a date sorts before every text
        number = NumberInterval::single(*date);
    }
}

std::weak_ordering operator<=>(const SortKey& a, const SortKey& b) {
    if (const int byText = a.text.compare(b.text); byText != 0) {
        return byText < 0 ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    const double numberA = sortNumber(a.number);
    const double numberB = sortNumber(b.number);
    if (numberA < numberB) {
        return std::weak_ordering::less;
    }
    if (numberB < numberA) {
        return std::weak_ordering::greater;
    }
    return a.integer <=> b.integer;
}

} // namespace tavlo
