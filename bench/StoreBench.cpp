// Measures the information base store against the same work done with raw SQLite
// statements on the same file layout, and prints each pair with its ratio.
//
//   tavlo-bench-store [N ...]     (infoitems; default 100000 1000000)

#include "BenchSupport.h"
#include "model/Keywords.h"
#include "model/Moment.h"
#include "model/MomentFormat.h"
#include "model/UserPort.h"
#include "storage/CIbStore.h"
#include "storage/Engine.h"
#include "storage/InfoitemQuery.h"
#include "storage/Schema.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tavlo;
using namespace tavlo::bench;
using Clock = SteadyClock;
constexpr int kNameWidth = 34; // of the work in the printed rows
constexpr std::int32_t kMoment = 1'300'000'000;

// ---------------------------------------------------------------- the data

// Eight entities with six attributes each: two titles (one nearly unique, one from
// a small pool), two quantities, a reference to another object and a status.
Data generate(std::int32_t infoitems) {
    return generateData(std::max(1, (infoitems + 5) / 6), infoitems, 12345);
}

// ---------------------------------------------------------------- raw SQLite

// ---------------------------------------------------------------- the store

// Loads the facts in change groups of 10,000 infoitems and saves at the end.
Ids storeLoad(CIbStore& store, const Data& d, const SpecialWords& words) {
    SilentPort port(true);
    Ids ids;
    storeFacts(store, d, ids, 0, kMoment, 10000, words, port);
    store.commitOuter();
    return ids;
}

// ---------------------------------------------------------------- one size

