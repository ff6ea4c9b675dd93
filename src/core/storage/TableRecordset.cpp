#include "storage/Engine.h"
#include "storage/EngineSupport.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>

namespace tavlo::storage {

using detail::Cell;
using detail::quoteName;
using detail::Statement;
using Kind = StorageError::Kind;

namespace {

constexpr std::size_t kMaxSeekKeys = 4;

// A seek is walked as a chain of segments, each one range of the index that SQLite
// finds by a plain index search: the rows equal to the keys on the first
// `equalFields` fields and, when `after` is set, strictly after the next key on the
// next field. The segments of a seek follow each other in index order, so walking
// them one after the other is walking the index from the seek's position to its end.
// (A single condition "a > x OR (a = x AND b > y)" would make SQLite scan from the
// start of the index, or sort.)
struct Segment {
    std::size_t equalFields;
    bool after;
};

} // namespace

struct TableRecordset::Impl {
    Database& db;
    TableDef table;
    std::string columnList;

    // The current index: its fields followed by the rowid, which ends every index
    // and so makes every position unique.
    const IndexDef* index = nullptr;
    std::vector<std::string> fieldSql;    // quoted names, then "rowid"
    std::vector<bool> fieldDescending;    // the rowid ascends
    std::vector<std::size_t> fieldColumn; // column position of each index field
    std::string orderBy;
    // The selects of this recordset by segment shape, with their SQL: taken from
    // the database's shared statements and given back when the recordset goes, so
    // that recordsets opened again and again do not prepare them again.
    std::map<std::string, std::pair<std::string, Statement>> selects;
    std::shared_ptr<detail::StatementCache> shared;
    std::set<std::string> indexesInFile;

    // The walk: its segments, the keys they are bound with, the one being stepped.
    std::vector<Segment> segments;
    std::vector<Cell> keys;
    std::size_t segment = 0;
    sqlite3_stmt* active = nullptr;

    // The current row, copied out of the statement, and where it stands in the index.
    bool eof = true;
    bool deleted = false;
    std::int64_t rowid = 0;
    std::vector<Cell> row;
    std::vector<Cell> position; // index field values and rowid when it became current
    std::uint64_t generation = 0;
    bool reseek = false;
    // Rows this recordset moved further along the index during this walk; the walk
    // has met them already and passes over them when it meets them again.
    std::unordered_set<std::int64_t> moved;

    std::vector<std::optional<Cell>> pending;
    std::map<std::vector<bool>, Statement> updates; // by the columns written
    Statement remove;

    Impl(Database& database, const TableDef& def)
        : db(database), table(def), columnList(detail::selectList(def)),
          shared(database.statementCache()), row(def.columns.size()), pending(def.columns.size()) {}

    ~Impl() {
        stop();
        for (auto& [key, select] : selects) {
            sqlite3_reset(select.second.get());
            sqlite3_clear_bindings(select.second.get());
            shared->give(std::move(select.first), std::move(select.second));
        }
    }

    void stop() {
        if (active != nullptr) {
            sqlite3_reset(active);
            active = nullptr;
        }
    }

    sqlite3_stmt* select(const Segment& s) {
        std::string key =
            index->name + '/' + std::to_string(s.equalFields) + '/' + (s.after ? '>' : '=');
        auto found = selects.find(key);
        if (found != selects.end()) {
            return found->second.second.get();
        }
        std::string sql = "SELECT " + columnList + " FROM " + quoteName(table.name) +
                          " INDEXED BY " +
                          quoteName(detail::storedIndexName(table.name, index->name));
        std::string where;
        int parameter = 1;
        for (std::size_t i = 0; i < s.equalFields; ++i) {
            where +=
                (where.empty() ? "" : " AND ") + fieldSql[i] + " = ?" + std::to_string(parameter++);
        }
        if (s.after) {
            std::size_t i = s.equalFields;
            where += (where.empty() ? "" : " AND ") + fieldSql[i] +
                     (fieldDescending[i] ? " < ?" : " > ?") + std::to_string(parameter);
        }
        if (!where.empty()) {
            sql += " WHERE " + where;
        }
        sql += " ORDER BY " + orderBy;
        Statement statement = shared->take(sql);
        if (!statement) {
            statement = Statement(db, sql);
        }
        return selects.emplace(key, std::make_pair(std::move(sql), std::move(statement)))
            .first->second.second.get();
    }

    void bindSegment(sqlite3_stmt* stmt, const Segment& s) {
        std::size_t count = s.equalFields + (s.after ? 1 : 0);
        for (std::size_t i = 0; i < count; ++i) {
            int rc = detail::bindCell(stmt, static_cast<int>(i + 1), keys[i]);
            if (rc != SQLITE_OK) {
                db.fail(rc);
            }
        }
    }

    // Starts a walk over the segments; stands on its first row or at EOF.
    void start(std::vector<Segment> chain, std::vector<Cell> values) {
        stop();
        segments = std::move(chain);
        keys = std::move(values);
        segment = 0;
        reseek = false;
        step();
    }

