/*
 * Compares the cell at one position on a line with the cell there on the line above, whole or, for
 * a side part, by the concept that side names.
 */
#include "views/RepeatedParts.h"

#include "views/SpokenLine.h"

namespace tavlo {

bool repeatsLineAbove(const SpokenLines& lines, int line, int cell, PartCode code) {
    const SpokenLine* current = lines.line(line);
    const SpokenLine* above = lines.line(line - 1);
    if (current == nullptr || above == nullptr) {
        return false;
    }
    const InfoitemCell* mine = current->cell(cell);
    const InfoitemCell* theirs = above->cell(cell);
    if (mine == nullptr || theirs == nullptr || mine->shaded != theirs->shaded) {
        return false;
    }
    if (*mine == *theirs) {
        return true;
    }
    // Tense, from, to and attribute parts repeat only when the two whole cells are equal.
    return (code == kFirstSide || code == kSecondSide) &&
           conceptOfPart(*mine, code) == conceptOfPart(*theirs, code);
}

} // namespace tavlo
