#pragma once

#include "document/CTavloDoc.h"
#include "model/Moment.h"
#include "model/Refusal.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace tavlo {

class Clock;
class SpecialWords;
class UserPort;
struct MomentFormat;

namespace storage {
class Database;
}

// Compaction makes an information base file smaller: it can forget the history
// before a moment (rows ended by then are deleted with the objects, quantities and
// texts that only they used, and the rows that stay are restamped so that their
// history starts there), and it rewrites the file through the database engine.
//
// The rewritten copy is made beside the file under its name followed by "_bis" and
// then renamed over the file in one step, so that whatever happens the base's name
// holds a whole base: the old one, or the compacted one.

// How much history a compaction keeps.
enum class HistoryToKeep : int {
    All = 0,     // forget nothing
    Since = 1,   // forget what ended before a moment
    Nothing = 2, // forget everything before now
};

struct CompactionRequest {
    std::filesystem::path path;
    HistoryToKeep keep = HistoryToKeep::All;
    // For HistoryToKeep::Since: the start of the moment the user typed.
    std::int32_t since = 0;
};

// Reads the moment typed for "Preserve since:"; nothing when the text is not a
// moment or not a real date-time. A weekday that does not fit is told to `status`.
std::optional<Moment> readCompactionMoment(std::string_view text, const MomentFormat& format,
                                           UserPort* status = nullptr);

// Refuses a request to keep the history since a moment that has not come yet by
// the clock: forgetting it would stamp the base in the future, where the clock rules
// would refuse every change until the clock got there. Nothing for a sound request.
std::optional<Refusal> checkCompactionRequest(const CompactionRequest& request, const Clock& clock);

// Whether the document's information base could be changed at `moment` (the clock
// and undone-change rules, which may ask the user), without changing it. A refusal
// is shown to the user and gives false.
bool compactionProbe(CTavloDoc& document, std::int32_t moment);

// Forgets the history before `before` in an open database that no store holds: in
// one transaction, deletes the rows ended at or before it and restamps the older
// change moments of the others to it; when rows went, deletes the links and then the
// texts that nothing uses any more. Shows its progress (it cannot be cancelled).
// Throws storage::StorageError and then leaves the database as it was.
void purgeHistory(storage::Database& db, std::int32_t before, UserPort& port);

// Puts `from` in the place of `to` in one step and makes the change durable.
// Throws std::filesystem::filesystem_error; `to` is then left as it was.
void replaceFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to);

using FileReplacer =
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;

// The Compact command after its dialog: refuses a request checkCompactionRequest
// refuses (shown with the exclamation icon, nothing touched), opens the file as a document (with
// its conversion questions and password request), runs the probe at the clock's moment, closes it,
// forgets the history asked for and rewrites the file, then tells the user it succeeded. Failures
// are shown and give false; the file is then as it was, or (after a failure once the history was
// forgotten) holds the same rows uncompacted. `replace` puts the rewritten copy in place
// (replaceFileAtomically unless given).
bool compactInformationBase(const CompactionRequest& request, UserPort& port, const Clock& clock,
                            const MomentFormat& format, const SpecialWords& words,
                            const PasswordRequest& requestPassword,
                            const FileReplacer& replace = {});

} // namespace tavlo
