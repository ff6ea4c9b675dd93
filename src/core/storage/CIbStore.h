#pragma once

#include "model/InfoitemRow.h"
#include "model/Moment.h"
#include "model/Refusal.h"
#include "storage/InfoitemQuery.h"
#include "storage/StoreObservers.h"
#include "storage/StructureSummary.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavlo {

class SpecialWords;
class UserPort;
struct MomentFormat;
struct TextPattern;

namespace storage {
class Database;
class Dynaset;
class TableRecordset;
class AppendRecordset;
struct TableDef;
} // namespace storage

// A link: an object (number positive infinity) or a quantity of an entity.
struct LinkValue {
    double number = 0;
    std::int32_t entity = 0;
    friend bool operator==(const LinkValue&, const LinkValue&) = default;
};

// The infoitem row a table recordset over dbTabRam stands on.
InfoitemRow infoitemRowAt(const storage::TableRecordset& rs);

// An alive row found through one of its sides: the side that matched holds the
// concept (the node side as a link id, the leaf side as stored), the other 0.
struct RowSide {
    std::int32_t id = 0;
    std::int32_t nodeSide = 0;
    std::int32_t leafSide = 0;
    friend bool operator==(const RowSide&, const RowSide&) = default;
};

// A row made alive (alive true) or ended within the current change group.
struct ChangeNote {
    bool alive = false;
    std::int32_t nodeEntity = 0;
    std::int32_t stem = 0;
    std::int32_t leafEntity = 0;
};

// Readers for many reads by id: each keeps one recordset open. A reader must not
// outlive the store's open database.
class TextReader {
public:
    explicit TextReader(storage::Database& db);
    ~TextReader();
    std::optional<std::string> read(std::int32_t id);

private:
    std::unique_ptr<storage::TableRecordset> rs_;
};

class LinkReader {
public:
    explicit LinkReader(storage::Database& db);
    ~LinkReader();
    std::optional<LinkValue> read(std::int32_t id);

private:
    std::unique_ptr<storage::TableRecordset> rs_;
};

class InfoitemReader {
public:
    explicit InfoitemReader(storage::Database& db);
    ~InfoitemReader();
    std::optional<InfoitemRow> read(std::int32_t id);

private:
    std::unique_ptr<storage::TableRecordset> rs_;
};

// The storage object of one open information base file (or of its control
// database): the database with its transactions, the id counters, the change
// moments, the change group in progress and the structure summary.
//
// While open, the database is always inside the outer transaction, begun at create
// and open and again after every save; the file on disk holds the last save. The
// changes of one executed sentence or command form a change group: the first row
// change begins a nested transaction, and endChangeGroup commits it into the outer
// one (after the checks) or cancelChangeGroup discards it.
//
// Engine failures are thrown as storage::StorageError (except by open, which
// reports them to the user). After a failed change the caller cancels the change
// group, which leaves the base as it was before the group began, also on a full
// disk. When the engine had to give up the whole outer transaction (an I/O error,
// or a full disk met while SQLite writes cached pages out to the file), it leaves
// the base as of the last save. Either way the counters, moments and summary agree
// with the file afterwards.
//
// Observers are told while an operation runs; they may read from the store but not
// change rows. Readers and dynasets handed out must be released before close().
class CIbStore {
public:
    // Bits of changeFlags(): what the current change group did.
    enum ChangeFlag : int { kTextAdded = 1, kLinkAdded = 2, kRowChanged = 4 };

    struct OpenResult {
        bool opened = false;
        // No control database embedded yet (or the file was just converted from
        // the oldest format).
        bool controlBlobEmpty = false;
    };

    CIbStore();
    ~CIbStore(); // closes the store when open
    CIbStore(const CIbStore&) = delete;
    CIbStore& operator=(const CIbStore&) = delete;

    // --- The file -------------------------------------------------------------

    // Makes a new information base file (which must not exist) with the four tables
    // and an empty control blob, and begins the outer transaction. An open store is
    // closed first. On failure throws StorageError; no file is left behind.
    void create(const std::filesystem::path& path);

