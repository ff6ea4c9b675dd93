// Measures phrases of the language, told to a document over a generated base,
// against the same questions written by hand as single SQL statements over the same
// file, and the enumeration of operator scopes of a sentence with four operators.
//
//   tavlo-bench-language [N ...]     (infoitems of the base; default 1000000)
//
// Each figure is the median of several runs, each run asking about another object or
// another number interval (the same ones on both sides). The document holds its file
// exclusively while it is open, so the hand-written statements run first on their
// own read connection, which is closed before the document opens the file.

#include "BenchSupport.h"
#include "document/CTavloDoc.h"
#include "language/Analyser.h"
#include "language/PhraseAnalysis.h"
#include "language/PhraseOutcome.h"
#include "model/Clock.h"
#include "model/Keywords.h"
#include "model/Moment.h"
#include "model/MomentFormat.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "storage/CIbStore.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tavlo;
using namespace tavlo::bench;
using Clock = SteadyClock;
constexpr int kNameWidth = 36; // of the work in the printed rows
constexpr int kRuns = 11;      // of each query on each side; the median is reported
constexpr std::int32_t kMoment = 1'300'000'000;
constexpr Moment kPresent{kMoment + 100, kMoment + 101};

// The entities, attributes and units the phrases use, as addVocabulary orders them.
constexpr int kPerson = 0;
constexpr int kCity = 1;
constexpr int kProduct = 4;
constexpr int kEntityCount = 8;
enum Slot { kName = 0, kNote = 1, kSize = 2, kPrice = 3, kOf = 4, kStatus = 5 };
constexpr int kKg = 0;
constexpr int kEur = 2;

// ---------------------------------------------------------------- the data

// As the store benchmark makes it: eight entities with six attributes each (two
// titles, one of them the object's name, two quantities, a reference to any object
// and a status).
Data generate(std::int32_t infoitems) {
    return generateData(std::max(1, (infoitems + 5) / 6), infoitems, 12345);
}

int attributeIndex(Slot slot, int entity) {
    return slot * kEntityCount + entity;
}

// A word of a phrase for a text: in delimiters, since titles and attributes hold blanks.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// What the runs ask about: objects of one entity named by their titles, and cities
// that some person refers to (so that the alias join finds something).
struct Picks {
    std::vector<std::string> personNames;
    std::vector<std::string> referredCityNames;
};

Picks pick(const Data& d) {
    Picks p;
    const auto objectCount = static_cast<std::int32_t>(d.objects.size());
    const std::int32_t step = std::max(1, objectCount / (64 * kRuns));
    for (std::int32_t o = 0; o < objectCount && p.personNames.size() < kRuns + 1; o += step) {
        if (d.objects[o] == kPerson) {
            p.personNames.push_back(d.titles[5000 + o]);
        }
    }
    // Fact 6 o + 4 is the reference of object o.
    for (std::int32_t o = 0; o < objectCount && p.referredCityNames.size() < kRuns + 1; ++o) {
        const std::size_t at = 6 * static_cast<std::size_t>(o) + kOf;
        if (at >= d.facts.size()) {
            break;
        }
        const Fact& f = d.facts[at];
        if (d.objects[o] == kPerson && d.objects[f.target] == kCity) {
            p.referredCityNames.push_back(d.titles[5000 + f.target]);
        }
    }
    if (p.personNames.size() < kRuns + 1 || p.referredCityNames.size() < kRuns + 1) {
        throw std::runtime_error("the base is too small for the picks");
    }
    return p;
}

// ---------------------------------------------------------------- the queries

// The ids the hand-written statements bind, read from the base.
struct RawIds {
    std::int32_t entity[kEntityCount] = {};
    std::int32_t attribute[6 * kEntityCount] = {};
    std::int32_t unit[3] = {};
};

// One query: its phrase for run r (r = 0 warms up), and the hand-written statement
// with a binder for the same run.
struct Query {
    const char* name;
    bool singleSentence;
    std::function<std::string(int)> phrase;
    std::string sql;
    std::function<void(sqlite3_stmt*, int)> bind;
};

