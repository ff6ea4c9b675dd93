/*
 * Keeps the present moment and its field text in step. set stores the parsed moment together with
 * the text exactly as given, even when that text is not a moment, and setFromClock, reformat and a
 * changing edit all pass a formatted text through set.
 */
#include "model/PresentMoment.h"

#include "model/Clock.h"
#include "model/MomentFormat.h"
#include "resources/Messages.h"

namespace tavlo {

void PresentMoment::set(std::string_view text, const MomentFormat& format, UserPort* status) {
    moment_ = parseMoment(text, format, status);
    fieldText_ = std::string(text);
}

void PresentMoment::setFromClock(const Clock& clock, const MomentFormat& format) {
    set(formatMoment(clock.now(), format.precision, format), format);
}

void PresentMoment::reformat(const MomentFormat& format) {
    set(formatStart(moment_, format), format);
}

PresentMoment::EditResult PresentMoment::edit(std::string_view text, const MomentFormat& format,
                                              UserPort* status) {
    EditResult result;
    const Moment typed = parseMoment(text, format, status);
    if (typed.isValid()) {
        // Formatting the start and reading it back brings the moment to the display
        // precision.
        const std::string normalised = formatStart(typed, format);
        // This second read has no status port, so a wrong weekday is posted only once, from the
        // first read.
        const Moment moment = parseMoment(normalised, format);
        if (moment.isValid() && moment.start != moment_.start) {
            set(normalised, format);
            result.fieldText = fieldText_;
            result.changed = true;
            return result;
        }
        // When the start is unchanged, the field is rewritten from the present moment and nothing
        // is announced.
        if (moment.isValid()) {
            fieldText_ = formatStart(moment_, format);
            result.fieldText = fieldText_;
            return result;
        }
    }
    fieldText_ = formatStart(moment_, format);
    result.fieldText = fieldText_;
    result.statusMessage = message(MessageId::NotAMomentPresent);
    return result;
}

} // namespace tavlo
