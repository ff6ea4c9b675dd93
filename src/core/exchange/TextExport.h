#pragma once

#include "exchange/ExchangeWords.h"
#include "model/Refusal.h"

#include <cstddef>
#include <optional>

namespace tavlo {

class CIbStore;
class UserPort;
struct ExchangeSettings;
struct MomentFormat;

// What an export did.
struct ExportResult {
    ExchangeStatus status = ExchangeStatus::Failed;
    // Why the export failed, as the user was told; nothing otherwise, also when the
    // file could not be completed for a reason the system did not give.
    std::optional<Refusal> failure;
    std::size_t tables = 0;    // tables written completely
    std::size_t infoitems = 0; // infoitems in those tables
};

// Writes the alive infoitems of the store to the file `settings.exportFile` as
// delimited text: one table per entity whose objects are informed (in entity id
// order), one row per informed object (numbered within its entity, objects without
// infoitems counted too), one column per attribute (in attribute id order); an object
// with several values for one attribute continues on further lines. Values are
// titles between the exchange's text delimiter, quantities with their unit, and
// references to objects as number, connector and entity; validity bounds follow as
// from and to parts written with `words` and `format`. The file is UTF-8 with LF line
// ends.
//
// Never changes the store, nor `words`. A progress window with Cancel runs over the
// rows. Tells the user the outcome: the file cannot be created (nothing written,
// Failed), the user cancelled (the file keeps the tables written so far, Cancelled),
// an engine or write failure (Failed), or success. Never throws on those; only
// std::bad_alloc may escape.
ExportResult exportText(CIbStore& store, const ExchangeSettings& settings,
                        const SpecialWords& words, const MomentFormat& format, UserPort& port);

} // namespace tavlo