    // Opens an existing file for this program alone, converting an older layout
    // after asking. An open store is closed first. A file that cannot be opened is
    // reported through `port` ("Can't open IB." and the reason) and gives
    // opened = false; so does a refused conversion, which leaves the file untouched.
    OpenResult open(const std::filesystem::path& path, UserPort& port);

    // Discards unsaved changes, deletes the file when it holds no infoitem row, and
    // resets every field (the attached redo stack is the history's to empty).
    // Never throws: when the file cannot be read it is kept.
    void close();

    bool isOpen() const { return db_ != nullptr; }
    // The file of the open database; empty when closed.
    std::filesystem::path path() const;
    // The open database (for the history and the compaction); nullptr when closed.
    storage::Database* database() { return db_.get(); }

    // Reads the last ids and the last change moment from the tables.
    void recount();

    // Writes the embedded control database to a new file readable by the owner
    // only (it holds the password). Failures are told through `port`.
    bool extractControlDatabase(const std::filesystem::path& target, UserPort& port);

    // Replaces the embedded control database by the bytes of `source`. The outer
    // transaction is rolled back first (unsaved changes are lost, as when closing)
    // and the blob is written at once, outside any transaction. Failures to read
    // the source are told through `port` and change nothing.
    bool embedControlDatabase(const std::filesystem::path& source, UserPort& port);

    // Saves: commits the outer transaction and begins a new one; the base counts as
    // saved at its last change moment. No change group may be open.
    void commitOuter();
    // Goes back to the last save: rolls the outer transaction back, recounts,
    // restores the structure summary of the last save and begins a new outer
    // transaction. Any open change group is discarded.
    void rollbackOuter();

    // --- State ----------------------------------------------------------------

    std::int32_t lastTextId() const { return lastTextId_; }
    std::int32_t lastLinkId() const { return lastLinkId_; }
    std::int32_t lastInfoitemId() const { return lastInfoitemId_; }
    std::int32_t savedLastTextId() const { return savedLastTextId_; }
    std::int32_t savedLastLinkId() const { return savedLastLinkId_; }
    std::int32_t savedLastInfoitemId() const { return savedLastInfoitemId_; }
    // The moment of the latest change; kForEver after a change stamped earlier
    // than the one before it.
    std::int32_t lastChangeMoment() const { return lastChangeMoment_; }
    std::int32_t savedLastChangeMoment() const { return savedLastChangeMoment_; }
    // The last change moment as of the last open or save.
    std::int32_t lastSavedChangeMoment() const { return lastSavedChangeMoment_; }
    bool hasUnsavedChanges() const { return lastChangeMoment_ != lastSavedChangeMoment_; }
    int changeFlags() const { return changeFlags_; }
    const StructureSummary& structureSummary() const { return summary_; }
    const StructureSummary& savedStructureSummary() const { return savedSummary_; }
    const std::vector<ChangeNote>& changeNotes() const { return changeNotes_; }
    const std::vector<std::pair<std::int32_t, std::int32_t>>& replacedIds() const {
        return replacedIds_;
    }

    // The history attaches its redo stack here (nullptr: none, which counts as
    // empty). The store does not own it.
    void setRedoStack(RedoStack* stack) { redo_ = stack; }

    // --- Concepts -------------------------------------------------------------

    // The id of the text equal to `text` byte for byte, or 0.
    std::int32_t findText(std::string_view text);
    // The id of the text, without the text delimiter characters of `words`, adding
    // it when it is new.
    std::int32_t findOrAddText(std::string_view text, const SpecialWords& words);
    // A quantity (a finite number) of a unit is stored once and found again; an
    // object (number positive infinity) is always a new link. Throws
    // std::invalid_argument for NaN.
    std::int32_t findOrAddLink(double number, std::int32_t entity);

    // --- Infoitems ------------------------------------------------------------

