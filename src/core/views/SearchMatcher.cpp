/*
 * Works out once per request what a search looks for, then tests spoken cell parts and grid or
 * card values against it. The constructor picks one of four kinds of sought thing and keeps what
 * that kind needs: the pasted concept; or the number interval with the pattern of the words after
 * it; or the pattern of the whole text with its fits for the three tense words. matchesPart and
 * matchesValue branch on that kind, and notFoundText picks the message for a cycle that found
 * nothing.
 */
#include "views/SearchMatcher.h"

#include "model/Keywords.h"
#include "model/Tense.h"
#include "model/TextFold.h"
#include "resources/UiTexts.h"
#include "views/SearchRequest.h"
#include "views/TableModel.h"
#include "views/ViewModel.h"

#include <optional>

namespace tavlo {

SearchMatcher::SearchMatcher(const SearchRequest& request, std::string_view text,
                             const PartWording& wording)
    : wording_(wording), concept_(request.reference), fold_(!request.options.matchCase) {
    // A pasted concept wins over whatever text the box holds, and the text is then not parsed at
    // all.
    if (!concept_.empty()) {
        sought_ = Sought::Concept;
        return;
    }
    const SpecialWords& words = wording.words;
    if (std::optional<LeadingNumber> number = splitLeadingNumber(text, words)) {
        // A leading number that reads as unknown, as in an object phrase, makes an object search;
        // any other number makes a quantity search.
        sought_ = number->number.isUnknown() ? Sought::Object : Sought::Quantity;
        number_ = number->number;
        pattern_ = TextPattern::parse(fold_ ? foldText(number->rest) : number->rest, words);
        return;
    }
    sought_ = Sought::Text;
    pattern_ = TextPattern::parse(fold_ ? foldText(text) : std::string(text), words);
    // Each tense word is tested against the pattern here, so a tense part is later matched by a
    // lookup of its tense.
    for (Tense tense : {Tense::Was, Tense::Is, Tense::WillBe}) {
        tenseFits_[static_cast<std::size_t>(tense)] = fits(tenseWord(tense, words));
    }
}

bool SearchMatcher::matchesPart(const InfoitemCell& cell, PartCode code,
                                std::int64_t document) const {
    switch (sought_) {
    case Sought::Concept:
        // Tense, from and to parts never match a concept, and neither does any part in a view of
        // another base.
        return document == concept_.document &&
               (code == kFirstSide || code == kSecondSide || code == kAttributePart) &&
               conceptOfPart(cell, code) == concept_.number;
    case Sought::Object:
    case Sought::Quantity:
        return matchesLinkPart(cell, code);
    case Sought::Text:
        return matchesTextPart(cell, code);
    }
    return false;
}

bool SearchMatcher::matchesValue(const TableValue& value, SubColumn sub, std::string_view shown,
                                 std::int64_t document) const {
    switch (sought_) {
    case Sought::Concept:
        return document == concept_.document && sub == SubColumn::Datum &&
               value.leaf == concept_.number;
    case Sought::Object:
    case Sought::Quantity:
        // Only the datum sub-column holds links, so the from and to texts of a value never match a
        // number.
        return sub == SubColumn::Datum && value.isLink() && fitsLink(value.number, value.text);
    case Sought::Text:
        return fits(shown);
    }
    return false;
}

// An object's number is unknown: it is found by a text that reads as an object
// ("a car"), whose interval holds the unknown number.
bool SearchMatcher::fitsLink(const NumberInterval& number, std::string_view text) const {
    // A link whose interval has no value never matches; otherwise its low end, or infinity for an
    // unknown number, must lie in the sought interval.
    const double stored = number.isUnknown() ? NumberInterval::kInfinity : number.low();
    return number.hasValue() && number_.matches(stored) && fits(text);
}

bool SearchMatcher::matchesLinkPart(const InfoitemCell& cell, PartCode code) const {
    if ((code != kFirstSide && code != kSecondSide) || !showsLink(cell, code)) {
        return false;
    }
    // A side that shows the node is tested with the node's number and entity text, any other side
    // with its leaf's.
    return showsNode(cell, code) ? fitsLink(cell.nodeNumber, cell.nodeEntityText)
                                 : fitsLink(cell.leafNumber, cell.leafText);
}

// The words of the part as shown. The attribute phrase also matches by the
// attribute alone, which is what a user looking for an attribute types.
bool SearchMatcher::matchesTextPart(const InfoitemCell& cell, PartCode code) const {
    const SpecialWords& words = wording_.words;
    const InfoitemRow& row = cell.record;
    switch (code) {
    case kTensePart:
        return tenseFits_[static_cast<std::size_t>(
            tenseOf(row.initialMoment, row.finalMoment, wording_.present))];
    case kAttributePart:
        return fits(cell.attributeText) ||
               fits(partText(cell, code, words, wording_.format, wording_.present));
    case kFromPart:
    case kToPart:
    case kFirstSide:
    case kSecondSide:
        return fits(partText(cell, code, words, wording_.format, wording_.present));
    }
    return false;
}

std::string_view notFoundText(Sought sought, ViewMode mode) {
    switch (sought) {
    case Sought::Concept:
        return ui_text::kSearchConceptNotFound;
    case Sought::Object:
        return ui_text::kSearchObjectNotFound;
    case Sought::Quantity:
        return ui_text::kSearchQuantityNotFound;
    case Sought::Text:
        break;
    }
    // Card mode gets the table mode's message; only spoken mode differs.
    return mode == ViewMode::Spoken ? ui_text::kSearchTextNotFound
                                    : ui_text::kSearchTableTextNotFound;
}

} // namespace tavlo
