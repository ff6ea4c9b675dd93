// Measures undo, redo and compaction of an information base against the same work
// done with raw SQLite statements on an identical copy of the file, and prints each
// pair with its ratio.
//
//   tavlo-bench-history [N ...]     (infoitems of the base; default 1000000)
//
// The base holds N infoitems stated at one moment, a destroy change that ends about
// 3% of them, and then one change group of N/10 new infoitems: that change is
// undone and redone. Before compacting, a second destroy change ends another 3%, so
// that every option but "keep all" has history to forget.

#include "BenchSupport.h"
#include "document/Compaction.h"
#include "document/History.h"
#include "model/Clock.h"
#include "model/Keywords.h"
#include "model/Moment.h"
#include "model/MomentFormat.h"
#include "model/UserPort.h"
#include "storage/CIbStore.h"
#include "storage/Engine.h"
#include "storage/Schema.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tavlo;
namespace fs = std::filesystem;
using namespace tavlo::bench;
using Clock = SteadyClock;
constexpr int kNameWidth = 38; // of the work in the printed rows

// The moments of the base's history, in order.
constexpr std::int32_t kLoadMoment = 1'300'000'000;
constexpr std::int32_t kFirstDestroyMoment = kLoadMoment + 1000;
constexpr std::int32_t kChangeMoment = kLoadMoment + 2000; // the change undone and redone
constexpr std::int32_t kSecondDestroyMoment = kLoadMoment + 2500;
constexpr std::int32_t kNow = kLoadMoment + 3000; // the clock during compaction

// ---------------------------------------------------------------- the data

// Appends `infoitems` facts about new objects (six attributes each: two titles, one
// nearly unique and one from the pool, two quantities, a reference to any object
// and a status), with the objects and titles they need.
void addFacts(Data& d, std::int32_t infoitems, std::mt19937& rng) {
    if (d.entities.empty()) {
        addVocabulary(d);
        for (int t = 0; t < 5000; ++t) {
            d.titles.push_back(makeTitle(rng));
        }
    }
    const auto firstObject = static_cast<std::int32_t>(d.objects.size());
    const std::int32_t objectCount = std::max(1, (infoitems + 5) / 6);
    for (std::int32_t o = 0; o < objectCount; ++o) {
        d.objects.push_back(static_cast<std::int32_t>(rng() % d.entities.size()));
        d.titles.push_back(makeTitle(rng));
    }
    addFactsAbout(d, firstObject, objectCount, infoitems, rng);
}

// ---------------------------------------------------------------- raw SQLite

std::int64_t queryInt(sqlite3* db, const char* sql) {
    Stmt q(db, sql);
    return q.step() ? sqlite3_column_int64(*q, 0) : 0;
}

// Highest ids of texts, links and rows, and the number of alive rows: what both
// sides must agree on after each step.
struct Shape {
    std::int64_t text = 0, link = 0, row = 0, alive = 0, rows = 0;
    friend bool operator==(const Shape&, const Shape&) = default;
};

Shape shapeOf(sqlite3* db) {
    return {queryInt(db, "SELECT max(dbInd) FROM dbTabEnt"),
            queryInt(db, "SELECT max(dbInd) FROM dbTabLig"),
            queryInt(db, "SELECT max(dbInd) FROM dbTabRam"),
            queryInt(db, "SELECT count(*) FROM dbTabRam WHERE dbDes = -1"),
            queryInt(db, "SELECT count(*) FROM dbTabRam")};
}

Shape shapeOf(const fs::path& path) {
    sqlite3* db = openRaw(path);
    const Shape shape = shapeOf(db);
    sqlite3_close(db);
    return shape;
}

void compareShapes(const char* what, const Shape& store, const Shape& raw) {
    if (store != raw) {
        std::printf("  !! %s: the store and raw SQLite disagree (texts %lld/%lld, links "
                    "%lld/%lld, rows %lld/%lld, alive %lld/%lld, stored %lld/%lld)\n",
                    what, static_cast<long long>(store.text), static_cast<long long>(raw.text),
                    static_cast<long long>(store.link), static_cast<long long>(raw.link),
                    static_cast<long long>(store.row), static_cast<long long>(raw.row),
                    static_cast<long long>(store.alive), static_cast<long long>(raw.alive),
                    static_cast<long long>(store.rows), static_cast<long long>(raw.rows));
    }
}

