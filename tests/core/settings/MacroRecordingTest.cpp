/*
 * Checks macro recording and playback, where a key event is a positive code for a press and the
 * negated code for its release. MacroRecorder turns raw events into clean press and release pairs.
 * macroCodeOfKey turns a function key with Shift and Ctrl into the code a MacroTable stores.
 * playbackEvents wraps a sequence so that modifiers held at play time do not leak into it.
 */
#include "settings/MacroRecording.h"

#include "settings/MacroTable.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tavlo {
namespace {

using Keys = std::vector<std::int32_t>;

// Feeds every event in order and reads sequence(). Each case's events end with their keys
// released.
Keys record(const Keys& events) {
    MacroRecorder recorder;
    for (const std::int32_t event : events) {
        recorder.add(event);
    }
    return recorder.sequence();
}

TEST(MacroRecordingTest, RecordsKeyEventsByItsRules) {
    struct Case {
        const char* name;
        Keys events;
        Keys recorded;
    };
    // A repeated press of a held letter becomes a release and a new press, so 65,65,65,-65 gives
    // three 65,-65 pairs. A held Shift, Ctrl or Alt is kept down as one press. A release with no
    // press before it is dropped, such as the release of the key that started the recording.
    const std::vector<Case> cases = {
        {"ab and Return", {65, -65, 66, -66, 13, -13}, {65, -65, 66, -66, 13, -13}},
        {"a held letter types once per repetition", {65, 65, 65, -65}, {65, -65, 65, -65, 65, -65}},
        {"a held Shift is one press", {16, 16, 16, 65, -65, -16}, {16, 65, -65, -16}},
        {"held Ctrl and Alt likewise", {17, 17, 18, 18, -18, -17}, {17, 18, -18, -17}},
        {"the release of the key that started it is dropped", {-13, 65, -65}, {65, -65}},
        {"only releases: nothing", {-13, -65}, {}},
        {"a repeated release is dropped", {65, -65, -65}, {65, -65}},
        {"a letter held after another", {65, 66, 66, -66, -65}, {65, 66, -66, 66, -66, -65}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record(c.events), c.recorded) << c.name;
    }
}

TEST(MacroRecordingTest, KeysStillHeldWhenTheRecordingEndsAreLeftOut) {
    MacroRecorder recorder;
    // Ctrl and F1 are still down when the recording stops, so finished() leaves out both.
    for (const std::int32_t event : {65, -65, 17, 112}) { // "a", then Ctrl+F1 ends it
        recorder.add(event);
    }
    EXPECT_EQ(recorder.finished(), (Keys{65, -65}));
    EXPECT_EQ(MacroRecorder().finished(), Keys{});
}

TEST(MacroRecordingTest, FunctionKeysGiveMacroCodes) {
    struct Case {
        std::int32_t virtualKey;
        bool shift;
        bool ctrl;
        bool alt;
        std::optional<std::int32_t> code;
    };
    // Virtual keys 113 to 123 give codes 2 to 12. Shift adds 256 and Ctrl adds 512, so Ctrl with
    // 116 gives 517. Key 112, key 124, any Alt and a letter give no code.
    const std::vector<Case> cases = {
        {113, false, false, false, 2},           {123, false, false, false, 12},
        {116, true, false, false, 261},          {116, false, true, false, 517},
        {123, true, true, false, 780},           {112, false, false, false, std::nullopt},
        {112, true, true, false, std::nullopt},  {124, false, false, false, std::nullopt},
        {116, false, false, true, std::nullopt}, {65, false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(macroCodeOfKey(c.virtualKey, c.shift, c.ctrl, c.alt), c.code) << c.virtualKey;
    }
    // Shift+F5 is its own key: a macro on F5 is not played for it.
    MacroTable table;
    table.insert(Macro{5, "F5 only", {65, -65}});
    // Lookup is by exact code, so Shift+F5's 261 does not find the macro stored under 5.
    EXPECT_EQ(table.find(*macroCodeOfKey(116, true, false, false)), nullptr);
}

TEST(MacroRecordingTest, PlayingReleasesTheHeldModifiersAroundTheSequence) {
    const Keys typed = {65, -65, 66, -66, 13, -13};
    EXPECT_EQ(playbackEvents(typed, false, false), typed);
    // Held modifiers are released before the sequence and pressed again after it, Shift before
    // Ctrl both times. With neither held, the events pass through unchanged.
    EXPECT_EQ(playbackEvents(typed, true, false), (Keys{-16, 65, -65, 66, -66, 13, -13, 16}));
    EXPECT_EQ(playbackEvents({16, 65, -65, -16}, true, true),
              (Keys{-16, -17, 16, 65, -65, -16, 16, 17}));
}

} // namespace
} // namespace tavlo
