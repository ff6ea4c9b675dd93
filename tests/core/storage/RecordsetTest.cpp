/*
 * Tests TableRecordset, AppendRecordset and Dynaset against SQLite. The first test fills a
 * six-column table from a fixed seed and keeps a sorted copy of it for each index as a model. It
 * checks every seek and walk against that model, then asks SQLite's query plans that each indexed
 * statement searches its index in order without a temp sort. Other tests on the row table change
 * rows under a walk, end the rows of one key, and check descending, title and real-valued indexes.
 * The Dynaset tests check the index each filter's plan uses and that its rows match the filter run
 * as written. They also check that statements shared per filter shape stay few, allow walks that
 * run side by side, and let the file go when the database closes.
 */
#include "model/TitleOrder.h"
#include "storage/Engine.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sqlite3.h>
#include <tuple>

namespace tavlo::storage {
namespace {

using test::TempDir;

// Every base here is created and reopened with this same value.
constexpr std::int32_t kAppId = 0x54564C4F;
// The largest 32-bit integer; rows use it as dbFin for a row that holds for ever, and filledBase
// puts dbSis near it and near its negative.
constexpr std::int32_t kForever = 2147483647;

// ---------------------------------------------------------------------------
// Seeks against a model: every op, 1 to 4 keys, ascending and descending fields.

enum Col { Id, A, B, C, D, T };

// A function-local static, so every call returns the same definition. The indexes mix ascending
// and descending fields, put d first in alive, order a text field by title in title, and index id
// alone.
const TableDef& modelTable() {
    static const TableDef table{
        "m",
        {{"id", ColumnType::Integer},
         {"a", ColumnType::Integer},
         {"b", ColumnType::Integer},
         {"c", ColumnType::Integer},
         {"d", ColumnType::Integer},
         {"t", ColumnType::Text}},
        {
            {"asc", {{"a", false}, {"b", false}, {"c", false}, {"d", false}}, false},
            {"mixed", {{"a", true}, {"b", false}, {"c", true}, {"d", false}}, false},
            {"alive", {{"d", true}, {"a", false}, {"b", false}, {"c", false}}, false},
            {"allDesc", {{"c", true}, {"b", true}, {"a", true}}, false},
            {"title", {{"t", false}, {"b", true}}, false},
            {"id", {{"id", true}}, true},
        },
    };
    return table;
}

// The model's copy of a row: ints holds a to d in that order, so ints[column[0] - 'a'] finds a
// column by its one-letter name.
struct ModelRow {
    std::int32_t id;
    std::int32_t ints[4];
    std::string text;
};

using Key = std::variant<std::int32_t, std::string>;

// Compares one field of a row with a key as the index orders them: titles by compareTitles,
// integers by value, and the sign flipped for a descending field.
int compareField(const ModelRow& row, const IndexField& field, const Key& key) {
    int cmp;
    if (field.column == "t") {
        cmp = compareTitles(row.text, std::get<std::string>(key));
    } else if (field.column == "id") {
        // Subtracting two comparisons gives -1, 0 or 1 without the overflow a plain difference
        // could hit at the ends of the int32 range.
        cmp = (row.id > std::get<std::int32_t>(key)) - (row.id < std::get<std::int32_t>(key));
    } else {
        std::int32_t value = row.ints[field.column[0] - 'a'];
        std::int32_t k = std::get<std::int32_t>(key);
        cmp = (value > k) - (value < k);
    }
    // Folds whatever sign compareTitles gives to -1, 0 or 1 before the flip, so every caller sees
    // one of those three.
    cmp = cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
    return field.descending ? -cmp : cmp;
}

// The key a row holds on one field, used both to sort the model and to seek on an existing row's
// values.
Key fieldKey(const ModelRow& row, const IndexField& field) {
    if (field.column == "t") {
        return row.text;
    }
    if (field.column == "id") {
        return row.id;
    }
    return row.ints[field.column[0] - 'a'];
}

// Where the row stands against the keys on the first keys.size() fields: <0 before.
int compareKeys(const ModelRow& row, const IndexDef& index, const std::vector<Key>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (int cmp = compareField(row, index.fields[i], keys[i]); cmp != 0) {
            return cmp;
        }
    }
    return 0;
}

// The model's order for one index: its fields in turn, then id, so rows equal on every field keep
// the order of their ids.
std::vector<ModelRow> sortedBy(std::vector<ModelRow> rows, const IndexDef& index) {
    std::stable_sort(rows.begin(), rows.end(), [&](const ModelRow& x, const ModelRow& y) {
        for (const IndexField& field : index.fields) {
            // Compares x against y's key rather than the two rows directly, so the descending flip
            // in compareField applies here too.
            if (int cmp = compareField(x, field, fieldKey(y, field)); cmp != 0) {
                return cmp < 0;
            }
        }
        return x.id < y.id; // rows in insertion order: rowid order
    });
    return rows;
}

// The ids from `position` to the end, as the model says a seek walks.
std::vector<std::int32_t> modelWalk(const std::vector<ModelRow>& sorted, const IndexDef& index,
                                    SeekOp op, const std::vector<Key>& keys) {
    // Skips the rows before the keys; Greater also skips those equal on the given fields. With
    // keys {1} on asc and a = 0, 1, 1, 2, GreaterOrEqual starts at the first 1 and Greater at the
    // 2. With no keys every row compares 0, so GreaterOrEqual with {} walks the whole index.
    std::size_t at = 0;
    while (at < sorted.size() &&
           (op == SeekOp::Greater ? compareKeys(sorted[at], index, keys) <= 0
                                  : compareKeys(sorted[at], index, keys) < 0)) {
        ++at;
    }
    // Equal finds only when the first row not before the keys matches them on every given field;
    // when it finds, the walk still runs on to the end of the index, not just over the equal rows.
    if (op == SeekOp::Equal && (at == sorted.size() || compareKeys(sorted[at], index, keys) != 0)) {
        return {};
    }
    std::vector<std::int32_t> ids;
    for (; at < sorted.size(); ++at) {
        ids.push_back(sorted[at].id);
    }
    return ids;
}

// Reads id from where the recordset stands to its end, leaving it at end of file.
std::vector<std::int32_t> walkIds(TableRecordset& rs) {
    std::vector<std::int32_t> ids;
    for (; !rs.isEof(); rs.moveNext()) {
        ids.push_back(rs.intField(Id));
    }
    return ids;
}

// Texts that differ in case, digits, a blank, the empty text and bytes outside ASCII, so seeks on
// title meet ties and the edges of title order.
const char* const kTitles[] = {
    "",  "a", "A", "ab",       "Ab",       "aB", "b",         "B",         "ba",   "z",
    "Z", "1", " ", "\xc3\xa1", "\xc3\x81", "zz", "\xc3\xb1o", "n\xc3\xb3", "\xff", "ZZZZ"};

// Converts the model keys to Values and passes them to seek as a braced list of the same length.
bool seekWith(TableRecordset& rs, SeekOp op, const std::vector<Key>& keys) {
    std::vector<Value> v;
    for (const Key& key : keys) {
        if (const auto* i = std::get_if<std::int32_t>(&key)) {
            v.emplace_back(*i);
        } else {
            v.emplace_back(std::get<std::string>(key));
        }
    }
    switch (v.size()) {
    case 1:
        return rs.seek(op, {v[0]});
    case 2:
        return rs.seek(op, {v[0], v[1]});
    case 3:
        return rs.seek(op, {v[0], v[1], v[2]});
    // Four keys; keys is never empty here, because k starts at 1.
    default:
        return rs.seek(op, {v[0], v[1], v[2], v[3]});
    }
}

// Runs EXPLAIN QUERY PLAN on a statement and returns column 3, the detail text of each step, where
// SQLite writes SEARCH, SCAN or USE TEMP B-TREE.
std::vector<std::string> plansOf(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string explain = "EXPLAIN QUERY PLAN " + sql;
    EXPECT_EQ(sqlite3_prepare_v2(db, explain.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
    std::vector<std::string> details;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        details.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    }
    sqlite3_finalize(stmt);
    return details;
}

TEST(TableRecordset, SeeksAndWalksFollowTheIndexOrder) {
    TempDir dir;
    auto db = Database::create(dir / "model.tvl", kAppId, 1);
    db->createTable(modelTable());
    // A fixed seed: the rows and the keys repeat from run to run.
    std::mt19937 random(20240611);
    std::vector<ModelRow> rows;
    db->begin();
    AppendRecordset append(*db, modelTable());
    for (std::int32_t id = 1; id <= 250; ++id) {
        ModelRow row{id, {}, kTitles[random() % std::size(kTitles)]};
        append.setField(Id, id);
        for (int f = 0; f < 4; ++f) {
            // Values -1 to 2 in four fields give many ties, so a seek on a key prefix meets runs
            // of equal rows.
            row.ints[f] = static_cast<std::int32_t>(random() % 4) - 1;
            append.setField(A + f, row.ints[f]);
        }
        append.setField(T, row.text);
        append.add();
        rows.push_back(row);
    }
    db->commit();

    TableRecordset rs(*db, modelTable());
    for (const IndexDef& index : modelTable().indexes) {
        SCOPED_TRACE(index.name);
        std::vector<ModelRow> sorted = sortedBy(rows, index);
        // setIndex leaves the recordset on the first row of the index, so the walk from there must
        // be the whole index in the model's order.
        rs.setIndex(index.name);
        EXPECT_EQ(walkIds(rs), modelWalk(sorted, index, SeekOp::GreaterOrEqual, {}));
        for (SeekOp op : {SeekOp::Equal, SeekOp::GreaterOrEqual, SeekOp::Greater}) {
            // Seeks use one key up to all of an index's fields, at most four; allDesc has three
            // fields and title two.
            for (std::size_t k = 1; k <= std::min<std::size_t>(4, index.fields.size()); ++k) {
                for (int trial = 0; trial < 25; ++trial) {
                    std::vector<Key> keys;
                    for (std::size_t f = 0; f < k; ++f) {
                        const std::string& column = index.fields[f].column;
                        if (column == "t") {
                            keys.emplace_back(kTitles[random() % std::size(kTitles)]);
                        } else if (column == "id") {
                            // Ids from 0 to 259 reach past the 250 rows, so some keys fall before
                            // or after every row.
                            keys.emplace_back(static_cast<std::int32_t>(random() % 260));
                        } else {
                            // Keys from -2 to 3 reach one beyond the stored -1 to 2 at each end.
                            keys.emplace_back(static_cast<std::int32_t>(random() % 6) - 2);
                        }
                    }
                    // Half of the keys are those of an existing row, so Equal finds.
                    if (trial % 2 == 0) {
                        const ModelRow& row = rows[random() % rows.size()];
                        for (std::size_t f = 0; f < k; ++f) {
                            keys[f] = fieldKey(row, index.fields[f]);
                        }
                    }
                    std::vector<std::int32_t> expected = modelWalk(sorted, index, op, keys);
                    SCOPED_TRACE("op " + std::to_string(static_cast<int>(op)) + ", " +
                                 std::to_string(k) + " keys, trial " + std::to_string(trial));
                    // seek returns true only when the model has a row to stand on: a match for
                    // Equal, any row at or after the key for the others.
                    EXPECT_EQ(seekWith(rs, op, keys), !expected.empty());
                    // The walk after the seek goes to the end of the index, as modelWalk does.
                    EXPECT_EQ(walkIds(rs), expected);
                }
            }
        }
    }

    // Every statement the walks used searches its index in order: no sort, no scan
    // from the start of the index to reach a position.
    int checked = 0;
    // Goes through every statement still prepared on the connection and keeps those whose SQL
    // names INDEXED BY.
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db->handle(), nullptr); stmt != nullptr;
         stmt = sqlite3_next_stmt(db->handle(), stmt)) {
        std::string sql = sqlite3_sql(stmt);
        if (sql.find("INDEXED BY") == std::string::npos) {
            continue;
        }
        ++checked;
        for (const std::string& plan : plansOf(db->handle(), sql)) {
            // A temp B-tree in any step would mean SQLite sorts the rows instead of reading them
            // in index order.
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql;
            if (sql.find("WHERE") != std::string::npos) {
                // A statement with a WHERE must start with SEARCH, so it reaches its position
                // through the index rather than a scan.
                EXPECT_EQ(plan.rfind("SEARCH", 0), 0u) << sql << "\n" << plan;
            }
        }
    }
    // More than 30 checked statements shows the check did not pass by finding none.
    EXPECT_GT(checked, 30);
}

