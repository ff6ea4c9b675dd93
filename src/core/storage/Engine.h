#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace tavlo::storage {

namespace detail {
class StatementCache;
}

// The database engine layer: the few operations an information base needs, over
// SQLite. A database file holds tables whose rows are read and written through
// three kinds of recordset: a table recordset with a current index (ordered walks
// and seeks), an append recordset (adding rows) and a filtered dynaset (queries).
// Every statement is prepared once per recordset and reused; dynasets whose filters
// differ only in their numbers share one statement of the database.
//
// Failures of the engine (not a database, in use, I/O error, disk full, corrupt
// file) are thrown as StorageError; a failed operation leaves the data as it was.
// A failed write (add, update, deleteRow) undoes only itself, also on a full disk:
// the earlier writes of the transaction and of its savepoints stay. This holds for
// the tables made by createTable and those in the file at open. Where SQLite must
// still give the whole transaction up (an I/O error, a full disk met while it writes
// cached pages out to the file or while it commits the outer transaction),
// transactionDepth() drops to 0.

class StorageError : public std::runtime_error {
public:
    enum class Kind {
        NotADatabase,  // not an SQLite file, or an SQLite file of another program
        WindowsFormat, // a file of the Windows program's database engine
        InUse,         // another program holds the file
        CannotOpen,    // missing, no permission, a folder, ...
        DiskFull,
        Io,
        Corrupt,
        Schema, // a table or index the caller asked for does not exist
        Other,
    };
    StorageError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

enum class ColumnType { Integer, Real, Text, Blob };

struct ColumnDef {
    std::string name;
    ColumnType type;
};

struct IndexField {
    std::string column;
    bool descending = false;
};

// Checks that the engine built into the program works: starts it and opens a
// database in memory. Returns 0 when it does, else the engine's error code.
int checkEngine();

// Making a database file whole or not at all: it is built under a name of its own
// beside its place, then moved into place, so that a program killed while building
// it leaves no half-made file under the name the user chose.
//
// The name to build the file at `path` under: hidden, in the same folder (so that
// the move is one rename), and this process's own. A file left there by an earlier
// process of the same id is removed.
std::filesystem::path buildingPathFor(const std::filesystem::path& path);
// Moves the complete, closed file `built` to `path`, which must not exist, and makes
// the move reach the disk. Throws StorageError (CannotOpen: a file or a folder in
// the way, no permission) and then removes `built`.
void moveIntoPlace(const std::filesystem::path& built, const std::filesystem::path& path);

// An index as the store names it; in the file it is stored as "<table>_<name>",
// because SQLite wants index names unique in the whole file.
struct IndexDef {
    std::string name;
    std::vector<IndexField> fields;
    bool unique = false;
};

// Columns are addressed by their position in `columns`.
struct TableDef {
    std::string name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes;
};

// The collation of text index fields that must follow the alphabetic order of
// titles (compareTitles); registered on every connection.
inline constexpr std::string_view kTitleCollation = "TAVLO_TITLE";

// A value given to a seek or written into a column.
using Value = std::variant<std::int32_t, double, std::string, std::vector<std::uint8_t>>;

class Database {
public:
    // Creates a new database file; the file must not exist (CannotOpen, as for a
    // missing folder). The schema is the caller's (createTable). Takes the file for
    // this program alone. A failed create leaves no file behind.
    static std::unique_ptr<Database> create(const std::filesystem::path& path,
                                            std::int32_t applicationId, std::int32_t userVersion);
    // Opens an existing file for this program alone (a second opener, in this or
    // another process, gets InUse). Checks that it is an SQLite file with the given
    // application id; a file of the Windows program is WindowsFormat, anything else
    // NotADatabase; a missing file, a folder or a file without permission is
    // CannotOpen. What a crash left half-written is rolled back here.
    static std::unique_ptr<Database> open(const std::filesystem::path& path,
                                          std::int32_t applicationId);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::int32_t userVersion() const;
    void setUserVersion(std::int32_t version);

    // Schema: a table with all its indexes (all or nothing), or one index of an
    // existing table. A text column that has an index compares with kTitleCollation.
    void createTable(const TableDef& table);
    void createIndex(const TableDef& table, const IndexDef& index);
    bool tableExists(std::string_view table) const;
    bool indexExists(std::string_view table, std::string_view index) const;

    // Nested transactions: the first begin starts the outer transaction, every
    // further one a savepoint inside it. commit merges the innermost level into the
    // one around it; only the outermost commit reaches the file. rollback discards
    // the innermost level. Both throw Other without a transaction; the depth always
    // matches the engine's state, also after a failure.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }

    // Writes a compacted copy of the whole file to `target` (which must not exist).
    // Needs no open transaction (depth 0) and no walk in progress; the copy is
    // synced to the disk before this returns.
    void compactInto(const std::filesystem::path& target);

    // Counts writes, so that open walks notice that rows changed under them.
    std::uint64_t generation() const { return generation_; }
    void noteWrite() { ++generation_; }

    sqlite3* handle() const { return db_; }

