#pragma once

#include <string_view>

namespace tavlo {

// The alphabetic order of concept texts: the order of the title index of an
// information base and of the bounds of text patterns, so that a search that walks
// the index between two bounds meets exactly the texts a full scan would accept.
//
// Texts are compared in three rounds, each over the whole text:
//  1. base letters, without regard to case or marks (á, Ä, ñ, ç, å, ø count as a, a,
//     n, c, a, o); every character that is not a Latin letter sorts before every
//     letter, by code point, so "z" is the last letter and a run of "Z" closes every
//     text that starts the same;
//  2. marks and case: a plain lower-case letter first, then a lower-case letter with
//     a mark, an upper-case letter, an upper-case letter with a mark, and last the
//     letters Ä Ë Ï Ö Ü Ý, so that a folded text is the first of the texts that
//     equal it but for case and marks, and its high form the last;
//  3. code points, so that only equal texts compare equal.
// Returns a negative number, 0 or a positive number. Arbitrary bytes are safe.
int compareTitles(std::string_view a, std::string_view b);

} // namespace tavlo
