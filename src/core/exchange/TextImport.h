#pragma once

#include "exchange/ExchangeWords.h"
#include "language/PhraseOutcome.h"
#include "model/Refusal.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tavlo {

class CIbStore;
class RowChangeObserver;
class UserPort;
struct ExchangeSettings;
struct MomentFormat;

// What an import did.
struct ImportResult {
    ExchangeStatus status = ExchangeStatus::Failed;
    // Why the import failed, as the user was told; nothing otherwise.
    std::optional<Refusal> failure;
    // The infoitems the file stated (new rows, or alive rows that already stated the
    // same), object first, without repeats; filled on success when the settings ask
    // to show the imported information.
    std::vector<ShownInfoitem> imported;
    std::size_t infoitems = 0; // cells that stated an infoitem
    bool truncated = false;    // some title was cut to 255 characters
};

// Called on success, between the status message that views are being generated and
// the success message, for the active view to show the imported infoitems.
using ShowImported = std::function<void(const std::vector<ShownInfoitem>&)>;

// Adds the content of the exchange file `settings.importFile` to the store: one
// object per row of each table (of the entity named by the table), one infoitem per
// non-empty cell under the column's attribute, all recorded at `changeMoment`.
//
// An empty column separator is refused first (told, nothing read or changed). Then
// checks that a change can be recorded at `changeMoment` (the clock checks;
// pending undone changes may be dropped after asking), then reads and checks the
// whole file: a file that cannot be opened or read, or a structural error (told with
// the file name and line), leaves the store exactly as it was. Only then does it
// write, through the store's direct writing: the unsaved changes are committed first,
// and whatever is written stays, also when the user cancels (progress window with
// Cancel) or the engine fails; the store counts as saved afterwards. `observer` (the
// document) is told of every row made alive and of the new structure summary.
//
// Values are read with `words` (its text delimiter replaced by the exchange's, its
// braces ignored) and `format`; `words` itself is not changed. Every outcome is told
// through `port`, the success and the cancellation naming the base as `baseTitle`.
// `show` may be empty. Never throws, except std::bad_alloc.
ImportResult importText(CIbStore& store, const ExchangeSettings& settings,
                        const SpecialWords& words, const MomentFormat& format, UserPort& port,
                        RowChangeObserver* observer, std::int32_t changeMoment,
                        std::string_view baseTitle, const ShowImported& show = {});

} // namespace tavlo
