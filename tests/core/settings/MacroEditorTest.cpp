#include "settings/MacroEditor.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {
namespace {

MacroTable tableOf(std::vector<Macro> macros) {
    MacroTable table;
    for (Macro& macro : macros) {
        table.insert(std::move(macro));
    }
    return table;
}

TEST(MacroEditorTest, PageUpAndDownWalkTheKeysAndStopAtTheEnds) {
    MacroEditor editor{MacroTable()};
    EXPECT_EQ(editor.currentCode(), 2);
    editor.previous("");
    EXPECT_EQ(editor.currentCode(), 2); // F2 stays
    struct Step {
        int from;
        bool down;
        std::int32_t to;
    };
    const std::vector<Step> steps = {
        {1, true, 3},     // F2 -> F3
        {12, false, 12},  // Shift+F2 -> F12
        {23, false, 268}, // Ctrl+F2 -> Shift+F12
        {34, false, 524}, // Ctrl+Shift+F2 -> Ctrl+F12
        {11, true, 258},  // F12 -> Shift+F2
        {44, true, 780},  // Ctrl+Shift+F12 stays
        {43, true, 780},
    };
    for (const Step& step : steps) {
        editor.moveTo(step.from, "");
        step.down ? editor.next("") : editor.previous("");
        EXPECT_EQ(editor.currentCode(), step.to) << step.from;
    }
    EXPECT_TRUE(editor.table().empty());
}

TEST(MacroEditorTest, TheTypedDescriptionIsStoredBeforeTheKeyChanges) {
    MacroEditor editor{tableOf({Macro{3, "old", {65, -65}}})};
    editor.next("greeting"); // F2 had no macro: one without keys is made
    EXPECT_EQ(editor.currentCode(), 3);
    EXPECT_EQ(editor.description(), "old");
    editor.next("renamed"); // F3's macro keeps its keys
    editor.next("");        // F4: an empty description makes no macro
    EXPECT_EQ(editor.table(), tableOf({Macro{2, "greeting", {}}, Macro{3, "renamed", {65, -65}}}));
    editor.moveTo(2, ""); // back to F3,
    editor.moveTo(1, ""); // whose description is emptied
    EXPECT_EQ(editor.table().find(3)->description, "");
}

TEST(MacroEditorTest, F10CannotHaveAMacro) {
    MacroEditor editor{MacroTable()};
    for (const int position : {9, 20, 31, 42}) {
        editor.moveTo(position, "");
        EXPECT_FALSE(editor.canHaveMacro()) << editor.currentCode();
        editor.next("");
        EXPECT_TRUE(editor.canHaveMacro()) << editor.currentCode();
    }
}

TEST(MacroEditorTest, StartingASequenceNeedsADescriptionAndEmptiesTheKeys) {
    MacroEditor editor{tableOf({Macro{2, "old", {65, -65}}})};
    EXPECT_FALSE(editor.startSequence(""));
    EXPECT_EQ(editor.table().find(2)->description, "");
    EXPECT_TRUE(editor.startSequence("again"));
    EXPECT_EQ(*editor.table().find(2), (Macro{2, "again", {}}));
    editor.setSequence(2, {66, -66});
    EXPECT_EQ(editor.commit("again"), std::nullopt);
    EXPECT_EQ(editor.table(), tableOf({Macro{2, "again", {66, -66}}}));
}

TEST(MacroEditorTest, OkDropsMacrosWithoutDescriptionAndStopsAtOneWithoutKeys) {
    MacroEditor editor{tableOf({Macro{2, "complete", {65, -65}}, Macro{258, "", {66, -66}},
                                Macro{515, "later", {67, -67}}})};
    editor.moveTo(12, "complete"); // F2 left as it was shown
    editor.moveTo(3, "");          // Shift+F2's description emptied
    editor.moveTo(44, "no keys yet");
    // The walk goes from the last macro back: Shift+F2 is dropped on the way before
    // F4 stops it, and the dialog shows F4.
    EXPECT_EQ(editor.commit(""), 4);
    EXPECT_EQ(editor.currentCode(), 4);
    EXPECT_EQ(editor.table(), tableOf({Macro{2, "complete", {65, -65}}, Macro{4, "no keys yet", {}},
                                       Macro{515, "later", {67, -67}}}));
    // Emptying its description lets the walk end.
    EXPECT_EQ(editor.commit(""), std::nullopt);
    EXPECT_EQ(editor.table(),
              tableOf({Macro{2, "complete", {65, -65}}, Macro{515, "later", {67, -67}}}));
}

} // namespace
} // namespace tavlo