void run(std::int32_t n) {
    std::printf("\n%d infoitems\n", n);
    const Data d = generate(n);
    const std::filesystem::path folder = benchFolder();
    const SpecialWords words;
    const MomentFormat format;
    std::mt19937 rng(99);

    // Raw: the same file layout, made by the engine, then filled and queried through
    // a plain SQLite connection that has nothing of the engine but the title
    // collation its index needs.
    {
        auto layout = storage::Database::create(folder / "raw.tvl", storage::kTavloApplicationId,
                                                storage::kFormatVersion);
        for (const storage::TableDef* table : storage::allTables()) {
            layout->createTable(*table);
        }
    }
    sqlite3* raw = openRaw(folder / "raw.tvl");
    auto t0 = Clock::now();
    const Ids rawIds = rawLoad(raw, d, kMoment);
    const double rawLoadTime = seconds(t0);

    CIbStore store;
    store.create(folder / "store.tvl");
    t0 = Clock::now();
    const Ids ids = storeLoad(store, d, words);
    const double storeLoadTime = seconds(t0);
    report("load (texts, links, infoitems)", d.facts.size(), storeLoadTime, rawLoadTime,
           kNameWidth);

    // Find text: existing titles, picked at random.
    const std::size_t finds = 20000;
    std::vector<std::int32_t> picks;
    for (std::size_t i = 0; i < finds; ++i) {
        picks.push_back(static_cast<std::int32_t>(rng() % d.titles.size()));
    }
    long found = 0;
    t0 = Clock::now();
    for (std::int32_t p : picks) {
        found += store.findText(d.titles[p]) != 0;
    }
    const double storeFind = seconds(t0);
    {
        Stmt q(raw, "SELECT dbInd FROM dbTabEnt WHERE dbTit = ?");
        t0 = Clock::now();
        for (std::int32_t p : picks) {
            sqlite3_bind_text(*q, 1, d.titles[p].data(), static_cast<int>(d.titles[p].size()),
                              SQLITE_STATIC);
            found -= q.step();
            q.reset();
        }
    }
    report("find text", finds, storeFind, seconds(t0), kNameWidth);
    if (found != 0) {
        std::printf("  !! find text: the store and raw SQLite disagree (%ld)\n", found);
    }

    // Add infoitem with its merge seek: new statements on existing objects, in one
    // change group, against a seek plus an insert.
    const std::size_t adds = 20000;
    const std::int32_t stem = ids.attribute[1];
    t0 = Clock::now();
    for (std::size_t i = 0; i < adds; ++i) {
        const std::int32_t object = ids.object[i % ids.object.size()];
        const std::int32_t name = ids.title[5000 + i % ids.object.size()];
        store.addInfoitem(nullptr, object, stem, name, 100 + i, 200 + i, kMoment + 10);
    }
    store.cancelChangeGroup();
    const double storeAdd = seconds(t0);
    {
        Stmt seek(raw, "SELECT dbInd, dbIni, dbFin FROM dbTabRam WHERE dbNud = ? AND dbTal = ? "
                       "AND dbHoj = ? AND dbDes = -1");
        Stmt entity(raw, "SELECT dbEnt FROM dbTabLig WHERE dbInd = ?");
        Stmt add(raw, "INSERT INTO dbTabRam (dbInd, dbNud, dbTal, dbHoj, dbIni, dbFin, dbSis, "
                      "dbDes, dbEntNud, dbEntHoj) VALUES (?, ?, ?, ?, ?, ?, ?, -1, ?, 0)");
        exec(raw, "BEGIN");
        t0 = Clock::now();
        std::int32_t id = n;
        for (std::size_t i = 0; i < adds; ++i) {
            const std::int32_t object = rawIds.object[i % rawIds.object.size()];
            const std::int32_t title = rawIds.title[5000 + i % rawIds.object.size()];
            sqlite3_bind_int(*seek, 1, object);
            sqlite3_bind_int(*seek, 2, rawIds.attribute[1]);
            sqlite3_bind_int(*seek, 3, title);
            while (seek.step()) {
            }
            seek.reset();
            sqlite3_bind_int(*entity, 1, object);
            entity.step();
            const int objectEntity = sqlite3_column_int(*entity, 0);
            entity.reset();
            sqlite3_bind_int(*add, 1, ++id);
            sqlite3_bind_int(*add, 2, object);
            sqlite3_bind_int(*add, 3, rawIds.attribute[1]);
            sqlite3_bind_int(*add, 4, title);
            sqlite3_bind_int(*add, 5, static_cast<int>(100 + i));
            sqlite3_bind_int(*add, 6, static_cast<int>(200 + i));
            sqlite3_bind_int(*add, 7, kMoment + 10);
            sqlite3_bind_int(*add, 8, objectEntity);
            add.step();
            add.reset();
        }
        const double rawAdd = seconds(t0);
        exec(raw, "ROLLBACK");
        report("add infoitem (merge seek)", adds, storeAdd, rawAdd, kNameWidth);
    }

    // Select infoitems: what five objects are said to have, for any attribute, at the
    // present (an attribute list as long as the base's texts stands for any).
    std::vector<std::int32_t> anyStem(static_cast<std::size_t>(store.lastTextId()));
    for (std::size_t k = 0; k < anyStem.size(); ++k) {
        anyStem[k] = static_cast<std::int32_t>(k + 1);
    }
    const std::size_t queries = 2000;
    const Moment present{kMoment + 100, kMoment + 101};
    std::vector<InfoitemQuery> storeQueries(queries);
    for (std::size_t i = 0; i < queries; ++i) {
        storeQueries[i].stems = anyStem;
        for (int k = 0; k < 5; ++k) {
            storeQueries[i].nodeLinks.push_back(-ids.object[(i * 5 + k) % ids.object.size()]);
        }
    }
    std::size_t storeRows = 0;
    t0 = Clock::now();
    for (const InfoitemQuery& query : storeQueries) {
        auto rows = store.selectInfoitems(query, present);
        for (; rows && !rows->isEof(); rows->moveNext()) {
            ++storeRows;
        }
    }
    const double storeSelect = seconds(t0);
    std::size_t rawRows = 0;
    {
        Stmt q(raw, "SELECT dbInd, dbNud, dbTal, dbHoj, dbIni, dbFin FROM dbTabRam WHERE dbNud "
                    "IN (?, ?, ?, ?, ?) AND dbIni < ? AND dbFin > ? AND +dbDes = -1");
        t0 = Clock::now();
        for (std::size_t i = 0; i < queries; ++i) {
            for (int k = 0; k < 5; ++k) {
                sqlite3_bind_int(*q, k + 1, rawIds.object[(i * 5 + k) % rawIds.object.size()]);
            }
            sqlite3_bind_int(*q, 6, present.end);
            sqlite3_bind_int(*q, 7, present.start);
            while (q.step()) {
                ++rawRows;
            }
            q.reset();
        }
    }
    report("select infoitems (5 objects)", queries, storeSelect, seconds(t0), kNameWidth);
    if (storeRows != rawRows) {
        std::printf("  !! select: the store found %zu rows, raw SQLite %zu\n", storeRows, rawRows);
    }

    // The structure summary.
    t0 = Clock::now();
    store.buildStructureSummary();
    const double storeSummary = seconds(t0);
    std::size_t triples = 0;
    {
        Stmt q(raw, "SELECT DISTINCT dbEntNud, dbTal, dbEntHoj FROM dbTabRam WHERE dbDes = -1 "
                    "ORDER BY dbEntNud, dbTal, dbEntHoj");
        t0 = Clock::now();
        while (q.step()) {
            ++triples;
        }
    }
    report("structure summary", triples, storeSummary, seconds(t0), kNameWidth);

    sqlite3_close(raw);
    store.close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::int32_t> sizes = sizesFrom(argc, argv, {100000, 1000000});
    try {
        for (std::int32_t n : sizes) {
            run(n);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavlo-bench-store: %s\n", e.what());
        return 1;
    }
    return 0;
}
