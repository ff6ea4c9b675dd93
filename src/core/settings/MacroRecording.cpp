/*
 * Records, maps and replays macro keys as virtual-key codes, with releases negated. MacroRecorder
 * collapses auto-repeats as events arrive. macroCodeOfKey turns a pressed function key into a
 * MacroTable code, and playbackEvents wraps a stored sequence for replay.
 */
#include "settings/MacroRecording.h"

#include "settings/MacroTable.h"
#include "settings/VirtualKeys.h"

namespace tavlo {

namespace {

bool isModifierKey(std::int32_t code) {
    return code == virtual_key::kShift || code == virtual_key::kControl ||
           code == virtual_key::kAlt;
}

} // namespace

void MacroRecorder::add(std::int32_t event) {
    if (sequence_.empty()) {
        if (event > 0) {
            sequence_.push_back(event);
        }
        return;
    }
    if (event != sequence_.back()) {
        sequence_.push_back(event);
        return;
    }
    // A held A arrives as 65, 65 and is stored as 65, -65, 65. A repeated release, or a repeated
    // modifier press, is dropped.
    if (event > 0 && !isModifierKey(event)) {
        sequence_.push_back(-event);
        sequence_.push_back(event);
    }
}

std::vector<std::int32_t> MacroRecorder::finished() const {
    std::vector<std::int32_t> sequence = sequence_;
    // Only the trailing run of presses goes, so 65, -65, 17, 112 becomes 65, -65.
    while (!sequence.empty() && sequence.back() > 0) {
        sequence.pop_back();
    }
    return sequence;
}

std::optional<std::int32_t> macroCodeOfKey(std::int32_t virtualKey, bool shift, bool ctrl,
                                           bool alt) {
    if (alt || virtualKey < virtual_key::kF2 || virtualKey > virtual_key::kF12) {
        return std::nullopt;
    }
    // The offset from F1 plus one gives the key number, and the modifier parts of the MacroTable
    // code are added to it.
    return virtualKey - virtual_key::kF1 + 1 + (shift ? kMacroShift : 0) + (ctrl ? kMacroCtrl : 0);
}

std::vector<std::int32_t> playbackEvents(const std::vector<std::int32_t>& sequence, bool shift,
                                         bool ctrl) {
    std::vector<std::int32_t> events;
    // The extra room holds at most two releases and two presses around the sequence.
    events.reserve(sequence.size() + 4);
    if (shift) {
        events.push_back(-virtual_key::kShift);
    }
    if (ctrl) {
        events.push_back(-virtual_key::kControl);
    }
    events.insert(events.end(), sequence.begin(), sequence.end());
    if (shift) {
        events.push_back(virtual_key::kShift);
    }
    if (ctrl) {
        events.push_back(virtual_key::kControl);
    }
    return events;
}

} // namespace tavlo
