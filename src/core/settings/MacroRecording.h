#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tavlo {

// Builds a macro's key sequence from the key events seen while the user records it.
// Each event is a virtual-key code, negated for a release:
// - a release before anything was recorded is left out (it is the release of the key
//   that started the recording);
// - a press equal to the last value is an auto-repeat: for Shift, Ctrl and Alt it is
//   left out, for any other key it becomes a release and a press, so that playing
//   types the key as often as the user saw it typed;
// - every other event is appended.
class MacroRecorder {
public:
    void add(std::int32_t event);
    const std::vector<std::int32_t>& sequence() const { return sequence_; }
    // The sequence when the recording ends. Presses at its end whose release never
    // came are left out: they are the keys still held when it ended, such as the
    // Ctrl+F1 that finished it, and would leave a key down at every playing.
    std::vector<std::int32_t> finished() const;

private:
    std::vector<std::int32_t> sequence_;
};

// The macro key code of a function key pressed, given as its virtual-key code:
// F2 to F12 with Shift and Ctrl. Nothing for F1 (help), for any other key, and for a
// key pressed with Alt.
std::optional<std::int32_t> macroCodeOfKey(std::int32_t virtualKey, bool shift, bool ctrl,
                                           bool alt);

// The key events that play a sequence while the user holds Shift and Ctrl (the
// modifiers of the function key): those modifiers are released first, the sequence
// follows as it was recorded, and they are pressed again at the end.
std::vector<std::int32_t> playbackEvents(const std::vector<std::int32_t>& sequence, bool shift,
                                         bool ctrl);

} // namespace tavlo
