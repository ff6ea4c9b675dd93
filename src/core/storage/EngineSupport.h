#pragma once

#include "storage/Engine.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// Pieces shared by the engine layer's classes; not part of its interface.
namespace tavlo::storage::detail {

// One prepared statement, finalized with the object. Prepared as persistent,
// because every statement of the engine layer is reused many times.
class Statement {
public:
    Statement() = default;
    // Prepares `sql` (one statement; anything after it is refused). Throws
    // StorageError through the database on failure.
    Statement(const Database& db, const std::string& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Prepared statements kept for reuse, keyed by their SQL text; when more than
// `capacity` are kept, the one given back longest ago is finalized. A statement is
// out of the cache while it is used, so two users never share one: a second user
// of the same SQL finds none and prepares its own.
class StatementCache {
public:
    explicit StatementCache(std::size_t capacity) : capacity_(capacity) {}

    // The statement kept for `sql`, taken out of the cache; an empty one when none is.
    Statement take(std::string_view sql);
    // Keeps a statement that is reset and no longer used; one already kept for the
    // same SQL stays and this one is finalized.
    void give(std::string sql, Statement statement);
    // Finalizes every statement kept (before the connection closes).
    void clear() {
        bySql_.clear();
        entries_.clear();
    }

private:
    using Entries = std::list<std::pair<std::string, Statement>>;
    std::size_t capacity_;
    Entries entries_; // most recently given first
    // Where each kept statement stands in `entries_`: SQL texts share long beginnings,
    // so finding one by comparing texts in turn would cost more than it saves.
    std::unordered_map<std::string_view, Entries::iterator> bySql_;
};

// A value read from a row or held as a seek key, kept apart from its statement so
// that the statement can be reset or stepped on while the value is still used.
struct Cell {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes; // text or blob

    void load(sqlite3_stmt* stmt, int column);
    // The value as a 32-bit integer (a real is truncated and kept within range).
    std::int32_t asInt32() const;
};

// Binds a cell or a text to parameter `index` (1-based); returns SQLite's code.
int bindCell(sqlite3_stmt* stmt, int index, const Cell& cell);
int bindText(sqlite3_stmt* stmt, int index, std::string_view text);

// The value as a cell of a column of `type`; throws StorageError (Other) when the
// value does not fit the column (text for a number, ...).
Cell cellFor(const ColumnDef& column, const Value& value);

// The column at `position` of `table`; throws StorageError (Other) when there is none.
const ColumnDef& columnAt(const TableDef& table, std::size_t position);
// Throws StorageError (Other) unless `column` has `type`.
void checkColumnType(const ColumnDef& column, ColumnType type);

// An SQL identifier in double quotes.
std::string quoteName(std::string_view name);
// "rowid", "c0", "c1", ... as a select list for `table`.
std::string selectList(const TableDef& table);
// The name the index has in the file: "<table>_<index>".
std::string storedIndexName(std::string_view table, std::string_view index);

// A text for a failed result code: what went wrong in plain words, then the
// engine's own text.
StorageError errorFor(int resultCode, std::string_view engineText);

} // namespace tavlo::storage::detail
