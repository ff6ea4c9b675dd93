// Concept texts, links and infoitem rows: finding, adding, ending and reading them.

#include "model/Moment.h"
#include "model/TextFold.h"
#include "storage/CIbStore.h"
#include "storage/Engine.h"
#include "storage/Schema.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tavlo {

using storage::SeekOp;
namespace col = storage::col;
namespace idx = storage::idx;

namespace {

// The observer is optional: with a null observer the change is simply not reported.
void notify(RowChangeObserver* observer, int kind, std::int32_t id, std::int32_t node,
            std::int32_t leaf) {
    if (observer != nullptr) {
        observer->rowChanged(kind, id, node, leaf);
    }
}

// Gives a recordset of its own on `table`, ordered by the id index, so that an Equal seek with a
// single id lands on that row.
std::unique_ptr<storage::TableRecordset> idCursor(storage::Database& db,
                                                  const storage::TableDef& table) {
    auto rs = std::make_unique<storage::TableRecordset>(db, table);
    rs->setIndex(idx::kId);
    return rs;
}

// Returns nullopt when no row has `id`; otherwise returns the title of the row the seek found.
std::optional<std::string> readTextAt(storage::TableRecordset& rs, std::int32_t id) {
    if (!rs.seek(SeekOp::Equal, {id})) {
        return std::nullopt;
    }
    return rs.textField(col::kTextTitle);
}

std::optional<LinkValue> readLinkAt(storage::TableRecordset& rs, std::int32_t id) {
    if (!rs.seek(SeekOp::Equal, {id})) {
        return std::nullopt;
    }
    // The link's value is its number and entity columns, read from the row the seek found.
    return LinkValue{rs.realField(col::kLinkNumber), rs.intField(col::kLinkEntity)};
}

std::optional<InfoitemRow> readRowAt(storage::TableRecordset& rs, std::int32_t id) {
    if (!rs.seek(SeekOp::Equal, {id})) {
        return std::nullopt;
    }
    return infoitemRowAt(rs);
}

} // namespace

// Builds the row from the cursor's current position, so the caller must already have seeked to it;
// the ten columns map in order onto the InfoitemRow fields.
InfoitemRow infoitemRowAt(const storage::TableRecordset& rs) {
    return InfoitemRow{
        rs.intField(col::kRowId),         rs.intField(col::kRowNode),
        rs.intField(col::kRowStem),       rs.intField(col::kRowLeaf),
        rs.intField(col::kRowInitial),    rs.intField(col::kRowFinal),
        rs.intField(col::kRowSystem),     rs.intField(col::kRowDestruction),
        rs.intField(col::kRowNodeEntity), rs.intField(col::kRowLeafEntity),
    };
}

// Each reader keeps its own recordset instead of the store's shared cursor, so reading through it
// leaves the store's cursors where they were.
TextReader::TextReader(storage::Database& db) : rs_(idCursor(db, storage::textTable())) {}
TextReader::~TextReader() = default;
std::optional<std::string> TextReader::read(std::int32_t id) {
    return readTextAt(*rs_, id);
}

LinkReader::LinkReader(storage::Database& db) : rs_(idCursor(db, storage::linkTable())) {}
LinkReader::~LinkReader() = default;
std::optional<LinkValue> LinkReader::read(std::int32_t id) {
    return readLinkAt(*rs_, id);
}

InfoitemReader::InfoitemReader(storage::Database& db) : rs_(idCursor(db, storage::rowTable())) {}
InfoitemReader::~InfoitemReader() = default;
std::optional<InfoitemRow> InfoitemReader::read(std::int32_t id) {
    return readRowAt(*rs_, id);
}

// Goes through the store's shared id cursor on the text table, so a read here moves that cursor.
std::optional<std::string> CIbStore::readText(std::int32_t id) {
    return readTextAt(cursor(storage::textTable(), idx::kId), id);
}

std::optional<LinkValue> CIbStore::readLink(std::int32_t id) {
    return readLinkAt(cursor(storage::linkTable(), idx::kId), id);
}

std::optional<InfoitemRow> CIbStore::readInfoitem(std::int32_t id) {
    return readRowAt(cursor(storage::rowTable(), idx::kId), id);
}

std::unique_ptr<TextReader> CIbStore::openTextReader() {
    return std::make_unique<TextReader>(*db_);
}

std::unique_ptr<LinkReader> CIbStore::openLinkReader() {
    return std::make_unique<LinkReader>(*db_);
}

std::unique_ptr<InfoitemReader> CIbStore::openInfoitemReader() {
    return std::make_unique<InfoitemReader>(*db_);
}

