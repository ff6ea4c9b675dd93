#pragma once

#include "model/InfoitemCell.h"

namespace tavlo {

class SpokenLines;

// Whether a part of a cell says again what the line above says at the same place:
// the line above has a cell at that position with the same shaded flag, and either
// the two cells are equal or the part is a side naming the same concept. Such a part
// is drawn blank, so that consecutive lines about one concept read as one block, and
// a search that looks at one place per block skips it. False for the first line and
// for places that do not exist.
bool repeatsLineAbove(const SpokenLines& lines, int line, int cell, PartCode code);

} // namespace tavlo
