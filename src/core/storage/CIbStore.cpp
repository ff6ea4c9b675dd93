/*
 * Owns one open information-base file: it creates, opens, converts and closes it, keeps the id
 * counters and change moments in step with its tables, and moves the embedded control database
 * between a file and the blob row. While a database is open it sits inside an outer transaction,
 * begun again by create, open, commitOuter and restartOuter. The cached recordsets from cursor and
 * appender are built on db_, so every path drops them before resetting db_. recount reads the
 * counters from the tables, copyCountersToSaved mirrors them, and restartOuter reloads both after
 * a rollback so they match the file.
 */
#include "storage/CIbStore.h"

#include "model/UserPort.h"
#include "resources/Messages.h"
#include "storage/Engine.h"
#include "storage/OpenFailure.h"
#include "storage/Schema.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo {

using storage::StorageError;

// A cached recordset, found again by the address of its TableDef and by the index name, so the
// same TableDef object must be passed to reuse it.
struct CIbStore::Cursor {
    const storage::TableDef* table;
    std::string index;
    std::unique_ptr<storage::TableRecordset> recordset;
};

struct CIbStore::Appender {
    const storage::TableDef* table;
    std::unique_ptr<storage::AppendRecordset> recordset;
};

namespace {

// Kinds with no reason of their own map to Engine, whose message is the engine's text.
OpenFailure failureOf(const StorageError& error) {
    switch (error.kind()) {
    case StorageError::Kind::NotADatabase:
        return OpenFailure::NotAnInformationBase;
    case StorageError::Kind::WindowsFormat:
        return OpenFailure::WindowsFormat;
    case StorageError::Kind::InUse:
        return OpenFailure::InUse;
    default:
        return OpenFailure::Engine;
    }
}

// Removes a file and whatever the engine may have left beside it.
void removeDatabaseFile(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    // Errors are ignored: either file may not exist.
    std::filesystem::remove(std::filesystem::path(path.string() + "-journal"), ignored);
}

// Loops over partial writes and retries on EINTR; any other error gives false.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads a whole file; nothing when it cannot be opened or read. Throws
// std::bad_alloc when its bytes do not fit in memory.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    // Closes the descriptor on every return below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Only regular files are read; fstat's size sets the buffer, whose allocation may throw
    // bad_alloc.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A zero read before the buffer is full means the file got shorter. An empty file skips
        // the loop and gives an empty vector, not nothing.
        if (n <= 0) {
            return std::nullopt; // an error, or the file shrank under us
        }
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

} // namespace

std::string openFailureReason(OpenFailure failure, std::string_view engineText) {
    switch (failure) {
    case OpenFailure::NotAnInformationBase:
        return "The file is not a Tavlo information base.";
    case OpenFailure::WindowsFormat:
        return "The file was made by Tavlo for Windows; its format is not supported yet.";
    case OpenFailure::InUse:
        return "The file is in use by another program.";
    case OpenFailure::NewerFormat:
        return "The file was made by a newer version of Tavlo.";
    case OpenFailure::Engine:
        break;
    }
    // Engine, the one case that breaks out of the switch, shows the engine's own text.
    return std::string(engineText);
}

std::string openFailureMessage(OpenFailure failure, std::string_view engineText) {
    return message(MessageId::CantOpenIb) + "\n\n" + openFailureReason(failure, engineText);
}

CIbStore::CIbStore() = default;

CIbStore::~CIbStore() {
    close();
}

std::filesystem::path CIbStore::path() const {
    return db_ ? db_->path() : std::filesystem::path();
}

// A returned reference stays valid while the vector grows, because each recordset sits behind a
// unique_ptr, but only until dropRecordsets.
storage::TableRecordset& CIbStore::cursor(const storage::TableDef& table, std::string_view index) {
    for (const auto& c : cursors_) {
        if (c->table == &table && c->index == index) {
            return *c->recordset;
        }
    }
    auto recordset = std::make_unique<storage::TableRecordset>(*db_, table);
    recordset->setIndex(index);
    cursors_.push_back(
        std::make_unique<Cursor>(Cursor{&table, std::string(index), std::move(recordset)}));
    return *cursors_.back()->recordset;
}

// One appender per table, shared by every caller.
storage::AppendRecordset& CIbStore::appender(const storage::TableDef& table) {
    for (const auto& a : appenders_) {
        if (a->table == &table) {
            return *a->recordset;
        }
    }
    appenders_.push_back(std::make_unique<Appender>(
        Appender{&table, std::make_unique<storage::AppendRecordset>(*db_, table)}));
    return *appenders_.back()->recordset;
}

