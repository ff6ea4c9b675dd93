#pragma once

#include "model/Keywords.h"

namespace tavlo {

struct ExchangeSettings;

// How an export or an import ended. Whatever the user had to be told (success,
// cancellation, the failure and its reason) was already shown through the port.
// The three ways stay apart from the reason of a failure: a cancelled exchange was
// refused by no one and has no reason, and a file that could not be closed failed
// without a message of its own, so "no refusal" cannot mean success.
enum class ExchangeStatus { Succeeded, Cancelled, Failed };

// The special words an exchange works with: the user's words with the text
// delimiter replaced by the exchange's (possibly none) and the two brace words
// emptied, so that titles are quoted the exchange's way and braces inside them are
// plain text. The user's own record is never touched: an exchange works on this
// copy, so nothing has to be restored afterwards whatever happens.
SpecialWords exchangeWords(const SpecialWords& words, const ExchangeSettings& settings);

} // namespace tavlo