    // The prepared statements that dynasets of this database share; finalized when
    // the database is destroyed (a dynaset that outlives it keeps its own statement).
    const std::shared_ptr<detail::StatementCache>& statementCache() const { return statements_; }

    // Throws the StorageError for a failed SQLite result code of this connection.
    // When SQLite rolled the whole transaction back on its own, the transaction
    // depth drops to 0 so that it matches the file.
    [[noreturn]] void fail(int resultCode) const;

private:
    Database(sqlite3* db, std::filesystem::path path);
    // Whether the schema query `sql` finds `name` (and, when not empty, `table` as
    // its second parameter).
    bool schemaHas(const char* sql, std::string_view name, std::string_view table) const;
    static std::unique_ptr<Database> connect(const std::filesystem::path& path);
    std::vector<std::string> tableNames() const;
    void exec(const char* sql);
    std::int32_t pragmaInt(const char* sql) const;

    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    std::shared_ptr<detail::StatementCache> statements_;
    // Mutable so that a failure seen by a const reader can resynchronise them.
    mutable int depth_ = 0;
    mutable std::uint64_t generation_ = 0;
};

enum class SeekOp { Equal, GreaterOrEqual, Greater };

// A table recordset with a current index: ordered walks and seeks. The current row
// is the row the recordset stands on; at EOF there is none. The index order is the
// order of the index fields, each in its direction, then the order in which rows
// were added.
//
// Walks stay correct when rows change during them (through this or any other
// recordset of the database, or by a rollback): the walk goes on strictly after the
// position the current row had in the index when it became current, meeting the rows
// where they stand now. A row this recordset changed so that it moved further along
// the index is not met a second time; a row another recordset moves forward past the
// walk's position is met again where it now stands.
//
// Field getters read a copy of the current row taken when it became current (and
// updated by update()); they throw StorageError (Other) at EOF, after deleteRow(),
// for a column that does not exist or for a getter of the wrong type.
class TableRecordset {
public:
    TableRecordset(Database& db, const TableDef& table);
    ~TableRecordset();
    TableRecordset(const TableRecordset&) = delete;
    TableRecordset& operator=(const TableRecordset&) = delete;

    // Sets the current index and stands on its first row. Throws Schema when the
    // file has no such index.
    void setIndex(std::string_view indexName);

    // Stands on the first row, in index order, whose leading index fields compare
    // with `keys` as asked (one key per leading field, at most four; comparisons
    // follow the index order, so on a descending field ">=" means "at or after in
    // that descending order"). Equal stands on the first row equal on those fields.
    // Returns whether a row was found; if not, the recordset is at EOF.
    bool seek(SeekOp op, std::initializer_list<Value> keys);

    bool isEof() const;
    // Moves to the next row in index order; throws StorageError (Other) at EOF.
    void moveNext();

    std::int32_t intField(std::size_t column) const;
    double realField(std::size_t column) const;
    std::string textField(std::size_t column) const;
    std::vector<std::uint8_t> blobField(std::size_t column) const;

    // Changes the current row: set the new values, then update() writes them (only
    // the columns set). Moving to another row drops values set but not written.
    // Throws StorageError (Other) when there is no current row or a value does not
    // fit its column; a failed update writes nothing.
    void setField(std::size_t column, const Value& value);
    void update();
    // Deletes the current row; the walk goes on with the row after it.
    void deleteRow();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Adds rows to a table: set every column, then add() writes the row (a column left
// unset, or a value that does not fit its column, is refused with StorageError Other
// and nothing is written). Throws Schema when the file has no such table.
class AppendRecordset {
public:
    AppendRecordset(Database& db, const TableDef& table);
    ~AppendRecordset();
    AppendRecordset(const AppendRecordset&) = delete;
    AppendRecordset& operator=(const AppendRecordset&) = delete;

    void setField(std::size_t column, const Value& value);
    void add();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The rows of a table that satisfy a filter (an SQL condition without WHERE, such
// as "dbNud In (3,5) And dbDes = -1 "), walked once in the engine's order; it stands
// on the first row when made. A filter that is not one valid condition is refused
// with StorageError (Other); a missing table is Schema. The term "dbDes = -1" next to
// other terms is evaluated without its index, so that the query uses the index of a
// selective term. Rows written while the walk is open may or may not be met.
// The numbers of the filter are bound as parameters of a statement the database
// keeps for the filter's shape, so that a query does not pay for preparing it; the
// rows are exactly those of the filter as written.
class Dynaset {
public:
    Dynaset(Database& db, const TableDef& table, std::string_view filter);
    ~Dynaset();
    Dynaset(const Dynaset&) = delete;
    Dynaset& operator=(const Dynaset&) = delete;

    bool isEof() const;
    void moveNext();
    std::int32_t intField(std::size_t column) const;
    double realField(std::size_t column) const;
    std::string textField(std::size_t column) const;

    // The SQL that runs (for the query-plan tests): the filter's shape, with "?"
    // where its numbers stood, or the filter as written when it has too many numbers
    // or parts whose numbers must stay (function calls, subqueries, parameters).
    const std::string& sql() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tavlo::storage