    // Moves to the next row of the walk that it has not met yet.
    void step() {
        for (;;) {
            if (segment >= segments.size()) {
                eof = true;
                return;
            }
            if (active == nullptr) {
                active = select(segments[segment]);
                bindSegment(active, segments[segment]);
            }
            int rc = sqlite3_step(active);
            if (rc == SQLITE_ROW) {
                if (moved.count(sqlite3_column_int64(active, 0)) != 0) {
                    continue;
                }
                load();
                return;
            }
            stop();
            if (rc != SQLITE_DONE) {
                segments.clear();
                eof = true;
                db.fail(rc);
            }
            ++segment;
        }
    }

    void load() {
        eof = false;
        deleted = false;
        rowid = sqlite3_column_int64(active, 0);
        for (std::size_t i = 0; i < row.size(); ++i) {
            row[i].load(active, static_cast<int>(i + 1));
        }
        position.resize(fieldColumn.size() + 1);
        for (std::size_t i = 0; i < fieldColumn.size(); ++i) {
            position[i] = row[fieldColumn[i]];
        }
        position.back() = Cell{SQLITE_INTEGER, rowid, 0, {}};
        generation = db.generation();
        for (auto& value : pending) {
            value.reset();
        }
    }

    // The segments of "at or after the first `count` keys" (or strictly after).
    static std::vector<Segment> chainFrom(std::size_t count, bool strict) {
        std::vector<Segment> chain;
        if (!strict) {
            chain.push_back({count, false});
        }
        for (std::size_t i = count; i-- > 0;) {
            chain.push_back({i, true});
        }
        return chain;
    }

    void useIndex(std::string_view name) {
        const IndexDef* def = nullptr;
        for (const IndexDef& candidate : table.indexes) {
            if (candidate.name == name) {
                def = &candidate;
            }
        }
        if (def == nullptr) {
            throw StorageError(Kind::Schema, "The table " + table.name + " has no index " +
                                                 std::string(name) + ".");
        }
        if (indexesInFile.count(def->name) == 0) {
            if (!db.indexExists(table.name, def->name)) {
                throw StorageError(Kind::Schema, "The file has no index " + def->name +
                                                     " on the table " + table.name + ".");
            }
            indexesInFile.insert(def->name);
        }
        std::vector<std::string> sqlNames;
        std::vector<bool> descending;
        std::vector<std::size_t> columns;
        std::string order;
        for (const IndexField& field : def->fields) {
            std::size_t column = 0;
            while (column < table.columns.size() && table.columns[column].name != field.column) {
                ++column;
            }
            if (column == table.columns.size()) {
                throw StorageError(Kind::Schema, "The index " + def->name +
                                                     " names the unknown column " + field.column +
                                                     ".");
            }
            sqlNames.push_back(quoteName(field.column));
            descending.push_back(field.descending);
            columns.push_back(column);
            order += sqlNames.back() + (field.descending ? " DESC, " : ", ");
        }
        sqlNames.emplace_back("rowid");
        descending.push_back(false);
        stop();
        index = def;
        fieldSql = std::move(sqlNames);
        fieldDescending = std::move(descending);
        fieldColumn = std::move(columns);
        orderBy = order + "rowid";
    }

    void requireIndex() const {
        if (index == nullptr) {
            throw StorageError(Kind::Other, "No index was set on the table " + table.name + ".");
        }
    }

    const Cell& current(std::size_t column, ColumnType type) const {
        const ColumnDef& def = detail::columnAt(table, column);
        detail::checkColumnType(def, type);
        if (eof) {
            throw StorageError(Kind::Other, "There is no current row in " + table.name + ".");
        }
        if (deleted) {
            throw StorageError(Kind::Other, "The current row of " + table.name + " was deleted.");
        }
        return row[column];
    }

    void requireRow() const {
        if (eof || deleted) {
            throw StorageError(Kind::Other, "There is no current row in " + table.name + ".");
        }
    }

    // Writing through another statement while the walk's statement is open would make
    // SQLite move the walk's cursor; the walk resumes from its remembered position.
    void beforeWrite() {
        stop();
        reseek = true;
    }

    // Runs a statement that writes the current row, its other parameters bound,
    // with the row's rowid as parameter `rowidParameter`; fails unless exactly that
    // row was written.
    void writeCurrentRow(sqlite3_stmt* stmt, int rowidParameter) {
        int rc = sqlite3_bind_int64(stmt, rowidParameter, rowid);
        if (rc != SQLITE_OK) {
            db.fail(rc);
        }
        rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) {
            db.fail(rc);
        }
        db.noteWrite();
        if (sqlite3_changes(db.handle()) == 0) {
            throw StorageError(Kind::Other,
                               "The current row of " + table.name + " no longer exists.");
        }
    }
};

TableRecordset::TableRecordset(Database& db, const TableDef& table)
    : impl_(std::make_unique<Impl>(db, table)) {}

TableRecordset::~TableRecordset() = default;

