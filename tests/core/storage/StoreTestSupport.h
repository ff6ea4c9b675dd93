/*
 * Test helpers over a stored information base. dumpRows, dumpById and dumpBase read the infoitem,
 * text and link tables through a TableRecordset on the id index and turn them into text lines, so
 * a test can compare whole states with one string check. execSql runs raw SQL on the store's own
 * connection. RecordingObserver and FakeRedoStack stand in for the store's callbacks and its redo
 * stack. StoreTest creates a new base file before each test, and its helpers hand the store the
 * fixture's shared words, port, format and observer.
 */
#pragma once

#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "storage/CIbStore.h"
#include "storage/Engine.h"
#include "storage/Schema.h"
#include "support/RefusalText.h"
#include "support/TestEnvironment.h"
#include "support/TestUserPort.h"

#include <gtest/gtest.h>
#include <ostream>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace tavlo::test {

// The infoitem rows of a base, lowest id first, one a line:
// "id node stem leaf [initial,final] sis des".
inline std::string dumpRows(storage::Database& db) {
    storage::TableRecordset rs(db, storage::rowTable());
    rs.setIndex(storage::idx::kId);
    std::vector<std::string> lines;
    for (; !rs.isEof(); rs.moveNext()) {
        namespace col = storage::col;
        // Every column is read as an integer, and the line carries its own newline, so out needs
        // no separator.
        lines.push_back(std::to_string(rs.intField(col::kRowId)) + " " +
                        std::to_string(rs.intField(col::kRowNode)) + " " +
                        std::to_string(rs.intField(col::kRowStem)) + " " +
                        std::to_string(rs.intField(col::kRowLeaf)) + " [" +
                        std::to_string(rs.intField(col::kRowInitial)) + "," +
                        std::to_string(rs.intField(col::kRowFinal)) + "] " +
                        std::to_string(rs.intField(col::kRowSystem)) + " " +
                        std::to_string(rs.intField(col::kRowDestruction)) + "\n");
    }
    std::string out;
    // The id index yields the highest id first, so walking the lines backwards puts the lowest id
    // first.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        out += *it;
    }
    return out;
}

// Lines of a table read under its id index (highest id first), lowest id first.
template <typename Line>
std::string dumpById(storage::Database& db, const storage::TableDef& table, Line line) {
    storage::TableRecordset rs(db, table);
    rs.setIndex(storage::idx::kId);
    std::vector<std::string> lines;
    for (; !rs.isEof(); rs.moveNext()) {
        lines.push_back(line(rs));
    }
    std::string out;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        // The callback returns a line without its newline, so one is added here.
        out += *it + "\n";
    }
    return out;
}

// Texts and links too, for checks that the whole base is unchanged.
inline std::string dumpBase(storage::Database& db) {
    return dumpRows(db) +
           dumpById(db, storage::textTable(),
                    [](const storage::TableRecordset& rs) {
                        // Columns are read by position: column 0 as an integer and column 1 as
                        // text.
                        return "T" + std::to_string(rs.intField(0)) + "=" + rs.textField(1);
                    }) +
           dumpById(db, storage::linkTable(), [](const storage::TableRecordset& rs) {
               // std::to_string of a double always writes six decimals, so 2.5 becomes "2.500000".
               return "L" + std::to_string(rs.intField(0)) + "=" + std::to_string(rs.realField(1)) +
                      "/" + std::to_string(rs.intField(2));
           });
}

} // namespace tavlo::test

namespace tavlo {

// Shows a summary as "entity: stem(leaf entities,) ...; ..." when a test fails.
inline void PrintTo(const StructureSummary& summary, std::ostream* out) {
    for (const auto& entity : summary.entities) {
        *out << entity.entity << ":";
        for (const auto& attribute : entity.attributes) {
            *out << " " << attribute.stem << "(";
            for (std::int32_t leaf : attribute.leafEntities) {
                *out << leaf << ",";
            }
            *out << ")";
        }
        *out << "; ";
    }
}

} // namespace tavlo

namespace tavlo::test {

// Runs SQL on the store's connection (for faults and for old layouts).
inline void execSql(storage::Database& db, const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db.handle(), sql.c_str(), nullptr, nullptr, &error);
    // A failing ASSERT_EQ returns only from execSql, so the calling test keeps running unless it
    // checks for a fatal failure.
    ASSERT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "") << " in " << sql;
}

// Records what the store reported.
class RecordingObserver : public RowChangeObserver {
public:
    void rowChanged(int kind, std::int32_t id, std::int32_t node, std::int32_t leaf) override {
        // A kind equal to kAlive reads "alive" and any other kind reads "ended". For example, kind
        // kAlive with id 5, node 3 and leaf 7 gives "alive 5 3 7".
        events.push_back((kind == kAlive ? "alive " : "ended ") + std::to_string(id) + " " +
                         std::to_string(node) + " " + std::to_string(leaf));
    }
    void infoitemsReplaced(const std::vector<std::pair<std::int32_t, std::int32_t>>& ids) override {
        replaced.push_back(ids);
    }
    void rowsNoLongerStored(std::int32_t fromId) override { noLongerStored.push_back(fromId); }
    // Only the number of calls is kept.
    void structureSummaryChanged() override { ++summaryChanges; }

    std::vector<std::string> events;
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> replaced;
    std::vector<std::int32_t> noLongerStored;
    int summaryChanges = 0;
};

class FakeRedoStack : public RedoStack {
public:
    bool empty() const override { return moments.empty(); }
    // This is the last pushed moment, so moments must hold at least one entry when it is called.
    std::int32_t newestMoment() const override { return moments.back(); }
    // This returns whatever the test set, or 0 by default.
    std::int32_t lastRemovedIdOfNewestUndo() const override { return firstRemovedId; }
    void clear() override { moments.clear(); }

    std::vector<std::int32_t> moments;
    std::int32_t firstRemovedId = 0;
};

// A new information base in a temporary folder, with helpers to state facts.
class StoreTest : public ::testing::Test {
protected:
    // Each test starts from a freshly created base at file.
    void SetUp() override { store.create(file); }

    std::int32_t text(const std::string& title) { return store.findOrAddText(title, words); }
    std::int32_t object(const std::string& entity) {
        // An object is a link with an infinite number to the id of its entity's title text.
        return store.findOrAddLink(NumberInterval::kInfinity, text(entity));
    }
    std::string endGroup(std::vector<std::int32_t>* shown = nullptr) {
        // This ends the current change group with the fixture's port, format and observer and
        // turns any refusal into text. shown is passed through and may be null.
        return refusalText(store.endChangeGroup(port, format, &observer, shown));
    }
    std::string rows() { return dumpRows(*store.database()); }

    // dir is declared before file because file is built from it. store is declared last, so it is
    // destroyed before the temporary folder's owner.
    TempDir dir;
    std::filesystem::path file = dir / "base.tvl";
    TestUserPort port;
    MomentFormat format;
    SpecialWords words;
    RecordingObserver observer;
    CIbStore store;
};

} // namespace tavlo::test
