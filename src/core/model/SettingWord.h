#pragma once

#include <string>

namespace tavlo {

// Settings that hold one word (special words, separators, weekday shortcuts) are
// repaired the same way: blanks before the word are dropped and only the first
// word is kept. Returns true when the repair lost something the user typed (a
// further word, or, with `cutBeforeDigit`, the digits and all after them); losing
// blanks alone is not counted. Control characters count as blanks.
bool normaliseSettingWord(std::string& word, bool cutBeforeDigit);

} // namespace tavlo
