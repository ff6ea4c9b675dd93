// Paste concept: an infoitem rectified so that one of its concepts is another.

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
    std::optional<Refusal> refusal;
    std::int32_t replacement = 0;
    ChangeGroupGuard group(ibStore_);
    try {
        const std::optional<InfoitemRow> row = ibStore_.readInfoitem(infoitem);
        if (!row || row->destructionMoment != -1) {
            return false;
        }
        std::int32_t node = row->node;
        std::int32_t stem = row->stem;
        std::int32_t leaf = row->leaf;
        switch (role) {
        case ConceptRole::Object:
            node = -number;
            break;
        case ConceptRole::Attribute:
            stem = number;
            break;
        case ConceptRole::Datum:
            leaf = number;
            break;
        }
        if (node == row->node && stem == row->stem && leaf == row->leaf) {
            return false;
        }
        replacement = rectifyInfoitem(ibStore_, this, *row, node, stem, leaf, row->initialMoment,
                                      row->finalMoment, clockMoment(clock_));
        refusal = ibStore_.endChangeGroup(port_, format_, this);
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
    hint.changedIds = {{infoitem, replacement}};
    updateAllViews(hint);
    return true;
}

std::int32_t CTavloDoc::recordInfoitem(std::int32_t node, std::int32_t nodeEntity,
                                       std::int32_t stem, std::int32_t number) {
    if (!isOpen() || !isConceptOfBase(number) || stem <= 0) {
        return 0;
    }
    std::optional<Refusal> refusal;
    std::int32_t id = 0;
    ChangeGroupGuard group(ibStore_);
    try {
        if (node == 0) {
            node = ibStore_.findOrAddLink(NumberInterval::kInfinity, nodeEntity);
        }
        id = ibStore_.addInfoitem(this, node, stem, number, kSinceAlways, kForEver,
                                  clockMoment(clock_));
        std::vector<std::int32_t> shown{id};
        refusal = ibStore_.endChangeGroup(port_, format_, this, &shown);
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