// Must run before db_ is reset, since each cached recordset was built on *db_.
void CIbStore::dropRecordsets() {
    cursors_.clear();
    appenders_.clear();
}

// redo_ is left as it is.
void CIbStore::resetFields() {
    lastTextId_ = savedLastTextId_ = 0;
    lastLinkId_ = savedLastLinkId_ = 0;
    lastInfoitemId_ = savedLastInfoitemId_ = 0;
    lastChangeMoment_ = savedLastChangeMoment_ = lastSavedChangeMoment_ = 0;
    summary_.clear();
    savedSummary_.clear();
    changeFlags_ = 0;
    directWriting_ = false;
    changeNotes_.clear();
    replacedIds_.clear();
}

// lastSavedChangeMoment_ is not copied here; in this file only openOrThrow and commitOuter set it.
void CIbStore::copyCountersToSaved() {
    savedLastTextId_ = lastTextId_;
    savedLastLinkId_ = lastLinkId_;
    savedLastInfoitemId_ = lastInfoitemId_;
    savedLastChangeMoment_ = lastChangeMoment_;
}

void CIbStore::restoreCountersFromSaved() {
    lastTextId_ = savedLastTextId_;
    lastLinkId_ = savedLastLinkId_;
    lastInfoitemId_ = savedLastInfoitemId_;
    lastChangeMoment_ = savedLastChangeMoment_;
}

// The blob row always has id 1; a new recordset is used rather than the cached appender.
void CIbStore::appendBlobRow() {
    storage::AppendRecordset blob(*db_, storage::blobTable());
    blob.setField(storage::col::kBlobId, std::int32_t{1});
    blob.setField(storage::col::kBlobBytes, std::vector<std::uint8_t>{});
    blob.add();
}

void CIbStore::create(const std::filesystem::path& path) {
    close();
    // Built beside its place and moved there complete: a file under the chosen name
    // always has its tables.
    const std::filesystem::path building = storage::buildingPathFor(path);
    // made: the building file exists and must be removed on failure; moved: the file under the
    // final name exists and must be removed.
    bool made = false;
    bool moved = false;
    try {
        db_ = storage::Database::create(building, storage::kTavloApplicationId,
                                        storage::kFormatVersion);
        made = true;
        db_->begin();
        for (const storage::TableDef* table : storage::allTables()) {
            db_->createTable(*table);
        }
        appendBlobRow();
        db_->commit();
        // The recordsets are dropped and the database closed, so the file is moved while closed
        // and then reopened under its final name.
        dropRecordsets();
        db_.reset();
        made = false;
        storage::moveIntoPlace(building, path);
        moved = true;
        db_ = storage::Database::open(path, storage::kTavloApplicationId);
        db_->begin();
    } catch (...) {
        dropRecordsets();
        db_.reset();
        if (made) {
            removeDatabaseFile(building);
        }
        if (moved) {
            removeDatabaseFile(path);
        }
        resetFields();
        throw;
    }
}

CIbStore::OpenResult CIbStore::open(const std::filesystem::path& path, UserPort& port) {
    close();
    OpenResult result;
    try {
        openOrThrow(path, port, result);
    } catch (const StorageError& error) {
        // Storage errors become a message and a result with opened false; exceptions of other
        // types pass through.
        dropRecordsets();
        db_.reset();
        resetFields();
        port.showMessage(openFailureMessage(failureOf(error), error.what()), Icon::Error);
        return {};
    }
    // A newer format or a refused conversion returns without throwing, with db_ still set or
    // already reset, so it is cleaned up here.
    if (!result.opened) {
        dropRecordsets();
        db_.reset();
        resetFields();
    }
    return result;
}

