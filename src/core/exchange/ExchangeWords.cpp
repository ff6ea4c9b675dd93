/*
 * Builds an exchange's special words on a copy of the user's words, changing only the delimiter
 * and both brace words.
 */
#include "exchange/ExchangeWords.h"

#include "model/TextFold.h"
#include "settings/ExchangeSettings.h"

#include <string>

namespace tavlo {

SpecialWords exchangeWords(const SpecialWords& words, const ExchangeSettings& settings) {
    SpecialWords copy = words;
    copy[SpecialWord::Delimiter] = std::string(firstCharacter(settings.textDelimiter));
    copy[SpecialWord::OpenBrace].clear();
    copy[SpecialWord::CloseBrace].clear();
    return copy;
}

} // namespace tavlo
