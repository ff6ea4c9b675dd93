#pragma once

// What the benchmarks share: the generated data, timing and the printed rows, a thin
// wrapper over raw SQLite statements, the plain connection the raw side works
// through, a temporary folder and a user port that asks nothing.

#include "model/Keywords.h"
#include "model/UserPort.h"
#include "storage/CIbStore.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace tavlo::bench {

// ---------------------------------------------------------------- the data

// One infoitem as an import makes it: the object it informs, the attribute, and a
// datum that is a title, a quantity or another object.
struct Fact {
    std::int32_t object;    // index into Data::objects
    std::int32_t attribute; // index into Data::attributes
    enum class Kind { Title, Quantity, Object } kind;
    std::int32_t title = 0;  // index into Data::titles
    double number = 0;       // quantity
    std::int32_t unit = 0;   // index into Data::units
    std::int32_t target = 0; // index into Data::objects
};

// The generated base. Titles 0-4999 are a pool; title 5000 + o is the name of object o.
struct Data {
    std::vector<std::string> entities;
    std::vector<std::string> attributes;
    std::vector<std::string> units;
    std::vector<std::string> titles;
    std::vector<std::int32_t> objects; // entity index of each object
    std::vector<Fact> facts;
};

// A title of one to three words of made-up syllables, some accented, and a number.
std::string makeTitle(std::mt19937& rng);

// Fills in the eight entities, their six attributes each (name, note, size, price,
// of, status) and the three units; titles and objects are left alone.
void addVocabulary(Data& d);

// Appends `infoitems` facts, `perObject` (at most six) per object, about the
// `objectCount` objects from `firstObject` on, in this order: two titles (the
// object's own name and one from the pool), two quantities, a reference to any
// object of the data and a status. The objects and their titles must be there
// already.
void addFactsAbout(Data& d, std::int32_t firstObject, std::int32_t objectCount,
                   std::int32_t infoitems, std::mt19937& rng, int perObject = 6);

// The data the benchmarks share: `objectCount` objects of random entities, titles
// for them and a pool of 5000 more, and `infoitems` facts about the objects,
// `perObject` per object (see addFactsAbout), all drawn from `seed`.
Data generateData(std::int32_t objectCount, std::int32_t infoitems, unsigned seed,
                  int perObject = 6);

// ---------------------------------------------------------------- timing

using SteadyClock = std::chrono::steady_clock;

// Seconds elapsed since `since`.
double seconds(SteadyClock::time_point since);

// Prints one row: the work, how many times it was done, both times and their ratio,
// with the work's name padded to `width`; flushes so that long runs show progress.
void report(const char* what, std::size_t count, double store, double raw, int width);

// ---------------------------------------------------------------- raw SQLite

// Throws std::runtime_error naming `what` and the connection's error unless `rc` is
// SQLITE_OK, SQLITE_DONE or SQLITE_ROW.
void check(int rc, sqlite3* db, const char* what);

// Runs `sql` (one or more statements without results); throws on failure.
void exec(sqlite3* db, const char* sql);

// A prepared statement, finalized when it goes; preparing and stepping throw on failure.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* operator*() const { return s_; } // for binding and reading columns
    bool step();                                   // steps once; true when a row came
    void reset() { sqlite3_reset(s_); }            // keeps the bindings
    int columnInt(int i) const { return sqlite3_column_int(s_, i); }

private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// Opens an existing file read-write through a plain connection that has nothing of
// the engine but the title collation its title index needs; the caller closes it.
// Throws when the file cannot be opened.
sqlite3* openRaw(const std::filesystem::path& path);

// ---------------------------------------------------------------- the store

// The ids each concept of the data got in a base, index for index; a title's id is 0
// until a fact states it.
struct Ids {
    std::vector<std::int32_t> entity, attribute, unit, title, object;
};

// Loads the facts through `db` with plain prepared inserts in one transaction, all
// stamped `moment`, keeping the concepts in memory maps: what a hand-written loader
// would do. The tables must exist and be empty.
Ids rawLoad(sqlite3* db, const Data& d, std::int32_t moment);

// Ends the store's change group; throws when its checks refuse it.
void endGroup(CIbStore& store, UserPort& port);

// States the facts from `firstFact` on at `moment`, in change groups of `groupSize`
// infoitems (0: all in one), adding first the concepts and objects `ids` lacks.
void storeFacts(CIbStore& store, const Data& d, Ids& ids, std::size_t firstFact,
                std::int32_t moment, std::size_t groupSize, const SpecialWords& words,
                UserPort& port);

// ---------------------------------------------------------------- the rest

// The sizes named on the command line (as atoi reads them), or `defaults` when none is.
std::vector<std::int32_t> sizesFrom(int argc, char** argv, std::vector<std::int32_t> defaults);

// Makes a new, empty folder under the system's temporary folder; the caller removes it.
std::filesystem::path benchFolder();

// Asks nothing (an unexpected question throws: a fault of the benchmark), never
// cancels a progress window, posts no status and shows warnings and errors on
// standard error; information messages too when `showInformation` is set.
class SilentPort : public UserPort {
public:
    explicit SilentPort(bool showInformation = false) : showInformation_(showInformation) {}
    Answer ask(std::string_view text, Buttons, Icon, Answer) override;
    void showMessage(std::string_view text, Icon icon) override;
    void postStatusMessage(std::string_view) override {}
    std::unique_ptr<ProgressWindow> openProgress(std::string_view, int, bool) override;
    // Takes the first analysis of every sentence.
    std::optional<std::vector<int>>
    chooseAnalyses(const std::vector<std::vector<std::string>>& sentences) override {
        return std::vector<int>(sentences.size(), 0);
    }

private:
    bool showInformation_;
};

} // namespace tavlo::bench