void TableRecordset::setIndex(std::string_view indexName) {
    impl_->useIndex(indexName);
    impl_->moved.clear();
    impl_->start({{0, false}}, {});
}

bool TableRecordset::seek(SeekOp op, std::initializer_list<Value> keys) {
    Impl& d = *impl_;
    d.requireIndex();
    std::size_t fields = d.fieldColumn.size();
    if (keys.size() == 0 || keys.size() > kMaxSeekKeys || keys.size() > fields) {
        throw StorageError(Kind::Other, "A seek on the index " + d.index->name + " takes 1 to " +
                                            std::to_string(std::min(fields, kMaxSeekKeys)) +
                                            " keys.");
    }
    std::vector<Cell> cells;
    std::size_t i = 0;
    for (const Value& key : keys) {
        cells.push_back(detail::cellFor(d.table.columns[d.fieldColumn[i++]], key));
    }
    d.moved.clear();
    d.start(Impl::chainFrom(keys.size(), op == SeekOp::Greater), std::move(cells));
    if (op == SeekOp::Equal && !d.eof && d.segment != 0) {
        // The first row after the keys is not equal to them.
        d.stop();
        d.segments.clear();
        d.eof = true;
    }
    return !d.eof;
}

bool TableRecordset::isEof() const {
    return impl_->eof;
}

void TableRecordset::moveNext() {
    Impl& d = *impl_;
    if (d.eof) {
        throw StorageError(Kind::Other, "The walk over " + d.table.name + " is at its end.");
    }
    if (d.reseek || d.generation != d.db.generation()) {
        // Rows changed since this row became current: go on strictly after its old
        // place in the index, wherever the rows stand now.
        std::vector<Segment> chain = Impl::chainFrom(d.position.size(), true);
        d.start(std::move(chain), d.position);
    } else {
        d.step();
    }
}

std::int32_t TableRecordset::intField(std::size_t column) const {
    return impl_->current(column, ColumnType::Integer).asInt32();
}

double TableRecordset::realField(std::size_t column) const {
    const Cell& cell = impl_->current(column, ColumnType::Real);
    return cell.type == SQLITE_INTEGER ? static_cast<double>(cell.integer) : cell.real;
}

std::string TableRecordset::textField(std::size_t column) const {
    return impl_->current(column, ColumnType::Text).bytes;
}

std::vector<std::uint8_t> TableRecordset::blobField(std::size_t column) const {
    const std::string& bytes = impl_->current(column, ColumnType::Blob).bytes;
    return {bytes.begin(), bytes.end()};
}

void TableRecordset::setField(std::size_t column, const Value& value) {
    Impl& d = *impl_;
    const ColumnDef& def = detail::columnAt(d.table, column);
    d.requireRow();
    d.pending[column] = detail::cellFor(def, value);
}

void TableRecordset::update() {
    Impl& d = *impl_;
    d.requireRow();
    std::vector<bool> written(d.pending.size());
    for (std::size_t i = 0; i < d.pending.size(); ++i) {
        written[i] = d.pending[i].has_value();
    }
    if (std::find(written.begin(), written.end(), true) == written.end()) {
        return;
    }
    auto found = d.updates.find(written);
    if (found == d.updates.end()) {
        std::string sets;
        for (std::size_t i = 0; i < d.pending.size(); ++i) {
            if (written[i]) {
                sets += (sets.empty() ? "" : ", ") + quoteName(d.table.columns[i].name) + " = ?" +
                        std::to_string(i + 1);
            }
        }
        std::string sql = "UPDATE " + quoteName(d.table.name) + " SET " + sets +
                          " WHERE rowid = ?" + std::to_string(d.pending.size() + 1);
        found = d.updates.emplace(written, Statement(d.db, sql)).first;
    }
    sqlite3_stmt* stmt = found->second.get();
    d.beforeWrite();
    for (std::size_t i = 0; i < d.pending.size(); ++i) {
        int rc =
            written[i] ? detail::bindCell(stmt, static_cast<int>(i + 1), *d.pending[i]) : SQLITE_OK;
        if (rc != SQLITE_OK) {
            d.db.fail(rc);
        }
    }
    d.writeCurrentRow(stmt, static_cast<int>(d.pending.size() + 1));
    bool movesInIndex = false;
    for (std::size_t i = 0; i < d.pending.size(); ++i) {
        if (d.pending[i]) {
            for (std::size_t column : d.fieldColumn) {
                movesInIndex = movesInIndex || column == i;
            }
            d.row[i] = std::move(*d.pending[i]);
            d.pending[i].reset();
        }
    }
    if (movesInIndex) {
        d.moved.insert(d.rowid);
    }
}

void TableRecordset::deleteRow() {
    Impl& d = *impl_;
    d.requireRow();
    if (!d.remove) {
        d.remove = Statement(d.db, "DELETE FROM " + quoteName(d.table.name) + " WHERE rowid = ?1");
    }
    d.beforeWrite();
    d.writeCurrentRow(d.remove.get(), 1);
    d.deleted = true;
}

} // namespace tavlo::storage
