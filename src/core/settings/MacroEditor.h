#pragma once

#include "settings/MacroTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

// What the Macro creation dialog does, without the dialog: it works on a copy of the
// macro table, one function key at a time, and hands the copy back only when every
// macro in it is complete.
//
// Every call that takes `typed` is given the description the user has typed for the
// current key, and stores it before anything else: a macro of the key gets it as its
// description; a key without a macro gets a macro with that description and no keys
// yet, unless the description is empty.
class MacroEditor {
public:
    // The current key starts at F2.
    explicit MacroEditor(MacroTable table);

    std::int32_t currentCode() const { return code_; }
    // The dialog's scroll position of the current key, 1 to 44.
    int position() const { return macroScrollPosition(code_); }
    // The description of the current key's macro; empty when it has none.
    std::string description() const;
    // F10 cannot be given a macro (with or without modifiers).
    bool canHaveMacro() const;

    // Moves to the key at a scroll position (1 to 44; beyond them, the nearest end).
    void moveTo(int position, const std::string& typed);
    // Page up and Page down: the previous and the next key; the ends stay.
    void previous(const std::string& typed) { moveTo(position() - 1, typed); }
    void next(const std::string& typed) { moveTo(position() + 1, typed); }

    // Start key sequence: false when the description is empty (nothing is recorded).
    // Otherwise the current key's macro loses its keys and becomes the one whose
    // sequence is recorded.
    bool startSequence(const std::string& typed);
    // The keys recorded for the macro of `code` (the key that started the sequence).
    void setSequence(std::int32_t code, std::vector<std::int32_t> sequence);

    // Ok: walks the copy from its last macro to its first, dropping the macros
    // without description. A macro with a description and no keys stops the walk:
    // it becomes the current key and its code is returned (the copy is not ready).
    // Nothing when the copy is ready to replace the program's table.
    std::optional<std::int32_t> commit(const std::string& typed);

    const MacroTable& table() const { return table_; }

private:
    void storeDescription(const std::string& typed);

    MacroTable table_;
    std::int32_t code_;
};

} // namespace tavlo
