/*
 * Wraps the SQLite C interface for the engine layer. Statement owns one prepared statement.
 * StatementCache lends statements out by their SQL text and takes them back, dropping the oldest
 * beyond its capacity. Cell copies a column value out of a stepped statement so it outlives a
 * reset, and bindCell binds such a value back as a parameter. cellFor, columnAt and
 * checkColumnType check values against a table's column definitions before they reach SQL;
 * quoteName and selectList build SQL text; errorFor turns a failed result code into a
 * StorageError.
 */
#include "storage/EngineSupport.h"

#include <cctype>
#include <utility>

namespace tavlo::storage::detail {

Statement::Statement(const Database& db, const std::string& sql) {
    const char* tail = nullptr;
    // The size passed counts the terminating zero byte, which SQLite allows for zero-terminated
    // text; `tail` is set to the first byte after the one statement compiled.
    int rc = sqlite3_prepare_v3(db.handle(), sql.c_str(), static_cast<int>(sql.size() + 1),
                                SQLITE_PREPARE_PERSISTENT, &stmt_, &tail);
    // Whatever SQLite left in stmt_ is finalized and cleared before the failure is reported to the
    // database.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        db.fail(rc);
    }
    // SQLite reports success with no statement when the text holds only blanks or comments, such
    // as "" or "-- note".
    if (stmt_ == nullptr) {
        throw StorageError(StorageError::Kind::Other, "The statement is empty: " + sql);
    }
    // Only blanks and semicolons may follow the first statement: in "SELECT 1; SELECT 2" the tail
    // reaches 'S' and the whole text is refused, since the second statement would never run.
    for (; tail != nullptr && *tail != '\0'; ++tail) {
        if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';') {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw StorageError(StorageError::Kind::Other,
                               "Only one statement may be given: " + sql);
        }
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

// The moved-from object keeps a null handle, which its destructor passes to sqlite3_finalize as a
// no-op.
Statement::Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    // Without this check, a self-move would finalize the statement and then keep the dead handle.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

// The entry leaves both the map and the list, so no other user can take the same statement while
// this one steps it.
Statement StatementCache::take(std::string_view sql) {
    const auto found = bySql_.find(sql);
    if (found == bySql_.end()) {
        return {};
    }
    const Entries::iterator entry = found->second;
    // The map entry is erased first, because its key views the text held in the list entry erased
    // below.
    bySql_.erase(found);
    Statement statement = std::move(entry->second);
    entries_.erase(entry);
    return statement;
}

void StatementCache::give(std::string sql, Statement statement) {
    // The statement given is dropped on return, which finalizes it; the one already kept stays.
    if (bySql_.count(sql) != 0) {
        return;
    }
    entries_.emplace_front(std::move(sql), std::move(statement));
    // The key views the text kept in the list, which does not move.
    bySql_.emplace(entries_.front().first, entries_.begin());
    // With capacity 2, giving A, B and then C leaves C, B, and A at the back is finalized. With
    // capacity 0, each statement given is finalized at once.
    while (entries_.size() > capacity_) {
        bySql_.erase(entries_.back().first);
        entries_.pop_back();
    }
}

// Every field is reset first, so a reused cell keeps nothing of its previous value; a NULL column
// leaves the type SQLITE_NULL with zeros.
void Cell::load(sqlite3_stmt* stmt, int column) {
    type = sqlite3_column_type(stmt, column);
    integer = 0;
    real = 0;
    bytes.clear();
    switch (type) {
    case SQLITE_INTEGER:
        integer = sqlite3_column_int64(stmt, column);
        break;
    case SQLITE_FLOAT:
        real = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_TEXT: {
        const auto* text = sqlite3_column_text(stmt, column);
        // sqlite3_column_text is called before sqlite3_column_bytes, the order SQLite documents
        // for getting the size of that same text.
        bytes.assign(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
        break;
    }
    case SQLITE_BLOB: {
        const void* blob = sqlite3_column_blob(stmt, column);
        auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
        // sqlite3_column_blob gives a null pointer for a zero-length blob, so an empty literal
        // stands in as the source.
        bytes.assign(size == 0 ? "" : static_cast<const char*>(blob), size);
        break;
    }
    default:
        break;
    }
}

// A real is clamped and truncated: 3e9 gives INT32_MAX, -3e9 gives INT32_MIN, 2.9 gives 2, and NaN
// fails both tests and gives INT32_MIN. An integer is only cast.
std::int32_t Cell::asInt32() const {
    if (type == SQLITE_FLOAT) {
        if (!(real >= INT32_MIN)) {
            return real > 0 ? INT32_MAX : INT32_MIN; // NaN included
        }
        return real >= INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(real);
    }
    return static_cast<std::int32_t>(integer);
}

int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
}

int bindCell(sqlite3_stmt* stmt, int index, const Cell& cell) {
    switch (cell.type) {
    case SQLITE_INTEGER:
        return sqlite3_bind_int64(stmt, index, cell.integer);
    case SQLITE_FLOAT:
        return sqlite3_bind_double(stmt, index, cell.real);
    case SQLITE_TEXT:
        return sqlite3_bind_text64(stmt, index, cell.bytes.data(), cell.bytes.size(),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    case SQLITE_BLOB:
        // A zero-length blob is bound with a valid pointer: a null one would bind NULL.
        return sqlite3_bind_blob64(stmt, index, cell.bytes.data(), cell.bytes.size(),
                                   SQLITE_TRANSIENT);
    default:
        // SQLITE_NULL and any other type bind as NULL.
        return sqlite3_bind_null(stmt, index);
    }
}

namespace {

const char* typeName(ColumnType type) {
    switch (type) {
    case ColumnType::Integer:
        return "an integer";
    case ColumnType::Real:
        return "a number";
    case ColumnType::Text:
        return "a text";
    case ColumnType::Blob:
        return "binary data";
    }
    return "a value";
}

[[noreturn]] void wrongType(const ColumnDef& column) {
    throw StorageError(StorageError::Kind::Other,
                       "The column " + column.name + " takes " + typeName(column.type) + ".");
}

} // namespace

// An int32 fits an Integer column or a Real one (5 becomes 5.0). A double fits only a Real column,
// so it is refused for an Integer column rather than truncated. A string fits only Text, and a
// byte vector only Blob.
Cell cellFor(const ColumnDef& column, const Value& value) {
    Cell cell;
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        if (column.type == ColumnType::Integer) {
            cell.type = SQLITE_INTEGER;
            cell.integer = *i;
            return cell;
        }
        if (column.type == ColumnType::Real) {
            cell.type = SQLITE_FLOAT;
            cell.real = *i;
            return cell;
        }
    } else if (const auto* d = std::get_if<double>(&value)) {
        if (column.type == ColumnType::Real) {
            cell.type = SQLITE_FLOAT;
            cell.real = *d;
            return cell;
        }
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        if (column.type == ColumnType::Text) {
            cell.type = SQLITE_TEXT;
            cell.bytes = *s;
            return cell;
        }
    } else if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&value)) {
        if (column.type == ColumnType::Blob) {
            cell.type = SQLITE_BLOB;
            cell.bytes.assign(b->begin(), b->end());
            return cell;
        }
    }
    // wrongType never returns, so no cell is returned here.
    wrongType(column);
}

