// Writing moments for display and reading the moments the user types.

#include "model/LocalTime.h"
#include "model/MomentFormat.h"
#include "model/UserPort.h"
#include "model/Utf8.h"
#include "resources/Messages.h"

#include <array>
#include <limits>
#include <optional>
#include <string>

namespace tavlo {

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kFallbackDay = 86400;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The bytes of the first character (code point) of `text`.
std::string_view firstChar(std::string_view text) {
    if (text.empty()) {
        return text;
    }
    std::size_t pos = 0;
    utf8::next(text, pos);
    return text.substr(0, pos);
}

// Reads a text item by item the way a formatted input stream does: blanks before
// each item are skipped, an integer is an optional sign and decimal digits that
// must fit an int, and a failed read makes every later read fail too.
class ItemReader {
public:
    explicit ItemReader(std::string_view text) : text_(text) {}

    bool failed() const { return failed_; }

    bool readInt(int& value) {
        skipBlanks();
        if (failed_) {
            return false;
        }
        bool negative = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            negative = text_[pos_] == '-';
            ++pos_;
        }
        constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
        const std::int64_t limit = negative ? kIntMax + 1 : kIntMax;
        std::int64_t magnitude = 0;
        bool anyDigit = false;
        bool overflow = false;
        for (; pos_ < text_.size() && isDigit(text_[pos_]); ++pos_) {
            anyDigit = true;
            if (!overflow) {
                magnitude = magnitude * 10 + (text_[pos_] - '0');
                overflow = magnitude > limit;
            }
        }
        if (!anyDigit || overflow) {
            failed_ = true;
            return false;
        }
        value = static_cast<int>(negative ? -magnitude : magnitude);
        return true;
    }