// What a hand-written undo keeps so that the change can be redone.
struct RawUndone {
    struct Text {
        std::int32_t id;
        std::string title;
    };
    struct Link {
        std::int32_t id;
        double number;
        std::int32_t entity;
    };
    std::vector<Text> texts;       // highest id first
    std::vector<Link> links;       // highest id first
    std::vector<InfoitemRow> rows; // highest id first
    std::vector<std::int32_t> revived;
};

// Undo of the change at `moment`: rows it ended come alive again, rows it added go,
// and then the links and texts at the top of their tables that nothing uses any
// more, down to the first one in use.
RawUndone rawUndo(sqlite3* db, std::int32_t moment) {
    RawUndone undone;
    exec(db, "SAVEPOINT undo");
    {
        Stmt ended(db, "SELECT dbInd FROM dbTabRam WHERE dbDes = ?");
        sqlite3_bind_int(*ended, 1, moment);
        while (ended.step()) {
            undone.revived.push_back(ended.columnInt(0));
        }
        Stmt revive(db, "UPDATE dbTabRam SET dbDes = -1 WHERE dbDes = ?");
        sqlite3_bind_int(*revive, 1, moment);
        revive.step();
    }
    {
        Stmt added(db, "SELECT dbInd, dbNud, dbTal, dbHoj, dbIni, dbFin, dbEntNud, dbEntHoj "
                       "FROM dbTabRam WHERE dbSis = ? ORDER BY dbInd DESC");
        sqlite3_bind_int(*added, 1, moment);
        while (added.step()) {
            InfoitemRow row;
            row.id = added.columnInt(0);
            row.node = added.columnInt(1);
            row.stem = added.columnInt(2);
            row.leaf = added.columnInt(3);
            row.initialMoment = added.columnInt(4);
            row.finalMoment = added.columnInt(5);
            row.nodeEntity = added.columnInt(6);
            row.leafEntity = added.columnInt(7);
            undone.rows.push_back(row);
        }
        Stmt remove(db, "DELETE FROM dbTabRam WHERE dbSis = ?");
        sqlite3_bind_int(*remove, 1, moment);
        remove.step();
    }
    {
        Stmt byNode(db, "SELECT 1 FROM dbTabRam WHERE dbNud = ?");
        Stmt byLeaf(db, "SELECT 1 FROM dbTabRam WHERE dbHoj = ?");
        {
            Stmt links(db, "SELECT dbInd, dbNum, dbEnt FROM dbTabLig ORDER BY dbInd DESC");
            while (links.step()) {
                const int id = links.columnInt(0);
                sqlite3_bind_int(*byNode, 1, id);
                sqlite3_bind_int(*byLeaf, 1, -id);
                const bool used = byNode.step() || byLeaf.step();
                byNode.reset();
                byLeaf.reset();
                if (used) {
                    break;
                }
                undone.links.push_back({id, sqlite3_column_double(*links, 1), links.columnInt(2)});
            }
        }
        if (!undone.links.empty()) {
            Stmt remove(db, "DELETE FROM dbTabLig WHERE dbInd >= ?");
            sqlite3_bind_int(*remove, 1, undone.links.back().id);
            remove.step();
        }
        Stmt byEntity(db, "SELECT 1 FROM dbTabLig WHERE dbEnt = ?");
        Stmt byStem(db, "SELECT 1 FROM dbTabRam WHERE dbTal = ?");
        {
            Stmt texts(db, "SELECT dbInd, dbTit FROM dbTabEnt ORDER BY dbInd DESC");
            while (texts.step()) {
                const int id = texts.columnInt(0);
                sqlite3_bind_int(*byEntity, 1, id);
                sqlite3_bind_int(*byStem, 1, id);
                sqlite3_bind_int(*byLeaf, 1, id);
                const bool used = byEntity.step() || byStem.step() || byLeaf.step();
                byEntity.reset();
                byStem.reset();
                byLeaf.reset();
                if (used) {
                    break;
                }
                const auto* title = reinterpret_cast<const char*>(sqlite3_column_text(*texts, 1));
                undone.texts.push_back(
                    {id, std::string(title,
                                     static_cast<std::size_t>(sqlite3_column_bytes(*texts, 1)))});
            }
        }
        if (!undone.texts.empty()) {
            Stmt remove(db, "DELETE FROM dbTabEnt WHERE dbInd >= ?");
            sqlite3_bind_int(*remove, 1, undone.texts.back().id);
            remove.step();
        }
    }
    exec(db, "RELEASE undo");
    return undone;
}