const ColumnDef& columnAt(const TableDef& table, std::size_t position) {
    if (position >= table.columns.size()) {
        throw StorageError(StorageError::Kind::Other, "The table " + table.name +
                                                          " has no column " +
                                                          std::to_string(position) + ".");
    }
    return table.columns[position];
}

void checkColumnType(const ColumnDef& column, ColumnType type) {
    if (column.type != type) {
        throw StorageError(StorageError::Kind::Other, "The column " + column.name + " holds " +
                                                          typeName(column.type) + ", not " +
                                                          typeName(type) + ".");
    }
}

// Each embedded double quote is doubled: a"b becomes "a""b".
std::string quoteName(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

// rowid comes first, so the table's column i lands at result column i + 1.
std::string selectList(const TableDef& table) {
    std::string list = "rowid";
    for (const ColumnDef& column : table.columns) {
        list += ", " + quoteName(column.name);
    }
    return list;
}

// For example, "dbTabRam" and "dbNud" give "dbTabRam_dbNud".
std::string storedIndexName(std::string_view table, std::string_view index) {
    std::string name(table);
    name += '_';
    name += index;
    return name;
}

StorageError errorFor(int resultCode, std::string_view engineText) {
    using Kind = StorageError::Kind;
    std::string detail(engineText);
    // The mask keeps the primary code from an extended one: SQLITE_IOERR_READ (266) becomes
    // SQLITE_IOERR (10).
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return StorageError(Kind::DiskFull, "The disk is full (" + detail + ").");
    case SQLITE_IOERR:
        return StorageError(Kind::Io, "The file could not be read or written (" + detail + ").");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StorageError(Kind::Corrupt, "The file is damaged (" + detail + ").");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // This message leaves out the engine's text.
        return StorageError(Kind::InUse, "The file is in use by another program.");
    case SQLITE_CANTOPEN:
        return StorageError(Kind::CannotOpen, "The file cannot be opened (" + detail + ").");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return StorageError(Kind::CannotOpen, "The file cannot be written (" + detail + ").");
    case SQLITE_NOMEM:
        return StorageError(Kind::Other, "There is not enough memory (" + detail + ").");
    default:
        return StorageError(Kind::Other, "The database engine failed: " + detail + ".");
    }
}

} // namespace tavlo::storage::detail
