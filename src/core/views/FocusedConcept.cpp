/*
 * Turns the spoken view's focus into a history entry: it finds the focused line and cell, takes
 * the focused part's concept number, and names it by the attribute text or by the side's text,
 * written as a node or as a leaf.
 */
#include "views/FocusedConcept.h"

namespace tavlo {

std::optional<ConceptEntry> focusedConcept(const SpokenLines& lines, std::int64_t document,
                                           const SpecialWords& words) {
    const SpokenFocus& focus = lines.focus();
    const SpokenLine* line = lines.line(focus.line);
    const InfoitemCell* cell = line != nullptr ? line->cell(focus.cell) : nullptr;
    if (cell == nullptr) {
        return std::nullopt;
    }
    const std::int32_t number = conceptOfPart(*cell, focus.part);
    // A part without a concept (number 0) gives nothing to remember.
    if (number == 0) {
        return std::nullopt;
    }
    std::string text;
    if (focus.part == kAttributePart) {
        text = cell->attributeText;
    } else {
        // The tense, from- and to-parts belong to the second side.
        const PartCode side = focus.part == kFirstSide ? kFirstSide : kSecondSide;
        text = showsNode(*cell, side) ? nodeSideText(*cell, words) : leafSideText(*cell, words);
    }
    return ConceptEntry{std::move(text), {document, number}};
}

} // namespace tavlo
