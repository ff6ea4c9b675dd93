#pragma once

#include <string>
#include <string_view>

namespace tavlo {

class SpecialWords;

// Text operations that every comparison of texts goes through. All of them work
// on code points of UTF-8 text and take arbitrary bytes: a byte that is not part
// of a valid sequence is copied as it is.

// Folds a text for comparisons that ignore case and vowel marks: lower case (Latin,
// Greek and Cyrillic letters), then à á â ä → a, è é ê ë → e, ì í î ï → i,
// ò ó ô ö → o, ù ú û ü → u, ý → y. Other marked letters (ã å õ ñ ç ...) stay.
std::string foldText(std::string_view text);

// The high form of a text: upper case, then every plain or marked A, E, I, O, U, Y
// becomes Ä, Ë, Ï, Ö, Ü, Ý. Used for the upper end of an index range over folded
// texts.
std::string foldTextHigh(std::string_view text);

// Cleans a typed phrase: control characters become spaces; spaces at the inner ends
// of a delimited text move outside its delimiters and empty delimited texts go;
// runs of spaces become one space, and the ends are trimmed.
std::string cleanPhrase(std::string_view text, const SpecialWords& words);

// The text without any text delimiter character.
std::string removeDelimiters(std::string_view text, const SpecialWords& words);

// The first character of a one-character setting (the wildcard, the delimiter), as
// its bytes; empty when the setting is empty.
std::string_view firstCharacter(std::string_view setting);

} // namespace tavlo