// Only the first change after the flags are cleared opens transactions; later calls in the same
// group only add their flag.
void CIbStore::beginChange(int flag) {
    if (changeFlags_ == 0) {
        // Without the outer transaction (a save that could not begin the next one),
        // the change would reach the file when its group ends: begin it first.
        if (db_->transactionDepth() == 0) {
            db_->begin();
        }
        db_->begin();
    }
    // Flags accumulate over a group: a new text followed by a new row leaves both kTextAdded and
    // kRowChanged set.
    changeFlags_ |= flag;
}

void CIbStore::addChangeNote(bool alive, std::int32_t nodeEntity, std::int32_t stem,
                             std::int32_t leafEntity) {
    changeNotes_.push_back(ChangeNote{alive, nodeEntity, stem, leafEntity});
}

void CIbStore::noteChangeMoment(std::int32_t moment) {
    // A moment earlier than the last one noted turns the noted value into kForEver. For example,
    // with 50 noted, moment 40 gives kForEver and moment 60 gives 60.
    lastChangeMoment_ = moment < lastChangeMoment_ ? kForEver : moment;
}

std::int32_t CIbStore::findText(std::string_view text) {
    // The title order tells apart every two texts that differ in any byte, so one
    // seek for equality finds the text itself and never one that differs only in
    // case or marks.
    storage::TableRecordset& rs = cursor(storage::textTable(), idx::kTitle);
    if (!rs.seek(SeekOp::Equal, {std::string(text)})) {
        return 0;
    }
    // Gives 0 when no text matches; 0 is never assigned as an id, since ids start at lastTextId_ +
    // 1.
    return rs.textField(col::kTextTitle) == text ? rs.intField(col::kTextId) : 0;
}

std::int32_t CIbStore::findOrAddText(std::string_view text, const SpecialWords& words) {
    // Delimiters are removed before the lookup, so the form that is searched is the same form that
    // is stored.
    const std::string clean = removeDelimiters(text, words);
    if (const std::int32_t id = findText(clean); id != 0) {
        return id;
    }
    beginChange(kTextAdded);
    // Ids are one past the last one given, and the counter moves only after add() returns, so a
    // failing add does not use up an id.
    const std::int32_t id = lastTextId_ + 1;
    storage::AppendRecordset& rs = appender(storage::textTable());
    rs.setField(col::kTextId, id);
    rs.setField(col::kTextTitle, clean);
    rs.add();
    lastTextId_ = id;
    return id;
}

std::int32_t CIbStore::findOrAddLink(double number, std::int32_t entity) {
    // NaN compares equal to nothing, so no seek could ever find it again.
    if (std::isnan(number)) {
        throw std::invalid_argument("a link number must not be NaN");
    }
    // Only positive infinity skips the lookup, so each call with +inf appends a new link; any
    // finite number or -inf is looked up first by entity and number.
    if (number < std::numeric_limits<double>::infinity()) {
        storage::TableRecordset& rs = cursor(storage::linkTable(), idx::kEntityNumber);
        if (rs.seek(SeekOp::Equal, {entity, number})) {
            return rs.intField(col::kLinkId);
        }
    }
    beginChange(kLinkAdded);
    const std::int32_t id = lastLinkId_ + 1;
    storage::AppendRecordset& rs = appender(storage::linkTable());
    rs.setField(col::kLinkId, id);
    rs.setField(col::kLinkNumber, number);
    rs.setField(col::kLinkEntity, entity);
    rs.add();
    lastLinkId_ = id;
    return id;
}

// Throws std::invalid_argument when there is no link with this id.
std::int32_t CIbStore::entityOfLink(std::int32_t linkId) {
    const std::optional<LinkValue> link = readLink(linkId);
    if (!link) {
        throw std::invalid_argument("no link " + std::to_string(linkId));
    }
    return link->entity;
}