    // The next character, or nothing when none is left (or a read failed before).
    std::optional<std::string_view> readChar() {
        skipBlanks();
        if (failed_ || pos_ >= text_.size()) {
            failed_ = true;
            return std::nullopt;
        }
        const std::string_view c = firstChar(text_.substr(pos_));
        pos_ += c.size();
        return c;
    }

private:
    void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_[pos_])) {
            ++pos_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// The seconds of a local time that exists just as written, or nothing.
std::optional<LocalConversion> exactLocal(const CivilTime& fields) {
    auto converted = localSeconds(fields);
    if (!converted || !converted->civil.sameFields(fields)) {
        return std::nullopt;
    }
    return converted;
}

// Where a local day begins: at midnight, or at 01:00 when the system skips that
// midnight (a daylight saving change at 00:00). Nothing when the date is not real.
std::optional<LocalConversion> dayStart(int year, int month, int day) {
    if (day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    CivilTime fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    if (auto midnight = exactLocal(fields)) {
        return midnight;
    }
    fields.hour = 1;
    return exactLocal(fields);
}

// Where the local day after the given one begins; nothing when it cannot be told.
std::optional<std::int64_t> nextDayStart(int year, int month, int day) {
    if (day < daysInMonth(year, month)) {
        ++day;
    } else if (month < 12) {
        ++month;
        day = 1;
    } else if (year < std::numeric_limits<int>::max()) {
        ++year;
        month = 1;
        day = 1;
    } else {
        return std::nullopt;
    }
    if (auto next = dayStart(year, month, day)) {
        return next->seconds;
    }
    return std::nullopt;
}

// [start, end) when both fit a moment's 32-bit seconds; otherwise the invalid moment.
Moment boundedMoment(std::int64_t start, std::int64_t end) {
    if (!isMomentSeconds(start) || !isMomentSeconds(end) || end <= start) {
        return Moment{};
    }
    return Moment{static_cast<std::int32_t>(start), static_cast<std::int32_t>(end)};
}

// Finds the weekday a typed shortcut names; -1 when none.
int weekdayOfShortcut(std::string_view typed, const MomentFormat& format) {
    if (typed.empty()) {
        return -1;
    }
    for (int day = 0; day < 7; ++day) {
        if (format.weekdays[day] == typed) {
            return day;
        }
    }
    return -1;
}

// The day, month and year read in the format's date order.
struct DateParts {
    int day = 0;
    int month = 0;
    int year = 0;
};

DateParts inDateOrder(int first, int second, int third, int dateOrder) {
    switch (dateOrder) {
    case kDayMonthYear:
        return {first, second, third};
    case kMonthDayYear:
        return {second, first, third};
    case kYearDayMonth:
        return {second, third, first};
    default:
        return {third, second, first};
    }
}

// Reads the time of day after a date that is already known to be real, and gives
// the moment of the finest unit the text names.
Moment readTimeOfDay(ItemReader& in, const DateParts& date, const LocalConversion& start,
                     const MomentFormat& format) {
    auto separator = in.readChar();
    if (!separator) {
        const auto end = nextDayStart(date.year, date.month, date.day);
        return boundedMoment(start.seconds, end ? *end : start.seconds + kFallbackDay);
    }
    CivilTime fields;
    fields.year = date.year;
    fields.month = date.month;
    fields.day = date.day;
    const bool hourRead = in.readInt(fields.hour);
    if (*separator != format.dateTimeSeparator || !hourRead) {
        return Moment{};
    }
    auto hour = exactLocal(fields);
    if (!hour) {
        return Moment{};
    }
    separator = in.readChar();
    if (!separator) {
        return boundedMoment(hour->seconds, hour->seconds + kHour);
    }
    const bool minuteRead = in.readInt(fields.minute);
    if (*separator != format.timeSeparator || !minuteRead) {
        return Moment{};
    }
    auto minute = exactLocal(fields);
    if (!minute) {
        return Moment{};
    }
    separator = in.readChar();
    if (!separator) {
        return boundedMoment(minute->seconds, minute->seconds + kMinute);
    }
    const bool secondRead = in.readInt(fields.second);
    if (*separator != format.timeSeparator || !secondRead) {
        return Moment{};
    }
    // Whatever follows the seconds is left unread.
    auto second = exactLocal(fields);
    if (!second) {
        return Moment{};
    }
    return boundedMoment(second->seconds, second->seconds + 1);
}

void appendTwoDigits(std::string& out, int value) {
    if (value >= 0 && value < 10) {
        out += '0';
    }
    out += std::to_string(value);
}

} // namespace

std::string formatMoment(std::int64_t t, int precision, const MomentFormat& format) {
    const auto civil = localCivilTime(t);
    if (!civil) {
        return {};
    }
    std::string day;
    std::string month;
    appendTwoDigits(day, civil->day);
    appendTwoDigits(month, civil->month);
    const std::string year = std::to_string(civil->year);
    const std::string& sep = format.dateSeparator;

    std::string out;
    switch (format.dateOrder) {
    case kDayMonthYear:
        out = day + sep + month + sep + year;
        break;
    case kMonthDayYear:
        out = month + sep + day + sep + year;
        break;
    case kYearDayMonth:
        out = year + sep + day + sep + month;
        break;
    default:
        out = year + sep + month + sep + day;
        break;
    }
    if (precision >= kPrecisionHour) {
        out += format.dateTimeSeparator;
        appendTwoDigits(out, civil->hour);
    }
    if (precision >= kPrecisionMinute) {
        out += format.timeSeparator;
        appendTwoDigits(out, civil->minute);
    }
    if (precision >= kPrecisionSecond) {
        out += format.timeSeparator;
        appendTwoDigits(out, civil->second);
    }
    if (format.seeWeekday == 1 && civil->weekday >= 0 && civil->weekday < 7) {
        out += format.dateTimeSeparator;
        out += format.weekdays[civil->weekday];
    }
    return out;
}

std::string formatStart(const Moment& moment, const MomentFormat& format) {
    return formatMoment(moment.start, format.precision, format);
}

std::string formatEnd(const Moment& moment, const MomentFormat& format) {
    return formatMoment(static_cast<std::int64_t>(moment.end) - 1, format.precision, format);
}

Moment parseMoment(std::string_view text, const MomentFormat& format, UserPort* status) {
    if (text.empty()) {
        return Moment{};
    }

    // A weekday may close the text: everything after its last digit.
    const std::size_t lastDigit = text.find_last_of("0123456789");
    const std::string_view suffix =
        lastDigit == std::string_view::npos ? text : text.substr(lastDigit + 1);
    int typedWeekday = -1;
    std::string_view typedShortcut;
    if (!suffix.empty()) {
        const std::string_view separator = firstChar(suffix);
        if (separator != format.dateTimeSeparator) {
            return Moment{};
        }
        typedShortcut = suffix.substr(separator.size());
        typedWeekday = weekdayOfShortcut(typedShortcut, format);
        if (typedWeekday < 0) {
            return Moment{};
        }
        text.remove_suffix(suffix.size());
    }

    ItemReader in(text);
    int first = 0;
    int second = 0;
    int third = 0;
    in.readInt(first);
    const auto separator1 = in.readChar();
    in.readInt(second);
    const auto separator2 = in.readChar();
    in.readInt(third);
    if (in.failed() || *separator1 != format.dateSeparator || *separator2 != format.dateSeparator) {
        return Moment{};
    }

    const DateParts date = inDateOrder(first, second, third, format.dateOrder);
    const auto start = dayStart(date.year, date.month, date.day);
    if (!start || !isMomentSeconds(start->seconds)) {
        return Moment{};
    }
    const Moment moment = readTimeOfDay(in, date, *start, format);
    if (moment.isValid() && typedWeekday >= 0 && typedWeekday != start->civil.weekday &&
        status != nullptr) {
        status->postStatusMessage(message(MessageId::WrongWeekday, {typedShortcut}));
    }
    return moment;
}

} // namespace tavlo
