#include "storage/Engine.h"

#include "model/TitleOrder.h"
#include "storage/EngineSupport.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tavlo::storage {

using detail::quoteName;
using detail::Statement;
using Kind = StorageError::Kind;

namespace {

constexpr std::size_t kHeaderSize = 100;
// Enough for every filter shape a session of queries uses over and over.
constexpr std::size_t kSharedStatements = 64;
constexpr std::size_t kApplicationIdOffset = 68;
constexpr char kSqliteMagic[] = "SQLite format 3"; // with its terminating zero: 16 bytes
constexpr std::array<unsigned char, 19> kJetMagic = {0x00, 0x01, 0x00, 0x00, 'S', 't', 'a',
                                                     'n',  'd',  'a',  'r',  'd', ' ', 'J',
                                                     'e',  't',  ' ',  'D',  'B'};

int compareTitleBytes(void*, int lengthA, const void* a, int lengthB, const void* b) {
    std::string_view textA(static_cast<const char*>(a), static_cast<std::size_t>(lengthA));
    std::string_view textB(static_cast<const char*>(b), static_cast<std::size_t>(lengthB));
    try {
        return compareTitles(textA, textB);
    } catch (...) {
        // No exception may cross SQLite; byte order keeps the index consistent.
        return textA.compare(textB);
    }
}

std::string errnoText(int error) {
    return std::strerror(error);
}

StorageError openError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return StorageError(Kind::CannotOpen, "The file or its folder does not exist.");
    case EACCES:
    case EPERM:
        return StorageError(Kind::CannotOpen, "You have no permission to open the file.");
    case EISDIR:
        return StorageError(Kind::CannotOpen, "This is a folder, not a file.");
    default:
        return StorageError(Kind::CannotOpen,
                            "The file cannot be opened (" + errnoText(error) + ").");
    }
}

StorageError createError(int error, const std::filesystem::path& path) {
    switch (error) {
    case EEXIST:
    case EISDIR: {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            return StorageError(Kind::CannotOpen, "A folder of that name is in the way.");
        }
        return StorageError(Kind::CannotOpen, "The file already exists.");
    }
    case ENOENT:
    case ENOTDIR:
        return StorageError(Kind::CannotOpen, "The folder of the file does not exist.");
    case EACCES:
    case EPERM:
    case EROFS:
        return StorageError(Kind::CannotOpen, "You have no permission to create the file there.");
    case ENOSPC:
    case EDQUOT:
        return StorageError(Kind::DiskFull, "The disk is full.");
    default:
        return StorageError(Kind::CannotOpen,
                            "The file cannot be created (" + errnoText(error) + ").");
    }
}

// Reads the first bytes of the file and tells what it is before SQLite sees it:
// SQLite would call a file of any other kind merely "not a database".
void checkHeader(const std::filesystem::path& path, std::int32_t applicationId) {
    // Non-blocking, so that a named pipe given as the file does not hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        throw openError(errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        throw StorageError(Kind::CannotOpen, folder ? "This is a folder, not a file."
                                                    : "This is not a regular file.");
    }
    std::array<unsigned char, kHeaderSize> header{};
    std::size_t got = 0;
    while (got < header.size()) {
        ssize_t n = ::read(fd, header.data() + got, header.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            int error = errno;
            ::close(fd);
            throw StorageError(Kind::Io, "The file cannot be read (" + errnoText(error) + ").");
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);

    if (got >= kJetMagic.size() &&
        std::memcmp(header.data(), kJetMagic.data(), kJetMagic.size()) == 0) {
        throw StorageError(Kind::WindowsFormat,
                           "The file was made by the Windows version of Tavlo; that format "
                           "is not supported yet.");
    }
    if (got < kHeaderSize || std::memcmp(header.data(), kSqliteMagic, sizeof kSqliteMagic) != 0) {
        throw StorageError(Kind::NotADatabase, "The file is not an information base.");
    }
    const unsigned char* id = header.data() + kApplicationIdOffset;
    std::uint32_t stored = (std::uint32_t{id[0]} << 24) | (std::uint32_t{id[1]} << 16) |
                           (std::uint32_t{id[2]} << 8) | std::uint32_t{id[3]};
    if (stored != static_cast<std::uint32_t>(applicationId)) {
        throw StorageError(Kind::NotADatabase,
                           "The file is a database of another program, not an information base.");
    }
}

void removeFileAndJournal(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::path journal = path;
    journal += "-journal";
    std::filesystem::remove(journal, ignored);
}