// The present-moment and alive conditions of a row alias, as the store writes them.
// The unary plus keeps the planner off the indexes that lead with dbDes (nearly
// every row is alive), as a careful writer of the statement would.
std::string alive(const std::string& r) {
    return r + ".dbIni < ?9 And " + r + ".dbFin > ?10 And +" + r + ".dbDes = -1";
}

constexpr const char* kRowColumns = "dbInd, dbNud, dbTal, dbHoj, dbIni, dbFin";

std::string columnsOf(const std::string& r) {
    return r + ".dbInd, " + r + ".dbNud, " + r + ".dbTal, " + r + ".dbHoj, " + r + ".dbIni, " + r +
           ".dbFin";
}

void bindText(sqlite3_stmt* s, int at, const std::string& text) {
    sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void bindPresent(sqlite3_stmt* s) {
    sqlite3_bind_int(s, 9, kPresent.end);
    sqlite3_bind_int(s, 10, kPresent.start);
}

// The number interval of run r: somewhere else in each run, `width` wide (numbers
// run from 0 to 5000).
double lowOf(int r) {
    return 200.0 + 173.0 * r;
}

std::string interval(int r, double width) {
    char text[64];
    std::snprintf(text, sizeof text, "%g<x<=%g", lowOf(r), lowOf(r) + width);
    return text;
}

// Widths that find a few dozen rows in a base of a million infoitems: the narrow
// one for a single condition, both for the and of two.
constexpr double kNarrow = 20;
constexpr double kWide = 1000;
constexpr double kMiddle = 500;

std::vector<Query> queries(const Data& d, const Picks& picks, const RawIds& ids) {
    const auto attribute = [&](Slot slot, int entity) {
        return quoted(d.attributes[attributeIndex(slot, entity)]);
    };
    const auto rawAttribute = [&ids](Slot slot, int entity) {
        return ids.attribute[attributeIndex(slot, entity)];
    };
    const std::string person = d.entities[kPerson];
    const std::string product = d.entities[kProduct];
    std::vector<Query> out;

    // An object found through its name: one sentence.
    out.push_back(
        {"object by its name (1 sentence)", true,
         [&, attribute, person](int r) {
             return "a " + person + " wh " + attribute(kName, kPerson) + " s " +
                    quoted(picks.personNames[r]);
         },
         "SELECT " + columnsOf("r") +
             " FROM dbTabEnt t CROSS JOIN dbTabRam r ON r.dbHoj = t.dbInd WHERE t.dbTit = ?1 And "
             "r.dbTal = ?2 And +r.dbEntNud = ?3 And " +
             alive("r"),
         [&, rawAttribute](sqlite3_stmt* s, int r) {
             bindText(s, 1, picks.personNames[r]);
             sqlite3_bind_int(s, 2, rawAttribute(kName, kPerson));
             sqlite3_bind_int(s, 3, ids.entity[kPerson]);
             bindPresent(s);
         }});

    // All products whose price in euro lies in an interval: one sentence.
    out.push_back(
        {"number interval (1 sentence)", true,
         [&, attribute, product](int r) {
             return "a " + product + " wh " + attribute(kPrice, kProduct) + " s " +
                    interval(r, kNarrow) + " " + d.units[kEur];
         },
         "SELECT " + columnsOf("r") +
             " FROM dbTabLig l JOIN dbTabRam r ON r.dbHoj = -l.dbInd WHERE l.dbEnt = ?1 And "
             "l.dbNum > ?2 And l.dbNum <= ?3 And r.dbTal = ?4 And +r.dbEntNud = ?5 And " +
             alive("r"),
         [&, rawAttribute](sqlite3_stmt* s, int r) {
             sqlite3_bind_int(s, 1, ids.unit[kEur]);
             sqlite3_bind_double(s, 2, lowOf(r));
             sqlite3_bind_double(s, 3, lowOf(r) + kNarrow);
             sqlite3_bind_int(s, 4, rawAttribute(kPrice, kProduct));
             sqlite3_bind_int(s, 5, ids.entity[kProduct]);
             bindPresent(s);
         }});

    // The price of one person, found through the person's name: two sentences that
    // share an alias.
    out.push_back(
        {"attribute of one object (2 sent.)", false,
         [&, attribute, person](int r) {
             return "a " + person + " =o wh " + attribute(kName, kPerson) + " s " +
                    quoted(picks.personNames[r]) + " ; a " + person + " =o wh " +
                    attribute(kPrice, kPerson) + " s ?";
         },
         "SELECT " + columnsOf("r1") + ", " + columnsOf("r2") +
             " FROM dbTabEnt t CROSS JOIN dbTabRam r1 ON r1.dbHoj = t.dbInd JOIN dbTabRam r2 ON "
             "r2.dbNud = r1.dbNud WHERE t.dbTit = ?1 And r1.dbTal = ?2 And +r1.dbEntNud = ?3 And " +
             alive("r1") + " And r2.dbTal = ?4 And " + alive("r2"),
         [&, rawAttribute](sqlite3_stmt* s, int r) {
             bindText(s, 1, picks.personNames[r]);
             sqlite3_bind_int(s, 2, rawAttribute(kName, kPerson));
             sqlite3_bind_int(s, 3, ids.entity[kPerson]);
             sqlite3_bind_int(s, 4, rawAttribute(kPrice, kPerson));
             bindPresent(s);
         }});

    // The persons that refer to a city, the city found through its name: two
    // sentences joined by an alias on the datum.
    out.push_back(
        {"alias join (2 sentences)", false,
         [&, attribute, person](int r) {
             const std::string city = d.entities[kCity];
             return "a " + city + " =c wh " + attribute(kName, kCity) + " s " +
                    quoted(picks.referredCityNames[r]) + " ; a " + person + " wh " +
                    attribute(kOf, kPerson) + " s a " + city + " =c";
         },
         "SELECT " + columnsOf("r1") + ", " + columnsOf("r2") +
             " FROM dbTabEnt t CROSS JOIN dbTabRam r1 ON r1.dbHoj = t.dbInd JOIN dbTabRam r2 ON "
             "r2.dbHoj = -r1.dbNud WHERE t.dbTit = ?1 And r1.dbTal = ?2 And +r1.dbEntNud = ?3 "
             "And " +
             alive("r1") + " And r2.dbTal = ?4 And +r2.dbEntNud = ?5 And " + alive("r2"),
         [&, rawAttribute](sqlite3_stmt* s, int r) {
             bindText(s, 1, picks.referredCityNames[r]);
             sqlite3_bind_int(s, 2, rawAttribute(kName, kCity));
             sqlite3_bind_int(s, 3, ids.entity[kCity]);
             sqlite3_bind_int(s, 4, rawAttribute(kOf, kPerson));
             sqlite3_bind_int(s, 5, ids.entity[kPerson]);
             bindPresent(s);
         }});

    // Products with a price in euro or a size in kilograms in an interval: an or of
    // two whole sentences.
    const std::string intervalRows =
        " FROM dbTabLig l JOIN dbTabRam r ON r.dbHoj = -l.dbInd WHERE l.dbEnt = ?%d And "
        "l.dbNum > ?7 And l.dbNum <= ?8 And r.dbTal = ?%d And +r.dbEntNud = ?5 And ";
    const auto intervalSelect = [&](int unitAt, int stemAt) {
        char text[512];
        std::snprintf(text, sizeof text, intervalRows.c_str(), unitAt, stemAt);
        return "SELECT " + columnsOf("r") + text + alive("r");
    };
    out.push_back({"or of two sentences", false,
                   [&, attribute, product](int r) {
                       return "{a " + product + " wh " + attribute(kPrice, kProduct) + " s " +
                              interval(r, kNarrow) + " " + d.units[kEur] + "} or {a " + product +
                              " wh " + attribute(kSize, kProduct) + " s " + interval(r, kNarrow) +
                              " " + d.units[kKg] + "}";
                   },
                   intervalSelect(1, 2) + " UNION ALL " + intervalSelect(3, 4),
                   [&, rawAttribute](sqlite3_stmt* s, int r) {
                       sqlite3_bind_int(s, 1, ids.unit[kEur]);
                       sqlite3_bind_int(s, 2, rawAttribute(kPrice, kProduct));
                       sqlite3_bind_int(s, 3, ids.unit[kKg]);
                       sqlite3_bind_int(s, 4, rawAttribute(kSize, kProduct));
                       sqlite3_bind_int(s, 5, ids.entity[kProduct]);
                       sqlite3_bind_double(s, 7, lowOf(r));
                       sqlite3_bind_double(s, 8, lowOf(r) + kNarrow);
                       bindPresent(s);
                   }});

    // Products with both a price in euro and a size in kilograms in wide intervals:
    // an and of two sentences about the same object.
    out.push_back(
        {"and of two sentences", false,
         [&, attribute, product](int r) {
             return "a " + product + " wh " + attribute(kPrice, kProduct) + " s " +
                    interval(r, kWide) + " " + d.units[kEur] + " and " +
                    attribute(kSize, kProduct) + " s " + interval(r, kMiddle) + " " + d.units[kKg];
         },
         "SELECT " + columnsOf("r1") + ", " + columnsOf("r2") +
             " FROM dbTabLig l2 CROSS JOIN dbTabRam r2 ON r2.dbHoj = -l2.dbInd CROSS JOIN dbTabRam "
             "r1 ON r1.dbNud = r2.dbNud CROSS JOIN dbTabLig l1 ON l1.dbInd = -r1.dbHoj WHERE "
             "l2.dbEnt = ?3 "
             "And l2.dbNum > ?7 And l2.dbNum <= ?8 And r2.dbTal = ?4 And +r2.dbEntNud = ?5 And " +
             alive("r2") +
             " And r1.dbTal = ?2 And l1.dbEnt = ?1 And l1.dbNum > ?7 And l1.dbNum <= ?6 And " +
             alive("r1"),
         [&, rawAttribute](sqlite3_stmt* s, int r) {
             sqlite3_bind_int(s, 1, ids.unit[kEur]);
             sqlite3_bind_int(s, 2, rawAttribute(kPrice, kProduct));
             sqlite3_bind_int(s, 3, ids.unit[kKg]);
             sqlite3_bind_int(s, 4, rawAttribute(kSize, kProduct));
             sqlite3_bind_int(s, 5, ids.entity[kProduct]);
             sqlite3_bind_double(s, 6, lowOf(r) + kWide);
             sqlite3_bind_double(s, 7, lowOf(r));
             sqlite3_bind_double(s, 8, lowOf(r) + kMiddle);
             bindPresent(s);
         }});
    return out;
}

// ---------------------------------------------------------------- timing

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Measured {
    double median = 0;
    std::size_t rows = 0; // of the timed runs together
    int runs = 0;
};

// Run 0 warms up and is not counted, unless the work is so slow that the runs stop
// early: they stop once they have taken kTimeBox seconds together.
constexpr double kTimeBox = 20;

Measured measure(const std::function<std::size_t(int)>& work) {
    Measured m;
    std::vector<double> times;
    auto t0 = Clock::now();
    const std::size_t warmRows = work(0);
    const double warm = seconds(t0);
    double total = warm;
    for (int r = 1; r <= kRuns && total < kTimeBox; ++r) {
        t0 = Clock::now();
        m.rows += work(r);
        times.push_back(seconds(t0));
        total += times.back();
    }
    if (times.empty()) {
        times.push_back(warm);
        m.rows = warmRows;
    }
    m.runs = static_cast<int>(times.size());
    m.median = median(times);
    return m;
}

std::int32_t textId(sqlite3* db, const std::string& title) {
    Stmt q(db, "SELECT dbInd FROM dbTabEnt WHERE dbTit = ?1");
    bindText(*q, 1, title);
    if (!q.step()) {
        throw std::runtime_error("no text " + title);
    }
    return q.columnInt(0);
}

RawIds rawIds(sqlite3* db, const Data& d) {
    RawIds ids;
    for (int e = 0; e < kEntityCount; ++e) {
        ids.entity[e] = textId(db, d.entities[e]);
    }
    for (std::size_t a = 0; a < d.attributes.size(); ++a) {
        ids.attribute[a] = textId(db, d.attributes[a]);
    }
    for (std::size_t u = 0; u < d.units.size(); ++u) {
        ids.unit[u] = textId(db, d.units[u]);
    }
    return ids;
}

// Where the columns read go, so that reading them is not left out.
volatile std::int64_t sink = 0;

// The hand-written statements, each prepared once and run for every run.
std::vector<Measured> measureRaw(const std::filesystem::path& path, const Data& d,
                                 const Picks& picks) {
    sqlite3* db = openRaw(path);
    std::vector<Measured> out;
    try {
        const RawIds ids = rawIds(db, d);
        for (const Query& query : queries(d, picks, ids)) {
            Stmt statement(db, query.sql.c_str());
            out.push_back(measure([&](int r) {
                statement.reset();
                sqlite3_clear_bindings(*statement);
                query.bind(*statement, r);
                std::size_t rows = 0;
                std::int64_t sum = 0;
                while (statement.step()) {
                    for (int c = 0; c < sqlite3_column_count(*statement); ++c) {
                        sum += sqlite3_column_int(*statement, c);
                    }
                    ++rows;
                }
                sink = sum;
                return rows;
            }));
        }
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    return out;
}

// ---------------------------------------------------------------- one size

void run(std::int32_t n) {
    std::printf("\n%d infoitems\n", n);
    std::fflush(stdout);
    const Data d = generate(n);
    const Picks picks = pick(d);
    const std::filesystem::path folder = benchFolder();
    const std::filesystem::path path = folder / "base.tvl";
    const SpecialWords words;
    const MomentFormat format;
    SilentPort port(true);

    auto t0 = Clock::now();
    {
        CIbStore store;
        store.create(path);
        Ids ids;
        storeFacts(store, d, ids, 0, kMoment, 10000, words, port);
        store.commitOuter();
        store.close();
    }
    std::printf("  base built and saved in %.1f s\n", seconds(t0));
    std::fflush(stdout);
    // The saved base is still being written out to the disk; timing the statements
    // meanwhile would time the disk.
    ::sync();

    const std::vector<Measured> raw = measureRaw(path, d, picks);

    SystemClock clock;
    CTavloDoc doc(port, clock, format, words);
    if (!doc.open(path, [] { return std::optional<std::string>(); })) {
        throw std::runtime_error("the document cannot open the base");
    }
    const std::vector<Query> asked = queries(d, picks, RawIds{});
    std::printf("  median of up to %d runs (fewer past %g s); count: lines shown, then rows of "
                "the statement\n",
                kRuns, kTimeBox);
    const std::string noInformation = message(MessageId::NoInformation);
    for (std::size_t q = 0; q < asked.size(); ++q) {
        const Query& query = asked[q];
        const Measured told = measure([&](int r) {
            const PhraseOutcome outcome = doc.tellMe(query.phrase(r), kPresent, false);
            if (outcome.error && outcome.error->text == noInformation) {
                return std::size_t{0}; // a small base may have nothing in an interval
            }
            if (outcome.hasError()) {
                throw std::runtime_error(query.phrase(r) + ": " + outcome.error->text);
            }
            return outcome.lines.size();
        });
        report(query.name, told.rows, told.median, raw[q].median, kNameWidth);
        std::printf("  %-*s %10zu   runs %d / %d   phrase %.1f us, raw %.1f us   %s\n", kNameWidth,
                    "", raw[q].rows, told.runs, raw[q].runs, told.median * 1e6, raw[q].median * 1e6,
                    !query.singleSentence              ? ""
                    : told.median <= 2 * raw[q].median ? "(within 2x)"
                                                       : "!! above 2x");
    }
    doc.close();

    // The analyser alone on a sentence with four operators: every scope of every
    // operator is enumerated.
    const std::string sentence = "a car wh colour s red or blue and green or black exc white";
    const Analyser analyser(words, format, port);
    std::size_t analyses = 0;
    std::vector<double> times;
    for (int r = 0; r < kRuns; ++r) {
        PhraseAnalysis analysis;
        analysis.phrase = sentence;
        t0 = Clock::now();
        if (!analyser.run(analysis)) {
            throw std::runtime_error(sentence + ": " + analysis.error->text);
        }
        times.push_back(seconds(t0));
        analyses = analysis.analyses.front().size();
    }
    const double slowest = *std::max_element(times.begin(), times.end());
    std::printf("  %-*s %10zu   median %9.6f s   slowest %9.6f s   limit 1 s: %s\n", kNameWidth,
                "operator scopes (4 operators)", analyses, median(times), slowest,
                slowest < 1 ? "met" : "!! missed");

    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// ---------------------------------------------------------------- operator scopes

// A sentence of n operators: conditions on a person joined by alternating or and and,
// with or without braces around every operator, or one name after another joined by
// or.
std::string scopeSentence(int n, int shape) {
    if (shape == 2) {
        std::string s = "a person wh name s Ann";
        for (int i = 0; i < n; ++i) {
            s += i % 2 == 0 ? " or Bob" : " or Ann";
        }
        return s;
    }
    const bool braced = shape == 1;
    std::string conditions = "name s ?";
    for (int i = 0; i < n; ++i) {
        const std::string condition = i % 2 == 0 ? "height s x cm" : "town s ?";
        const std::string op = i % 2 == 0 ? " or " : " and ";
        conditions = braced ? "{" + conditions + "}" + op + "{" + condition + "}"
                            : conditions + op + condition;
    }
    return "a person wh " + conditions;
}

// The analyser alone, for 2 to 16 operators; a shape stops growing once one sentence
// takes more than kTimeBox seconds.
void runScopes() {
    const SpecialWords words;
    const MomentFormat format;
    SilentPort port(true);
    const Analyser analyser(words, format, port);
    const char* names[] = {"mixed, no braces", "mixed, braced", "one or chain"};
    const double limits[] = {0.5, 0.1, 0.1};
    const int limitAt[] = {8, 16, 16};
    std::printf("\noperator scopes: Analyser::run, median of 5 runs\n");
    for (int shape = 0; shape < 3; ++shape) {
        for (int n = 2; n <= 16; ++n) {
            const std::string sentence = scopeSentence(n, shape);
            std::vector<double> times;
            std::size_t analyses = 0;
            for (int r = 0; r < 5; ++r) {
                PhraseAnalysis analysis;
                analysis.phrase = sentence;
                const auto t0 = Clock::now();
                if (!analyser.run(analysis)) {
                    throw std::runtime_error(sentence + ": " + analysis.error->text);
                }
                times.push_back(seconds(t0));
                analyses = analysis.analyses.front().size();
                if (times.back() > kTimeBox) {
                    break;
                }
            }
            const double m = median(times);
            std::printf(
                "  %-18s %2d operators %10zu analyses %10.4f s%s\n", names[shape], n, analyses, m,
                n == limitAt[shape] ? (m < limits[shape] ? "   limit met" : "   !! limit missed")
                                    : "");
            std::fflush(stdout);
            if (m > kTimeBox) {
                break;
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::int32_t> sizes = sizesFrom(argc, argv, {1000000});
    try {
        runScopes();
        for (std::int32_t n : sizes) {
            run(n);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavlo-bench-language: %s\n", e.what());
        return 1;
    }
    return 0;
}