// Redo: puts back what the undo took away, lowest ids first, and ends again the
// rows it brought back.
void rawRedo(sqlite3* db, const RawUndone& undone, std::int32_t moment) {
    exec(db, "SAVEPOINT redo");
    {
        Stmt add(db, "INSERT INTO dbTabEnt (dbInd, dbTit) VALUES (?, ?)");
        for (auto t = undone.texts.rbegin(); t != undone.texts.rend(); ++t) {
            sqlite3_bind_int(*add, 1, t->id);
            sqlite3_bind_text(*add, 2, t->title.data(), static_cast<int>(t->title.size()),
                              SQLITE_STATIC);
            add.step();
            add.reset();
        }
    }
    {
        Stmt add(db, "INSERT INTO dbTabLig (dbInd, dbNum, dbEnt) VALUES (?, ?, ?)");
        for (auto l = undone.links.rbegin(); l != undone.links.rend(); ++l) {
            sqlite3_bind_int(*add, 1, l->id);
            sqlite3_bind_double(*add, 2, l->number);
            sqlite3_bind_int(*add, 3, l->entity);
            add.step();
            add.reset();
        }
    }
    {
        Stmt add(db, "INSERT INTO dbTabRam (dbInd, dbNud, dbTal, dbHoj, dbIni, dbFin, dbSis, "
                     "dbDes, dbEntNud, dbEntHoj) VALUES (?, ?, ?, ?, ?, ?, ?, -1, ?, ?)");
        for (auto r = undone.rows.rbegin(); r != undone.rows.rend(); ++r) {
            sqlite3_bind_int(*add, 1, r->id);
            sqlite3_bind_int(*add, 2, r->node);
            sqlite3_bind_int(*add, 3, r->stem);
            sqlite3_bind_int(*add, 4, r->leaf);
            sqlite3_bind_int(*add, 5, r->initialMoment);
            sqlite3_bind_int(*add, 6, r->finalMoment);
            sqlite3_bind_int(*add, 7, moment);
            sqlite3_bind_int(*add, 8, r->nodeEntity);
            sqlite3_bind_int(*add, 9, r->leafEntity);
            add.step();
            add.reset();
        }
    }
    {
        Stmt end(db, "UPDATE dbTabRam SET dbDes = ? WHERE dbInd = ? AND dbDes = -1");
        for (auto id = undone.revived.rbegin(); id != undone.revived.rend(); ++id) {
            sqlite3_bind_int(*end, 1, moment);
            sqlite3_bind_int(*end, 2, *id);
            end.step();
            end.reset();
        }
    }
    exec(db, "RELEASE redo");
}

void syncPath(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path.string());
    }
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0) {
        throw std::runtime_error("cannot sync " + path.string());
    }
}

