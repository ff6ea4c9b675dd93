/*
 * Trims a one-word setting to its first word, optionally cut before its first digit, and reports
 * whether anything but blanks was lost.
 */
#include "model/SettingWord.h"

#include <algorithm>

namespace tavlo {

namespace {

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool normaliseSettingWord(std::string& word, bool cutBeforeDigit) {
    const auto begin = std::find_if_not(word.begin(), word.end(), isBlank);
    const auto end = std::find_if(begin, word.end(), isBlank);
    // A non-blank after the first word means a further word is dropped: " ab cd" keeps "ab" and
    // returns true.
    bool lost = std::any_of(end, word.end(), [](char c) { return !isBlank(c); });
    std::string kept(begin, end);
    if (cutBeforeDigit) {
        const auto digit = std::find_if(kept.begin(), kept.end(), isDigit);
        if (digit != kept.end()) {
            kept.erase(digit, kept.end());
            lost = true;
        }
    }
    word = std::move(kept);
    return lost;
}

} // namespace tavlo
