#pragma once

#include <string_view>

namespace tavlo {

// The alphabetic order of concept texts: the order of the title index of an
// information base and of the bounds of text patterns, so that a search that walks
// the index between two bounds meets exactly the texts a full scan would accept.
//
// Texts are compared character by character in four rounds, each over the whole text
// (a text that is the start of another sorts first):
//  1. base letters, without regard to case or marks (á, Ä, ñ, ç, å, ø, æ, ß count as
//     a, a, n, c, a, o, a, s); every other character, digits, blanks, punctuation and
//     the letters of other scripts, sorts before every Latin letter, by the code point
//     of its folded form (so Greek and Cyrillic ignore case here too); "z" is the last
//     letter, so a run of "Z" closes every text that starts the same (unless the rest
//     begins with a longer run of z);
//  2. the folded forms (model/TextFold.h), by code point: n before ñ, a before å;
//  3. case and marks among the characters that fold alike: the folded form first,
//     then a lower-case letter with a mark, a plain upper-case letter, an upper-case
//     letter with a mark, and last the letters Ä Ë Ï Ö Ü Ý;
//  4. code points, so that only equal texts compare equal.
// So the texts that fold to the same folded text f lie together, from f itself to its
// high form, and a text whose folded form sorts before f sorts before that high form. The
// dotless ı and the long ſ are not counted as letters, since their high forms Ï and S
// would sort before them. A malformed byte sorts before every character, by its value.
// Returns a negative number, 0 or a positive number. Arbitrary bytes are safe.
int compareTitles(std::string_view a, std::string_view b);

} // namespace tavlo
