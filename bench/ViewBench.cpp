// Measures the work of a view with many lines: filling it from a base (next to the
// same reads done with raw SQLite statements), sorting it, a search that goes round
// the whole view without a hit, and hiding a cell; each figure is printed with the
// time it has to stay under.
//
//   tavlo-bench-view [N ...]     (lines of the view, one infoitem each; default 100000)

#include "BenchSupport.h"
#include "language/PhraseOutcome.h"
#include "model/Keywords.h"
#include "model/Moment.h"
#include "model/MomentFormat.h"
#include "storage/CIbStore.h"
#include "views/TextMeasurer.h"
#include "views/ViewModel.h"
#include "views/ViewSearch.h"

#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using namespace tavlo;
using namespace tavlo::bench;
using Clock = SteadyClock;
constexpr std::int32_t kMoment = 1'300'000'000;
constexpr std::int64_t kDocument = 1;
constexpr int kNameWidth = 42; // of the work in the printed rows

// One row: the work, its time and the time it must stay under (0: none).
void row(const char* what, double time, double target) {
    if (target > 0) {
        std::printf("  %-*s %9.3f s   target < %.1f s %s\n", kNameWidth, what, time, target,
                    time < target ? "ok" : "MISSED");
    } else {
        std::printf("  %-*s %9.3f s\n", kNameWidth, what, time);
    }
    std::fflush(stdout);
}

// Reads every infoitem with its texts and links as a view fills its cells, through
// plain prepared statements in one read transaction: the raw side of filling the
// view.
double rawFill(const std::filesystem::path& path, std::int32_t infoitems) {
    sqlite3* db = openRaw(path);
    const auto t0 = Clock::now();
    exec(db, "BEGIN"); // one read transaction, as the store keeps its file open
    {
        Stmt infoitem(db, "SELECT dbNud, dbTal, dbHoj FROM dbTabRam WHERE dbInd = ?");
        Stmt link(db, "SELECT dbNum, dbEnt FROM dbTabLig WHERE dbInd = ?");
        Stmt text(db, "SELECT dbTit FROM dbTabEnt WHERE dbInd = ?");
        std::size_t bytes = 0;
        const auto title = [&](int id) {
            sqlite3_bind_int(*text, 1, id);
            if (text.step()) {
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(*text, 0));
            }
            text.reset();
        };
        const auto entityOf = [&](int id) {
            sqlite3_bind_int(*link, 1, id);
            const int entity = link.step() ? link.columnInt(1) : 0;
            link.reset();
            return entity;
        };
        for (std::int32_t id = 1; id <= infoitems; ++id) {
            sqlite3_bind_int(*infoitem, 1, id);
            if (!infoitem.step()) {
                continue;
            }
            const int node = infoitem.columnInt(0);
            const int stem = infoitem.columnInt(1);
            const int leaf = infoitem.columnInt(2);
            infoitem.reset();
            title(entityOf(node));
            title(stem);
            title(leaf < 1 ? entityOf(-leaf) : leaf);
        }
        if (bytes == 0) {
            std::printf("  !! raw fill read no texts\n");
        }
    }
    exec(db, "COMMIT");
    const double time = seconds(t0);
    sqlite3_close(db);
    return time;
}

// One search step with a text that no part shows: it goes round every part of the
// view and comes back to where it began.
double searchCycle(ViewModel& model, const SearchRequest& request, const PartWording& wording) {
    ViewSearch search;
    const auto t0 = Clock::now();
    const SearchOutcome outcome =
        search.step(request, {SearchTarget::of(model, kDocument)}, wording);
    const double time = seconds(t0);
    if (outcome.found() || outcome.box.empty()) {
        std::printf("  !! the search found something or did not go round\n");
    }
    return time;
}

void run(std::int32_t n) {
    std::printf("\n%d lines\n", n);
    const Data d = generateData(std::max(1, (n + 5) / 6), n, 4321);
    const std::filesystem::path folder = benchFolder();
    const std::filesystem::path path = folder / "view.tvl";
    const SpecialWords words;
    const MomentFormat format;
    const Moment present{kMoment + 10, kMoment + 11};
    const PartWording wording{words, format, present};
    SilentPort port;
    {
        CIbStore store;
        store.create(path);
        Ids ids;
        storeFacts(store, d, ids, 0, kMoment, 10000, words, port);
        store.commitOuter();
        if (store.lastInfoitemId() != n) {
            std::printf("  !! the base holds %d infoitems\n", store.lastInfoitemId());
        }
    }
    const double raw = rawFill(path, n);

    CIbStore store;
    if (!store.open(path, port).opened) {
        std::printf("  !! the base does not open\n");
        return;
    }
    std::vector<std::vector<ShownInfoitem>> shown;
    shown.reserve(static_cast<std::size_t>(n));
    for (std::int32_t id = 1; id <= n; ++id) {
        shown.push_back({ShownInfoitem{id, 1}});
    }
    ViewModel model;
    const FixedPitchMeasurer measure(8);
    auto t0 = Clock::now();
    model.showInfoitems(shown, true, store, port, measure, wording);
    const double fill = seconds(t0);
    std::printf("  %-*s %9.3f s   raw SQLite reads %.3f s, ratio %.1f\n", kNameWidth,
                "fill from the store (fixed-pitch widths)", fill, raw, raw > 0 ? fill / raw : 0.0);

    t0 = Clock::now();
    model.sortBy(0, kAttributePart, false, false, wording);
    row("sort by one key (attribute)", seconds(t0), 1.0);
    t0 = Clock::now();
    model.sortBy(0, kSecondSide, true, true, wording);
    row("sort by two keys (+ datum, descending)", seconds(t0), 1.0);

    model.lines().setFocus({n / 2, 1, kFirstSide});
    row("search cycle, text, no hit", searchCycle(model, {true, "no such text", {}, {}}, wording),
        1.0);
    row("search cycle, text with wildcards, no hit",
        searchCycle(model, {true, "*zz*q*", {}, {}}, wording), 1.0);
    row("search cycle, quantity, no hit", searchCycle(model, {false, "123456 kg", {}, {}}, wording),
        1.0);
    row("search cycle, concept, no hit",
        searchCycle(model, {true, "x", {kDocument, 2'000'000'000}, {}}, wording), 1.0);
    // The generated facts hold for ever; dated cells write a from- and a to-part.
    for (SpokenLine& line : model.lines().lines()) {
        line.cells[0].record.initialMoment = kMoment - 86'400;
        line.cells[0].record.finalMoment = kMoment + 86'400;
    }
    row("search cycle, text, every cell dated",
        searchCycle(model, {true, "no such text", {}, {}}, wording), 1.0);

    // Hiding the second cell of a line in the middle, with the view model's command.
    const int middle = n / 2;
    SpokenLine& line = model.lines().lines()[static_cast<std::size_t>(middle - 1)];
    line.cells.push_back(line.cells.front());
    model.lines().setFocus({middle, 2, kAttributePart});
    t0 = Clock::now();
    model.hide();
    row("hide a cell", seconds(t0), 0);

    store.close();
    std::filesystem::remove_all(folder);
}

} // namespace

int main(int argc, char** argv) {
    try {
        for (std::int32_t n : sizesFrom(argc, argv, {100000})) {
            run(n);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tavlo-bench-view: %s\n", error.what());
        return 1;
    }
    return 0;
}
