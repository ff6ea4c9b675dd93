// Random sequences of changes, undos, redos, saves and reopenings, checked after
// every step against a model of what the base says at each of its change moments.
//
// TAVLO_LONG_TESTS=1 runs many more steps; TAVLO_HISTORY_SEED=<n> replays a seed;
// TAVLO_HISTORY_TRACE=1 writes every step to the standard error.

#include "core/storage/StoreTestSupport.h"
#include "document/History.h"
#include "model/NumberInterval.h"
#include "resources/Messages.h"
#include "support/RefusalText.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

namespace tavlo::test {
namespace {

// A statement as the views see it.
using Statement = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;

// An alive row of the model: `uid` tells rows apart the way the base's rows are
// told apart (a row restated is a new row), `created` is its change moment.
struct Fact {
    int uid = 0;
    std::int32_t node = 0;
    std::int32_t stem = 0;
    // A positive leaf is a text id; a negative leaf is a link id negated, as someLeaf makes them
    // and check reads them.
    std::int32_t leaf = 0;
    std::int32_t initial = 0;
    std::int32_t final = 0;
    std::int32_t created = 0;
    Statement statement() const { return {node, stem, leaf, initial, final}; }
};
using State = std::vector<Fact>; // in creation order

// The alive facts right after the change made at `moment`.
struct Snapshot {
    std::int32_t moment = 0;
    State state;
};

// What the base holds: the alive rows after each change still in it, the undone
// changes, and the same as of the last save.
struct Model {
    // Kept ascending because check looks moments up with binary_search and lower_bound; endChange
    // either appends a later moment or replaces the last snapshot.
    std::vector<Snapshot> timeline; // ascending moments
    // undo moves the last timeline snapshot here and redo moves it back, so the back is the change
    // undone most recently.
    std::vector<Snapshot> redo;     // newest last
    // A copy of the timeline at the last save that wrote; reopen and save in the past fall back to
    // it.
    std::vector<Snapshot> savedTimeline;
    // The present moment when the document was last saved, 0 before any save; endChange and save
    // compare clocks with it.
    std::int32_t lastSaved = 0;
    // Shared by every pending change and by restating in save, so each fact ever made gets its own
    // uid and uids grow with age.
    int nextUid = 1;

    // The static empty state lets a reference be returned even before any change.
    const State& present() const {
        static const State none;
        return timeline.empty() ? none : timeline.back().state;
    }
    // 0 when nothing has been changed, which endChange then never finds later than a change's
    // clock.
    std::int32_t presentMoment() const { return timeline.empty() ? 0 : timeline.back().moment; }
};

// A change being made: the model's side of the store's add and end.
struct PendingChange {
    // Starts as a copy of the present facts; add and end edit it, and endChange makes it the
    // snapshot of the change.
    State state;
    std::int32_t moment = 0;
    // Stays false when every add met an identical interval, and then endChange expects the group
    // to be given back with no message and leaves the model as it was.
    bool rowsChanged = false;

    // ASSERT_NE only returns from this function, so a missing uid records a failure and leaves the
    // state unchanged.
    void end(int uid) {
        const auto fact =
            std::find_if(state.begin(), state.end(), [&](const Fact& f) { return f.uid == uid; });
        ASSERT_NE(fact, state.end());
        state.erase(fact);
        rowsChanged = true;
    }

