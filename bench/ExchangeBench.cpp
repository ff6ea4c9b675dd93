// Measures the text import and export against raw SQLite doing the same rows in the
// same run: the import of a generated exchange file beside plain inserts of its
// texts, links and infoitems, and the export of the imported base beside a plain
// read of the alive rows with their links and texts.
//
//   tavlo-bench-exchange [ROWS ...]     (rows of the file; default 100000, about
//                                        five infoitems each)

#include "BenchSupport.h"
#include "exchange/TextExport.h"
#include "exchange/TextImport.h"
#include "model/Keywords.h"
#include "model/Moment.h"
#include "model/MomentFormat.h"
#include "model/NumberInterval.h"
#include "settings/ExchangeSettings.h"
#include "storage/CIbStore.h"
#include "storage/Engine.h"
#include "storage/Schema.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace tavlo;
using namespace tavlo::bench;
using Clock = SteadyClock;
constexpr int kNameWidth = 30;
constexpr std::int32_t kMoment = 1'300'000'000;
constexpr int kSlots = 5; // name, note, size, price, of

// One object per row, each with its name, a note from a pool, two quantities and a
// reference to any object.
Data generate(std::int32_t rows) {
    return generateData(rows, rows * kSlots, 4321, kSlots);
}

// The exchange file of the data: a table per entity, a row per object.
std::string exchangeFile(const Data& d) {
    const auto entities = static_cast<std::int32_t>(d.entities.size());
    std::vector<std::int32_t> ordinal(d.objects.size());
    std::vector<std::vector<std::int32_t>> members(d.entities.size());
    for (std::size_t o = 0; o < d.objects.size(); ++o) {
        auto& list = members[static_cast<std::size_t>(d.objects[o])];
        list.push_back(static_cast<std::int32_t>(o));
        ordinal[o] = static_cast<std::int32_t>(list.size());
    }
    const SpecialWords words;
    std::string out;
    for (std::int32_t e = 0; e < entities; ++e) {
        out += "\"" + d.entities[e] + "\"\n\"~id\"";
        for (int slot = 0; slot < kSlots; ++slot) {
            out += "\t\"" + d.attributes[slot * entities + e] + "\"";
        }
        out += "\n";
        for (const std::int32_t o : members[e]) {
            out += std::to_string(ordinal[o]);
            for (int slot = 0; slot < kSlots; ++slot) {
                const Fact& f = d.facts[static_cast<std::size_t>(o) * kSlots + slot];
                out += '\t';
                switch (f.kind) {
                case Fact::Kind::Title:
                    out += "\"" + d.titles[f.title] + "\"";
                    break;
                case Fact::Kind::Quantity:
                    out += formatNumber(f.number) + " " + d.units[f.unit];
                    break;
                case Fact::Kind::Object:
                    out +=
                        std::to_string(ordinal[f.target]) + "##" + d.entities[d.objects[f.target]];
                    break;
                }
            }
            out += "\n";
        }
        out += "\n\n";
    }
    return out;
}

// Reads what an export needs: every link and text, and the alive rows in the order
// of the state-first index. Returns the number of rows read.
std::size_t rawRead(sqlite3* db) {
    std::unordered_map<std::int32_t, std::pair<double, std::int32_t>> links;
    Stmt readLinks(db, "SELECT dbInd, dbNum, dbEnt FROM dbTabLig");
    while (readLinks.step()) {
        links.emplace(readLinks.columnInt(0),
                      std::make_pair(sqlite3_column_double(*readLinks, 1), readLinks.columnInt(2)));
    }
    std::unordered_map<std::int32_t, std::string> texts;
    Stmt readTexts(db, "SELECT dbInd, dbTit FROM dbTabEnt");
    while (readTexts.step()) {
        texts.emplace(readTexts.columnInt(0),
                      reinterpret_cast<const char*>(sqlite3_column_text(*readTexts, 1)));
    }
    Stmt rows(db, "SELECT dbNud, dbTal, dbHoj, dbIni, dbFin, dbEntNud FROM dbTabRam "
                  "INDEXED BY dbTabRam_dbDesEntNudTalEntHoj WHERE dbDes = -1 "
                  "ORDER BY dbDes DESC, dbEntNud, dbTal, dbEntHoj");
    std::size_t count = 0;
    long long sum = 0;
    while (rows.step()) {
        const std::int32_t leaf = rows.columnInt(2);
        sum += leaf > 0 ? static_cast<long long>(texts[leaf].size())
                        : static_cast<long long>(links[-leaf].second);
        sum += rows.columnInt(0) + rows.columnInt(1) + rows.columnInt(3) + rows.columnInt(4) +
               rows.columnInt(5);
        ++count;
    }
    if (sum == 42) {
        std::printf(" ");
    }
    return count;
}

void run(std::int32_t rows) {
    std::printf("\n%d rows\n", rows);
    const Data d = generate(rows);
    const std::filesystem::path folder = benchFolder();
    const std::string file = (folder / "exchange.txt").string();
    {
        std::ofstream out(file, std::ios::binary);
        out << exchangeFile(d);
    }
    std::printf("  file of %ju bytes, %zu infoitems\n",
                static_cast<std::uintmax_t>(std::filesystem::file_size(file)), d.facts.size());

    {
        auto layout = storage::Database::create(folder / "raw.tvl", storage::kTavloApplicationId,
                                                storage::kFormatVersion);
        for (const storage::TableDef* table : storage::allTables()) {
            layout->createTable(*table);
        }
    }
    sqlite3* raw = openRaw(folder / "raw.tvl");
    auto t0 = Clock::now();
    rawLoad(raw, d, kMoment);
    const double rawInsertTime = seconds(t0);

    const SpecialWords words;
    const MomentFormat format;
    SilentPort port;
    ExchangeSettings settings;
    settings.columnSeparator = "\t";
    settings.textDelimiter = "\"";
    settings.importFile = file;
    settings.exportFile = (folder / "export.txt").string();
    settings.showImported = false;

    CIbStore store;
    store.create(folder / "store.tvl");
    t0 = Clock::now();
    const ImportResult imported =
        importText(store, settings, words, format, port, nullptr, kMoment, "bench");
    const double importTime = seconds(t0);
    if (imported.status != ExchangeStatus::Succeeded || imported.infoitems != d.facts.size()) {
        throw std::runtime_error("the import did not take every infoitem");
    }
    report("import", d.facts.size(), importTime, rawInsertTime, kNameWidth);

    t0 = Clock::now();
    const std::size_t read = rawRead(raw);
    const double rawReadTime = seconds(t0);
    t0 = Clock::now();
    const ExportResult exported = exportText(store, settings, words, format, port);
    const double exportTime = seconds(t0);
    if (exported.status != ExchangeStatus::Succeeded || exported.infoitems != read) {
        throw std::runtime_error("the export did not write every infoitem");
    }
    report("export", exported.infoitems, exportTime, rawReadTime, kNameWidth);

    sqlite3_close(raw);
    store.close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

} // namespace

int main(int argc, char** argv) {
    try {
        for (const std::int32_t rows : sizesFrom(argc, argv, {100000})) {
            run(rows);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tavlo-bench-exchange: %s\n", error.what());
        return 1;
    }
    return 0;
}
