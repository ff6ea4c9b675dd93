// Rectifying and evolving an infoitem: by Paste concept, which puts another concept
// in one of its places, and by the in-place editor.

#include "document/CTavloDoc.h"
#include "document/History.h"
#include "model/Moment.h"
#include "model/NumberInterval.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "storage/ChangeGroupGuard.h"

namespace tavlo {

bool CTavloDoc::isConceptOfBase(std::int32_t number) const {
    // Texts have positive numbers up to the last text id, and links are named by negated ids down
    // to minus the last link id. With last link 5 and last text 9, -5 to 9 pass, except 0.
    return number != 0 && number >= -ibStore_.lastLinkId() && number <= ibStore_.lastTextId();
}

bool CTavloDoc::replaceConcept(std::int32_t infoitem, ConceptRole role, std::int32_t number) {
    if (!isOpen() || !isConceptOfBase(number)) {
        return false;
    }
    // An object is a link, an attribute a title; the datum may be either.
    if (role == ConceptRole::Object && number > 0) {
        port_.postStatusMessage(message(MessageId::TitleAsInformedObject));
        return false;
    }
    if (role == ConceptRole::Attribute && number < 0) {
        port_.postStatusMessage(ui_text::kAttributeMustBeTitle);
        return false;
    }
    // An object is stored as the link's positive id, hence -number. A concept already in that
    // place gives no ids, so replaceInfoitem writes nothing.
    return replaceInfoitem(infoitem, [&](const InfoitemRow& row, std::int32_t moment) {
        InfoitemRow corrected = row;
        switch (role) {
        case ConceptRole::Object:
            corrected.node = -number;
            break;
        case ConceptRole::Attribute:
            corrected.stem = number;
            break;
        case ConceptRole::Datum:
            corrected.leaf = number;
            break;
        }
        if (corrected == row) {
            return std::vector<std::int32_t>{};
        }
        return std::vector<std::int32_t>{
            rectifyInfoitem(ibStore_, this, row, corrected.node, corrected.stem, corrected.leaf,
                            row.initialMoment, row.finalMoment, moment)};
    });
}

bool CTavloDoc::replaceInfoitem(
    std::int32_t infoitem,
    const std::function<std::vector<std::int32_t>(const InfoitemRow&, std::int32_t)>& write) {
    if (!isOpen()) {
        return false;
    }
    std::optional<Refusal> refusal;
    std::vector<std::int32_t> replacements;
    ChangeGroupGuard group(ibStore_);
    try {
        const std::optional<InfoitemRow> row = ibStore_.readInfoitem(infoitem);
        // A missing infoitem, or one with a destruction moment other than -1 (already ended), is
        // not replaced.
        if (!row || row->destructionMoment != -1) {
            return false;
        }
        replacements = write(*row, clockMoment(clock_));
        // A first id of 0 counts as nothing written, like an empty list.
        if (replacements.empty() || replacements.front() == 0) {
            return false;
        }
        // `replacements` is passed by address and read again for the hint, so the views get the
        // ids as they stand after the group ends.
        refusal = ibStore_.endChangeGroup(port_, format_, this, &replacements);
    } catch (const std::exception& failure) {
        group.cancel();
        showFailure(failure);
        return false;
    }
    if (refusal) {
        group.cancel();
        port_.postStatusMessage(refusal->text);
        return false;
    }
    group.release();
    Hint hint = Hint::of(HintCode::InfoitemsChanged);
    for (const std::int32_t id : replacements) {
        // Each pair is the replaced infoitem and one of the rows that now stand for it.
        hint.changedIds.emplace_back(infoitem, id);
    }
    updateAllViews(hint);
    return true;
}

std::int32_t CTavloDoc::recordInfoitem(std::int32_t node, std::int32_t nodeEntity,
                                       std::int32_t stem, std::int32_t number) {
    // The attribute must be a positive text number, and the datum any concept of the base.
    if (!isOpen() || !isConceptOfBase(number) || stem <= 0) {
        return 0;
    }
    std::optional<Refusal> refusal;
    std::int32_t id = 0;
    ChangeGroupGuard group(ibStore_);
    try {
        // A node of 0 takes the link for `nodeEntity` with the infinite interval, found or added
        // in the same group.
        if (node == 0) {
            node = ibStore_.findOrAddLink(NumberInterval::kInfinity, nodeEntity);
        }
        id = ibStore_.addInfoitem(this, node, stem, number, kSinceAlways, kForEver,
                                  clockMoment(clock_));
        std::vector<std::int32_t> shown{id};
        refusal = ibStore_.endChangeGroup(port_, format_, this, &shown);
        // The returned id is read back from `shown` after the group ended, not the one addInfoitem
        // gave.
        id = shown.front();
    } catch (const std::exception& failure) {
        group.cancel();
        showFailure(failure);
        return 0;
    }
    if (refusal) {
        group.cancel();
        port_.postStatusMessage(refusal->text);
        return 0;
    }
    group.release();
    return id;
}

} // namespace tavlo
