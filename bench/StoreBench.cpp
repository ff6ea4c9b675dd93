// Measures the information base store against the same work done with raw SQLite
// statements on the same file layout, and prints each pair with its ratio.
//
//   tavlo-bench-store [N ...]     (infoitems; default 100000 1000000)

#include "app/UserPort.h"
#include "language/SpecialWords.h"
#include "model/Moment.h"
#include "model/MomentFormat.h"
#include "model/TitleOrder.h"
#include "storage/Engine.h"
#include "storage/IbStore.h"
#include "storage/InfoitemQuery.h"
#include "storage/Schema.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using namespace tavlo;
using Clock = std::chrono::steady_clock;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int32_t kMoment = 1'300'000'000;

// ---------------------------------------------------------------- the data

// One infoitem as an import makes it: the object it informs, the attribute, and a
// datum that is a title, a quantity or another object.
struct Fact {
    std::int32_t object;    // index into Data::objects
    std::int32_t attribute; // index into Data::attributes
    enum class Kind { Title, Quantity, Object } kind;
    std::int32_t title = 0;   // index into Data::titles
    double number = 0;        // quantity
    std::int32_t unit = 0;    // index into Data::units
    std::int32_t target = 0;  // index into Data::objects
};

struct Data {
    std::vector<std::string> entities;
    std::vector<std::string> attributes;
    std::vector<std::string> units;
    std::vector<std::string> titles;
    std::vector<std::int32_t> objects; // entity index of each object
    std::vector<Fact> facts;
};

std::string makeTitle(std::mt19937& rng) {
    static const char* syllables[] = {"ma", "ri", "so", "lé", "ta", "ño", "ca", "pe", "Lu",
                                      "dí", "ro", "ve", "Án", "gu", "ça", "ki", "bo", "ne"};
    std::string t;
    const int words = 1 + static_cast<int>(rng() % 3);
    for (int w = 0; w < words; ++w) {
        if (w > 0) {
            t += ' ';
        }
        const int n = 2 + static_cast<int>(rng() % 3);
        for (int s = 0; s < n; ++s) {
            t += syllables[rng() % std::size(syllables)];
        }
    }
    return t + " " + std::to_string(rng() % 1000);
}

// Eight entities with six attributes each: two titles (one nearly unique, one from
// a small pool), two quantities, a reference to another object and a status.
Data generate(std::int32_t infoitems) {
    std::mt19937 rng(12345);
    Data d;
    d.entities = {"Person", "City", "Company", "Country", "Product", "Order", "Book", "Café"};
    d.units = {"kg", "m", "EUR"};
    for (const char* a : {"name", "note", "size", "price", "of", "status"}) {
        for (const std::string& e : d.entities) {
            d.attributes.push_back(std::string(a) + " of " + e);
        }
    }
    const std::int32_t objectCount = std::max(1, (infoitems + 5) / 6);
    for (std::int32_t o = 0; o < objectCount; ++o) {
        d.objects.push_back(static_cast<std::int32_t>(rng() % d.entities.size()));
    }
    const std::int32_t titleCount = objectCount + 5000;
    for (std::int32_t t = 0; t < titleCount; ++t) {
        d.titles.push_back(makeTitle(rng));
    }
    const auto entities = static_cast<std::int32_t>(d.entities.size());
    for (std::int32_t i = 0; i < infoitems; ++i) {
        const std::int32_t object = i / 6 % objectCount;
        const int slot = i % 6;
        Fact f{object, slot * entities + d.objects[object], Fact::Kind::Title};
        switch (slot) {
        case 0:
            f.title = 5000 + object;
            break;
        case 1:
            f.title = static_cast<std::int32_t>(rng() % 5000);
            break;
        case 2:
        case 3:
            f.kind = Fact::Kind::Quantity;
            f.number = static_cast<double>(rng() % 20000) / 4;
            f.unit = static_cast<std::int32_t>(rng() % d.units.size());
            break;
        case 4:
            f.kind = Fact::Kind::Object;
            f.target = static_cast<std::int32_t>(rng() % objectCount);
            break;
        default:
            f.title = static_cast<std::int32_t>(rng() % 8);
            break;
        }
        d.facts.push_back(f);
    }
    return d;
}

// ---------------------------------------------------------------- timing

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void report(const char* what, std::size_t count, double store, double raw) {
    std::printf("  %-34s %10zu   store %9.3f s   raw %9.3f s   ratio %5.2f\n", what, count, store,
                raw, raw > 0 ? store / raw : 0.0);
}

