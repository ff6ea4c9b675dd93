/*
 * Inserts rows into one existing table through one prepared INSERT that lives as long as the
 * recordset. Callers give every column a value with setField and then call add, which binds the
 * stored cells, runs the statement and forgets the values, so each row starts blank.
 */
#include "storage/Engine.h"
#include "storage/EngineSupport.h"

#include <optional>

namespace tavlo::storage {

using detail::Cell;
using detail::quoteName;
using detail::Statement;

// values holds one optional cell per column, empty until setField; the statement's parameters are
// numbered in column order.
struct AppendRecordset::Impl {
    Database& db;
    TableDef table;
    Statement insert;
    std::vector<std::optional<Cell>> values;

    Impl(Database& database, const TableDef& def)
        : db(database), table(def), values(def.columns.size()) {
        // Fails at construction, before any statement is prepared, when the file lacks the table.
        if (!db.tableExists(table.name)) {
            throw StorageError(StorageError::Kind::Schema,
                               "The file has no table " + table.name + ".");
        }
        std::string names;
        std::string parameters;
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            names += (i == 0 ? "" : ", ") + quoteName(table.columns[i].name);
            // The numbered parameters match bindCell's index i + 1: two columns give VALUES (?1,
            // ?2).
            parameters += (i == 0 ? "?" : ", ?") + std::to_string(i + 1);
        }
        insert = Statement(db, "INSERT INTO " + quoteName(table.name) + " (" + names +
                                   ") VALUES (" + parameters + ")");
    }
};

AppendRecordset::AppendRecordset(Database& db, const TableDef& table)
    : impl_(std::make_unique<Impl>(db, table)) {}

AppendRecordset::~AppendRecordset() = default;

void AppendRecordset::setField(std::size_t column, const Value& value) {
    // Converts the value to the column's cell at once; a second call for the same column replaces
    // the first.
    impl_->values[column] = detail::cellFor(detail::columnAt(impl_->table, column), value);
}

void AppendRecordset::add() {
    Impl& d = *impl_;
    for (std::size_t i = 0; i < d.values.size(); ++i) {
        // Checked before any binding, so a missing column leaves the statement untouched.
        if (!d.values[i]) {
            throw StorageError(StorageError::Kind::Other, "The column " + d.table.columns[i].name +
                                                              " of the new row was not set.");
        }
    }
    sqlite3_stmt* stmt = d.insert.get();
    for (std::size_t i = 0; i < d.values.size(); ++i) {
        int rc = detail::bindCell(stmt, static_cast<int>(i + 1), *d.values[i]);
        if (rc != SQLITE_OK) {
            sqlite3_clear_bindings(stmt);
            d.db.fail(rc);
        }
    }
    int rc = sqlite3_step(stmt);
    // Reset and cleared before rc is checked, so the statement can be used again after a failed
    // step too.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        d.db.fail(rc);
    }
    d.db.noteWrite();
    // Each column must be set again for the next row.
    for (auto& value : d.values) {
        value.reset();
    }
}

} // namespace tavlo::storage