// ---------------------------------------------------------------------------
// The information base's own tables, for walks that change rows and for the plans
// of the store's filters.

TableDef rowTable() {
    // Ten integer columns in the order of the Ram enum, a descending index on dbInd, one index per
    // single column, and three compound indexes.
    std::vector<ColumnDef> columns;
    for (const char* name : {"dbInd", "dbNud", "dbTal", "dbHoj", "dbIni", "dbFin", "dbSis", "dbDes",
                             "dbEntNud", "dbEntHoj"}) {
        columns.push_back({name, ColumnType::Integer});
    }
    // An ascending index on one column, named after it.
    auto single = [](const char* name, const char* column) {
        return IndexDef{name, {{column, false}}, false};
    };
    return {"dbTabRam",
            columns,
            {{"dbInd", {{"dbInd", true}}, true},
             single("dbNud", "dbNud"),
             single("dbTal", "dbTal"),
             single("dbHoj", "dbHoj"),
             single("dbIni", "dbIni"),
             single("dbFin", "dbFin"),
             single("dbDes", "dbDes"),
             {"dbSisInd", {{"dbSis", false}, {"dbInd", false}}, false},
             {"dbNudTalHojDes",
              {{"dbNud", false}, {"dbTal", false}, {"dbHoj", false}, {"dbDes", false}},
              false},
             {"dbDesEntNudTalEntHoj",
              {{"dbDes", true}, {"dbEntNud", false}, {"dbTal", false}, {"dbEntHoj", false}},
              false}}};
}

