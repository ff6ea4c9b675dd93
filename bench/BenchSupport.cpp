/*
 * Generates the random data the benchmarks share, times and prints their results, and loads the
 * same facts either through the store or through plain prepared SQLite inserts. generateData fills
 * a Data from one seed: addVocabulary gives the entities, attributes and units, makeTitle gives
 * the titles, and addFactsAbout turns them into facts that index into those vectors. storeFacts
 * and rawLoad then walk the same facts and record the ids each concept got in an Ids. Texts get
 * positive ids, while quantities and objects are links whose ids are stored negated as leaves. The
 * Stmt, check and exec helpers throw on any SQLite result other than OK, DONE or ROW, so a failing
 * step ends the run.
 */
#include "BenchSupport.h"

#include "model/Moment.h"
#include "model/MomentFormat.h"
#include "model/TitleOrder.h"
#include "storage/Schema.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <unistd.h>
#include <unordered_map>

namespace tavlo::bench {

std::string makeTitle(std::mt19937& rng) {
    static const char* syllables[] = {"ma", "ri", "so", "lé", "ta", "ño", "ca", "pe", "Lu",
                                      "dí", "ro", "ve", "Án", "gu", "ça", "ki", "bo", "ne"};
    std::string t;
    // Draws one to three words, each of two to four syllables, and ends with a number from 0 to
    // 999.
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

void addVocabulary(Data& d) {
    d.entities = {"Person", "City", "Company", "Country", "Product", "Order", "Book", "Café"};
    d.units = {"kg", "m", "EUR"};
    // The loop runs attribute name outside and entity inside, so the attribute of slot s for
    // entity e sits at index s * entities + e, which addFactsAbout relies on.
    for (const char* a : {"name", "note", "size", "price", "of", "status"}) {
        for (const std::string& e : d.entities) {
            d.attributes.push_back(std::string(a) + " of " + e);
        }
    }
}

void addFactsAbout(Data& d, std::int32_t firstObject, std::int32_t objectCount,
                   std::int32_t infoitems, std::mt19937& rng, int perObject) {
    const auto entities = static_cast<std::int32_t>(d.entities.size());
    const auto allObjects = static_cast<std::uint32_t>(d.objects.size());
    for (std::int32_t i = 0; i < infoitems; ++i) {
        // Facts come in runs of perObject per object and wrap around objectCount. With perObject
        // 6, fact 13 goes to object firstObject + 2 in slot 1.
        const std::int32_t object = firstObject + i / perObject % objectCount;
        const int slot = i % perObject;
        // The attribute is the slot's attribute for the object's entity. An object of entity 3 in
        // slot 2 gets 2 * 8 + 3 = 19, "size of Country"; a perObject of at most six keeps this
        // inside the 48 attributes.
        Fact f{object, slot * entities + d.objects[object], Fact::Kind::Title};
        switch (slot) {
        case 0:
            // The object's own name, so d.titles must already reach index 5000 + object.
            f.title = 5000 + object;
            break;
        case 1:
            f.title = static_cast<std::int32_t>(rng() % 5000);
            break;
        case 2:
        case 3:
            f.kind = Fact::Kind::Quantity;
            // Quantities run from 0 to 4999.75 in steps of 0.25.
            f.number = static_cast<double>(rng() % 20000) / 4;
            f.unit = static_cast<std::int32_t>(rng() % d.units.size());
            break;
        case 4:
            f.kind = Fact::Kind::Object;
            // The target may be any object in d.objects, including ones from other batches.
            f.target = static_cast<std::int32_t>(rng() % allObjects);
            break;
        default:
            // Statuses come from only the first eight pool titles, so they repeat heavily.
            f.title = static_cast<std::int32_t>(rng() % 8);
            break;
        }
        d.facts.push_back(f);
    }
}

Data generateData(std::int32_t objectCount, std::int32_t infoitems, unsigned seed, int perObject) {
    std::mt19937 rng(seed);
    Data d;
    addVocabulary(d);
    for (std::int32_t o = 0; o < objectCount; ++o) {
        d.objects.push_back(static_cast<std::int32_t>(rng() % d.entities.size()));
    }
    // Makes 5000 pool titles plus one name per object, matching the 5000 + object index used for
    // slot 0.
    for (std::int32_t t = 0; t < objectCount + 5000; ++t) {
        d.titles.push_back(makeTitle(rng));
    }
    addFactsAbout(d, 0, objectCount, infoitems, rng, perObject);
    return d;
}

double seconds(SteadyClock::time_point since) {
    return std::chrono::duration<double>(SteadyClock::now() - since).count();
}

void report(const char* what, std::size_t count, double store, double raw, int width) {
    std::printf("  %-*s %10zu   store %9.3f s   raw %9.3f s   ratio %5.2f\n", width, what, count,
                store, raw, raw > 0 ? store / raw : 0.0);
    std::fflush(stdout);
}

void check(int rc, sqlite3* db, const char* what) {
    // DONE and ROW are the normal results of a step, so only other codes count as errors.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

void exec(sqlite3* db, const char* sql) {
    // Passes the SQL itself as the label, so the error names the failing statement.
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

Stmt::Stmt(sqlite3* db, const char* sql) : db_(db) {
    check(sqlite3_prepare_v2(db, sql, -1, &s_, nullptr), db, sql);
}

Stmt::~Stmt() {
    sqlite3_finalize(s_);
}

bool Stmt::step() {
    const int rc = sqlite3_step(s_);
    check(rc, db_, "step");
    // Any failure has already thrown inside check, so false here means SQLITE_DONE.
    return rc == SQLITE_ROW;
}

sqlite3* openRaw(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, and that handle must still be
        // closed.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path.string());
    }
    const std::string collation(storage::kTitleCollation);
    // Registers the collation under the schema's name so that indexes declared with it can be used
    // and written. The callback wraps the raw bytes and lengths in views for compareTitles.
    const int rc = sqlite3_create_collation_v2(
        db, collation.c_str(), SQLITE_UTF8, nullptr,
        [](void*, int na, const void* a, int nb, const void* b) {
            return compareTitles({static_cast<const char*>(a), static_cast<std::size_t>(na)},
                                 {static_cast<const char*>(b), static_cast<std::size_t>(nb)});
        },
        nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close.
        const std::string error = std::string("collation: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(error);
    }
    return db;
}

std::vector<std::int32_t> sizesFrom(int argc, char** argv, std::vector<std::int32_t> defaults) {
    std::vector<std::int32_t> sizes;
    for (int i = 1; i < argc; ++i) {
        // atoi reads a non-numeric argument as 0.
        sizes.push_back(std::atoi(argv[i]));
    }
    return sizes.empty() ? defaults : sizes;
}

std::filesystem::path benchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavlo-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the new folder's path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    return pattern;
}

void endGroup(CIbStore& store, UserPort& port) {
    if (const std::optional<Refusal> refused =
            store.endChangeGroup(port, MomentFormat{}, nullptr)) {
        throw std::runtime_error("change group refused: " + refused->text);
    }
}

void storeFacts(CIbStore& store, const Data& d, Ids& ids, std::size_t firstFact,
                std::int32_t moment, std::size_t groupSize, const SpecialWords& words,
                UserPort& port) {
    // Concepts are added only on the first call. Later calls reuse the ids already recorded.
    if (ids.entity.empty()) {
        for (const auto& e : d.entities) {
            ids.entity.push_back(store.findOrAddText(e, words));
        }
        for (const auto& a : d.attributes) {
            ids.attribute.push_back(store.findOrAddText(a, words));
        }
        for (const auto& u : d.units) {
            ids.unit.push_back(store.findOrAddText(u, words));
        }
    }
    // Adds only objects appended since the last call. Each object is a link with an infinite
    // number that points to its entity's text.
    for (std::size_t o = ids.object.size(); o < d.objects.size(); ++o) {
        ids.object.push_back(
            store.findOrAddLink(std::numeric_limits<double>::infinity(), ids.entity[d.objects[o]]));
    }
    // Keeps the ids already known; new titles start at 0 until a fact states them.
    ids.title.resize(d.titles.size(), 0);
    std::size_t added = 0;
    for (std::size_t i = firstFact; i < d.facts.size(); ++i) {
        const Fact& f = d.facts[i];
        std::int32_t leaf = 0;
        switch (f.kind) {
        case Fact::Kind::Title:
            leaf = store.findOrAddText(d.titles[f.title], words);
            ids.title[f.title] = leaf;
            break;
        case Fact::Kind::Quantity:
            // Quantity and object leaves are link ids negated, which keeps them apart from the
            // positive text ids.
            leaf = -store.findOrAddLink(f.number, ids.unit[f.unit]);
            break;
        case Fact::Kind::Object:
            leaf = -ids.object[f.target];
            break;
        }
        store.addInfoitem(nullptr, ids.object[f.object], ids.attribute[f.attribute], leaf,
                          kSinceAlways, kForEver, moment);
        // Ends a group after every groupSize-th fact; the final endGroup closes what is left.
        if (groupSize != 0 && ++added % groupSize == 0) {
            endGroup(store, port);
        }
    }
    endGroup(store, port);
}

namespace {

class NeverCancelled : public ProgressWindow {
public:
    bool step(int) override { return false; }
};

} // namespace

Answer SilentPort::ask(std::string_view text, Buttons, Icon, Answer) {
    // The benchmarks expect no questions, so any question ends the run.
    throw std::runtime_error("unexpected question: " + std::string(text));
}

void SilentPort::showMessage(std::string_view text, Icon icon) {
    // Warnings and errors are always shown; information only when asked for.
    if (showInformation_ || icon != Icon::Information) {
        std::fprintf(stderr, "  message: %.*s\n", static_cast<int>(text.size()), text.data());
    }
}

std::unique_ptr<ProgressWindow> SilentPort::openProgress(std::string_view, int, bool) {
    return std::make_unique<NeverCancelled>();
}

// Loads the facts with plain prepared inserts, keeping the concepts in memory
// maps: what a hand-written loader would do.
Ids rawLoad(sqlite3* db, const Data& d, std::int32_t moment) {
    Ids ids;
    // The tables start empty, so each counter hands out ids from 1 upward.
    std::int32_t lastText = 0;
    std::int32_t lastLink = 0;
    std::int32_t lastRow = 0;
    std::unordered_map<std::string, std::int32_t> texts;
    std::unordered_map<std::string, std::int32_t> quantities;
    Stmt addText(db, "INSERT INTO dbTabEnt (dbInd, dbTit) VALUES (?, ?)");
    Stmt addLink(db, "INSERT INTO dbTabLig (dbInd, dbNum, dbEnt) VALUES (?, ?, ?)");
    // Every row is alive (dbDes -1) with a fixed validity from 0 to 2147483647; only its stamp
    // dbSis varies.
    Stmt addRow(db, "INSERT INTO dbTabRam (dbInd, dbNud, dbTal, dbHoj, dbIni, dbFin, dbSis, "
                    "dbDes, dbEntNud, dbEntHoj) VALUES (?, ?, ?, ?, 0, 2147483647, ?, -1, ?, ?)");
    const auto text = [&](const std::string& t) {
        // A repeated string keeps its first id, and the counter advances only when the string is
        // new.
        auto [it, added] = texts.try_emplace(t, lastText + 1);
        if (added) {
            ++lastText;
            sqlite3_bind_int(*addText, 1, lastText);
            // SQLITE_STATIC works here because the step runs while t is still alive.
            sqlite3_bind_text(*addText, 2, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
            addText.step();
            addText.reset();
        }
        return it->second;
    };
    // Does no deduplication; the quantity branch keys its own map, and each object gets one link.
    const auto link = [&](double number, std::int32_t entity) {
        ++lastLink;
        sqlite3_bind_int(*addLink, 1, lastLink);
        sqlite3_bind_double(*addLink, 2, number);
        sqlite3_bind_int(*addLink, 3, entity);
        addLink.step();
        addLink.reset();
        return lastLink;
    };
    // Wraps all inserts in one transaction, so a failure leaves none of them committed.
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
        ids.object.push_back(link(std::numeric_limits<double>::infinity(), ids.entity[entity]));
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
            // The key is built with to_string's six decimals, which is exact for these multiples
            // of 0.25.
            const std::string key = std::to_string(unit) + ":" + std::to_string(f.number);
            auto it = quantities.find(key);
            if (it == quantities.end()) {
                it = quantities.emplace(key, link(f.number, unit)).first;
            }
            leaf = -it->second;
            // A quantity's leaf entity is its unit's text; title leaves keep 0.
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
        sqlite3_bind_int(*addRow, 5, moment);
        sqlite3_bind_int(*addRow, 6, ids.entity[d.objects[f.object]]);
        sqlite3_bind_int(*addRow, 7, leafEntity);
        addRow.step();
        addRow.reset();
    }
    exec(db, "COMMIT");
    // Titles that no fact used get id 0, as Ids requires.
    ids.title.resize(d.titles.size());
    for (std::size_t t = 0; t < d.titles.size(); ++t) {
        const auto it = texts.find(d.titles[t]);
        ids.title[t] = it == texts.end() ? 0 : it->second;
    }
    return ids;
}

} // namespace tavlo::bench
