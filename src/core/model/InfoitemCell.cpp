/*
 * Turns one infoitem cell into words and sort keys, part by part. partLayout fixes where each of
 * the six parts sits for the cell's order. partText writes one part from the stored row and the
 * cell's texts, and cellText joins the parts in layout order. conceptOfPart, the shows tests and
 * partSortKey map the same parts back to the object side, the datum side or the row's moments. In
 * each of them, which side a part belongs to flips with the order.
 */
#include "model/InfoitemCell.h"

#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "model/Tense.h"

#include <cstdint>

namespace tavlo {

namespace {

// The blank goes in only when both number and text are there, so a side with just one of them has
// no stray space.
std::string sideText(const NumberInterval& number, const std::string& text,
                     const SpecialWords& words) {
    std::string out = number.format(words);
    if (!out.empty() && !text.empty()) {
        out += ' ';
    }
    return out + text;
}

// Order 1 only picks a layout; both layouts hold the same six codes, so either order would give
// the same answer.
bool isPart(PartCode code) {
    return layoutIndex(1, code) >= 0;
}

} // namespace

const std::array<PartCode, 6>& partLayout(int order) {
    static constexpr std::array<PartCode, 6> kNodeFirst{kFirstSide, kAttributePart, kTensePart,
                                                        kFromPart,  kToPart,        kSecondSide};
    static constexpr std::array<PartCode, 6> kLeafFirst{kFirstSide, kTensePart,     kFromPart,
                                                        kToPart,    kAttributePart, kSecondSide};
    // Any order other than 1, not just 0, gets the leaf-first layout.
    return order == 1 ? kNodeFirst : kLeafFirst;
}

int layoutIndex(int order, PartCode code) {
    const std::array<PartCode, 6>& layout = partLayout(order);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (layout[i] == code) {
            return static_cast<int>(i);
        }
    }
    // A set of parts such as 3 (to and from) matches no single entry, so it gives -1 and counts as
    // no part.
    return -1;
}

std::string nodeSideText(const InfoitemCell& cell, const SpecialWords& words) {
    return sideText(cell.nodeNumber, cell.nodeEntityText, words);
}

std::string leafSideText(const InfoitemCell& cell, const SpecialWords& words) {
    return sideText(cell.leafNumber, cell.leafText, words);
}

std::string partText(const InfoitemCell& cell, PartCode code, const SpecialWords& words,
                     const MomentFormat& format, const Moment& present) {
    // With order 1 the first side is the object and the second the datum; any other order swaps
    // them.
    const bool nodeFirst = cell.order == 1;
    const InfoitemRow& r = cell.record;
    switch (code) {
    case kFirstSide:
        return nodeFirst ? nodeSideText(cell, words) : leafSideText(cell, words);
    case kSecondSide:
        return nodeFirst ? leafSideText(cell, words) : nodeSideText(cell, words);
    case kAttributePart:
        // The attribute reads "whose X" after the object and "the X" after a datum, in the current
        // special words.
        return words[nodeFirst ? SpecialWord::Whose : SpecialWord::The] + " " + cell.attributeText;
    case kTensePart:
        return tenseWord(tenseOf(r.initialMoment, r.finalMoment, present), words);
    case kFromPart:
        return fromPart(r.initialMoment, r.finalMoment, format, words);
    case kToPart:
        return toPart(r.initialMoment, r.finalMoment, format, words);
    default:
        return {};
    }
}

std::string cellText(const InfoitemCell& cell, const SpecialWords& words,
                     const MomentFormat& format, const Moment& present) {
    std::string text;
    for (const PartCode code : partLayout(cell.order)) {
        const std::string part = partText(cell, code, words, format, present);
        if (!part.empty()) {
            // Empty parts are skipped, so an infoitem with no from- or to-part leaves no doubled
            // blanks.
            text += (text.empty() ? "" : " ") + part;
        }
    }
    return text;
}

std::int32_t conceptOfPart(const InfoitemCell& cell, PartCode code) {
    const bool nodeFirst = cell.order == 1;
    // Link ids are positive; a damaged row holding the lowest integer names no
    // concept rather than overflowing.
    const std::int32_t object = cell.record.node == INT32_MIN ? 0 : -cell.record.node;
    const std::int32_t datum = cell.record.leaf;
    switch (code) {
    case kAttributePart:
        return cell.record.stem;
    case kFirstSide:
        return nodeFirst ? object : datum;
    case kSecondSide:
    case kTensePart:
    case kFromPart:
    case kToPart:
        // Tense, from- and to-parts follow the second side: with order 1 they stand for the datum,
        // otherwise for the object.
        return nodeFirst ? datum : object;
    default:
        return 0;
    }
}

bool showsNode(const InfoitemCell& cell, PartCode code) {
    return cell.order == 1 ? code == kFirstSide : code == kSecondSide;
}

bool showsLeaf(const InfoitemCell& cell, PartCode code) {
    return cell.order == 1 ? code == kSecondSide : code == kFirstSide;
}

bool showsLink(const InfoitemCell& cell, PartCode code) {
    // A datum side counts as a link only when it carries a number, which a text leaf lacks.
    return showsNode(cell, code) || (showsLeaf(cell, code) && cell.leafNumber.hasValue());
}

SortKey partSortKey(const InfoitemCell& cell, PartCode code, const MomentFormat& format,
                    const Moment& present) {
    SortKey key;
    // Shaded cells and codes that are no part get the key as default-constructed, with no number,
    // integer or text set.
    if (cell.shaded || !isPart(code)) {
        return key;
    }
    const InfoitemRow& r = cell.record;
    // The number goes in before the text: a text that is a date puts its own
    // number in its place.
    if (showsNode(cell, code)) {
        key.number = cell.nodeNumber;
        key.integer = r.node;
        key.setText(cell.nodeEntityText, format);
    } else if (showsLeaf(cell, code)) {
        if (cell.leafIsLink()) {
            key.number = cell.leafNumber;
            // The leaf holds a negated link id, so negating it gives the link id back; widening
            // first keeps the lowest int32 from overflowing.
            key.integer = -static_cast<std::int64_t>(r.leaf);
        }
        key.setText(cell.leafText, format);
    } else if (code == kAttributePart) {
        key.setText(cell.attributeText, format);
    } else if (code == kTensePart) {
        // Tenses sort in time order: was 1, is 2, will be 3.
        switch (tenseOf(r.initialMoment, r.finalMoment, present)) {
        case Tense::Was:
            key.integer = 1;
            break;
        case Tense::Is:
            key.integer = 2;
            break;
        case Tense::WillBe:
            key.integer = 3;
            break;
        }
    } else if (code == kFromPart) {
        // Moments sort by their raw seconds, so a missing from-part (kSinceAlways, 0) sorts first
        // and a missing to-part (kForEver) sorts last.
        key.integer = r.initialMoment;
    } else if (code == kToPart) {
        key.integer = r.finalMoment;
    }
    return key;
}

} // namespace tavlo
