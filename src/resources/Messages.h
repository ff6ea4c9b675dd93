#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tavlo {

// Every text the program shows to the user, keyed by its number in the string
// table. Code names a text by its constant, never by its number or a copy.
enum class MessageId : int {
    WrongWeekday = 457,
    MomentFormatShortcutSunday = 459,
    ShiftKeyName = 543,
    UnknownIniData = 545,
    CantAccessIni = 519,
    AutomaticCorrection = 447,
    NotAMomentPresent = 565,
    NotAMoment = 567,
};

// The text of a message as it stands in the table, with its "%1".."%9"
// placeholders; empty for a number the table does not hold.
std::string_view messageText(MessageId id);

// Replaces "%1".."%9" in `text` by the arguments (a missing argument gives an empty
// text). Anything else, a lone "%" included, is copied unchanged.
std::string formatMessage(std::string_view text, std::initializer_list<std::string_view> args);

// messageText followed by formatMessage.
std::string message(MessageId id, std::initializer_list<std::string_view> args = {});

} // namespace tavlo