// Makes the copy reach the disk before anyone deletes the original.
void syncFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        throw StorageError(Kind::Io, "The compacted copy could not be written to the disk (" +
                                         errnoText(error) + ").");
    }
    ::close(fd);
}

// Makes a rename reach the disk: the folder holds the names.
void syncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return; // the file is in place; only its durability is left to the system
    }
    ::fsync(fd);
    ::close(fd);
}

// Gives `from` the name `to` unless something is there already. Where the file
// system cannot rename that way, a hard link does the same.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    ::unlink(from.c_str());
    return 0;
}

const char* columnTypeName(ColumnType type) {
    switch (type) {
    case ColumnType::Integer:
        return "INTEGER";
    case ColumnType::Real:
        return "REAL";
    case ColumnType::Text:
        return "TEXT";
    case ColumnType::Blob:
        return "BLOB";
    }
    return "BLOB";
}

bool hasIndex(const TableDef& table, const std::string& column) {
    for (const IndexDef& index : table.indexes) {
        for (const IndexField& field : index.fields) {
            if (field.column == column) {
                return true;
            }
        }
    }
    return false;
}

std::string createTableSql(const TableDef& table) {
    if (table.columns.empty()) {
        throw StorageError(Kind::Other, "The table " + table.name + " has no column.");
    }
    std::string sql = "CREATE TABLE " + quoteName(table.name) + " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnDef& column = table.columns[i];
        sql += (i == 0 ? "" : ", ") + quoteName(column.name) + " " + columnTypeName(column.type);
        // The collation belongs to the column, so that its index and every
        // comparison in a seek follow the same order.
        if (column.type == ColumnType::Text && hasIndex(table, column.name)) {
            sql += " COLLATE ";
            sql += kTitleCollation;
        }
    }
    return sql + ")";
}

// SQLite undoes a failed write statement on its own only when the statement keeps a
// statement journal; a plain single-row INSERT, UPDATE or DELETE keeps none, so a
// full disk met by one of them makes SQLite roll back the whole transaction: every
// unsaved change since the last save. A statement keeps the journal when it may run
// a trigger that may abort, so every table gets one such trigger per kind of write;
// its condition is never true, and it costs one check per written row. The triggers
// are TEMP (they live in the connection, never in the file). Rewriting the statements
// instead (INSERT ... SELECT, an upsert for UPDATE) gets the journal only on tables
// with a unique index, and there is no such form of DELETE.
std::vector<std::string> journalTriggerSql(std::string_view table) {
    std::vector<std::string> sql;
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
        std::string name = std::string(table) + "_journal_" + event;
        sql.push_back("CREATE TEMP TRIGGER IF NOT EXISTS " + quoteName(name) + " BEFORE " + event +
                      " ON main." + quoteName(table) +
                      " WHEN 0 BEGIN SELECT RAISE(ABORT, 'never raised'); END");
    }
    return sql;
}

std::string createIndexSql(const TableDef& table, const IndexDef& index) {
    if (index.fields.empty()) {
        throw StorageError(Kind::Other, "The index " + index.name + " has no field.");
    }
    std::string sql = index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
    sql += quoteName(detail::storedIndexName(table.name, index.name)) + " ON " +
           quoteName(table.name) + " (";
    for (std::size_t i = 0; i < index.fields.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + quoteName(index.fields[i].column);
        sql += index.fields[i].descending ? " DESC" : "";
    }
    return sql + ")";
}

} // namespace

Database::Database(sqlite3* db, std::filesystem::path path)
    : db_(db), path_(std::move(path)),
      statements_(std::make_shared<detail::StatementCache>(kSharedStatements)) {}

Database::~Database() {
    // A statement left prepared would keep the file open and locked after closing.
    statements_->clear();
    // Closing rolls back an open transaction; statements of recordsets that outlive
    // the database keep the connection alive until they are finalized.
    sqlite3_close_v2(db_);
}

void Database::fail(int resultCode) const {
    const char* text = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(resultCode);
    StorageError error = detail::errorFor(resultCode, text != nullptr ? text : "");
    if (depth_ > 0 && db_ != nullptr && sqlite3_get_autocommit(db_) != 0) {
        // SQLite gave up the whole transaction (an I/O error, or a full disk met
        // while writing cached pages out to the file): every level of it is gone.
        depth_ = 0;
        ++generation_;
    }
    throw error;
}

void Database::exec(const char* sql) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
}

std::int32_t Database::pragmaInt(const char* sql) const {
    Statement statement(*this, sql);
    int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) {
        fail(rc);
    }
    return sqlite3_column_int(statement.get(), 0);
}

