/*
 * Compacts an information base file in stages. compactInformationBase first checks the request,
 * then opens the base as a document to get its password and to run a trial change that is always
 * cancelled. It closes that document before it touches the file directly. It then opens the file
 * through the engine, lets purgeHistory delete ended rows and then the links and texts left unused
 * in one transaction, and writes a compacted copy beside the file under the "_bis" suffix. It
 * gives the copy the file's permissions and renames it over the file; every failure is shown and
 * gives false, and the copy is removed once it exists.
 */
#include "document/Compaction.h"

#include "model/Clock.h"
#include "model/InternalError.h"
#include "model/MomentFormat.h"
#include "model/NumberInterval.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "storage/CIbStore.h"
#include "storage/ChangeGroupGuard.h"
#include "storage/Engine.h"
#include "storage/Schema.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace tavlo {

namespace fs = std::filesystem;
using storage::SeekOp;
using storage::TableRecordset;
namespace col = storage::col;
namespace idx = storage::idx;

namespace {

// The statement the probe tries to record.
constexpr std::string_view kProbeText = "un texto cualquiera.";

// An empty table gives 0; otherwise the id field (column 0) of the first row in id index order.
// Its only use here is to size the progress range.
std::int32_t highestId(storage::Database& db, const storage::TableDef& table) {
    TableRecordset rs(db, table);
    rs.setIndex(idx::kId);
    return rs.isEof() ? 0 : rs.intField(0);
}

// Flushes a folder, so that a rename inside it survives a crash.
void syncFolder(const fs::path& folder) {
    // An empty parent path (a base named without a folder) means the current folder. A folder that
    // cannot be opened is skipped, and the fsync result is not checked, so a failure here never
    // undoes or reports against the rename already done.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    ::fsync(fd);
    ::close(fd);
}

// A row destroyed at or before `before` is deleted, while -1 marks an alive row, which never goes.
// Any other row with an earlier system moment is raised to `before`. With before 100, a row ended
// at 100 goes, one ended at 150 stays, and a system moment of 40 becomes 100. The result tells
// whether any row went, so concepts are searched only then.
bool deleteEndedRows(storage::Database& db, std::int32_t before, ProgressWindow& progress) {
    bool deleted = false;
    TableRecordset rows(db, storage::rowTable());
    rows.setIndex(idx::kId);
    while (!rows.isEof()) {
        const std::int32_t destruction = rows.intField(col::kRowDestruction);
        if (destruction != -1 && destruction <= before) {
            rows.deleteRow();
            deleted = true;
        } else if (rows.intField(col::kRowSystem) < before) {
            rows.setField(col::kRowSystem, before);
            rows.update();
        }
        rows.moveNext();
        // One step per row visited, deleted or not, matching the row part of the progress range.
        progress.step(1);
    }
    return deleted;
}

// Every link and then every text is visited: one in use does not stop the walk, so
// a link that only deleted rows used goes even below links still in use.
void deleteUnusedConcepts(storage::Database& db, ProgressWindow& progress) {
    // The remaining rows are looked up by node, stem and leaf to tell whether a concept is still
    // used by any of them.
    TableRecordset byNode(db, storage::rowTable());
    byNode.setIndex(idx::kNode);
    TableRecordset byStem(db, storage::rowTable());
    byStem.setIndex(idx::kStem);
    TableRecordset byLeaf(db, storage::rowTable());
    byLeaf.setIndex(idx::kLeaf);

    TableRecordset links(db, storage::linkTable());
    links.setIndex(idx::kId);
    while (!links.isEof()) {
        const std::int32_t id = links.intField(col::kLinkId);
        // A link is in use when a row has it as node, or as leaf stored negated: link 7 stays if a
        // row has node 7 or leaf -7.
        if (!byNode.seek(SeekOp::Equal, {id}) && !byLeaf.seek(SeekOp::Equal, {-id})) {
            links.deleteRow();
        }
        links.moveNext();
        progress.step(1);
    }

    // Texts are checked after links, so a text named only by a link just deleted is no longer kept
    // by it.
    TableRecordset byEntity(db, storage::linkTable());
    byEntity.setIndex(idx::kEntityNumber);
    TableRecordset texts(db, storage::textTable());
    texts.setIndex(idx::kId);
    while (!texts.isEof()) {
        const std::int32_t id = texts.intField(col::kTextId);
        // The first link at or after `id` in entity order must have exactly that entity for the
        // text to count as one a link names.
        const bool entity = byEntity.seek(SeekOp::GreaterOrEqual, {id}) &&
                            byEntity.intField(col::kLinkEntity) == id;
        // A text not named by a link stays only when a row uses it as stem or as a positive leaf.
        if (!entity && !byStem.seek(SeekOp::Equal, {id}) && !byLeaf.seek(SeekOp::Equal, {id})) {
            texts.deleteRow();
        }
        texts.moveNext();
        progress.step(1);
    }
}

} // namespace

std::optional<Moment> readCompactionMoment(std::string_view text, const MomentFormat& format,
                                           UserPort* status) {
    // A thin filter over parseMoment: an invalid moment becomes nothing, and `status` is passed
    // through for its weekday message.
    const Moment moment = parseMoment(text, format, status);
    if (!moment.isValid()) {
        return std::nullopt;
    }
    return moment;
}

std::optional<Refusal> checkCompactionRequest(const CompactionRequest& request,
                                              const Clock& clock) {
    // Only a Since request with a moment past the clock's present is refused. All keeps nothing to
    // check, and Nothing takes the clock's own moment.
    if (request.keep == HistoryToKeep::Since && request.since > clockMoment(clock)) {
        return Refusal(std::string(ui_text::kCompactionMomentToCome));
    }
    return std::nullopt;
}