// Positions of the row table's columns, in rowTable's order.
enum Ram { Ind, Nud, Tal, Hoj, Ini, Fin, Sis, Des, EntNud, EntHoj };

// The four tables of a base; the tests take the texts table as [0], the links table as [1], and
// the row table from rowTable.
std::vector<TableDef> informationBaseTables() {
    return {
        {"dbTabEnt",
         {{"dbInd", ColumnType::Integer}, {"dbTit", ColumnType::Text}},
         {{"dbInd", {{"dbInd", true}}, true}, {"dbTit", {{"dbTit", false}}, false}}},
        {"dbTabLig",
         {{"dbInd", ColumnType::Integer},
          {"dbNum", ColumnType::Real},
          {"dbEnt", ColumnType::Integer}},
         {{"dbInd", {{"dbInd", true}}, true},
          {"dbEntNum", {{"dbEnt", false}, {"dbNum", false}}, false}}},
        rowTable(),
        {"dbTabBin",
         {{"dbInd", ColumnType::Integer}, {"dbBin", ColumnType::Blob}},
         {{"dbInd", {{"dbInd", true}}, true}}},
    };
}

// One row of the row table, its fields in Ram order.
struct Infoitem {
    std::int32_t fields[10];
};

// Appends every row through one AppendRecordset; the caller decides whether a transaction wraps
// them.
void addRows(Database& db, const std::vector<Infoitem>& rows) {
    AppendRecordset append(db, rowTable());
    for (const Infoitem& row : rows) {
        for (std::size_t f = 0; f < 10; ++f) {
            append.setField(f, row.fields[f]);
        }
        append.add();
    }
}

// Creates a base file holding all four tables, empty.
std::unique_ptr<Database> makeInformationBase(const std::filesystem::path& path) {
    auto db = Database::create(path, kAppId, 1);
    for (const TableDef& table : informationBaseTables()) {
        db->createTable(table);
    }
    return db;
}

