/*
 * Answers the Show information command and names concepts for display. A request's concept is
 * turned into candidate concepts: titled concepts held as positive text ids, and links standing
 * for objects or quantities. findCandidates reads these either from a pasted reference or from the
 * text. findRows then queries the informed-object, attribute and datum roles in that order,
 * sharing one seen set so each infoitem is listed once. showInformation turns an empty result into
 * a refusal worded after how the text read. It shows engine errors through the document's port and
 * reports them as Failed.
 */
#include "document/ShowInformation.h"

#include "document/CTavloDoc.h"
#include "model/InternalError.h"
#include "model/Keywords.h"
#include "model/NumberInterval.h"
#include "model/TextFold.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "storage/Engine.h"
#include "storage/Schema.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace tavlo {

// Positive numbers are read as text ids and negative numbers as link ids. The checks against
// lastTextId and lastLinkId reject numbers outside the base before any read is made. For a link,
// the title is its stored number formatted with the special words, followed by a space and the
// entity's text. If that entity text cannot be read, the number stands alone.
std::optional<std::string> conceptTitle(CIbStore& store, const SpecialWords& words,
                                        std::int32_t number) {
    if (number == 0 || number > store.lastTextId() || number < -store.lastLinkId()) {
        return std::nullopt;
    }
    if (number > 0) {
        return store.readText(number);
    }
    const std::optional<LinkValue> link = store.readLink(-number);
    if (!link) {
        return std::nullopt;
    }
    std::string title = NumberInterval::fromStored(link->number).format(words);
    if (link->entity != 0) {
        if (const std::optional<std::string> entity = store.readText(link->entity)) {
            title += ' ' + *entity;
        }
    }
    return title;
}

namespace {

// The concepts a request names: titled concepts (A) and objects or quantities (B),
// and how the text read when it named none.
struct Candidates {
    std::vector<std::int32_t> titled;
    // Filled by searchQuantities, or holds the pasted reference's number as it is when that number
    // is not positive.
    std::vector<std::int32_t> links;
    bool number = false;       // the text starts with a number
    bool objectNumber = false; // that number is the object word
};

Candidates findCandidates(CIbStore& store, const SpecialWords& words, const std::string& text,
                          const ShowInformationRequest& request) {
    Candidates found;
    // A pasted reference skips all parsing of the text and becomes the only candidate. Both number
    // flags stay false, and notFoundMessage then relies on the pasted case.
    if (!request.reference.empty()) {
        (request.reference.number > 0 ? found.titled : found.links)
            .push_back(request.reference.number);
        return found;
    }
    const std::optional<LeadingNumber> leading = splitLeadingNumber(text, words);
    if (!leading) {
        store.searchTexts(text, request.matchCase, words, found.titled);
        return found;
    }
    found.number = true;
    // The object word reads as the unknown number, which is how an object is told apart from a
    // quantity.
    found.objectNumber = leading->number.isUnknown();
    if (leading->rest.empty()) {
        // A number with no words after it is searched with entity 0, which gives only quantities
        // without a unit.
        store.searchQuantities(leading->number, {0}, found.links);
        return found;
    }
    std::vector<std::int32_t> entities;
    // Quantities are searched only when the remaining words matched some titles. Otherwise links
    // stays empty, and the flags set above choose the object or quantity message.
    if (store.searchTexts(leading->rest, request.matchCase, words, entities)) {
        store.searchQuantities(leading->number, entities, found.links);
    }
    return found;
}

// Appends the rows of one role, in the order they were stated, leaving out those
// another role found already.
void appendRows(std::unique_ptr<storage::Dynaset> rows, std::unordered_set<std::int32_t>& seen,
                std::vector<std::vector<ShownInfoitem>>& lines) {
    // The dynaset is read to its end and its ids are sorted, so each role's rows come out by
    // ascending row id.
    std::vector<std::int32_t> ids;
    for (; !rows->isEof(); rows->moveNext()) {
        ids.push_back(rows->intField(storage::col::kRowId));
    }
    std::sort(ids.begin(), ids.end());
    for (const std::int32_t id : ids) {
        // seen is shared by all roles, so a row already listed under an earlier role is not
        // repeated under a later one.
        if (seen.insert(id).second) {
            lines.push_back({ShownInfoitem{id, 1}});
        }
    }
}

std::vector<std::vector<ShownInfoitem>> findRows(CIbStore& store, const Candidates& found,
                                                 const ShowInformationRequest& request) {
    std::vector<std::vector<ShownInfoitem>> lines;
    std::unordered_set<std::int32_t> seen;
    // This order of the roles decides under which role a row found by several of them is listed.
    if (request.informedObject && !found.links.empty()) {
        appendRows(store.selectByNodes(found.links), seen, lines);
    }
    if (request.attribute && !found.titled.empty()) {
        appendRows(store.selectByStems(found.titled), seen, lines);
    }
    if (request.data && (!found.titled.empty() || !found.links.empty())) {
        // The datum role looks for both titled concepts and links as leaves.
        std::vector<std::int32_t> leaves = found.titled;
        leaves.insert(leaves.end(), found.links.begin(), found.links.end());
        appendRows(store.selectByLeaves(leaves), seen, lines);
    }
    return lines;
}

ShowInformationOutcome refused(MessageId id, const std::string& text) {
    ShowInformationOutcome outcome;
    outcome.status = ShowInformationOutcome::Status::Refused;
    outcome.refusal = Refusal(id, {text});
    return outcome;
}

// A pasted concept gives ConceptNotFound. A text without a leading number gives
// AttributeOrTitleNotFound. A leading number gives ObjectNotFound when it was the object word, and
// QuantityNotFound otherwise. For example, a number followed by words matching no title has number
// set and objectNumber clear, so it gives QuantityNotFound.
MessageId notFoundMessage(const Candidates& found, bool pasted) {
    if (pasted) {
        return MessageId::ConceptNotFound;
    }
    if (!found.number) {
        return MessageId::AttributeOrTitleNotFound;
    }
    return found.objectNumber ? MessageId::ObjectNotFound : MessageId::QuantityNotFound;
}

} // namespace

ShowInformationOutcome showInformation(CTavloDoc& document, const ShowInformationRequest& request) {
    const SpecialWords& words = document.specialWords();
    // Emptiness is checked on the cleaned text, and the cleaned text is also what every refusal
    // quotes.
    const std::string text = cleanPhrase(request.text, words);
    if (text.empty() || !document.isOpen()) {
        return {};
    }
    // A reference from another base is refused before the store is touched.
    if (!request.reference.empty() && request.reference.document != document.identity()) {
        return refused(MessageId::ConceptFromAnotherIb, text);
    }
    CIbStore& store = document.infoBase();
    try {
        const Candidates found = findCandidates(store, words, text, request);
        ShowInformationOutcome outcome;
        outcome.lines = findRows(store, found, request);
        if (outcome.lines.empty()) {
            return refused(notFoundMessage(found, !request.reference.empty()), text);
        }
        outcome.status = ShowInformationOutcome::Status::Found;
        return outcome;
    } catch (const storage::StorageError& error) {
        document.port().showMessage(error.what(), Icon::Error);
    } catch (const std::exception& error) {
        showInternalError(document.port(), error);
    }
    // Both catch clauses have already shown the error, so only the Failed status is left to
    // report.
    ShowInformationOutcome failed;
    failed.status = ShowInformationOutcome::Status::Failed;
    return failed;
}

} // namespace tavlo
