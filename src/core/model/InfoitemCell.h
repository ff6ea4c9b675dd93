#pragma once

#include "model/InfoitemRow.h"
#include "model/Moment.h"
#include "model/NumberInterval.h"
#include "model/SortKey.h"

#include <array>
#include <cstdint>
#include <string>

namespace tavlo {

class SpecialWords;
struct MomentFormat;

// The six parts in which a cell is written as words. The codes are bits so that
// the views can keep sets of parts in one integer.
enum PartCode : int {
    kToPart = 1,
    kFromPart = 2,
    kTensePart = 4,
    kSecondSide = 8,
    kAttributePart = 16,
    kFirstSide = 32,
};

// The infoitem number of a cell that no longer shows a stored infoitem.
inline constexpr std::int32_t kNoStoredInfoitem = 2147483647;

// One infoitem as a view holds it: the stored row read once, with the numbers and
// texts its six parts are written from. A cell is made with its infoitem number
// and order, then filled from the store; a shaded cell (its infoitem changed after
// the cell was made) keeps the texts it had and is never filled again.
struct InfoitemCell {
    std::int32_t infoitem = kNoStoredInfoitem;
    bool shaded = false;
    // 1: the object (node) is written first; 0: the datum (leaf) is written first.
    int order = 1;
    InfoitemRow record;
    std::int32_t nodeEntity = 0;
    NumberInterval nodeNumber;
    std::string nodeEntityText;
    std::string attributeText;
    // For a link leaf its number (the unknown number for an object); no value for
    // a text leaf.
    NumberInterval leafNumber;
    // For a link leaf the text of its entity (empty without one); for a text leaf
    // the text itself.
    std::string leafText;

    bool leafIsLink() const { return record.leaf < 1; }

    friend bool operator==(const InfoitemCell&, const InfoitemCell&) = default;
};

// The parts in the order they are laid out: 32 16 4 2 1 8 for order 1, 32 4 2 1
// 16 8 for order 0.
const std::array<PartCode, 6>& partLayout(int order);
// The 0-based place of a part in the cell's layout; -1 for a code that is no part.
int layoutIndex(int order, PartCode code);

// The object (node) side and the datum (leaf) side: number, a space and entity
// text; either alone when the other is empty.
std::string nodeSideText(const InfoitemCell& cell, const SpecialWords& words);
std::string leafSideText(const InfoitemCell& cell, const SpecialWords& words);

// The words of one part with the current special words, moment format and present
// moment; the empty text for a code that is no part.
std::string partText(const InfoitemCell& cell, PartCode code, const SpecialWords& words,
                     const MomentFormat& format, const Moment& present);

// The cell written as words: the texts of its parts in layout order, empty ones
// left out, joined by one space.
std::string cellText(const InfoitemCell& cell, const SpecialWords& words,
                     const MomentFormat& format, const Moment& present);

// The concept a part stands for: the stem for the attribute phrase, the negated
// node for the object side, the leaf for the datum side; the tense, from- and
// to-parts stand for the second side. 0 for a code that is no part.
std::int32_t conceptOfPart(const InfoitemCell& cell, PartCode code);

// Whether the part is the object side / the datum side / a side that is a link
// (the object side, or a datum side that is an object or a quantity).
bool showsNode(const InfoitemCell& cell, PartCode code);
bool showsLeaf(const InfoitemCell& cell, PartCode code);
bool showsLink(const InfoitemCell& cell, PartCode code);

// What a part is sorted by; the empty key for a shaded cell or a code that is no
// part. Texts are made keys with the moment format, so dates sort as dates.
SortKey partSortKey(const InfoitemCell& cell, PartCode code, const MomentFormat& format,
                    const Moment& present);

} // namespace tavlo