TEST(TableRecordset, WalksSurviveChangesToTheRowsTheyWalk) {
    // Rows of node 7 with several stems and leaves, alive and ended; the walk seeks
    // (7, 2, 5, -1) under dbNudTalHojDes and changes each row it stands on.
    std::vector<Infoitem> rows;
    // Every fifth id is ended with a dbDes of its own and the rest stay -1, while dbTal cycles
    // through 1 to 3 and dbHoj through 4 to 7, so the key (7, 2, 5, -1) falls in the middle of the
    // index.
    for (std::int32_t id = 1; id <= 60; ++id) {
        std::int32_t des = id % 5 == 0 ? 1000 + id : -1;
        rows.push_back({{id, 7, 1 + id % 3, 4 + id % 4, 0, kForever, 10, des, 3, 0}});
    }
    struct Case {
        const char* name;
        std::function<void(TableRecordset&, Database&)> change;
    };
    const Case cases[] = {
        {"ending the row moves it on in the index",
         [](TableRecordset& rs, Database&) {
             // A larger dbDes sorts the row later in the index, where a walk that followed it
             // could meet it again.
             rs.setField(Des, 5000);
             rs.update();
         }},
        {"moving the row back in the index",
         [](TableRecordset& rs, Database&) {
             // dbNud 1 moves the row before the start of the walk, and the rows still ahead must
             // not be disturbed.
             rs.setField(Nud, 1);
             rs.update();
         }},
        {"deleting the row", [](TableRecordset& rs, Database&) { rs.deleteRow(); }},
        {"a change group rolled back under the walk",
         [](TableRecordset& rs, Database& db) {
             // The rollback undoes the update, so the row keeps its place and the walk must carry
             // on from it.
             db.begin();
             rs.setField(Hoj, 99);
             rs.update();
             db.rollback();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto db = makeInformationBase(dir / "base.tvl");
        db->begin();
        addRows(*db, rows);
        TableRecordset rs(*db, rowTable());
        rs.setIndex("dbNudTalHojDes");
        std::vector<std::int32_t> before;
        // A first walk with no change gives the order every changing walk must match.
        ASSERT_TRUE(rs.seek(SeekOp::GreaterOrEqual, {7, 2, 5, -1}));
        before = walkIds(rs);
        // More than 20 rows makes the walk long enough for the changes to matter.
        ASSERT_GT(before.size(), 20u);

        ASSERT_TRUE(rs.seek(SeekOp::GreaterOrEqual, {7, 2, 5, -1}));
        std::vector<std::int32_t> visited;
        for (; !rs.isEof(); rs.moveNext()) {
            visited.push_back(rs.intField(Ind));
            c.change(rs, *db);
        }
        // Each row is met once, in the order of the untouched walk, whatever the change did to it.
        EXPECT_EQ(visited, before);
    }
}

TEST(TableRecordset, EndingTheAliveRowsOfAStatementMeetsEachOnce) {
    TempDir dir;
    auto db = makeInformationBase(dir / "base.tvl");
    std::vector<Infoitem> rows;
    std::set<std::int32_t> alive;
    for (std::int32_t id = 1; id <= 40; ++id) {
        // Rows with dbHoj 5 and dbDes -1 are those the loop must end; every third id has dbHoj 6
        // and every fourth is already ended.
        bool same = id % 3 != 0;
        std::int32_t des = id % 4 == 0 ? 900 : -1;
        rows.push_back({{id, 7, 2, same ? 5 : 6, id, id + 10, 10, des, 3, 0}});
        if (same && des == -1) {
            alive.insert(id);
        }
    }
    db->begin();
    addRows(*db, rows);
    TableRecordset rs(*db, rowTable());
    rs.setIndex("dbNudTalHojDes");
    std::vector<std::int32_t> ended;
    bool found = rs.seek(SeekOp::Equal, {7, 2, 5, -1});
    // The loop stops at the first row that no longer matches the key, as a caller ending one
    // statement's rows would.
    while (found && !rs.isEof() && rs.intField(Nud) == 7 && rs.intField(Tal) == 2 &&
           rs.intField(Hoj) == 5 && rs.intField(Des) == -1) {
        ended.push_back(rs.intField(Ind));
        // The new dbDes moves the row past the run of -1 rows; if moveNext went on from that new
        // place it would land among ended rows and the loop would stop after one.
        rs.setField(Des, 2000);
        rs.update();
        // The recordset shows the new value right after update.
        EXPECT_EQ(rs.intField(Des), 2000);
        rs.moveNext();
    }
    EXPECT_EQ(std::set<std::int32_t>(ended.begin(), ended.end()), alive);
    // The sizes rule out a row met twice.
    EXPECT_EQ(ended.size(), alive.size());
    // Every alive row of the key is ended, so Equal now finds nothing.
    EXPECT_FALSE(rs.seek(SeekOp::Equal, {7, 2, 5, -1}));
}

TEST(TableRecordset, DescendingIdIndexStandsOnTheHighestId) {
    TempDir dir;
    auto db = makeInformationBase(dir / "base.tvl");
    TableRecordset rs(*db, rowTable());
    rs.setIndex("dbInd");
    // A recordset on an empty table is at end of file.
    EXPECT_TRUE(rs.isEof());
    // The rows go in out of id order: 1, 3, 2.
    addRows(*db, {{{1, 1, 1, 1, 0, 1, 5, -1, 1, 0}},
                  {{3, 1, 1, 1, 0, 1, 9, 12, 1, 0}},
                  {{2, 1, 1, 1, 0, 1, 7, -1, 1, 0}}});
    // Setting the index again moves to the first row of the index, which for a descending id index
    // is the highest id.
    rs.setIndex("dbInd");
    EXPECT_EQ(rs.intField(Ind), 3);
    // dbDes descending puts the one ended row, with 12, ahead of the two rows with -1.
    rs.setIndex("dbDesEntNudTalEntHoj");
    EXPECT_EQ(rs.intField(Des), 12);
    // Seeking -1 lands after the 12 and walks the two alive rows, 1 then 2.
    ASSERT_TRUE(rs.seek(SeekOp::GreaterOrEqual, {-1, 0, 0, 0}));
    EXPECT_EQ(walkIds(rs), (std::vector<std::int32_t>{1, 2}));
}

TEST(TableRecordset, TitleIndexComparesInTitleOrder) {
    TempDir dir;
    auto db = makeInformationBase(dir / "base.tvl");
    TableDef texts = informationBaseTables()[0];
    AppendRecordset append(*db, texts);
    // Titles that differ only in case, plus a title with another as its prefix.
    const char* titles[] = {"beta", "Alpha", "alpha", "ALPHA", "gamma", "alphabet"};
    std::int32_t id = 0;
    for (const char* title : titles) {
        append.setField(0, ++id);
        append.setField(1, std::string(title));
        append.add();
    }
    TableRecordset rs(*db, texts);
    rs.setIndex("dbTit");
    std::vector<std::string> walked;
    for (; !rs.isEof(); rs.moveNext()) {
        walked.push_back(rs.textField(1));
    }
    std::vector<std::string> expected(std::begin(titles), std::end(titles));
    // The expected order comes from compareTitles itself, so the index must agree with it.
    std::sort(expected.begin(), expected.end(),
              [](const std::string& x, const std::string& y) { return compareTitles(x, y) < 0; });
    EXPECT_EQ(walked, expected);
    // Only the very same text is equal.
    ASSERT_TRUE(rs.seek(SeekOp::Equal, {std::string("alpha")}));
    // "alpha" is the third title added, so its id is 3.
    EXPECT_EQ(rs.intField(0), 3);
    // A case variant with no row of its own is not found, so title order does not treat case as
    // equal.
    EXPECT_FALSE(rs.seek(SeekOp::Equal, {std::string("aLpHa")}));
}

TEST(TableRecordset, QuantitiesSeekByUnitAndNumber) {
    TempDir dir;
    auto db = makeInformationBase(dir / "base.tvl");
    TableDef links = informationBaseTables()[1];
    // Infinity is stored and sought like any real and sorts after every finite number.
    const double unknown = std::numeric_limits<double>::infinity();
    const std::tuple<std::int32_t, double, std::int32_t> rows[] = {
        {1, 5.0, 3}, {2, unknown, 3}, {3, 2.5, 3}, {4, 5.0, 4}, {5, -1e300, 3}};
    AppendRecordset append(*db, links);
    for (const auto& [id, number, entity] : rows) {
        append.setField(0, id);
        append.setField(1, number);
        append.setField(2, entity);
        append.add();
    }
    TableRecordset rs(*db, links);
    rs.setIndex("dbEntNum");
    ASSERT_TRUE(rs.seek(SeekOp::Equal, {3, 5.0}));
    EXPECT_EQ(rs.intField(0), 1);
    ASSERT_TRUE(rs.seek(SeekOp::Equal, {3, 5})); // an integer key for a number field
    EXPECT_EQ(rs.intField(0), 1);
    ASSERT_TRUE(rs.seek(SeekOp::Equal, {3, unknown}));
    EXPECT_EQ(rs.intField(0), 2);
    EXPECT_EQ(rs.realField(1), unknown);
    ASSERT_TRUE(rs.seek(SeekOp::GreaterOrEqual, {3, 3.0}));
    // From (3, 3.0) the walk meets 5.0 of id 1, then infinity of id 2, then entity 4's row, id 4.
    EXPECT_EQ(walkIds(rs), (std::vector<std::int32_t>{1, 2, 4}));
    // No row of entity 3 holds exactly 4.0.
    EXPECT_FALSE(rs.seek(SeekOp::Equal, {3, 4.0}));
}

// ---------------------------------------------------------------------------
// Plans of the store's filters.

std::string usedIndex(Database& db, const std::string& sql) {
    // Stays "(full scan)" when no step names an index of dbTabRam; a later step that names one
    // replaces an earlier.
    std::string used = "(full scan)";
    for (const std::string& plan : plansOf(db.handle(), sql)) {
        std::size_t at = plan.find("INDEX dbTabRam_");
        if (at != std::string::npos) {
            // Skipping the 6 characters of "INDEX " keeps the name up to the next blank, as in
            // dbTabRam_dbNud.
            at += 6;
            used = plan.substr(at, plan.find(' ', at) - at);
        }
    }
    return used;
}

TEST(Dynaset, FiltersUseTheSelectiveIndex) {
    TempDir dir;
    auto db = makeInformationBase(dir / "base.tvl");
    // A base with a long history: one row in ten ended, each at its own moment.
    std::mt19937 random(7);
    std::vector<Infoitem> rows;
    for (std::int32_t id = 1; id <= 20000; ++id) {
        // 3000 nodes and 40 stems spread the rows thin on dbNud and dbTal. Half of the leaves are
        // negative, a third of the rows start later than the beginning, a third end before
        // kForever, and one in ten is ended.
        std::int32_t node = 1 + static_cast<std::int32_t>(random() % 3000);
        std::int32_t stem = 1 + static_cast<std::int32_t>(random() % 40);
        std::int32_t leaf = random() % 2 == 0 ? 1 + static_cast<std::int32_t>(random() % 5000)
                                              : -static_cast<std::int32_t>(random() % 3000);
        std::int32_t ini = random() % 3 == 0 ? static_cast<std::int32_t>(random() % 1000) : 0;
        std::int32_t fin =
            random() % 3 == 0 ? ini + static_cast<std::int32_t>(random() % 1000) : kForever;
        std::int32_t des = random() % 10 == 0 ? 100000 + id : -1;
        // dbSis is unique per row; dbEntNud comes from the node, and dbEntHoj comes from the leaf
        // when the leaf is not positive.
        rows.push_back({{id, node, stem, leaf, ini, fin, 50000 + id, des, 1 + node % 9,
                         leaf < 1 ? 1 + (-leaf) % 9 : 0}});
    }
    db->begin();
    addRows(*db, rows);
    db->commit();

    // Either index that starts with dbNud is accepted for a filter by node.
    const std::set<std::string> byNode = {"dbTabRam_dbNud", "dbTabRam_dbNudTalHojDes"};
    struct Case {
        const char* filter;
        std::set<std::string> allowed; // empty: anything but the dbDes indexes
    };
    // The alive test dbDes = -1 keeps about nine rows in ten, so no filter may be led by a dbDes
    // index.
    const Case cases[] = {
        {"dbNud In (3,5) And dbDes = -1 ", byNode},
        {"dbTal In (7) And dbDes = -1 ", {"dbTabRam_dbTal"}},
        {"dbHoj In (12,-14) And dbDes = -1 ", {"dbTabRam_dbHoj"}},
        {"dbNud In (3,5) And dbTal In (7,8) And dbDes = -1 ", byNode},
        {"dbNud In (3,5) And dbHoj > 0 And dbIni < 100 And dbFin > 160 And dbDes = -1 ", byNode},
        {"dbNud In (9) And dbFin Between 11  And 160 And dbDes = -1 ", byNode},
        {"dbTal In (7) And dbIni Between 100  And 199 And dbDes = -1 ",
         {"dbTabRam_dbTal", "dbTabRam_dbIni"}},
        {"dbTal In (7,9) And dbHoj In (-4,-9,33) And dbIni < 100 And dbFin > 160 And dbDes = -1 ",
         {"dbTabRam_dbHoj"}},
        {"dbEntNud In (3) And dbTal In (7) And dbHoj In (-4,-9,33,-20,-21) And dbIni < 100 And "
         "dbFin > 160 And dbDes = -1 ",
         {"dbTabRam_dbHoj"}},
        {"dbNud In (3,5,8,13) And dbTal In (7) And dbDes = -1 ", byNode},
        {"dbEntNud In (3) And dbTal In (7) And dbDes = -1 ", {"dbTabRam_dbTal"}},
        {"dbHoj > 0 And dbIni < 100 And dbFin > 160 And dbDes = -1 ", {}},
        {"dbIni > 500 And dbDes = -1 ", {}},
        {"dbFin <= 160 And dbDes = -1 ", {}},
        // The tenses and time parts: the past by its end, the future by its start
        // (most rows hold for ever, so a lower bound on dbFin keeps nearly all).
        {"dbFin > 50 And dbFin <= 160 And dbDes = -1 ", {"dbTabRam_dbFin"}},
        {"dbIni < 90 And dbFin <= 160 And dbDes = -1 ", {"dbTabRam_dbFin"}},
        {"dbIni < 160 And dbFin > 100 And dbDes = -1 ", {}},
        {"dbIni >= 900 And dbFin > 100 And dbDes = -1 ", {"dbTabRam_dbIni"}},
        {"dbIni >= 900 And dbIni < 950 And dbFin > 100 And dbDes = -1 ", {"dbTabRam_dbIni"}},
        {"dbNud In (3,5) And dbHoj > 0 And dbIni >= 900 And dbFin > 100 And dbDes = -1 ", byNode},
        {"dbTal In (7) And dbIni >= 900 And dbFin > 100 And dbDes = -1 ",
         {"dbTabRam_dbTal", "dbTabRam_dbIni"}},
    };
    TableDef table = rowTable();
    // Each filter is planned twice, first without statistics and then after ANALYZE, and both
    // plans must pass.
    for (bool analysed : {false, true}) {
        if (analysed) {
            ASSERT_EQ(sqlite3_exec(db->handle(), "ANALYZE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.filter) + (analysed ? " (after ANALYZE)" : ""));
            Dynaset rs(*db, table, c.filter);
            // The plan is read from the SQL the dynaset runs, not from the filter as written.
            std::string used = usedIndex(*db, rs.sql());
            if (c.allowed.empty()) {
                EXPECT_NE(used, "dbTabRam_dbDes");
                EXPECT_NE(used, "dbTabRam_dbDesEntNudTalEntHoj");
            } else {
                EXPECT_EQ(c.allowed.count(used), 1u) << used << "\n" << rs.sql();
            }
            // The rows are those of the filter as written.
            std::size_t count = 0;
            for (; !rs.isEof(); rs.moveNext()) {
                EXPECT_EQ(rs.intField(Des), -1);
                ++count;
            }
            // The count must equal SQLite's count for the filter as written, so whatever the
            // dynaset changes in the SQL keeps the same rows.
            sqlite3_stmt* stmt = nullptr;
            std::string sql = std::string("SELECT count(*) FROM dbTabRam WHERE ") + c.filter;
            ASSERT_EQ(sqlite3_prepare_v2(db->handle(), sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
            EXPECT_EQ(count, static_cast<std::size_t>(sqlite3_column_int(stmt, 0)));
            sqlite3_finalize(stmt);
        }
    }
}

TEST(Dynaset, ReadsTheRowsOfItsFilter) {
    TempDir dir;
    auto db = makeInformationBase(dir / "base.tvl");
    // Rows 1 and 3 are alive; row 2 is ended with 7.
    addRows(*db, {{{1, 4, 2, 3, 0, kForever, 5, -1, 1, 0}},
                  {{2, 4, 2, 8, 0, kForever, 5, 7, 1, 0}},
                  {{3, 5, 2, 3, 0, kForever, 5, -1, 1, 0}}});
    TableDef table = rowTable();
    Dynaset alone(*db, table, "dbDes = -1 ");
    EXPECT_EQ(alone.sql().find('+'), std::string::npos);
    std::set<std::int32_t> ids;
    for (; !alone.isEof(); alone.moveNext()) {
        ids.insert(alone.intField(Ind));
    }
    EXPECT_EQ(ids, (std::set<std::int32_t>{1, 3}));

    // The alive test keeps its index only when it stands alone; its value is bound.
    Dynaset byNode(*db, table, "dbNud In (4) And dbDes = -1 ");
    // A + before a column keeps SQLite from using an index on it, and In (4) must appear as In (?)
    // with its value bound.
    EXPECT_NE(byNode.sql().find("In (?) And +dbDes = ? "), std::string::npos) << byNode.sql();
    ASSERT_FALSE(byNode.isEof());
    // Only row 1 is alive with node 4; its leaf is 3.
    EXPECT_EQ(byNode.intField(Hoj), 3);
    byNode.moveNext();
    EXPECT_TRUE(byNode.isEof());

    // Texts that are not one condition are refused and change nothing.
    for (const char* bad : {"dbNud In (", "1; DROP TABLE dbTabRam", "\xff\xfe garbage",
                            "dbDes = -1 ) OR (1", "nosuchcolumn = 1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Dynaset(*db, table, bad), StorageError);
    }
    // The table still exists after the text holding DROP TABLE was refused.
    EXPECT_TRUE(db->tableExists("dbTabRam"));
}

// ---------------------------------------------------------------------------
// Dynasets share one prepared statement per filter shape: the rows must be those of
// the filter as written.

// A base with rows of every table: random infoitems, texts with digits in them, and
// quantities written as SQL literals whose conversion is not the correctly rounded one.
std::unique_ptr<Database> filledBase(const std::filesystem::path& path) {
    auto db = makeInformationBase(path);
    std::mt19937 random(11);
    std::vector<Infoitem> rows;
    for (std::int32_t id = 1; id <= 3000; ++id) {
        // pick(n) gives 0 to n-1 from the shared generator, so the order of the calls fixes the
        // rows.
        auto pick = [&](std::int32_t n) { return static_cast<std::int32_t>(random() % n); };
        std::int32_t leaf = pick(2) == 0 ? 1 + pick(5000) : -pick(3000);
        std::int32_t ini = pick(3) == 0 ? pick(1000) : 0;
        std::int32_t fin = pick(3) == 0 ? ini + pick(1000) : kForever;
        // dbSis lies within 2 of kForever or of its negative, at the edges of the 32-bit range
        // that the dbSis filters probe.
        std::int32_t sis = pick(2) == 0 ? kForever - pick(3) : -kForever + pick(3);
        rows.push_back({{id, 1 + pick(60), 1 + pick(40), leaf, ini, fin, sis,
                         pick(10) == 0 ? 100000 + id : -1, 1 + pick(9), 0}});
    }
    db->begin();
    addRows(*db, rows);
    // The texts rows hold digits inside quotes, a hex-looking text and a signed one, so literals
    // inside quotes can be seen to stay untouched.
    const char* inserts[] = {
        "INSERT INTO dbTabEnt VALUES (1, 'Room 101'), (2, '5'), (3, 'it''s 7'), (4, 'x'), "
        "(5, '0x3'), (6, '-1'), (7, '101')",
        "INSERT INTO dbTabLig VALUES (1, 89510.9632450391, 3), (2, 999933821.2747741345, 3), "
        "(3, 1062101269.7e-237, 4), (4, -0.1, 4), (5, 2.5, 3), (6, 1e3, 3), (7, -2.5, 4), "
        "(8, 0.5, 3), (9, 0.1, 3), (10, 6828.6644275394700e-298, 3)",
    };
    for (const char* insert : inserts) {
        EXPECT_EQ(sqlite3_exec(db->handle(), insert, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    db->commit();
    return db;
}

using Ids = std::optional<std::vector<std::int32_t>>;

// The first column of the rows SQLite gives for the filter as written, in order of
// value; nothing when SQLite refuses it.
Ids literalIds(Database& db, const TableDef& table, const std::string& filter) {
    std::string sql = "SELECT " + table.columns[0].name + " FROM " + table.name;
    // An all-blank filter gets no WHERE, so the empty filter stands for every row.
    if (filter.find_first_not_of(' ') != std::string::npos) {
        sql += " WHERE " + filter;
    }
    sqlite3_stmt* stmt = nullptr;
    // A filter SQLite cannot prepare gives nothing, which marks it as refused.
    if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return std::nullopt;
    }
    std::vector<std::int32_t> ids;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ids.push_back(sqlite3_column_int(stmt, 0));
    }
    sqlite3_finalize(stmt);
    // A failure while stepping also counts as refused.
    if (rc != SQLITE_DONE) {
        return std::nullopt;
    }
    // Sorting lets the rows be compared whatever order the dynaset walks them in.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The ids read through a Dynaset, nothing when it throws StorageError; sql receives the statement
// it ran.
Ids dynasetIds(Database& db, const TableDef& table, const std::string& filter,
               std::string* sql = nullptr) {
    try {
        Dynaset rs(db, table, filter);
        std::vector<std::int32_t> ids;
        for (; !rs.isEof(); rs.moveNext()) {
            ids.push_back(rs.intField(0));
        }
        if (sql != nullptr) {
            *sql = rs.sql();
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    } catch (const StorageError&) {
        return std::nullopt;
    }
}

// count values from first by step, comma separated: inList(3, 1, 2) gives "1,3,5".
std::string inList(int count, int first, int step) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        list += (i == 0 ? "" : ",") + std::to_string(first + i * step);
    }
    return list;
}

TEST(Dynaset, SharedStatementsGiveTheRowsOfTheFilterAsWritten) {
    TempDir dir;
    auto db = filledBase(dir / "base.tvl");
    const TableDef texts = informationBaseTables()[0];
    const TableDef links = informationBaseTables()[1];
    const TableDef infoitems = rowTable();
    struct Case {
        const TableDef& table;
        std::string filter;
        int parameters; // the "?" in the SQL run; -1 when the filter is refused
    };
    // The counts follow the literals: in "dbHoj In (-3,-14, - 20,7) And dbDes = -1" the minus
    // apart from 20 stays in the text, so -3, -14, 20, 7 and -1 make 5. A list of 200 values keeps
    // one "?" each, the list of 1200 keeps none, and the filter's own "?" counts 1.
    const std::vector<Case> cases = {
        {infoitems, "dbNud In (3,5) And dbHoj > 0 And dbIni < 100 And dbFin > 160 And dbDes = -1 ",
         6},
        // The same shape with other values, right after it.
        {infoitems,
         "dbNud In (7,9) And dbHoj > -50 And dbIni < 500 And dbFin > 600 And dbDes = -1 ", 6},
        {infoitems, "dbNud In (9) And dbFin Between 11  And 760 And dbDes = -1 ", 4},
        {infoitems, "dbNud In (12) And dbFin Between 100  And 900 And dbDes = -1 ", 4},
        {infoitems,
         "dbTal In (" + inList(200, 1, 1) +
             ") And dbIni Between 100  And 199 And "
             "dbDes = -1 ",
         203},
        {infoitems, "dbHoj In (" + inList(200, -2999, 15) + ") And dbDes = -1 ", 201},
        {infoitems, "dbHoj In (" + inList(1200, -2999, 4) + ") And dbDes = -1 ", 0},
        {infoitems, "dbHoj In (-3,-14, - 20,7) And dbDes = -1", 5},
        {infoitems, "dbHoj Between -500 And -100 Or dbHoj > 4990", 3},
        {infoitems, "dbIni-1 < 5 And dbFin -1 > 900 And (dbNud)-3 = 0", 6},
        {infoitems, "dbIni - -1 = 1 And dbNud*-1 = -3", 4},
        {infoitems, "Case When dbHoj < 0 Then -1 Else 1 End = -1 And dbNud < 5", 5},
        {infoitems, "dbNud Is Not -1 And dbNud Not In (1,2,3) And Not dbNud > 5", 5},
        {infoitems, "dbNud = 3 -- Or dbNud = 5\n Or dbNud = /* 5 */ 7", 2},
        {infoitems, "dbNud In(3,5)And dbDes=-1", 3},
        {infoitems, "dbSis >= 2147483646 And dbSis < 9223372036854775807", 2},
        {infoitems, "dbSis > -9223372036854775808 And dbSis < -2147483645", 2},
        {infoitems,
         "dbSis < 99999999999999999999 And dbSis >= -9223372036854775809 And "
         "dbNud = 4",
         1},
        {infoitems, "dbNud = 0x3 Or dbNud = -0x4", 0},
        {infoitems, "dbIni < 99.5 And dbIni > 1e1 Or dbIni = 1.0e2", 3},
        {infoitems, "abs(dbHoj) = 14 Or likelihood(dbNud = 3, 0.5)", 0},
        {infoitems, "Cast(dbHoj As Numeric(10, 2)) = -14", 0},
        {infoitems, "dbNud In (Select dbNud From dbTabRam Order By 1 Desc Limit 3)", 0},
        {infoitems, "dbNud = ? Or dbNud = 3", 1},
        {infoitems, "dbTabRam.dbNud = 3", 1},
        {infoitems, "", 0},
        {infoitems, "dbNud = 1abc", -1},
        {infoitems, "dbNud = 1.2.3", -1},
        {infoitems, "dbNud = 1e", -1},
        {infoitems, "dbNud = 3 And", -1},
        {infoitems, "dbNud In (3,5", -1},
        {infoitems, "dbTabRam.5 = 3", -1},
        {texts, "dbTit = 'Room 101' Or dbInd = 3", 1},
        {texts, "dbTit Like '%1%' And dbInd > 1", 1},
        {texts, "\"dbInd\" > 2 And [dbInd] < 5 And `dbInd` <> 3", 3},
        {texts, "dbTit = 'it''s 7' Or dbTit = '0x3' Or dbTit = -1 Or dbTit = 5", 2},
        {links, "dbNum = 89510.9632450391 Or dbNum = 999933821.2747741345", 2},
        {links, "dbNum = 1062101269.7e-237 Or dbNum = 6828.6644275394700e-298", 2},
        {links, "dbNum = -0.1 Or dbNum = -2.5 Or dbNum = .1", 3},
        {links, "dbNum > .5 And dbNum < 1E3 Or dbNum Between 1.5 And 2.5e0", 4},
        {links, "dbEnt = 3 And dbNum >= 1000", 2},
    };
    // Twice, so that the second round takes every statement from the cache.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.filter.substr(0, 200) + (round == 1 ? " (again)" : ""));
            std::string sql;
            Ids expected = literalIds(*db, c.table, c.filter);
            Ids got = dynasetIds(*db, c.table, c.filter, &sql);
            // The dynaset and SQLite both refuse a filter, or both run it.
            ASSERT_EQ(got.has_value(), expected.has_value());
            // SQLite refuses exactly the cases marked -1.
            ASSERT_EQ(expected.has_value(), c.parameters >= 0);
            if (!got) {
                continue;
            }
            EXPECT_EQ(*got, *expected);
            // Counting "?" in the SQL run shows how many literals were bound.
            EXPECT_EQ(std::count(sql.begin(), sql.end(), '?'), c.parameters) << sql;
        }
    }
    // The filters find something, so that the comparisons mean something.
    EXPECT_FALSE(literalIds(*db, links, cases[36].filter)->empty());
    // Both tiny reals of case 37 must match their rows, ids 3 and 10.
    EXPECT_EQ(literalIds(*db, links, cases[37].filter)->size(), 2u);
    EXPECT_FALSE(literalIds(*db, infoitems, cases[0].filter)->empty());
}

TEST(Dynaset, DynasetsOfOneShapeWalkAtOnce) {
    TempDir dir;
    auto db = filledBase(dir / "base.tvl");
    const TableDef table = rowTable();
    // The first and third filters are the same text and the second has their shape.
    const std::string filters[] = {"dbNud In (3,5) And dbDes = -1 ",
                                   "dbNud In (7,9) And dbDes = -1 ",
                                   "dbNud In (3,5) And dbDes = -1 "};
    std::vector<std::unique_ptr<Dynaset>> open;
    std::vector<std::vector<std::int32_t>> walked(std::size(filters));
    // Each stands on its first row when made; then they move in turn.
    for (const std::string& filter : filters) {
        open.push_back(std::make_unique<Dynaset>(*db, table, filter));
    }
    // Each open dynaset takes one step per pass until all are at end, so their walks go on side by
    // side.
    for (bool moved = true; moved;) {
        moved = false;
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (!open[i]->isEof()) {
                walked[i].push_back(open[i]->intField(Ind));
                open[i]->moveNext();
                moved = true;
            }
        }
    }
    for (std::size_t i = 0; i < open.size(); ++i) {
        SCOPED_TRACE(filters[i]);
        std::sort(walked[i].begin(), walked[i].end());
        // The sorted walk must hold the rows of its own filter, not those of a dynaset that shares
        // its shape.
        EXPECT_EQ(walked[i], *literalIds(*db, table, filters[i]));
        EXPECT_FALSE(walked[i].empty());
    }
    // A walk left halfway does not disturb the next dynaset of its shape.
    Dynaset halfway(*db, table, filters[0]);
    ASSERT_FALSE(halfway.isEof());
    // One row read, the rest left.
    halfway.moveNext();
    // Two dynasets of the same shape are made and read to the end while halfway stands open.
    EXPECT_EQ(dynasetIds(*db, table, filters[1]), literalIds(*db, table, filters[1]));
    EXPECT_EQ(dynasetIds(*db, table, filters[0]), literalIds(*db, table, filters[0]));
    std::vector<std::int32_t> rest;
    for (; !halfway.isEof(); halfway.moveNext()) {
        rest.push_back(halfway.intField(Ind));
    }
    // The halfway walk still gives the rest of its rows, one fewer than the full walk of its
    // filter.
    EXPECT_EQ(rest.size() + 1, walked[0].size());
}

// The statements of this program's dynasets open on the connection.
std::map<std::string, int> dynasetStatements(Database& db) {
    // Counts the open statements by their SQL, so a text prepared twice shows a count of 2.
    std::map<std::string, int> statements;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db.handle(), nullptr); stmt != nullptr;
         stmt = sqlite3_next_stmt(db.handle(), stmt)) {
        std::string sql = sqlite3_sql(stmt);
        // rfind at 0 tests for a prefix: only texts that start with "SELECT rowid" are counted.
        if (sql.rfind("SELECT rowid", 0) == 0) {
            ++statements[sql];
        }
    }
    return statements;
}

TEST(Dynaset, SharedStatementsAreFewAndLeaveWithTheDatabase) {
    TempDir dir;
    const TableDef table = rowTable();
    auto db = filledBase(dir / "base.tvl");
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5; ++i) {
            // Five values of one shape over three rounds make 15 dynasets.
            dynasetIds(*db, table, "dbNud In (" + std::to_string(i) + ") And dbDes = -1");
        }
    }
    // One statement serves all 15.
    EXPECT_EQ(dynasetStatements(*db).size(), 1u);
    // Many shapes: the cache keeps a few of them.
    for (int length = 1; length <= 60; ++length) {
        // Lengths 1 to 60 give 60 shapes, each with its own number of "?".
        dynasetIds(*db, table, "dbNud In (" + inList(length, 1, 1) + ") And dbDes = -1");
    }
    std::map<std::string, int> statements = dynasetStatements(*db);
    // The cache must keep between 16 and 64 of them, whatever its exact size.
    EXPECT_LE(statements.size(), 64u);
    EXPECT_GE(statements.size(), 16u);
    for (const auto& [sql, count] : statements) {
        // No shape has two statements open.
        EXPECT_EQ(count, 1) << sql;
    }

    // A dynaset that outlives its database keeps its own statement to the end, and
    // closing the database leaves no statement behind to hold the file.
    auto survivor = std::make_unique<Dynaset>(*db, table, "dbNud In (3,5) And dbDes = -1 ");
    ASSERT_FALSE(survivor->isEof());
    // The database closes while the dynaset still stands on a row.
    db.reset();
    survivor.reset();
    // Reopening shows that the file was left whole and its rows can still be read.
    auto reopened = Database::open(dir / "base.tvl", kAppId);
    EXPECT_EQ(dynasetIds(*reopened, table, "dbNud In (3,5) And dbDes = -1 ")->empty(), false);
    reopened.reset();
    // A second base: a dynaset is made and read, the base is closed, and opening the file again
    // must not throw.
    db = filledBase(dir / "other.tvl");
    dynasetIds(*db, table, "dbNud In (3,5) And dbDes = -1 ");
    db.reset();
    EXPECT_NO_THROW(Database::open(dir / "other.tvl", kAppId));
}

} // namespace
} // namespace tavlo::storage
