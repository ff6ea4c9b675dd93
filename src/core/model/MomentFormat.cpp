#include "model/MomentFormat.h"

#include "model/SettingWord.h"
#include "model/Utf8.h"
#include "resources/Messages.h"

namespace tavlo {

namespace {

constexpr MessageId kDefaultWeekdays[7] = {
    MessageId::MomentFormatShortcutSunday,   MessageId::MomentFormatShortcutMonday,
    MessageId::MomentFormatShortcutTuesday,  MessageId::MomentFormatShortcutWednesday,
    MessageId::MomentFormatShortcutThursday, MessageId::MomentFormatShortcutFriday,
    MessageId::MomentFormatShortcutSaturday,
};

// Separators hold one character; an empty one takes its default.
bool correctSeparator(std::string& separator, std::string_view defaultText) {
    bool changed = normaliseSettingWord(separator, /*cutBeforeDigit=*/true);
    if (separator.empty()) {
        separator = defaultText;
        changed = true;
    } else if (utf8::length(separator) > 1) {
        separator = std::string(utf8::prefix(separator, 1));
        changed = true;
    }
    return changed;
}

// One pass over the shortcuts, Sunday first, each compared with the other six as
// they stand at that moment.
bool correctWeekdays(std::array<std::string, 7>& weekdays) {
    bool changed = false;
    for (int day = 0; day < 7; ++day) {
        std::string& shortcut = weekdays[day];
        changed |= normaliseSettingWord(shortcut, /*cutBeforeDigit=*/true);
        bool duplicate = false;
        for (int other = 0; other < 7 && !duplicate; ++other) {
            duplicate = other != day && weekdays[other] == shortcut;
        }
        if (shortcut.empty() || duplicate) {
            shortcut = defaultWeekdayShortcut(day);
            changed = true;
        }
    }
    return changed;
}

} // namespace

std::string_view defaultWeekdayShortcut(int weekday) {
    return messageText(kDefaultWeekdays[weekday]);
}

std::array<std::string, 7> defaultWeekdayShortcuts() {
    std::array<std::string, 7> shortcuts;
    for (int day = 0; day < 7; ++day) {
        shortcuts[day] = defaultWeekdayShortcut(day);
    }
    return shortcuts;
}

bool MomentFormat::correct() {
    bool changed = false;
    if (precision < kPrecisionDay || precision > kPrecisionSecond) {
        precision = kPrecisionDay;
        changed = true;
    }
    if (dateOrder < kDayMonthYear || dateOrder > kYearDayMonth) {
        dateOrder = kYearMonthDay;
        changed = true;
    }
    if (seeWeekday != 0 && seeWeekday != 1) {
        seeWeekday = 1;
        changed = true;
    }
    changed |= correctSeparator(dateSeparator, "/");
    changed |= correctSeparator(timeSeparator, ":");
    changed |= correctSeparator(dateTimeSeparator, "-");

    // A reset to a default can collide with a shortcut already checked (Sunday
    // typed "Mon" while Monday is empty), so passes repeat until the seven differ;
    // the defaults differ from one another, so a few passes always settle it.
    for (int round = 0; round < 8 && correctWeekdays(weekdays); ++round) {
        changed = true;
    }
    return changed;
}

} // namespace tavlo