bool compactionProbe(CTavloDoc& document, std::int32_t moment) {
    CIbStore& store = document.infoBase();
    UserPort& port = document.port();
    std::optional<Refusal> refusal;
    // The guard groups the probe's writes so that cancel() discards them, and every exit path
    // below cancels.
    ChangeGroupGuard probe(store);
    try {
        const std::int32_t text = store.findOrAddText(kProbeText, document.specialWords());
        const std::int32_t object = store.findOrAddLink(NumberInterval::kInfinity, text);
        store.addInfoitem(nullptr, object, text, text, kSinceAlways, kForEver, moment);
        // checkChangeGroup applies the clock and undone-change rules, which may ask the user, and
        // returns a refusal without keeping the group.
        refusal = store.checkChangeGroup(port, document.momentFormat(), &document);
    } catch (const storage::StorageError& error) {
        probe.cancel();
        port.showMessage(error.what(), Icon::Error);
        return false;
    } catch (const std::exception& error) {
        probe.cancel();
        showInternalError(port, error);
        return false;
    }
    // The trial change only asks whether one could be recorded: it is never kept.
    probe.cancel();
    if (refusal) {
        port.showMessage(refusal->text, Icon::Error);
        return false;
    }
    return true;
}

void purgeHistory(storage::Database& db, std::int32_t before, UserPort& port) {
    // The three highest ids estimate how many rows the walks visit. They are summed in 64 bits and
    // capped for the progress range: 1,500,000,000 texts and 1,000,000,000 rows would overflow int
    // and give 2147483647.
    const std::int64_t rows = std::int64_t{highestId(db, storage::textTable())} +
                              highestId(db, storage::linkTable()) +
                              highestId(db, storage::rowTable());
    const int range =
        static_cast<int>(std::min<std::int64_t>(rows, std::numeric_limits<int>::max()));
    const std::unique_ptr<ProgressWindow> progress =
        port.openProgress(message(MessageId::CompactingProgress), range, false);
    // One transaction: a failure or a crash leaves the file as it was.
    db.begin();
    try {
        if (deleteEndedRows(db, before, *progress)) {
            deleteUnusedConcepts(db, *progress);
        }
        db.commit();
    } catch (...) {
        // Rollback only while a transaction is still open, then the error is rethrown for
        // compactInformationBase to show.
        if (db.transactionDepth() > 0) {
            db.rollback();
        }
        throw;
    }
}

void replaceFileAtomically(const fs::path& from, const fs::path& to) {
    fs::rename(from, to);
    syncFolder(to.parent_path());
}

bool compactInformationBase(const CompactionRequest& request, UserPort& port, const Clock& clock,
                            const MomentFormat& format, const SpecialWords& words,
                            const PasswordRequest& requestPassword, const FileReplacer& replace) {
    if (const std::optional<Refusal> refusal = checkCompactionRequest(request, clock)) {
        port.showMessage(refusal->text, Icon::Exclamation);
        return false;
    }
    const std::int32_t now = clockMoment(clock);
    // `before` stays 0 for All, which skips purgeHistory below. Nothing forgets up to `now`, the
    // same moment the probe runs at.
    std::int32_t before = 0;
    switch (request.keep) {
    case HistoryToKeep::All:
        break;
    case HistoryToKeep::Since:
        before = request.since;
        break;
    case HistoryToKeep::Nothing:
        before = now;
        break;
    }

    port.postStatusMessage("");
    {
        // The document lives only in this block, so its stores are released before the engine
        // opens the file directly below. It is closed whether or not the probe passed.
        CTavloDoc document(port, clock, format, words);
        if (!document.open(request.path, requestPassword)) {
            return false;
        }
        const bool probed = compactionProbe(document, now);
        document.close();
        if (!probed) {
            return false;
        }
    }
    std::error_code ec;
    // A missing file means close() deleted an empty base: nothing is left to compact, and no
    // message is shown.
    if (!fs::is_regular_file(request.path, ec)) {
        return false; // a base without infoitem rows is deleted when it is closed
    }

    const fs::path work = request.path.string() + "_bis";
    bool workMade = false;
    try {
        // A copy left by an interrupted compaction is only a leftover: the base
        // itself was never touched by it.
        if (fs::is_regular_file(fs::symlink_status(work, ec))) {
            fs::remove(work);
        }
        {
            // The engine database is scoped so it is closed before the copy's permissions are set
            // and it is moved over the file.
            const std::unique_ptr<storage::Database> db =
                storage::Database::open(request.path, storage::kTavloApplicationId);
            if (before > 0) {
                purgeHistory(*db, before, port);
            }
            db->compactInto(work);
            // Set only after compactInto returned; from here on a failure removes the copy.
            workMade = true;
        }
        // The copy takes the base's permissions, replacing whatever the engine gave the new file.
        fs::permissions(work, fs::status(request.path).permissions(), fs::perm_options::replace);
        if (replace) {
            replace(work, request.path);
        } else {
            replaceFileAtomically(work, request.path);
        }
    } catch (const storage::StorageError& error) {
        if (workMade) {
            // The error_code overload keeps a failed cleanup from throwing out of the handler.
            fs::remove(work, ec);
        }
        port.showMessage(error.what(), Icon::Error);
        return false;
    } catch (const fs::filesystem_error& error) {
        // Copying the permissions or putting the copy in place failed: the system's
        // reason is the user's to read, as the engine's is.
        if (workMade) {
            fs::remove(work, ec);
        }
        port.showMessage(error.what(), Icon::Error);
        return false;
    } catch (const std::exception& error) {
        if (workMade) {
            fs::remove(work, ec);
        }
        showInternalError(port, error);
        return false;
    }
    port.showMessage(message(MessageId::CompactingSuccessful), Icon::Information);
    return true;
}

} // namespace tavlo