// Compaction by hand: forgets the history before `before` (0: nothing) in one
// transaction, writes a compacted copy beside the file, syncs it and renames it over
// the file.
void rawCompact(const fs::path& path, std::int32_t before) {
    sqlite3* db = openRaw(path);
    try {
        if (before > 0) {
            exec(db, "BEGIN");
            Stmt remove(db, "DELETE FROM dbTabRam WHERE dbDes <> -1 AND dbDes <= ?");
            sqlite3_bind_int(*remove, 1, before);
            remove.step();
            const bool deleted = sqlite3_changes(db) > 0;
            Stmt restamp(db, "UPDATE dbTabRam SET dbSis = ? WHERE dbSis < ?");
            sqlite3_bind_int(*restamp, 1, before);
            sqlite3_bind_int(*restamp, 2, before);
            restamp.step();
            if (deleted) {
                exec(db, "DELETE FROM dbTabLig WHERE NOT EXISTS (SELECT 1 FROM dbTabRam WHERE "
                         "dbNud = dbTabLig.dbInd) AND NOT EXISTS (SELECT 1 FROM dbTabRam WHERE "
                         "dbHoj = -dbTabLig.dbInd)");
                exec(db, "DELETE FROM dbTabEnt WHERE NOT EXISTS (SELECT 1 FROM dbTabLig WHERE "
                         "dbEnt = dbTabEnt.dbInd) AND NOT EXISTS (SELECT 1 FROM dbTabRam WHERE "
                         "dbTal = dbTabEnt.dbInd) AND NOT EXISTS (SELECT 1 FROM dbTabRam WHERE "
                         "dbHoj = dbTabEnt.dbInd)");
            }
            exec(db, "COMMIT");
        }
        const fs::path work = path.string() + "_bis";
        Stmt vacuum(db, "VACUUM INTO ?");
        const std::string name = work.string();
        sqlite3_bind_text(*vacuum, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        vacuum.step();
        syncPath(work, O_RDONLY);
        fs::rename(work, path);
        syncPath(path.parent_path(), O_RDONLY | O_DIRECTORY);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

// ---------------------------------------------------------------- the store

class FixedClock : public tavlo::Clock {
public:
    explicit FixedClock(std::int64_t now) : now_(now) {}
    std::int64_t now() const override { return now_; }

private:
    std::int64_t now_;
};

// Ends, at `moment`, every row up to `lastId` whose id leaves `rest` modulo 33.
void destroyRows(CIbStore& store, std::int32_t lastId, std::int32_t rest, std::int32_t moment,
                 UserPort& port) {
    for (std::int32_t id = rest; id <= lastId; id += 33) {
        store.endInfoitem(nullptr, id, moment);
    }
    endGroup(store, port);
}

Shape storeShape(CIbStore& store) {
    return shapeOf(store.database()->handle());
}

// ---------------------------------------------------------------- one size

void run(std::int32_t n) {
    std::printf("\n%d infoitems, a change of %d\n", n, n / 10);
    std::fflush(stdout);
    const fs::path folder = benchFolder();
    const SpecialWords words;
    const MomentFormat format;
    SilentPort port;

    // The base: the load, a first destroy change, then the change to undo; saved.
    Data d;
    std::mt19937 rng(12345);
    addFacts(d, n, rng);
    const fs::path base = folder / "base.tvl";
    CIbStore store;
    store.create(base);
    Ids ids;
    auto t0 = Clock::now();
    storeFacts(store, d, ids, 0, kLoadMoment, 10000, words, port);
    destroyRows(store, store.lastInfoitemId(), 7, kFirstDestroyMoment, port);
    const std::int32_t baseRows = store.lastInfoitemId();
    const std::size_t firstChangeFact = d.facts.size();
    addFacts(d, n / 10, rng);
    storeFacts(store, d, ids, firstChangeFact, kChangeMoment, 0, words, port);
    store.commitOuter();
    store.close();
    std::printf("  (base made in %.1f s)\n", seconds(t0));

    // Undo and redo of the change, each side on its own copy of the saved base.
    const fs::path undoStore = folder / "undo-store.tvl";
    const fs::path undoRaw = folder / "undo-raw.tvl";
    fs::copy_file(base, undoStore);
    fs::copy_file(base, undoRaw);
    {
        CIbStore undoing;
        if (!undoing.open(undoStore, port).opened) {
            throw std::runtime_error("cannot open the copy of the base");
        }
        History history(undoing);
        sqlite3* raw = openRaw(undoRaw);
        // Both sides work inside an outer transaction that is never committed, as
        // the store does between saves.
        exec(raw, "BEGIN");

        t0 = Clock::now();
        const History::Outcome undone = history.undo(nullptr, port, format);
        const double storeUndo = seconds(t0);
        t0 = Clock::now();
        const RawUndone rawUndone = rawUndo(raw, kChangeMoment);
        const double rawUndoTime = seconds(t0);
        report("undo (rows removed)", undone.removedIds.size(), storeUndo, rawUndoTime, kNameWidth);
        std::printf("  %-38s (and %zu links, %zu texts)\n", "", rawUndone.links.size(),
                    rawUndone.texts.size());
        if (undone.removedIds.size() != rawUndone.rows.size() || undone.cancelled) {
            std::printf("  !! undo: the store removed %zu rows, raw SQLite %zu\n",
                        undone.removedIds.size(), rawUndone.rows.size());
        }
        compareShapes("after undo", storeShape(undoing), shapeOf(raw));

        t0 = Clock::now();
        const History::Outcome redone = history.redo(nullptr, port, format);
        const double storeRedo = seconds(t0);
        t0 = Clock::now();
        rawRedo(raw, rawUndone, kChangeMoment);
        const double rawRedoTime = seconds(t0);
        report("redo (rows put back)", redone.aliveRows.size(), storeRedo, rawRedoTime, kNameWidth);
        compareShapes("after redo", storeShape(undoing), shapeOf(raw));

        sqlite3_close(raw); // rolls the outer transaction back
        undoing.close();
    }

    // More history to forget: a second destroy change after the one undone, saved.
    if (!store.open(base, port).opened) {
        throw std::runtime_error("cannot open the base again");
    }
    destroyRows(store, baseRows, 20, kSecondDestroyMoment, port);
    store.commitOuter();
    store.close();

    const FixedClock clock(kNow);
    struct Option {
        HistoryToKeep keep;
        std::int32_t before; // what raw SQLite and the pieces forget; 0: nothing
        const char* entry;
        const char* pieces;
    };
    const Option options[] = {
        {HistoryToKeep::All, 0, "compact, keep all (command)", "compact, keep all (pieces)"},
        {HistoryToKeep::Since, kChangeMoment, "compact, keep since (command)",
         "compact, keep since (pieces)"},
        {HistoryToKeep::Nothing, kNow, "compact, keep nothing (command)",
         "compact, keep nothing (pieces)"},
    };
    const std::uintmax_t baseSize = fs::file_size(base);
    for (const Option& option : options) {
        const fs::path entry = folder / "entry.tvl";
        const fs::path pieces = folder / "pieces.tvl";
        const fs::path raw = folder / "raw.tvl";
        for (const fs::path& p : {entry, pieces, raw}) {
            fs::remove(p);
            fs::copy_file(base, p);
        }

        // The command as the program runs it after its dialog: it opens the base as a
        // document (control database, probe change) before forgetting and rewriting.
        const CompactionRequest request{entry, option.keep, kChangeMoment};
        t0 = Clock::now();
        const bool compacted = compactInformationBase(request, port, clock, format, words,
                                                      [] { return std::optional<std::string>(); });
        const double storeEntry = seconds(t0);
        if (!compacted) {
            throw std::runtime_error("the compaction failed");
        }

        // Only what raw SQLite also does: forget, rewrite, rename.
        t0 = Clock::now();
        {
            const auto db = storage::Database::open(pieces, storage::kTavloApplicationId);
            if (option.before > 0) {
                purgeHistory(*db, option.before, port);
            }
            db->compactInto(pieces.string() + "_bis");
        }
        replaceFileAtomically(pieces.string() + "_bis", pieces);
        const double storePieces = seconds(t0);

        t0 = Clock::now();
        rawCompact(raw, option.before);
        const double rawTime = seconds(t0);

        const Shape rawShape = shapeOf(raw);
        report(option.entry, static_cast<std::size_t>(rawShape.rows), storeEntry, rawTime,
               kNameWidth);
        report(option.pieces, static_cast<std::size_t>(rawShape.rows), storePieces, rawTime,
               kNameWidth);
        compareShapes(option.entry, shapeOf(entry), rawShape);
        compareShapes(option.pieces, shapeOf(pieces), rawShape);
        std::printf("  %-38s (file %.1f MB -> %.1f MB, raw %.1f MB)\n", "",
                    static_cast<double>(baseSize) / 1e6,
                    static_cast<double>(fs::file_size(pieces)) / 1e6,
                    static_cast<double>(fs::file_size(raw)) / 1e6);
        std::fflush(stdout);
    }

    std::error_code ec;
    fs::remove_all(folder, ec);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::int32_t> sizes = sizesFrom(argc, argv, {1000000});
    try {
        for (std::int32_t n : sizes) {
            if (n < 60) {
                throw std::invalid_argument("a size must be at least 60 infoitems");
            }
            run(n);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavlo-bench-history: %s\n", e.what());
        return 1;
    }
    return 0;
}
