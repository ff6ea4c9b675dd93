/*
 * Holds the program's message texts in a table sorted by number and finds them by binary search.
 * formatMessage fills the numbered placeholders, and message does both steps in one call.
 */
#include "resources/Messages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tavlo {

namespace {

struct Entry {
    MessageId id;
    std::string_view text;
};

// Sorted by number.
constexpr Entry kMessages[] = {
    {MessageId::AutomaticCorrection, "Automatic correction made."},
    {MessageId::WrongWeekday, "Wrong weekday: '%1'."},
    {MessageId::MomentFormatShortcutSunday, "Sun"},
    {MessageId::CantAccessIni, "Can't access 'Tavlo.ini' properly."},
    {MessageId::ShiftKeyName, "Shift+%1"},
    {MessageId::UnknownIniData,
     "Unknown data in 'Tavlo.ini'.\nPlease accept or modify the default settings."},
    {MessageId::NotAMomentPresent, "It was not a moment format or a real date-time."},
    {MessageId::NotAMoment, "It is not a moment format or a real date-time."},
};

} // namespace

std::string_view messageText(MessageId id) {
    // lower_bound relies on kMessages being in ascending id order. An id the table lacks gives an
    // empty text rather than an error.
    const auto* it = std::lower_bound(std::begin(kMessages), std::end(kMessages), id,
                                      [](const Entry& e, MessageId key) { return e.id < key; });
    if (it == std::end(kMessages) || it->id != id) {
        return {};
    }
    return it->text;
}

std::string formatMessage(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only %1 to %9 are placeholders. A "%0", a "%" before any other character, or a "%" at
        // the very end fall to the else branch and are copied as they are.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            // The digit is taken as a 0-based argument index: "%1" with {"Mon"} turns "Wrong
            // weekday: '%1'." into "Wrong weekday: 'Mon'.", while "%2" with that one argument adds
            // nothing.
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < args.size()) {
                out += *(args.begin() + n);
            }
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string message(MessageId id, std::initializer_list<std::string_view> args) {
    return formatMessage(messageText(id), args);
}

} // namespace tavlo
