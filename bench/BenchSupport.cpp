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

namespace tavlo::bench {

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

void addVocabulary(Data& d) {
    d.entities = {"Person", "City", "Company", "Country", "Product", "Order", "Book", "Café"};
    d.units = {"kg", "m", "EUR"};
    for (const char* a : {"name", "note", "size", "price", "of", "status"}) {
        for (const std::string& e : d.entities) {
            d.attributes.push_back(std::string(a) + " of " + e);
        }
    }
}

void addFactsAbout(Data& d, std::int32_t firstObject, std::int32_t objectCount,
                   std::int32_t infoitems, std::mt19937& rng) {
    const auto entities = static_cast<std::int32_t>(d.entities.size());
    const auto allObjects = static_cast<std::uint32_t>(d.objects.size());
    for (std::int32_t i = 0; i < infoitems; ++i) {
        const std::int32_t object = firstObject + i / 6 % objectCount;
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
            f.target = static_cast<std::int32_t>(rng() % allObjects);
            break;
        default:
            f.title = static_cast<std::int32_t>(rng() % 8);
            break;
        }
        d.facts.push_back(f);
    }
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
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

void exec(sqlite3* db, const char* sql) {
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
    return rc == SQLITE_ROW;
}

sqlite3* openRaw(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path.string());
    }
    const std::string collation(storage::kTitleCollation);
    const int rc = sqlite3_create_collation_v2(
        db, collation.c_str(), SQLITE_UTF8, nullptr,
        [](void*, int na, const void* a, int nb, const void* b) {
            return compareTitles({static_cast<const char*>(a), static_cast<std::size_t>(na)},
                                 {static_cast<const char*>(b), static_cast<std::size_t>(nb)});
        },
        nullptr);
    if (rc != SQLITE_OK) {
        const std::string error = std::string("collation: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(error);
    }
    return db;
}

std::vector<std::int32_t> sizesFrom(int argc, char** argv, std::vector<std::int32_t> defaults) {
    std::vector<std::int32_t> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    return sizes.empty() ? defaults : sizes;
}

std::filesystem::path benchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavlo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    return pattern;
}

void endGroup(CIbStore& store, UserPort& port) {
    const std::string refused = store.endChangeGroup(port, MomentFormat{}, nullptr);
    if (!refused.empty()) {
        throw std::runtime_error("change group refused: " + refused);
    }
}

void storeFacts(CIbStore& store, const Data& d, Ids& ids, std::size_t firstFact,
                std::int32_t moment, std::size_t groupSize, const SpecialWords& words,
                UserPort& port) {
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
    for (std::size_t o = ids.object.size(); o < d.objects.size(); ++o) {
        ids.object.push_back(
            store.findOrAddLink(std::numeric_limits<double>::infinity(), ids.entity[d.objects[o]]));
    }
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
            leaf = -store.findOrAddLink(f.number, ids.unit[f.unit]);
            break;
        case Fact::Kind::Object:
            leaf = -ids.object[f.target];
            break;
        }
        store.addInfoitem(nullptr, ids.object[f.object], ids.attribute[f.attribute], leaf,
                          kSinceAlways, kForEver, moment);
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
    throw std::runtime_error("unexpected question: " + std::string(text));
}

void SilentPort::showMessage(std::string_view text, Icon icon) {
    if (showInformation_ || icon != Icon::Information) {
        std::fprintf(stderr, "  message: %.*s\n", static_cast<int>(text.size()), text.data());
    }
}

std::unique_ptr<ProgressWindow> SilentPort::openProgress(std::string_view, int, bool) {
    return std::make_unique<NeverCancelled>();
}

} // namespace tavlo::bench