void CIbStore::openOrThrow(const std::filesystem::path& path, UserPort& port, OpenResult& result) {
    db_ = storage::Database::open(path, storage::kTavloApplicationId);
    // A file whose user_version is above ours is left before anything is read.
    if (db_->userVersion() > storage::kFormatVersion) {
        port.showMessage(openFailureMessage(OpenFailure::NewerFormat, {}), Icon::Error);
        return;
    }
    // Counters and summary are read before any conversion, which adds only a blob row and indexes.
    recount();
    copyCountersToSaved();
    buildStructureSummary();

    // The oldest layout has no blob table; the next one lacks the index by change
    // moment. Both questions are asked before anything is written, so that a No to
    // either leaves the file exactly as it was.
    bool blobMissing = !db_->tableExists(storage::blobTable().name) ||
                       !db_->indexExists(storage::blobTable().name, storage::idx::kId);
    // A missing table or id index counts as a missing row, so the conversion builds whatever is
    // absent and appends row 1.
    bool blobRowMissing = blobMissing;
    if (!blobMissing) {
        storage::TableRecordset blob(*db_, storage::blobTable());
        blob.setIndex(storage::idx::kId);
        blobRowMissing = blob.isEof();
        result.controlBlobEmpty =
            !blobRowMissing && blob.blobField(storage::col::kBlobBytes).empty();
    }
    const bool systemIndexMissing =
        !db_->indexExists(storage::rowTable().name, storage::idx::kSystemId);

    // Yes lets the conversion go on; any other answer, with No as the default, closes the database
    // and reports it, leaving result.opened false.
    const auto refused = [&](MessageId question) {
        if (port.ask(message(question), Buttons::YesNo, Icon::Question, Answer::No) ==
            Answer::Yes) {
            return false;
        }
        dropRecordsets();
        db_.reset();
        port.showMessage(message(MessageId::CantOpenUnconvertedIb), Icon::Error);
        return true;
    };
    if (blobRowMissing && refused(MessageId::ConvertFromVersion10)) {
        return;
    }
    if (systemIndexMissing && refused(MessageId::ConvertFromVersion42)) {
        return;
    }
    // The conversion runs in its own transaction, committed before the outer one begins, so it is
    // kept even when the session is never saved.
    if (blobRowMissing || systemIndexMissing) {
        db_->begin();
        if (blobRowMissing) {
            if (!db_->tableExists(storage::blobTable().name)) {
                db_->createTable(storage::blobTable());
            } else if (!db_->indexExists(storage::blobTable().name, storage::idx::kId)) {
                db_->createIndex(storage::blobTable(),
                                 storage::indexOf(storage::blobTable(), storage::idx::kId));
            }
            appendBlobRow();
            result.controlBlobEmpty = true;
        }
        if (systemIndexMissing) {
            db_->createIndex(storage::rowTable(),
                             storage::indexOf(storage::rowTable(), storage::idx::kSystemId));
        }
        db_->commit();
    }

    // A base that has just been opened counts as saved, so hasUnsavedChanges is false.
    lastSavedChangeMoment_ = lastChangeMoment_;
    savedSummary_ = summary_;
    db_->begin();
    result.opened = true;
}

void CIbStore::close() {
    if (!db_) {
        resetFields();
        return;
    }
    bool empty = false;
    try {
        // Every nesting level is rolled back, the change group and the outer transaction alike,
        // before emptiness is judged.
        for (int depth = db_->transactionDepth(); depth > 0; --depth) {
            db_->rollback();
        }
        storage::TableRecordset rows(*db_, storage::rowTable());
        rows.setIndex(storage::idx::kId);
        // Only the infoitem row table is checked: text and link rows alone do not keep the file.
        empty = rows.isEof();
    } catch (const StorageError&) {
        empty = false; // when in doubt, the file stays
    }
    // Taken before db_ is reset; the file is removed only after the database is closed.
    const std::filesystem::path file = db_->path();
    dropRecordsets();
    db_.reset();
    if (empty) {
        removeDatabaseFile(file);
    }
    resetFields();
}

void CIbStore::recount() {
    // Takes field 0 of the row the id index stands on first as the last id, and 0 for an empty
    // table.
    const auto lastId = [&](const storage::TableDef& table) {
        storage::TableRecordset rs(*db_, table);
        rs.setIndex(storage::idx::kId);
        return rs.isEof() ? 0 : rs.intField(0);
    };
    lastTextId_ = lastId(storage::textTable());
    lastLinkId_ = lastId(storage::linkTable());

    storage::TableRecordset rows(*db_, storage::rowTable());
    rows.setIndex(storage::idx::kId);
    if (rows.isEof()) {
        lastInfoitemId_ = 0;
        lastChangeMoment_ = 0;
        return;
    }
    lastInfoitemId_ = rows.intField(storage::col::kRowId);
    // The moment is the row's system moment, raised to the destruction moment of the row the
    // summary index stands on first; e.g. 50 and 70 give 70.
    lastChangeMoment_ = rows.intField(storage::col::kRowSystem);
    rows.setIndex(storage::idx::kSummary);
    if (!rows.isEof()) {
        lastChangeMoment_ =
            std::max(lastChangeMoment_, rows.intField(storage::col::kRowDestruction));
    }
}

