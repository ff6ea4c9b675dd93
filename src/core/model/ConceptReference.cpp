/*
 * Writes a concept reference as two decimal numbers joined by one blank, and reads that text back
 * with a strict whole-number reader.
 */
#include "model/ConceptReference.h"

#include <charconv>
#include <limits>

namespace tavlo {

namespace {

// Only text that from_chars reads to its very end counts: a plus sign, a trailing blank or a value
// beyond Number's range gives nothing.
template <typename Number> std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string conceptClipboardText(const ConceptReference& reference) {
    return std::to_string(reference.document) + ' ' + std::to_string(reference.number);
}

std::optional<ConceptReference> parseConceptClipboardText(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
        return std::nullopt;
    }
    const auto document = wholeNumber<std::int64_t>(text.substr(0, blank));
    // Everything after the first blank must be one number, so "7 3 1" gives nothing.
    const auto number = wholeNumber<std::int32_t>(text.substr(blank + 1));
    if (!document || !number) {
        return std::nullopt;
    }
    return ConceptReference{*document, *number};
}

} // namespace tavlo
