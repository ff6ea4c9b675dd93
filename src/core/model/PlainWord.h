#pragma once

#include <string_view>

namespace tavlo {

class SpecialWords;
struct MomentFormat;

// Whether a word can stand for itself as a title or attribute text: it is none of
// the special words that structure a sentence, does not start with the alias
// prefix, and reads neither as a number (or interval) nor as a moment.
bool isPlainWord(std::string_view text, const SpecialWords& words, const MomentFormat& format);

} // namespace tavlo