bool CIbStore::extractControlDatabase(const std::filesystem::path& target, UserPort& port) {
    std::vector<std::uint8_t> bytes;
    try {
        storage::TableRecordset blob(*db_, storage::blobTable());
        blob.setIndex(storage::idx::kId);
        if (blob.isEof()) {
            port.showMessage(message(MessageId::CantOpenIb), Icon::Error);
            return false;
        }
        // Copying the blob may not fit in memory; bad_alloc is the only exception caught here.
        bytes = blob.blobField(storage::col::kBlobBytes);
    } catch (const std::bad_alloc&) {
        port.showMessage(message(MessageId::NoMemoryToOpenIb), Icon::Error);
        return false;
    }

    // A stale file of an earlier run is replaced; the new one is private to the
    // user from its first byte on, because it holds the password.
    std::error_code ignored;
    // Removing first lets O_EXCL create the file anew with mode 0600, so it never inherits an
    // older file's permissions.
    std::filesystem::remove(target, ignored);
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // fsync comes before close, and a failing close also counts as a failure; a partial file is
    // removed only when this call created it.
    bool written = fd >= 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) {
        written = false;
    }
    if (!written) {
        if (fd >= 0) {
            std::filesystem::remove(target, ignored);
        }
        port.showMessage(message(MessageId::CantOpenIb), Icon::Error);
        return false;
    }
    return true;
}

bool CIbStore::embedControlDatabase(const std::filesystem::path& source, UserPort& port) {
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        // Read before anything is rolled back, so a source that cannot be read changes nothing.
        bytes = readWholeFile(source);
    } catch (const std::bad_alloc&) {
        port.showMessage(message(MessageId::NoMemoryControlInformationIgnored), Icon::Error);
        return false;
    }
    if (!bytes) {
        port.showMessage(message(MessageId::ControlInformationIgnored), Icon::Error);
        return false;
    }

    // The blob is written outside any transaction, so that it is durable at once.
    for (int depth = db_->transactionDepth(); depth > 0; --depth) {
        db_->rollback();
    }
    try {
        // Row 1 is updated when present and appended otherwise.
        storage::TableRecordset blob(*db_, storage::blobTable());
        blob.setIndex(storage::idx::kId);
        if (blob.isEof()) {
            storage::AppendRecordset row(*db_, storage::blobTable());
            row.setField(storage::col::kBlobId, std::int32_t{1});
            row.setField(storage::col::kBlobBytes, std::move(*bytes));
            row.add();
        } else {
            blob.setField(storage::col::kBlobBytes, std::move(*bytes));
            blob.update();
        }
    } catch (...) {
        // On both paths the outer transaction is begun again and the counters are read from the
        // file before returning or rethrowing.
        restartOuter();
        throw;
    }
    restartOuter();
    return true;
}

// Ends any change group and takes the state from the file. It begins an outer transaction only
// when none is left, so one kept after a failed commit is not nested. The summary goes back to
// that of the last save, and lastSavedChangeMoment_ is left as it is.
void CIbStore::restartOuter() {
    changeFlags_ = 0;
    directWriting_ = false;
    changeNotes_.clear();
    replacedIds_.clear();
    if (db_->transactionDepth() == 0) {
        db_->begin();
    }
    recount();
    copyCountersToSaved();
    summary_ = savedSummary_;
}

void CIbStore::commitOuterTransaction() {
    try {
        db_->commit();
    } catch (const StorageError&) {
        // The engine may have given up the whole transaction: carry on from what
        // the file holds.
        if (db_->transactionDepth() == 0) {
            restartOuter();
        }
        // When the transaction survives, nothing is reset and the unsaved changes stay pending.
        throw;
    }
}

void CIbStore::commitOuter() {
    // Checked before the commit, so a refused save changes nothing.
    if (changeFlags_ != 0) {
        throw std::logic_error("saving while a change group is open");
    }
    commitOuterTransaction();
    lastSavedChangeMoment_ = lastChangeMoment_;
    savedSummary_ = summary_;
    // Not reached when the commit throws; in that case restartOuter has already begun a new
    // transaction if the engine gave the old one up.
    db_->begin();
}

void CIbStore::rollbackOuter() {
    for (int depth = db_->transactionDepth(); depth > 0; --depth) {
        db_->rollback();
    }
    restartOuter();
}

} // namespace tavlo
