/*
 * Implements the macro dialog's editing on a private MacroTable copy, with code_ as the current
 * function key. Each entry point that takes typed text first stores it through storeDescription.
 */
#include "settings/MacroEditor.h"

#include <utility>

namespace tavlo {

namespace {

constexpr std::int32_t kF10 = 10;

} // namespace

MacroEditor::MacroEditor(MacroTable table)
    : table_(std::move(table)), code_(macroCodeAtPosition(1)) {}

std::string MacroEditor::description() const {
    const Macro* macro = table_.find(code_);
    return macro != nullptr ? macro->description : std::string();
}

bool MacroEditor::canHaveMacro() const {
    // The key number is the code modulo kMacroShift, so F10 is refused with any modifiers.
    return code_ % kMacroShift != kF10;
}

void MacroEditor::storeDescription(const std::string& typed) {
    if (Macro* macro = table_.find(code_)) {
        // An existing macro takes even an empty description, and commit later drops it.
        macro->description = typed;
    } else if (!typed.empty()) {
        table_.insert(Macro{code_, typed, {}});
    }
}

void MacroEditor::moveTo(int position, const std::string& typed) {
    storeDescription(typed);
    code_ = macroCodeAtPosition(position);
}

bool MacroEditor::startSequence(const std::string& typed) {
    storeDescription(typed);
    Macro* macro = table_.find(code_);
    if (macro == nullptr || macro->description.empty()) {
        return false;
    }
    macro->sequence.clear();
    return true;
}

void MacroEditor::setSequence(std::int32_t code, std::vector<std::int32_t> sequence) {
    if (Macro* macro = table_.find(code)) {
        macro->sequence = std::move(sequence);
    }
}

std::optional<std::int32_t> MacroEditor::commit(const std::string& typed) {
    storeDescription(typed);
    // The walk runs over a copy because remove changes table_. Macros before the one that stops
    // the walk keep an empty description until a later commit.
    const std::vector<Macro> macros = table_.macros();
    for (auto it = macros.rbegin(); it != macros.rend(); ++it) {
        if (it->description.empty()) {
            table_.remove(it->code);
        } else if (it->sequence.empty()) {
            code_ = it->code;
            return it->code;
        }
    }
    return std::nullopt;
}

} // namespace tavlo