    // States (node, stem, leaf) over [initialMoment, finalMoment] at change moment `moment` and
    // returns the id of the row that states it: an alive row with exactly that
    // interval is returned as it is; alive rows whose intervals overlap or touch it
    // are merged into it (widened in place when added in this same change, else
    // ended and replaced). `node` is a link id; throws std::invalid_argument when
    // that link does not exist.
    std::int32_t addInfoitem(RowChangeObserver* observer, std::int32_t node, std::int32_t stem,
                             std::int32_t leaf, std::int32_t initialMoment,
                             std::int32_t finalMoment, std::int32_t moment);
    // Ends the alive row `id` at `moment`. A missing or already ended row is left
    // as it is (its history must not be rewritten) and gives false.
    bool endInfoitem(RowChangeObserver* observer, std::int32_t id, std::int32_t moment);

    // --- Reads ----------------------------------------------------------------

    std::optional<std::string> readText(std::int32_t id);
    std::optional<LinkValue> readLink(std::int32_t id);
    std::optional<InfoitemRow> readInfoitem(std::int32_t id);
    std::unique_ptr<TextReader> openTextReader();
    std::unique_ptr<LinkReader> openLinkReader();
    std::unique_ptr<InfoitemReader> openInfoitemReader();

    // --- Searches -------------------------------------------------------------

    // Appends the ids of the texts that match the typed pattern (folded first when
    // not matching case), walking only the title index range its bounds allow.
    // Returns whether any matched.
    bool searchTexts(std::string_view patternText, bool matchCase, const SpecialWords& words,
                     std::vector<std::int32_t>& ids);
    // The same with a parsed pattern (parsed from the folded text when not
    // matching case).
    bool searchTexts(const TextPattern& pattern, bool matchCase, std::vector<std::int32_t>& ids);

    // Appends the negated ids of the links of the units (walked from the last) whose
    // number lies in the interval. Returns whether any matched.
    bool searchQuantities(const NumberInterval& interval, const std::vector<std::int32_t>& units,
                          std::vector<std::int32_t>& ids);
    // Whether searchQuantities would find any, without listing them.
    bool anyQuantity(const NumberInterval& interval, const std::vector<std::int32_t>& units);

    // The filter of a query at the present moment: the alive rows that meet its
    // conditions and are told in its tense (tenseOf), narrowed by a from-part or a
    // to-part to the rows whose interval overlaps [from, to). Nothing when a number
    // condition matches no link (the query selects nothing).
    std::optional<std::string> infoitemFilter(const InfoitemQuery& query, const Moment& present);
    // The rows of the query; nullptr when a number condition matches no link.
    std::unique_ptr<storage::Dynaset> selectInfoitems(const InfoitemQuery& query,
                                                      const Moment& present);

    // Alive rows whose node (concept numbers: negated link ids) / stem / leaf is in
    // the list, and their filters.
    static std::string nodesFilter(const std::vector<std::int32_t>& nodes);
    static std::string stemsFilter(const std::vector<std::int32_t>& stems);
    static std::string leavesFilter(const std::vector<std::int32_t>& leaves);
    std::unique_ptr<storage::Dynaset> selectByNodes(const std::vector<std::int32_t>& nodes);
    std::unique_ptr<storage::Dynaset> selectByStems(const std::vector<std::int32_t>& stems);
    std::unique_ptr<storage::Dynaset> selectByLeaves(const std::vector<std::int32_t>& leaves);

    // Appends the alive rows whose node is the link -value (nothing for a value above
    // 0) / whose leaf is the value.
    void rowsOfNode(std::int32_t value, std::vector<RowSide>& rows);
    void rowsWithLeaf(std::int32_t value, std::vector<RowSide>& rows);

    // --- Change groups --------------------------------------------------------

    // Whether the current change group may be committed: nothing, or the refusal
    // (clock behind the last change or the last save, a quantity informed, undone
    // changes pending, or the user kept them). May ask the user whether to drop the
    // undone changes; on Yes tells `observer` which rows go and empties the redo
    // stack.
    std::optional<Refusal> checkChangeGroup(UserPort& port, const MomentFormat& format,
                                            RowChangeObserver* observer);

