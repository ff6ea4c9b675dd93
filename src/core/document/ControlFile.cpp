/*
 * Tells what lies at a control-database path without altering it: the file-system entry is checked
 * first, then the file is opened as a Tavlo database and its format version and infoitem rows are
 * inspected, with storage errors mapped to a state.
 */
#include "document/ControlFile.h"

#include "storage/Engine.h"
#include "storage/Schema.h"

#include <system_error>

namespace tavlo {

namespace {

// Every infoitem row has the password attribute for its stem. A file without the
// tables throws StorageError.
bool holdsOnlyPasswords(storage::Database& db) {
    storage::TableRecordset texts(db, storage::textTable());
    texts.setIndex(storage::idx::kId);
    storage::TableRecordset rows(db, storage::rowTable());
    rows.setIndex(storage::idx::kId);
    std::int32_t passwordText = 0; // the stem found to be the attribute
    // The first row's stem must name a text titled kPasswordAttribute and every later row must
    // share that stem; an empty row table passes.
    for (; !rows.isEof(); rows.moveNext()) {
        const std::int32_t stem = rows.intField(storage::col::kRowStem);
        if (stem == passwordText) {
            continue;
        }
        if (passwordText != 0 || !texts.seek(storage::SeekOp::Equal, {stem}) ||
            texts.textField(storage::col::kTextTitle) != kPasswordAttribute) {
            return false;
        }
        passwordText = stem;
    }
    return true;
}

} // namespace

ControlFileState controlFileState(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a symbolic link is not a regular file and comes out
    // Foreign.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    if (!std::filesystem::exists(status)) {
        return ControlFileState::Missing;
    }
    if (!std::filesystem::is_regular_file(status)) {
        return ControlFileState::Foreign;
    }
    try {
        const std::unique_ptr<storage::Database> db =
            storage::Database::open(path, storage::kTavloApplicationId);
        // A file of a newer format than kFormatVersion is Foreign even when it holds only
        // passwords.
        const bool ours = db->userVersion() <= storage::kFormatVersion && holdsOnlyPasswords(*db);
        return ours ? ControlFileState::Ours : ControlFileState::Foreign;
    } catch (const storage::StorageError& error) {
        // Other StorageErrors, such as the one for missing tables, mean Foreign.
        return error.kind() == storage::StorageError::Kind::InUse ? ControlFileState::HeldByAnother
                                                                  : ControlFileState::Foreign;
    }
}

} // namespace tavlo
