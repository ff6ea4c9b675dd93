// Measures the table model of a view with many lines: grouping the lines into
// tables and laying out the grid, sorting the grouped rows by one column, and
// settling the grouping state after lines were added; each figure is printed with
// the time it has to stay under.
//
//   tavlo-bench-table [N ...]     (lines of the view, one infoitem each; default 100000)
//
// The cells are made in memory as filling them from a base would make them: the
// model works on cells alone, so the store is left out of the figures. The data
// are those of the other benchmarks: objects of eight entities, each with two
// titles, two quantities (many shared, which joins their objects), a reference to
// another object and a status.

#include "BenchSupport.h"
#include "model/InfoitemCell.h"
#include "model/Keywords.h"
#include "model/Moment.h"
#include "model/MomentFormat.h"
#include "views/SpokenLine.h"
#include "views/TableModel.h"
#include "views/TextMeasurer.h"
#include "views/ViewModel.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tavlo;
using namespace tavlo::bench;
using Clock = SteadyClock;
constexpr std::int32_t kMoment = 1'300'000'000;
constexpr int kNameWidth = 44; // of the work in the printed rows

// Text ids of the made-up base: entities, then attributes, then titles.
constexpr std::int32_t kFirstAttribute = 100;
constexpr std::int32_t kFirstTitle = 1000;

void row(const char* what, double time, double target) {
    std::printf("  %-*s %9.3f s   target < %.1f s %s\n", kNameWidth, what, time, target,
                time < target ? "ok" : "MISSED");
    std::fflush(stdout);
}

// One line of one cell per fact; objects are links 1 to the number of objects,
// quantities the links after them, one per number and unit.
std::vector<SpokenLine> linesOf(const Data& d) {
    std::map<std::pair<double, std::int32_t>, std::int32_t> quantities;
    const auto objectCount = static_cast<std::int32_t>(d.objects.size());
    std::vector<SpokenLine> lines;
    lines.reserve(d.facts.size());
    std::int32_t id = 0;
    for (const Fact& f : d.facts) {
        InfoitemCell cell;
        cell.infoitem = ++id;
        const std::int32_t entity = d.objects[static_cast<std::size_t>(f.object)];
        // Every fourth fact holds from a moment on, so that from-texts are written.
        cell.record = {id,
                       f.object + 1,
                       kFirstAttribute + f.attribute,
                       0,
                       id % 4 == 0 ? kMoment : kSinceAlways,
                       kForEver};
        cell.nodeEntity = entity + 1;
        cell.nodeNumber = NumberInterval::unknown();
        cell.nodeEntityText = d.entities[static_cast<std::size_t>(entity)];
        cell.attributeText = d.attributes[static_cast<std::size_t>(f.attribute)];
        switch (f.kind) {
        case Fact::Kind::Title:
            cell.record.leaf = kFirstTitle + f.title;
            cell.leafText = d.titles[static_cast<std::size_t>(f.title)];
            break;
        case Fact::Kind::Quantity: {
            const auto next = objectCount + 1 + static_cast<std::int32_t>(quantities.size());
            cell.record.leaf = -quantities.try_emplace({f.number, f.unit}, next).first->second;
            cell.leafNumber = NumberInterval::single(f.number);
            cell.leafText = d.units[static_cast<std::size_t>(f.unit)];
            break;
        }
        case Fact::Kind::Object:
            cell.record.leaf = -(f.target + 1);
            cell.leafNumber = NumberInterval::unknown();
            cell.leafText =
                d.entities[static_cast<std::size_t>(d.objects[static_cast<std::size_t>(f.target)])];
            break;
        }
        lines.push_back(SpokenLine{{std::move(cell)}, {}});
    }
    return lines;
}

void run(std::int32_t n) {
    std::printf("\n%d lines\n", n);
    const Data d = generateData(std::max(1, (n + 5) / 6), n, 4321);
    std::vector<SpokenLine> lines = linesOf(d);
    const SpecialWords words;
    const MomentFormat format;
    const Moment present{kMoment + 10, kMoment + 11};
    const PartWording wording{words, format, present};
    const FixedPitchMeasurer measure(8);
    SilentPort port;
    TableModel model;

    auto t0 = Clock::now();
    model.regroup(lines, 1, measure, wording, &port);
    row("group the lines and lay out the grid", seconds(t0), 2.0);
    std::printf("  %-*s %zu tables, %d grid lines, %d grid columns\n", kNameWidth, "",
                model.tables().size(), model.lineCount(), model.columnCount());

    // The datum of the first attribute of the first entity: the objects' names.
    t0 = Clock::now();
    model.sortBy(1, false, false, wording);
    row("sort the rows and tables by one column", seconds(t0), 1.0);

    // A tenth more lines shown at the end, then the state the status bar asks for.
    const auto shown = static_cast<int>(lines.size());
    for (int l = 0; l < shown / 10; ++l) {
        lines.push_back(lines[static_cast<std::size_t>(l)]);
    }
    t0 = Clock::now();
    model.regroup(lines, shown + 1, measure, wording, &port);
    row("regroup a tenth more lines", seconds(t0), 1.0);
    t0 = Clock::now();
    const GroupingState state = model.evaluateGrouping(lines);
    row("settle the grouping state (a grouping aside)", seconds(t0), 2.0);
    if (state != GroupingState::Grouped) {
        std::printf("  !! lines shown twice left the tables ungrouped\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    for (std::int32_t n : sizesFrom(argc, argv, {100000})) {
        run(n);
    }
    return 0;
}
