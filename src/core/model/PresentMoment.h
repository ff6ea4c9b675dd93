#pragma once

#include "model/Moment.h"

#include <string>
#include <string_view>

namespace tavlo {

class Clock;
class UserPort;
struct MomentFormat;

// The program-wide present moment against which infoitems are told as past,
// present or future, together with the text its field in the phrase bar shows.
class PresentMoment {
public:
    const Moment& moment() const { return moment_; }
    const std::string& fieldText() const { return fieldText_; }

    // Parses `text` and makes it the present moment and the field's text.
    void set(std::string_view text, const MomentFormat& format, UserPort* status = nullptr);

    // The start-up setting: the clock's time at the display precision.
    void setFromClock(const Clock& clock, const MomentFormat& format);

    // After the moment format changed: the present start at the new precision.
    void reformat(const MomentFormat& format);

    // What confirming a new text in the field leads to.
    struct EditResult {
        std::string fieldText;     // what the field must show now
        std::string statusMessage; // to post in the status bar; empty when none
        bool changed = false;      // the present moment changed: announce it to all views
    };

    // The user confirmed `text` in the field. A wrong weekday is posted to `status`.
    EditResult edit(std::string_view text, const MomentFormat& format, UserPort* status = nullptr);

private:
    Moment moment_;
    std::string fieldText_;
};

} // namespace tavlo
