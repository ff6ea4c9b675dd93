#pragma once

#include "language/PhraseOutcome.h"
#include "model/ConceptReference.h"
#include "model/Refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

class CIbStore;
class CTavloDoc;
class SpecialWords;

// How a concept of a base is named to the user: a titled concept by its text; an
// object or a quantity by its number (the object word for an object), then a space
// and the title of its entity or unit when it has one. Nothing when the number names
// no concept of the base. Engine failures are thrown.
std::optional<std::string> conceptTitle(CIbStore& store, const SpecialWords& words,
                                        std::int32_t number);

// What the user asks the Show information command for: a typed text, or a concept
// pasted with its text, and the roles in which it must take part.
struct ShowInformationRequest {
    std::string text;
    ConceptReference reference;
    bool matchCase = false;
    bool informedObject = false;
    bool attribute = false;
    bool data = true;
};

// What Show information found: the lines to show (one infoitem each, its object
// written first), or the refusal to show with an exclamation icon. An empty text
// asks for nothing; a failure of the engine has been shown already.
struct ShowInformationOutcome {
    enum class Status { Nothing, Found, Refused, Failed };
    Status status = Status::Nothing;
    std::vector<std::vector<ShownInfoitem>> lines;
    std::optional<Refusal> refusal;
};

// Finds the infoitems in which the request's concept takes part in the checked
// roles, in the order informed object, attribute, datum (each infoitem once, each
// role's infoitems in the order they were stated). The concept is the pasted one, or
// what the text names: a number alone names the quantity without unit; a number
// followed by words the objects or quantities with that number whose entity or unit
// matches the words; any other text the concepts whose title matches it. A concept
// of another base, or nothing found, is refused.
ShowInformationOutcome showInformation(CTavloDoc& document, const ShowInformationRequest& request);

} // namespace tavlo