    // Ends the change group: a group that changed no infoitem row is cancelled; a
    // group that fails the check stays open and its refusal is returned (the caller
    // reports it and cancels, see ChangeGroupGuard); otherwise it is committed, the
    // structure summary is brought up to date, and rows replaced by merged rows are
    // replaced in `shownIds` and reported to `observer`. Nothing unless refused.
    std::optional<Refusal> endChangeGroup(UserPort& port, const MomentFormat& format,
                                          RowChangeObserver* observer,
                                          std::vector<std::int32_t>* shownIds = nullptr);

    // Discards the change group in progress (nothing when none is open), also after
    // a failed write, and restores the counters.
    void cancelChangeGroup();

    // Frames a run of writes that reach the file without a change group and cannot
    // be rolled back (the text import): every unsaved change is committed first.
    // The writes go to the file in batches: flushDirectWriting makes every row
    // written so far durable, and endDirectWriting does so for the last batch.
    // endDirectWriting must follow, also after a failure; it counts the base as
    // saved and begins a new outer transaction. When the engine loses a batch (an
    // I/O error, a full disk), flushDirectWriting and endDirectWriting throw the
    // StorageError after taking the counters from the file again, so that they
    // agree with what it holds; endDirectWriting still ends direct writing first.
    void beginDirectWriting();
    void flushDirectWriting();
    void endDirectWriting(RowChangeObserver* observer);

    // --- Primitives for the history -------------------------------------------

    // Begins the change group when none is open and sets `flag`.
    void beginChange(int flag);
    void addChangeNote(bool alive, std::int32_t nodeEntity, std::int32_t stem,
                       std::int32_t leafEntity);
    // Commits the change group without checks (undo and redo): the counters become
    // the saved ones and the change notes are applied to the structure summary.
    void commitChangeGroup(RowChangeObserver* observer);
    void setLastChangeMoment(std::int32_t moment) { lastChangeMoment_ = moment; }
    // Builds the structure summary from the alive rows.
    void buildStructureSummary();

private:
    void resetFields();
    void restartOuter();
    // Commits the outer transaction; when that fails and the engine gave the
    // transaction up, goes on from what the file holds before passing the error on.
    void commitOuterTransaction();
    void settleDirectWritingFailure();
    void copyCountersToSaved();
    void restoreCountersFromSaved();
    void noteChangeMoment(std::int32_t moment);
    void applyChangeNotes();
    void syncSummaryEntry(std::int32_t nodeEntity, std::int32_t stem, std::int32_t leafEntity);
    std::int32_t entityOfLink(std::int32_t linkId);
    void appendBlobRow();
    storage::TableRecordset& cursor(const storage::TableDef& table, std::string_view index);
    storage::AppendRecordset& appender(const storage::TableDef& table);
    void dropRecordsets();
    // Calls found(link id) for each link of the units (walked from the last) whose
    // number lies in the interval, until it returns false.
    template <typename Found>
    void walkQuantities(const NumberInterval& interval, const std::vector<std::int32_t>& units,
                        Found&& found);
    void openOrThrow(const std::filesystem::path& path, UserPort& port, OpenResult& result);

    std::unique_ptr<storage::Database> db_;
    std::int32_t lastTextId_ = 0;
    std::int32_t savedLastTextId_ = 0;
    std::int32_t lastLinkId_ = 0;
    std::int32_t savedLastLinkId_ = 0;
    std::int32_t lastInfoitemId_ = 0;
    std::int32_t savedLastInfoitemId_ = 0;
    std::int32_t lastChangeMoment_ = 0;
    std::int32_t savedLastChangeMoment_ = 0;
    std::int32_t lastSavedChangeMoment_ = 0;
    StructureSummary summary_;
    StructureSummary savedSummary_;
    int changeFlags_ = 0;
    bool directWriting_ = false;
    std::vector<ChangeNote> changeNotes_;
    std::vector<std::pair<std::int32_t, std::int32_t>> replacedIds_;
    RedoStack* redo_ = nullptr;

    struct Cursor;
    std::vector<std::unique_ptr<Cursor>> cursors_;
    struct Appender;
    std::vector<std::unique_ptr<Appender>> appenders_;
};

} // namespace tavlo