std::unique_ptr<Database> Database::connect(const std::filesystem::path& path) {
    // An absolute path never reads as a URI.
    std::filesystem::path absolute = std::filesystem::absolute(path);
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(absolute.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        StorageError error =
            detail::errorFor(rc, handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        throw error;
    }
    std::unique_ptr<Database> db(new Database(handle, path));
    if (sqlite3_db_readonly(handle, "main") == 1) {
        throw StorageError(Kind::CannotOpen, "The file is read-only.");
    }
    rc = sqlite3_extended_result_codes(handle, 1);
    if (rc == SQLITE_OK) {
        rc = sqlite3_create_collation_v2(handle, std::string(kTitleCollation).c_str(), SQLITE_UTF8,
                                         nullptr, compareTitleBytes, nullptr);
    }
    // A file from elsewhere must not run code through its schema, and a misspelt
    // column name is an error, never a text in double quotes.
    const std::pair<int, int> settings[] = {{SQLITE_DBCONFIG_DEFENSIVE, 1},
                                            {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
                                            {SQLITE_DBCONFIG_DQS_DDL, 0},
                                            {SQLITE_DBCONFIG_DQS_DML, 0}};
    for (const auto& [setting, value] : settings) {
        if (rc == SQLITE_OK) {
            rc = sqlite3_db_config(handle, setting, value, nullptr);
        }
    }
    if (rc != SQLITE_OK) {
        db->fail(rc);
    }
    // The lock taken by the first transaction is kept until the file is closed, so
    // no other program reads or writes it meanwhile. The rollback journal with full
    // syncs leaves the file at its last commit after a crash.
    db->exec("PRAGMA locking_mode = EXCLUSIVE");
    db->exec("PRAGMA synchronous = FULL");
    return db;
}

std::filesystem::path buildingPathFor(const std::filesystem::path& path) {
    std::filesystem::path building = path.parent_path() / ("." + path.filename().string() +
                                                           ".new-" + std::to_string(::getpid()));
    removeFileAndJournal(building);
    return building;
}

void moveIntoPlace(const std::filesystem::path& built, const std::filesystem::path& path) {
    // A journal left beside a file of the same name that was deleted would be played
    // back into the new file at its first open.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        std::filesystem::path journal = path;
        journal += "-journal";
        std::filesystem::remove(journal, ec);
    }
    const int error = renameNoReplace(built, path);
    if (error != 0) {
        removeFileAndJournal(built);
        throw createError(error, path);
    }
    syncFolder(path.parent_path());
}

std::unique_ptr<Database> Database::create(const std::filesystem::path& path,
                                           std::int32_t applicationId, std::int32_t userVersion) {
    // Creating the file ourselves (exclusively) refuses an existing one without a race.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        throw createError(errno, path);
    }
    ::close(fd);
    // A journal left beside a file of the same name that was deleted would be played
    // back into the new file.
    std::error_code ignored;
    std::filesystem::path journal = path;
    journal += "-journal";
    std::filesystem::remove(journal, ignored);
    try {
        std::unique_ptr<Database> db = connect(path);
        db->exec("BEGIN EXCLUSIVE");
        db->exec(("PRAGMA application_id = " + std::to_string(applicationId)).c_str());
        db->exec(("PRAGMA user_version = " + std::to_string(userVersion)).c_str());
        db->exec("COMMIT");
        return db;
    } catch (...) {
        removeFileAndJournal(path);
        throw;
    }
}

std::unique_ptr<Database> Database::open(const std::filesystem::path& path,
                                         std::int32_t applicationId) {
    checkHeader(path, applicationId);
    std::unique_ptr<Database> db = connect(path);
    // Taking the exclusive lock now makes a second opener fail here, at once. The
    // first read also rolls back what a crash left half-written, so the id is read
    // again from the repaired file.
    db->exec("BEGIN EXCLUSIVE");
    std::int32_t stored = db->pragmaInt("PRAGMA application_id");
    db->exec("COMMIT");
    if (stored != applicationId) {
        throw StorageError(Kind::NotADatabase,
                           "The file is a database of another program, not an information base.");
    }
    // Outside any transaction, so that no rollback can take the triggers away.
    for (const std::string& table : db->tableNames()) {
        for (const std::string& sql : journalTriggerSql(table)) {
            db->exec(sql.c_str());
        }
    }
    return db;
}

std::vector<std::string> Database::tableNames() const {
    // Virtual tables (root page 0) and SQLite's own tables take no triggers.
    Statement statement(*this, "SELECT name FROM main.sqlite_schema WHERE type = 'table' AND "
                               "rootpage > 0 AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    std::vector<std::string> names;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement.get(), 0);
        names.emplace_back(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0)));
    }
    if (rc != SQLITE_DONE) {
        fail(rc);
    }
    return names;
}