// ---------------------------------------------------------------- raw SQLite

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        check(sqlite3_prepare_v2(db, sql, -1, &s_, nullptr), db, sql);
    }
    ~Stmt() { sqlite3_finalize(s_); }
    sqlite3_stmt* operator*() const { return s_; }
    // Steps once; true when a row came.
    bool step() {
        const int rc = sqlite3_step(s_);
        check(rc, db_, "step");
        return rc == SQLITE_ROW;
    }
    void reset() { sqlite3_reset(s_); }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

void exec(sqlite3* db, const char* sql) {
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// The ids each concept got, so that both sides query the same rows.
struct Ids {
    std::vector<std::int32_t> entity, attribute, unit, title, object;
};

// Loads the facts with plain prepared inserts, keeping the concepts in memory
// maps: what a hand-written loader would do.
Ids rawLoad(sqlite3* db, const Data& d) {
    Ids ids;
    std::int32_t lastText = 0;
    std::int32_t lastLink = 0;
    std::int32_t lastRow = 0;
    std::unordered_map<std::string, std::int32_t> texts;
    std::unordered_map<std::string, std::int32_t> quantities;
    Stmt addText(db, "INSERT INTO dbTabEnt (dbInd, dbTit) VALUES (?, ?)");
    Stmt addLink(db, "INSERT INTO dbTabLig (dbInd, dbNum, dbEnt) VALUES (?, ?, ?)");
    Stmt addRow(db, "INSERT INTO dbTabRam (dbInd, dbNud, dbTal, dbHoj, dbIni, dbFin, dbSis, "
                    "dbDes, dbEntNud, dbEntHoj) VALUES (?, ?, ?, ?, 0, 2147483647, ?, -1, ?, ?)");
    const auto text = [&](const std::string& t) {
        auto [it, added] = texts.try_emplace(t, lastText + 1);
        if (added) {
            ++lastText;
            sqlite3_bind_int(*addText, 1, lastText);
            sqlite3_bind_text(*addText, 2, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
            addText.step();
            addText.reset();
        }
        return it->second;
    };
    const auto link = [&](double number, std::int32_t entity) {
        ++lastLink;
        sqlite3_bind_int(*addLink, 1, lastLink);
        sqlite3_bind_double(*addLink, 2, number);
        sqlite3_bind_int(*addLink, 3, entity);
        addLink.step();
        addLink.reset();
        return lastLink;
    };
    exec(db, "BEGIN");
    for (const auto& e : d.entities) {
        ids.entity.push_back(text(e));
    }
    for (const auto& a : d.attributes) {
        ids.attribute.push_back(text(a));
    }
    for (const auto& u : d.units) {
        ids.unit.push_back(text(u));
    }
    for (std::int32_t entity : d.objects) {
        ids.object.push_back(link(kInf, ids.entity[entity]));
    }
    for (const Fact& f : d.facts) {
        std::int32_t leaf = 0;
        std::int32_t leafEntity = 0;
        switch (f.kind) {
        case Fact::Kind::Title:
            leaf = text(d.titles[f.title]);
            break;
        case Fact::Kind::Quantity: {
            const std::int32_t unit = ids.unit[f.unit];
            const std::string key = std::to_string(unit) + ":" + std::to_string(f.number);
            auto it = quantities.find(key);
            if (it == quantities.end()) {
                it = quantities.emplace(key, link(f.number, unit)).first;
            }
            leaf = -it->second;
            leafEntity = unit;
            break;
        }
        case Fact::Kind::Object:
            leaf = -ids.object[f.target];
            leafEntity = ids.entity[d.objects[f.target]];
            break;
        }
        ++lastRow;
        sqlite3_bind_int(*addRow, 1, lastRow);
        sqlite3_bind_int(*addRow, 2, ids.object[f.object]);
        sqlite3_bind_int(*addRow, 3, ids.attribute[f.attribute]);
        sqlite3_bind_int(*addRow, 4, leaf);
        sqlite3_bind_int(*addRow, 5, kMoment);
        sqlite3_bind_int(*addRow, 6, ids.entity[d.objects[f.object]]);
        sqlite3_bind_int(*addRow, 7, leafEntity);
        addRow.step();
        addRow.reset();
    }
    exec(db, "COMMIT");
    ids.title.resize(d.titles.size());
    for (std::size_t t = 0; t < d.titles.size(); ++t) {
        const auto it = texts.find(d.titles[t]);
        ids.title[t] = it == texts.end() ? 0 : it->second;
    }
    return ids;
}

// ---------------------------------------------------------------- the store

// Answers nothing: the checks of a change group never ask here (no undone changes).
class SilentPort : public UserPort {
public:
    Answer ask(std::string_view text, Buttons, Icon, Answer) override {
        throw std::runtime_error("unexpected question: " + std::string(text));
    }
    void showMessage(std::string_view text, Icon) override {
        std::fprintf(stderr, "  message: %.*s\n", static_cast<int>(text.size()), text.data());
    }
    void postStatusMessage(std::string_view) override {}
    std::unique_ptr<ProgressWindow> openProgress(std::string_view, int, bool) override {
        return nullptr;
    }
};

// Loads the facts in change groups of 10,000 infoitems and saves at the end.
Ids storeLoad(CIbStore& store, const Data& d, const SpecialWords& words) {
    SilentPort port;
    const MomentFormat format;
    const auto endGroup = [&] {
        const std::string refused = store.endChangeGroup(port, format, nullptr);
        if (!refused.empty()) {
            throw std::runtime_error("change group refused: " + refused);
        }
    };
    Ids ids;
    ids.title.assign(d.titles.size(), 0);
    for (const auto& e : d.entities) {
        ids.entity.push_back(store.findOrAddText(e, words));
    }
    for (const auto& a : d.attributes) {
        ids.attribute.push_back(store.findOrAddText(a, words));
    }
    for (const auto& u : d.units) {
        ids.unit.push_back(store.findOrAddText(u, words));
    }
    for (std::int32_t entity : d.objects) {
        ids.object.push_back(store.findOrAddLink(kInf, ids.entity[entity]));
    }
    std::size_t added = 0;
    for (const Fact& f : d.facts) {
        std::int32_t leaf = 0;
        switch (f.kind) {
        case Fact::Kind::Title:
            leaf = store.findOrAddText(d.titles[f.title], words);
            ids.title[f.title] = leaf;
            break;
        case Fact::Kind::Quantity:
            leaf = -store.findOrAddLink(f.number, ids.unit[f.unit]);
            break;
        case Fact::Kind::Object:
            leaf = -ids.object[f.target];
            break;
        }
        store.addInfoitem(nullptr, ids.object[f.object], ids.attribute[f.attribute], leaf,
                          kSinceAlways, kForEver, kMoment);
        if (++added % 10000 == 0) {
            endGroup();
        }
    }
    endGroup();
    store.commitOuter();
    return ids;
}

// ---------------------------------------------------------------- one size

std::filesystem::path benchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavlo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    return pattern;
}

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
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2((folder / "raw.tvl").c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        throw std::runtime_error("cannot open the raw file");
    }
    const std::string collation(storage::kTitleCollation);
    check(sqlite3_create_collation_v2(
              raw, collation.c_str(), SQLITE_UTF8, nullptr,
              [](void*, int na, const void* a, int nb, const void* b) {
                  return compareTitles({static_cast<const char*>(a), static_cast<std::size_t>(na)},
                                       {static_cast<const char*>(b), static_cast<std::size_t>(nb)});
              },
              nullptr),
          raw, "collation");
    auto t0 = Clock::now();
    const Ids rawIds = rawLoad(raw, d);
    const double rawLoadTime = seconds(t0);

    CIbStore store;
    store.create(folder / "store.tvl");
    t0 = Clock::now();
    const Ids ids = storeLoad(store, d, words);
    const double storeLoadTime = seconds(t0);
    report("load (texts, links, infoitems)", d.facts.size(), storeLoadTime, rawLoadTime);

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
    report("find text", finds, storeFind, seconds(t0));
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
        store.addInfoitem(nullptr, object, stem, name, 100 + i, 200 + i,
                          kMoment + 10);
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
        report("add infoitem (merge seek)", adds, storeAdd, rawAdd);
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
            sqlite3_bind_int(*q, 6, present.start);
            sqlite3_bind_int(*q, 7, present.end);
            while (q.step()) {
                ++rawRows;
            }
            q.reset();
        }
    }
    report("select infoitems (5 objects)", queries, storeSelect, seconds(t0));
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
    report("structure summary", triples, storeSummary, seconds(t0));

    sqlite3_close(raw);
    store.close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::int32_t> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {100000, 1000000};
    }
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
