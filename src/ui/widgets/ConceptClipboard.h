#pragma once

#include "model/ConceptReference.h"

#include <QString>
#include <optional>

namespace tavlo {

// The system clipboard as the program passes concepts through it: a copied concept
// goes there twice, as plain text for other programs and in the program's own
// concept format for its views and boxes.
namespace concept_clipboard {

// Puts the concept and its display text on the clipboard, replacing what was there.
void put(const ConceptReference& reference, const QString& text);

// The concept the clipboard holds in the concept format; nothing when it holds
// something else (plain text copied elsewhere, or nothing at all).
std::optional<ConceptReference> read();

} // namespace concept_clipboard

} // namespace tavlo