std::int32_t Database::userVersion() const {
    return pragmaInt("PRAGMA user_version");
}

void Database::setUserVersion(std::int32_t version) {
    exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
}

void Database::createTable(const TableDef& table) {
    std::string sql = createTableSql(table);
    std::vector<std::string> more;
    for (const IndexDef& index : table.indexes) {
        more.push_back(createIndexSql(table, index));
    }
    for (std::string& trigger : journalTriggerSql(table.name)) {
        more.push_back(std::move(trigger));
    }
    // One savepoint around the table, its indexes and its triggers: all of them or
    // none, and a later rollback that takes the table away takes its triggers too.
    exec("SAVEPOINT engine_schema");
    try {
        exec(sql.c_str());
        for (const std::string& statement : more) {
            exec(statement.c_str());
        }
        exec("RELEASE engine_schema");
    } catch (...) {
        if (sqlite3_get_autocommit(db_) == 0) {
            sqlite3_exec(db_, "ROLLBACK TO engine_schema; RELEASE engine_schema", nullptr, nullptr,
                         nullptr);
        }
        throw;
    }
    noteWrite();
}

void Database::createIndex(const TableDef& table, const IndexDef& index) {
    exec(createIndexSql(table, index).c_str());
    noteWrite();
}

bool Database::tableExists(std::string_view table) const {
    return schemaHas("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND "
                     "name = ?1 COLLATE NOCASE",
                     table, {});
}

bool Database::indexExists(std::string_view table, std::string_view index) const {
    return schemaHas("SELECT 1 FROM sqlite_schema WHERE type = 'index' AND "
                     "name = ?1 COLLATE NOCASE AND tbl_name = ?2 COLLATE NOCASE",
                     detail::storedIndexName(table, index), table);
}

bool Database::schemaHas(const char* sql, std::string_view name, std::string_view table) const {
    // Asked whenever a recordset takes an index: the statement is kept for the next time.
    Statement statement = statements_->take(sql);
    if (!statement) {
        statement = Statement(*this, sql);
    }
    int rc = detail::bindText(statement.get(), 1, name);
    if (rc == SQLITE_OK && !table.empty()) {
        rc = detail::bindText(statement.get(), 2, table);
    }
    if (rc != SQLITE_OK) {
        fail(rc);
    }
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        fail(rc);
    }
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    statements_->give(sql, std::move(statement));
    return rc == SQLITE_ROW;
}

void Database::begin() {
    if (depth_ == 0) {
        exec("BEGIN IMMEDIATE");
    } else {
        exec(("SAVEPOINT s" + std::to_string(depth_ + 1)).c_str());
    }
    ++depth_;
}

void Database::commit() {
    if (depth_ == 0) {
        throw StorageError(Kind::Other, "There is no transaction to commit.");
    }
    if (depth_ == 1) {
        exec("COMMIT");
    } else {
        exec(("RELEASE s" + std::to_string(depth_)).c_str());
    }
    --depth_;
}

void Database::rollback() {
    if (depth_ == 0) {
        throw StorageError(Kind::Other, "There is no transaction to roll back.");
    }
    // Whatever happens next, rows may have changed under open walks.
    noteWrite();
    if (depth_ == 1) {
        exec("ROLLBACK");
    } else {
        std::string level = "s" + std::to_string(depth_);
        exec(("ROLLBACK TO " + level).c_str());
        exec(("RELEASE " + level).c_str());
    }
    --depth_;
}

void Database::compactInto(const std::filesystem::path& target) {
    if (depth_ != 0) {
        throw StorageError(Kind::Other,
                           "The file cannot be compacted while changes are not committed.");
    }
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
        throw StorageError(Kind::CannotOpen, "The file " + target.string() + " already exists.");
    }
    Statement statement(*this, "VACUUM INTO ?1");
    std::string name = std::filesystem::absolute(target).string();
    int rc = detail::bindText(statement.get(), 1, name);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE) {
        removeFileAndJournal(target);
        fail(rc);
    }
    try {
        syncFile(target);
    } catch (...) {
        removeFileAndJournal(target);
        throw;
    }
}

int checkEngine() {
    int code = sqlite3_initialize();
    if (code == SQLITE_OK) {
        sqlite3* db = nullptr;
        code =
            sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_close(db);
    }
    return code == SQLITE_OK ? 0 : code;
}

} // namespace tavlo::storage