    // Alive rows of the same statement are met oldest first: the same interval is
    // found again, a touching one is merged (widened in place when made by this
    // change, else ended).
    void add(Model& model, std::int32_t node, std::int32_t stem, std::int32_t leaf,
             std::int32_t initial, std::int32_t final) {
        // Uids grow with creation, so sorting them gives the oldest-first order in which the store
        // is expected to meet rows of the same statement.
        std::vector<int> same;
        for (const Fact& f : state) {
            if (f.node == node && f.stem == stem && f.leaf == leaf) {
                same.push_back(f.uid);
            }
        }
        std::sort(same.begin(), same.end());
        // Each fact is looked up again by uid because erasing in an earlier pass invalidates
        // iterators into state.
        for (int uid : same) {
            auto fact = std::find_if(state.begin(), state.end(),
                                     [&](const Fact& f) { return f.uid == uid; });
            // An identical alive interval means the store makes nothing, so rowsChanged is not
            // set.
            if (fact->initial == initial && fact->final == final) {
                return;
            }
            // Only strictly apart intervals are skipped; touching ones merge, e.g. adding [10,20]
            // next to an older [0,10] widens to [0,20], ends the older fact and goes on with
            // [0,20] against the later ones.
            if (final < fact->initial || fact->final < initial) {
                continue;
            }
            rowsChanged = true;
            initial = std::min(initial, fact->initial);
            final = std::max(final, fact->final);
            // A fact made by this same change is widened in place rather than ended, so no new uid
            // is taken.
            if (fact->created == moment) {
                fact->initial = initial;
                fact->final = final;
                return;
            }
            state.erase(fact);
        }
        rowsChanged = true;
        // Reached when nothing matched exactly and no same-moment fact absorbed the interval; the
        // merged interval becomes a new fact made at this moment.
        state.push_back({model.nextUid++, node, stem, leaf, initial, final, moment});
    }
};

using Statements = std::vector<Statement>; // sorted

// Sorted so two sets of facts compare as equal regardless of creation order.
Statements statements(const State& state) {
    Statements out;
    for (const Fact& f : state) {
        out.push_back(f.statement());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// An order-free fingerprint of a multiset of statements, cheap enough to compare
// every moment at every step; the statements themselves are compared on a mismatch.
std::uint64_t mix(const Statement& st) {
    // Each field is folded in with an xor, a multiply and a shift-xor, so order within the
    // statement matters while the sum in fingerprint does not.
    std::uint64_t h = 0x9E3779B97F4A7C15u;
    for (std::int32_t v :
         {std::get<0>(st), std::get<1>(st), std::get<2>(st), std::get<3>(st), std::get<4>(st)}) {
        // The cast to a 32-bit unsigned value keeps negative leaves from sign-extending into the
        // upper bits.
        h ^= static_cast<std::uint32_t>(v);
        h *= 0xBF58476D1CE4E5B9u;
        h ^= h >> 31;
    }
    return h;
}

// Addition wraps modulo 2^64 and is commutative, so the sum ignores order, while a statement
// present twice counts twice; check builds the same sums from the base's rows.
std::uint64_t fingerprint(const State& state) {
    std::uint64_t sum = 0;
    for (const Fact& f : state) {
        sum += mix(f.statement());
    }
    return sum;
}

// Comparing these texts in EXPECT_EQ makes a mismatch print both sets in full.
std::string describe(const Statements& set) {
    std::ostringstream out;
    for (const auto& [node, stem, leaf, initial, final] : set) {
        out << "(" << node << " " << stem << " " << leaf << " [" << initial << "," << final
            << "]) ";
    }
    return out.str();
}

class HistoryModelTest : public ::testing::Test {
protected:
    // The store is created empty before any step, so the first steps run against a new base.
    void SetUp() override {
        if (const char* seed = std::getenv("TAVLO_HISTORY_SEED")) {
            // Without TAVLO_HISTORY_SEED the fixed seed_ default is used, so runs repeat unless
            // asked otherwise.
            seed_ = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10));
        }
        steps_ = std::getenv("TAVLO_LONG_TESTS") != nullptr ? 50000 : 3000;
        random_.seed(seed_);
        store.create(file);
    }

    // Both bounds are included, so pick(1, 3) yields 1, 2 or 3.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // chance(60) is true for 60 of the 100 equally likely picks.
    bool chance(int percent) { return pick(1, 100) <= percent; }

    std::int32_t text(const std::string& title) { return store.findOrAddText(title, words); }
    std::int32_t newObject() {
        static const char* const entities[] = {"person", "city", "thing"};
        // A node is a link made with kInfinity and one of three entity texts.
        return store.findOrAddLink(NumberInterval::kInfinity, text(entities[pick(0, 2)]));
    }
    std::int32_t someNode() {
        const State& present = model.present();
        // Seven times in ten a node already used by an alive fact is reused, so facts meet on the
        // same node.
        if (!present.empty() && chance(70)) {
            return present[static_cast<std::size_t>(pick(0, int(present.size()) - 1))].node;
        }
        return newObject();
    }
    std::int32_t someStem() {
        static const char* const stems[] = {"name", "age", "likes"};
        return text(stems[pick(0, 2)]);
    }
    std::int32_t someLeaf() {
        static const char* const words[] = {"Ann", "Bob", "red", "blue", "x", "y"};
        // Kinds 1 and 2 give a text leaf, 3 a node as a negated link, 4 a negated link of 1, 2 or
        // 3 with the text "kg".
        const int kind = pick(1, 4);
        if (kind <= 2) {
            return text(words[pick(0, 5)]);
        }
        if (kind == 3) {
            return -someNode();
        }
        return -store.findOrAddLink(pick(1, 3), text("kg"));
    }
    std::pair<std::int32_t, std::int32_t> someInterval() {
        // Starts are 0, 10, 20 or 30; end 3 means kForEver, else the interval is 10 or 20 long,
        // e.g. pick 20 and 2 gives [20,40].
        const std::int32_t initial = 10 * pick(0, 3);
        const int end = pick(1, 3);
        return {initial, end == 3 ? kForEver : initial + 10 * end};
    }
    // Points into model.present(), so it is valid only until the model changes; callers copy the
    // fact at once.
    const Fact* someFact() {
        const State& present = model.present();
        if (present.empty()) {
            return nullptr;
        }
        return &present[static_cast<std::size_t>(pick(0, int(present.size()) - 1))];
    }

    // The id of the alive row that states the fact.
    std::int32_t rowOf(const Fact& fact) {
        storage::TableRecordset rs(*store.database(), storage::rowTable());
        rs.setIndex(storage::idx::kNodeStemLeafDestruction);
        namespace col = storage::col;
        for (bool found = rs.seek(storage::SeekOp::Equal,
                                  {fact.node, fact.stem, fact.leaf, std::int32_t{-1}});
             found && rs.intField(col::kRowNode) == fact.node &&
             rs.intField(col::kRowStem) == fact.stem && rs.intField(col::kRowLeaf) == fact.leaf &&
             rs.intField(col::kRowDestruction) == -1;
             rs.moveNext(), found = !rs.isEof()) {
            if (rs.intField(col::kRowInitial) == fact.initial &&
                rs.intField(col::kRowFinal) == fact.final) {
                return rs.intField(col::kRowId);
            }
        }
        ADD_FAILURE() << "no alive row for fact " << fact.uid;
        return 0;
    }

    // Every row, highest id first, in one walk.
    std::vector<InfoitemRow> allRows() {
        namespace col = storage::col;
        storage::TableRecordset rs(*store.database(), storage::rowTable());
        rs.setIndex(storage::idx::kId);
        std::vector<InfoitemRow> rows;
        for (; !rs.isEof(); rs.moveNext()) {
            rows.push_back({rs.intField(col::kRowId), rs.intField(col::kRowNode),
                            rs.intField(col::kRowStem), rs.intField(col::kRowLeaf),
                            rs.intField(col::kRowInitial), rs.intField(col::kRowFinal),
                            rs.intField(col::kRowSystem), rs.intField(col::kRowDestruction),
                            rs.intField(col::kRowNodeEntity), rs.intField(col::kRowLeafEntity)});
        }
        return rows;
    }

    // The entity of each link (0 for a text id), and the text ids, by walks.
    std::map<std::int32_t, std::int32_t> linkEntities() {
        storage::TableRecordset rs(*store.database(), storage::linkTable());
        rs.setIndex(storage::idx::kId);
        std::map<std::int32_t, std::int32_t> out;
        for (; !rs.isEof(); rs.moveNext()) {
            out[rs.intField(storage::col::kLinkId)] = rs.intField(storage::col::kLinkEntity);
        }
        return out;
    }
    std::set<std::int32_t> textIds() {
        storage::TableRecordset rs(*store.database(), storage::textTable());
        rs.setIndex(storage::idx::kId);
        std::set<std::int32_t> out;
        for (; !rs.isEof(); rs.moveNext()) {
            out.insert(rs.intField(storage::col::kTextId));
        }
        return out;
    }

    // Counts rows whose system moment equals `moment` by walking the system index from its first
    // match; undo uses it to pick a cancel step within the undo's work.
    int rowsMadeAt(std::int32_t moment) {
        storage::TableRecordset rs(*store.database(), storage::rowTable());
        rs.setIndex(storage::idx::kSystemId);
        int n = 0;
        for (bool found = rs.seek(storage::SeekOp::Equal, {moment}); found; rs.moveNext(),
                  found = !rs.isEof() && rs.intField(storage::col::kRowSystem) == moment) {
            ++n;
        }
        return n;
    }

    // Ends the change group as the model says the store must: committed, refused
    // with a message, or given back when it changed no row.
    void endChange(PendingChange& change) {
        // The store's refusals are checked in this order: a clock before the present change, a
        // clock not after the last save, then undone changes still pending.
        std::string expected;
        bool ask = false;
        bool answerYes = false;
        if (change.rowsChanged) {
            // E.g. present change at 1000 and clock at 990 gives ClockBeforeLastChange naming
            // 1000.
            if (change.moment < model.presentMoment()) {
                expected = message(MessageId::ClockBeforeLastChange, {at(model.presentMoment())});
            } else if (model.lastSaved >= change.moment) {
                expected = message(MessageId::ClockBeforeLastSave, {at(model.lastSaved)});
            } else if (!model.redo.empty()) {
                // If the last save already covers the most recently undone change, the change is
                // refused; otherwise the user is asked whether to drop the undone changes, and the
                // scripted answer is set before the store asks.
                if (model.lastSaved >= model.redo.back().moment) {
                    expected = message(MessageId::ChangesPendingToRedo);
                } else {
                    ask = true;
                    answerYes = chance(60);
                    port.scriptAnswer(answerYes ? Answer::Yes : Answer::No);
                    if (!answerYes) {
                        expected = message(MessageId::ProcessCanceled);
                    }
                }
            }
        }
        // Taken before ending so the check below proves exactly one question was asked when one
        // was expected, and none otherwise.
        const std::size_t asked = port.questions().size();
        const std::string error = refusalText(store.endChangeGroup(port, format, &observer));
        EXPECT_EQ(error, expected);
        EXPECT_EQ(port.questions().size(), asked + (ask ? 1 : 0));
        // A refused group is cancelled so the store is back to one open transaction, which check
        // asserts.
        if (!error.empty()) {
            store.cancelChangeGroup();
        }
        log_ << (change.rowsChanged ? (expected.empty() ? " committed" : " refused: " + expected)
                                    : " no row changed");
        // A refusal or a group that changed no row leaves the model exactly as it was.
        if (!change.rowsChanged || !expected.empty()) {
            return;
        }
        // A yes answer drops the undone changes, so redo can no longer bring them back.
        if (ask) {
            model.redo.clear();
        }
        // With the clock standing still at the present moment the change joins that moment's
        // snapshot instead of adding one, matching add's widening of facts made at the same
        // moment.
        if (model.presentMoment() == change.moment && !model.timeline.empty()) {
            model.timeline.back().state = std::move(change.state);
        } else {
            model.timeline.push_back({change.moment, std::move(change.state)});
        }
    }

    // Every change begins from the present facts and the current clock.
    PendingChange beginChange() { return PendingChange{model.present(), clock_, false}; }

    void newInfoitems() {
        PendingChange change = beginChange();
        const int n = pick(1, 3);
        log_ << "new x" << n << " at " << clock_;
        // All adds go into one change group, so they share one moment and may merge with each
        // other.
        for (int i = 0; i < n; ++i) {
            const std::int32_t node = someNode();
            const std::int32_t stem = someStem();
            const std::int32_t leaf = someLeaf();
            const auto [initial, final] = someInterval();
            store.addInfoitem(&observer, node, stem, leaf, initial, final, clock_);
            change.add(model, node, stem, leaf, initial, final);
        }
        endChange(change);
    }

    void destroy() {
        PendingChange change = beginChange();
        // step calls this only when facts exist, so n is 1 or 2.
        const int n = std::min<int>(pick(1, 2), int(model.present().size()));
        log_ << "destroy x" << n << " at " << clock_;
        std::set<int> ended;
        for (int i = 0; i < n; ++i) {
            const Fact fact = *someFact();
            // someFact picks from model.present(), which is not edited until endChange, so the
            // same fact can be picked twice and the second pick is skipped.
            if (!ended.insert(fact.uid).second) {
                continue;
            }
            EXPECT_TRUE(store.endInfoitem(&observer, rowOf(fact), clock_));
            change.end(fact.uid);
        }
        endChange(change);
    }

    void rectify() {
        const Fact fact = *someFact();
        PendingChange change = beginChange();
        std::int32_t leaf = fact.leaf;
        std::int32_t initial = fact.initial;
        std::int32_t final = fact.final;
        // 1 changes the leaf, 2 the interval, 3 both, 4 neither; even 4 is modelled as ending the
        // fact and adding it again, so a new uid is made and the change counts as changing rows.
        const int what = pick(1, 4);
        if (what == 1 || what == 3) {
            leaf = someLeaf();
        }
        if (what == 2 || what == 3) {
            std::tie(initial, final) = someInterval();
        }
        log_ << "rectify " << fact.uid << " at " << clock_;
        const std::int32_t id = rowOf(fact);
        // rowOf already recorded the failure; the step stops here.
        if (id == 0) {
            return;
        }
        const InfoitemRow row = *store.readInfoitem(id);
        EXPECT_NE(rectifyInfoitem(store, &observer, row, fact.node, fact.stem, leaf, initial, final,
                                  clock_),
                  0);
        change.end(fact.uid);
        change.add(model, fact.node, fact.stem, leaf, initial, final);
        endChange(change);
    }

    void evolve() {
        const Fact fact = *someFact();
        PendingChange change = beginChange();
        // One time in ten the leaf is kept, and then the store is expected to return no ids and
        // the model's change stays empty.
        const std::int32_t leaf = chance(10) ? fact.leaf : someLeaf();
        const std::int32_t from = 10 * pick(0, 4);
        const std::int32_t to = chance(30) ? kForEver : from + 10 * pick(1, 3);
        log_ << "evolve " << fact.uid << " to " << leaf << " [" << from << "," << to << ") at "
             << clock_;
        const std::int32_t id = rowOf(fact);
        if (id == 0) {
            return;
        }
        const InfoitemRow row = *store.readInfoitem(id);
        const std::vector<std::int32_t> ids =
            evolveInfoitem(store, &observer, row, row.node, row.stem, leaf, from, to, clock_);
        if (leaf == fact.leaf) {
            EXPECT_TRUE(ids.empty());
        } else {
            change.end(fact.uid);
            // The old leaf keeps the parts of its interval outside [from,to); e.g. fact [0,40]
            // evolved on [10,20] leaves [0,10] and [20,40] with the old leaf and [10,20] with the
            // new one.
            const std::int32_t beforeEnd = std::min(from, fact.final);
            const std::int32_t afterStart = std::max(to, fact.initial);
            if (fact.initial < beforeEnd) {
                change.add(model, fact.node, fact.stem, fact.leaf, fact.initial, beforeEnd);
            }
            change.add(model, fact.node, fact.stem, leaf, from, to);
            if (afterStart < fact.final) {
                change.add(model, fact.node, fact.stem, fact.leaf, afterStart, fact.final);
            }
        }
        endChange(change);
    }

    void undo() {
        log_ << "undo";
        // With no change left to undo, the history must say so too.
        if (model.timeline.empty()) {
            EXPECT_FALSE(history.canUndo());
            return;
        }
        ASSERT_TRUE(history.canUndo());
        const int made = rowsMadeAt(model.presentMoment());
        // One undo in ten that has rows to undo is scripted to be cancelled at a step from 1 to
        // the number of rows made at the present moment.
        const bool cancel = made > 0 && chance(10);
        if (cancel) {
            const int step = pick(1, made);
            log_ << " cancelled at " << step << " of " << made;
            port.scriptCancelAtStep(port.stepsTaken() + step);
        }
        const std::size_t shown = port.messages().size();
        const History::Outcome out = history.undo(&observer, port, format);
        EXPECT_EQ(out.cancelled, cancel);
        if (cancel) {
            // A cancelled undo shows one message, restores the present moment and leaves the model
            // unchanged.
            EXPECT_EQ(port.messages().size(), shown + 1);
            EXPECT_EQ(port.messages().back().text,
                      message(MessageId::RestoredTo, {at(model.presentMoment())}));
            EXPECT_EQ(out.moment, model.presentMoment());
            return;
        }
        // The rows brought back are those alive before the undone change and not after.
        const Snapshot undone = model.timeline.back();
        // After the pop, model.present() is the state before the undone change.
        model.timeline.pop_back();
        std::set<int> after;
        for (const Fact& f : undone.state) {
            after.insert(f.uid);
        }
        Statements revived;
        for (const Fact& f : model.present()) {
            if (after.count(f.uid) == 0) {
                revived.push_back(f.statement());
            }
        }
        std::sort(revived.begin(), revived.end());
        Statements reported;
        // The store reports the rows brought back alive; only their statements are compared, as
        // the base's ids are unknown to the model.
        for (const InfoitemRow& row : out.aliveRows) {
            reported.push_back({row.node, row.stem, row.leaf, row.initialMoment, row.finalMoment});
        }
        std::sort(reported.begin(), reported.end());
        EXPECT_EQ(describe(reported), describe(revived));
        model.redo.push_back(undone);
        EXPECT_EQ(out.moment, model.presentMoment());
        EXPECT_EQ(out.statusMessage, message(MessageId::JumpedBack, {at(model.presentMoment())}));
    }

    void redo() {
        log_ << "redo";
        if (model.redo.empty()) {
            EXPECT_FALSE(history.canRedo());
            return;
        }
        // Redo brings back the most recently undone change and makes it the present.
        const History::Outcome out = history.redo(&observer, port, format);
        model.timeline.push_back(model.redo.back());
        model.redo.pop_back();
        EXPECT_EQ(out.moment, model.presentMoment());
        EXPECT_EQ(out.statusMessage,
                  message(MessageId::JumpedForward, {at(model.presentMoment())}));
    }

    void save() {
        // The present is at or after the last save, so the save is plain: the saved timeline
        // becomes the whole present timeline.
        if (model.presentMoment() >= model.lastSaved) {
            log_ << "save";
            history.save(&observer, port, format, clock_);
            model.lastSaved = model.presentMoment();
            model.savedTimeline = model.timeline;
            return;
        }
        // The document asks first whether to save in the past.
        if (chance(30)) {
            log_ << "save in the past declined";
            return;
        }
        // A quarter of these saves use a clock at or behind the last save, up to 3 before it, to
        // exercise the refusal below.
        if (chance(25)) {
            clock_ = model.lastSaved - pick(0, 3); // a clock behind the last save
        }
        log_ << "save in the past at " << clock_;
        const std::int32_t saveMoment = clock_;
        bool dropped = false;
        // Undone changes later than the last save are lost by this save, which adds
        // PendingRedoIgnored to the status.
        for (const Snapshot& s : model.redo) {
            dropped = dropped || s.moment > model.lastSaved;
        }
        // Rows alive in the file and not now are ended; rows alive now and not in
        // the file are stated again as new rows.
        const State lastSavedState =
            model.savedTimeline.empty() ? State{} : model.savedTimeline.back().state;
        std::set<int> inFile;
        for (const Fact& f : lastSavedState) {
            inFile.insert(f.uid);
        }
        std::set<int> now;
        State restated;
        // Facts in both the file and the present keep their uid; those only in the present are
        // restated below with new uids made at the save moment.
        for (const Fact& f : model.present()) {
            now.insert(f.uid);
            if (inFile.count(f.uid) != 0) {
                restated.push_back(f);
            }
        }
        for (const Fact& f : model.present()) {
            if (inFile.count(f.uid) == 0) {
                Fact again = f;
                again.uid = model.nextUid++;
                again.created = saveMoment;
                restated.push_back(again);
            }
        }
        // Comparing uid sets decides whether the save has to write at all.
        const bool writes = now != inFile;
        log_ << (writes ? " (writes)" : " (nothing to write)");

        const History::Outcome out = history.save(&observer, port, format, saveMoment);
        const std::string notice = dropped ? message(MessageId::PendingRedoIgnored) : std::string();
        model.redo.clear();
        // In every case the timeline falls back to the saved one and the undone changes are gone;
        // a written save then adds one moment on top.
        model.timeline = model.savedTimeline;
        // A write with a clock at or behind the last save is refused; e.g. lastSaved 1000 with
        // clock 998 gives ClockBeforeLastChange, with clock 1000 ClockBeforeLastSave, each
        // followed by the jump to the last save.
        if (writes && saveMoment <= model.lastSaved) {
            const std::string reason =
                saveMoment < model.lastSaved
                    ? message(MessageId::ClockBeforeLastChange, {at(model.lastSaved)})
                    : message(MessageId::ClockBeforeLastSave, {at(model.lastSaved)});
            const std::string jumped =
                reason + message(MessageId::JumpedForwardToLastSave, {at(model.lastSaved)});
            EXPECT_TRUE(out.cancelled);
            EXPECT_EQ(out.statusMessage, notice.empty() ? jumped : notice + " | " + jumped);
            log_ << " refused";
            return;
        }
        EXPECT_FALSE(out.cancelled);
        EXPECT_EQ(out.statusMessage, notice);
        if (writes) {
            // The restated facts become the present at the save moment, which is also the new last
            // save.
            model.timeline.push_back({saveMoment, restated});
            model.lastSaved = saveMoment;
        }
        model.savedTimeline = model.timeline;
    }

    void reopen() {
        log_ << "close and reopen";
        // Reopening loses the history, so the model keeps only what was saved.
        history.clear();
        store.close();
        model.redo.clear();
        model.timeline = model.savedTimeline;
        // Nothing saved means no file was written; a new empty base is made so the steps go on.
        if (model.savedTimeline.empty()) {
            // A base without rows is not kept.
            EXPECT_FALSE(std::filesystem::exists(file));
            store.create(file);
        } else {
            ASSERT_TRUE(store.open(file, port).opened);
        }
    }

    void startAfresh() {
        log_ << "new base";
        history.clear();
        store.close();
        std::filesystem::remove(file);
        store.create(file);
        // The model starts over, so uids and lastSaved restart too.
        model = Model{};
    }

    // Compares the base with the model at every change moment the model knows.
    void check() {
        // Between steps no change may be pending and exactly one transaction stays open.
        ASSERT_EQ(store.changeFlags(), 0);
        ASSERT_EQ(store.database()->transactionDepth(), 1);
        EXPECT_EQ(store.lastChangeMoment(), model.presentMoment());
        EXPECT_EQ(store.lastSavedChangeMoment(), model.lastSaved);
        EXPECT_EQ(history.canUndo(), !model.timeline.empty());
        EXPECT_EQ(history.canRedo(), !model.redo.empty());
        if (!model.redo.empty()) {
            EXPECT_EQ(history.newestMoment(), model.redo.back().moment);
        }
        EXPECT_TRUE(port.scriptDone());

        // The timeline's moments are ascending, so a row's alive range maps to a contiguous run of
        // indexes.
        std::vector<std::int32_t> moments;
        for (const Snapshot& s : model.timeline) {
            moments.push_back(s.moment);
        }
        std::vector<std::uint64_t> alive(moments.size());
        Statements aliveNow;
        const std::set<std::int32_t> texts = textIds();
        const std::map<std::int32_t, std::int32_t> links = linkEntities();
        const auto entityOf = [&](std::int32_t link) {
            const auto found = links.find(link);
            return found == links.end() ? -1 : found->second;
        };
        const std::vector<InfoitemRow> rows = allRows();
        for (const InfoitemRow& row : rows) {
            const Statement st{row.node, row.stem, row.leaf, row.initialMoment, row.finalMoment};
            // Every row was made, and every ended row ended, by a change still in the base.
            EXPECT_TRUE(std::binary_search(moments.begin(), moments.end(), row.systemMoment))
                << "row " << row.id << " made at " << row.systemMoment;
            EXPECT_TRUE(row.destructionMoment == -1 ||
                        std::binary_search(moments.begin(), moments.end(), row.destructionMoment))
                << "row " << row.id << " ended at " << row.destructionMoment;
            // A row is alive from its system moment up to, not including, its destruction moment;
            // e.g. moments 100, 150, 200 and a row made at 150 and ended at 200 adds to index 1
            // only.
            const auto first = std::lower_bound(moments.begin(), moments.end(), row.systemMoment);
            const auto last =
                row.destructionMoment == -1
                    ? moments.end()
                    : std::lower_bound(moments.begin(), moments.end(), row.destructionMoment);
            for (auto m = first; m < last; ++m) {
                alive[static_cast<std::size_t>(m - moments.begin())] += mix(st);
            }
            if (row.destructionMoment == -1) {
                aliveNow.push_back(st);
            }
            // What the row refers to is there.
            EXPECT_EQ(entityOf(row.node), row.nodeEntity) << "node of row " << row.id;
            EXPECT_EQ(texts.count(row.stem), 1u) << "stem of row " << row.id;
            if (row.leaf > 0) {
                EXPECT_EQ(texts.count(row.leaf), 1u) << "leaf of row " << row.id;
            } else {
                EXPECT_EQ(entityOf(-row.leaf), row.leafEntity) << "leaf of row " << row.id;
            }
        }
        for (std::size_t i = 0; i < moments.size(); ++i) {
            // Equal fingerprints are taken as agreement; only a mismatch pays for rebuilding and
            // printing that moment's statements.
            if (alive[i] == fingerprint(model.timeline[i].state)) {
                continue;
            }
            Statements then;
            for (const InfoitemRow& row : rows) {
                if (row.systemMoment <= moments[i] &&
                    (row.destructionMoment == -1 || row.destructionMoment > moments[i])) {
                    then.push_back(
                        {row.node, row.stem, row.leaf, row.initialMoment, row.finalMoment});
                }
            }
            std::sort(then.begin(), then.end());
            ADD_FAILURE() << "at moment " << moments[i] << " the base says\n"
                          << describe(then) << "\nand the model\n"
                          << describe(statements(model.timeline[i].state));
        }
        std::sort(aliveNow.begin(), aliveNow.end());
        EXPECT_EQ(describe(aliveNow), describe(statements(model.present()))) << "at present";

        // The counters are the tables' last ids, and the summary is that of the alive rows.
        const auto lastId = [&](const storage::TableDef& table) {
            storage::TableRecordset rs(*store.database(), table);
            rs.setIndex(storage::idx::kId);
            // An empty table gives 0, otherwise field 0 of the first row in id order.
            return rs.isEof() ? 0 : rs.intField(0);
        };
        EXPECT_EQ(store.lastTextId(), lastId(storage::textTable()));
        EXPECT_EQ(store.lastLinkId(), lastId(storage::linkTable()));
        EXPECT_EQ(store.lastInfoitemId(), lastId(storage::rowTable()));
        StructureSummary summary;
        for (const Fact& f : model.present()) {
            // A text leaf counts with entity 0, a link leaf with its link's entity.
            summary.add(entityOf(f.node), f.stem, f.leaf > 0 ? 0 : entityOf(-f.leaf));
        }
        EXPECT_EQ(store.structureSummary(), summary);
    }

    void step() {
        // The clock mostly goes forward, sometimes stands still or goes back.
        const int tick = pick(1, 100);
        // 10% of steps move the clock back by 1 to 30, 10% keep it, 80% move it forward by 1 to
        // 40.
        if (tick <= 10) {
            clock_ -= pick(1, 30);
        } else if (tick > 20) {
            clock_ += pick(1, 40);
        }
        const int what = pick(1, 100);
        const bool haveFacts = !model.present().empty();
        // Without alive facts the picks for destroy, rectify and evolve also make new facts, so
        // someFact never returns null to them.
        if (what <= 30 || (!haveFacts && what <= 56)) {
            newInfoitems();
        } else if (what <= 38) {
            destroy();
        } else if (what <= 46) {
            rectify();
        } else if (what <= 56) {
            evolve();
        } else if (what <= 74) {
            undo();
        } else if (what <= 86) {
            redo();
        } else if (what <= 95) {
            save();
        } else {
            reopen();
        }
        // Events are dropped each step so the observer holds only the current step's.
        observer.events.clear();
    }

    // Each moment with its alive facts "#uid(node stem leaf [initial,final] made)",
    // then the undone ones.
    std::string describeModel() const {
        std::ostringstream out;
        // The undone snapshots follow the timeline, each list ending with "--".
        for (const auto* list : {&model.timeline, &model.redo}) {
            for (const Snapshot& snapshot : *list) {
                out << snapshot.moment << ":";
                for (const Fact& f : snapshot.state) {
                    out << " #" << f.uid << "(" << f.node << " " << f.stem << " " << f.leaf << " ["
                        << f.initial << "," << f.final << "] " << f.created << ")";
                }
                out << "\n";
            }
            out << "--\n";
        }
        return out.str();
    }

    // The moment as the expected messages show it, to the second.
    static std::string at(std::int32_t t) { return formatMoment(t, kPrecisionSecond, {}); }

    TempDir dir;
    std::filesystem::path file = dir / "base.tvl";
    TestUserPort port;
    MomentFormat format;
    SpecialWords words;
    RecordingObserver observer;
    CIbStore store;
    // Declared after store, so it is built from an already constructed store.
    History history{store};
    Model model;
    // Replaced in SetUp by TAVLO_HISTORY_SEED when set.
    std::uint32_t seed_ = 20240611;
    int steps_ = 0;
    std::mt19937 random_;
    // Starts far above the small interval values, so clock moves never reach 0 or below.
    std::int32_t clock_ = 1000000000;
    // Holds the current step's text; the test clears it before each step.
    std::ostringstream log_;
};

TEST_F(HistoryModelTest, RandomHistoriesAgreeWithTheModel) {
    std::deque<std::string> recent;
    // An episode lasts 100 to 400 steps before the base is started afresh.
    int episodeEnd = pick(100, 400);
    for (int n = 1; n <= steps_; ++n) {
        log_.str("");
        if (n == episodeEnd) {
            // A fresh base now and then keeps the histories short enough to check
            // every moment of them at every step.
            startAfresh();
            episodeEnd = n + pick(100, 400);
        } else {
            step();
        }
        // check runs only while nothing has failed, so a failure is reported once with the state
        // it met.
        if (!HasFailure()) {
            check();
        }
        if (std::getenv("TAVLO_HISTORY_TRACE") != nullptr) {
            std::cerr << n << ": " << log_.str() << "\n";
        }
        recent.push_back(std::to_string(n) + ": " + log_.str());
        // Only the last 25 steps are kept for the failure report.
        if (recent.size() > 25) {
            recent.pop_front();
        }
        if (HasFailure()) {
            std::string steps;
            for (const std::string& line : recent) {
                steps += line + "\n";
            }
            // FAIL returns from the test, so the run stops at the first failing step with what is
            // needed to replay it.
            FAIL() << "seed " << seed_ << " (TAVLO_HISTORY_SEED=" << seed_ << ") failed at step "
                   << n << "; the last steps:\n"
                   << steps << "the rows:\n"
                   << dumpRows(*store.database()) << "the model:\n"
                   << describeModel();
        }
    }
}

} // namespace
} // namespace tavlo::test