std::int32_t CIbStore::addInfoitem(RowChangeObserver* observer, std::int32_t node,
                                   std::int32_t stem, std::int32_t leaf, std::int32_t initialMoment,
                                   std::int32_t finalMoment, std::int32_t moment) {
    // The lowest integer is refused because a negative leaf is negated below, and this value
    // cannot be negated.
    if (leaf == std::numeric_limits<std::int32_t>::min()) {
        throw std::invalid_argument("no such leaf");
    }
    const std::int32_t nodeEntity = entityOfLink(node);
    // A leaf below 1 names a link by its negated id: leaf -7 takes the entity of link 7. A
    // positive leaf stores leaf entity 0.
    const std::int32_t leafEntity = leaf < 1 ? entityOfLink(-leaf) : 0;
    std::int32_t initial = initialMoment;
    std::int32_t final = finalMoment;

    // Alive rows of the same statement: the same interval is found again, and an
    // interval that overlaps or touches the new one is merged into it.
    {
        storage::TableRecordset& rs = cursor(storage::rowTable(), idx::kNodeStemLeafDestruction);
        // Seeks to the first alive row (destruction -1) with this node, stem and leaf; the loop
        // below stops at the first row with any other key.
        rs.seek(SeekOp::Equal, {node, stem, leaf, std::int32_t{-1}});
        for (; !rs.isEof(); rs.moveNext()) {
            if (rs.intField(col::kRowNode) != node || rs.intField(col::kRowStem) != stem ||
                rs.intField(col::kRowLeaf) != leaf || rs.intField(col::kRowDestruction) != -1) {
                break;
            }
            const std::int32_t id = rs.intField(col::kRowId);
            const std::int32_t rowInitial = rs.intField(col::kRowInitial);
            const std::int32_t rowFinal = rs.intField(col::kRowFinal);
            // The same interval is already alive, so its id is returned and nothing is written.
            if (rowInitial == initial && rowFinal == final) {
                return id;
            }
            // A disjoint interval is left alone: new [10,20] against a row at [21,30] has 20 < 21
            // and is skipped.
            if (final < rowInitial || rowFinal < initial) {
                continue;
            }
            beginChange(kRowChanged);
            // For example, new [10,20] and a row at [15,30] merge into [10,30].
            initial = std::min(initial, rowInitial);
            final = std::max(final, rowFinal);
            // The row was written by this same change moment.
            if (rs.intField(col::kRowSystem) == moment) {
                // Stated earlier in this same change: widened where it stands.
                if (initial != rowInitial || final != rowFinal) {
                    rs.setField(col::kRowInitial, initial);
                    rs.setField(col::kRowFinal, final);
                    rs.update();
                }
                // A clock back at an older change moment must not rewrite that
                // change; rows ended on the way are replaced by this one.
                noteChangeMoment(moment);
                // Pairs whose replacement was the row about to be appended now point to this row,
                // because no new row will be appended.
                for (auto& pair : replacedIds_) {
                    if (pair.second == lastInfoitemId_ + 1) {
                        pair.second = id;
                    }
                }
                return id;
            }
            // Any other overlapping row is ended at `moment`, and its interval lives on in the row
            // appended below; the loop goes on, so several rows can be merged into one.
            rs.setField(col::kRowDestruction, moment);
            rs.update();
            notify(observer, RowChangeObserver::kEnded, id, node, leaf);
            // Records the ended id together with the id the new row will get, which is one past
            // lastInfoitemId_.
            replacedIds_.emplace_back(id, lastInfoitemId_ + 1);
        }
    }

    // Needed again here for the case where no row overlapped and the loop never began a change.
    beginChange(kRowChanged);
    const std::int32_t id = lastInfoitemId_ + 1;
    storage::AppendRecordset& rs = appender(storage::rowTable());
    rs.setField(col::kRowId, id);
    rs.setField(col::kRowNode, node);
    rs.setField(col::kRowStem, stem);
    rs.setField(col::kRowLeaf, leaf);
    rs.setField(col::kRowInitial, initial);
    rs.setField(col::kRowFinal, final);
    rs.setField(col::kRowSystem, moment);
    // Destruction -1 marks the row as alive; this is what the seek above and endInfoitem test for.
    rs.setField(col::kRowDestruction, std::int32_t{-1});
    rs.setField(col::kRowNodeEntity, nodeEntity);
    rs.setField(col::kRowLeafEntity, leafEntity);
    rs.add();
    lastInfoitemId_ = id;
    addChangeNote(true, nodeEntity, stem, leafEntity);
    noteChangeMoment(moment);
    notify(observer, RowChangeObserver::kAlive, id, node, leaf);
    return id;
}

bool CIbStore::endInfoitem(RowChangeObserver* observer, std::int32_t id, std::int32_t moment) {
    storage::TableRecordset& rs = cursor(storage::rowTable(), idx::kId);
    // Gives false, changing nothing, when the id is missing or the row is already ended.
    if (!rs.seek(SeekOp::Equal, {id}) || rs.intField(col::kRowDestruction) != -1) {
        return false;
    }
    // The row is read before its destruction is set, so the change note and the notification carry
    // its entities, node and leaf.
    const InfoitemRow row = infoitemRowAt(rs);
    beginChange(kRowChanged);
    addChangeNote(false, row.nodeEntity, row.stem, row.leafEntity);
    rs.setField(col::kRowDestruction, moment);
    rs.update();
    noteChangeMoment(moment);
    notify(observer, RowChangeObserver::kEnded, id, row.node, row.leaf);
    return true;
}

} // namespace tavlo
