#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavlo {

// A concept named by where it lives: the identity of an open document within the
// running program, and the concept's number in that document's base (a titled
// concept positive, an object or a quantity negative). Concept 0 names nothing.
struct ConceptReference {
    std::int64_t document = 0;
    std::int32_t number = 0;

    bool empty() const { return number == 0; }
    friend bool operator==(const ConceptReference&, const ConceptReference&) = default;
};

// The name of the clipboard format that carries a concept between the views and
// the boxes of the program.
inline constexpr std::string_view kConceptClipboardFormat = "ConceptoTavlo";

// The concept format's text: the two numbers in decimal, separated by one blank.
std::string conceptClipboardText(const ConceptReference& reference);
// Reads the concept format's text: split at the first blank, both halves whole
// numbers. Nothing when the text is not that.
std::optional<ConceptReference> parseConceptClipboardText(std::string_view text);

} // namespace tavlo
