/*
 * Writes the alive infoitems of the store to a text file, one table per informed entity.
 * exportText walks the alive rows of the summary index grouped by entity and hands each group to
 * ExportWriter::table, which lays objects out as lines and attributes as columns and formats each
 * value with valueCell. numberLinks runs first, so every object already has its running number
 * within its entity before any table is written; titles are read from the store once and kept.
 * OutputFile records write and close failures, so the outcome reported tells whether the whole
 * text reached the file.
 */
#include "exchange/TextExport.h"

#include "model/MomentFormat.h"
#include "model/NumberInterval.h"
#include "model/Tense.h"
#include "model/TextFold.h"
#include "model/UserPort.h"
#include "model/Utf8.h"
#include "resources/Messages.h"
#include "settings/ExchangeSettings.h"
#include "storage/CIbStore.h"
#include "storage/Engine.h"
#include "storage/Schema.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavlo {

namespace {

using storage::SeekOp;
namespace col = storage::col;
namespace idx = storage::idx;

// Links with this number are objects; any finite number is a quantity.
constexpr double kUnknownNumber = std::numeric_limits<double>::infinity();

// A link as the export needs it: objects carry their running number within their
// entity, quantities 0.
struct LinkInfo {
    double number = 0;
    std::int32_t entity = 0;
    std::int32_t ordinal = 0;
};

// Numbers the objects of every entity in the order of the entity-number index
// (ties in the order the links were added), counting objects without infoitems too.
std::unordered_map<std::int32_t, LinkInfo> numberLinks(storage::Database& db) {
    // Keys are link ids; rows refer to links through negated ids, as valueCell shows.
    std::unordered_map<std::int32_t, LinkInfo> links;
    storage::TableRecordset rs(db, storage::linkTable());
    rs.setIndex(idx::kEntityNumber);
    std::int32_t entity = 0;
    std::int32_t count = 0;
    bool first = true;
    for (; !rs.isEof(); rs.moveNext()) {
        LinkInfo link{rs.realField(col::kLinkNumber), rs.intField(col::kLinkEntity), 0};
        // The first flag makes the starting value of entity irrelevant. Only objects advance the
        // count, so the links object, quantity, object of one entity get ordinals 1, 0 and 2.
        if (first || link.entity != entity) {
            entity = link.entity;
            count = 0;
            first = false;
        }
        if (link.number == kUnknownNumber) {
            link.ordinal = ++count;
        }
        links.emplace(rs.intField(col::kLinkId), link);
    }
    return links;
}

// One alive row of the table being gathered.
struct Row {
    std::int32_t node;
    std::int32_t stem;
    std::int32_t leaf;
    std::int32_t initial;
    std::int32_t final;
};

struct Cell {
    std::string text;
    bool alignRight = false;
};

class ExportWriter {
public:
    ExportWriter(CIbStore& store, const ExchangeSettings& settings, const SpecialWords& words,
                 const MomentFormat& format)
        : texts_(store.openTextReader()), words_(exchangeWords(words, settings)), format_(format),
          separator_(firstCharacter(settings.columnSeparator)), connector_(settings.connector),
          fill_(settings.fill) {
        // The delimiter comes from the exchange words, not from the user's words, so it matches
        // what the importer is given.
        delimiter_ = words_[SpecialWord::Delimiter];
    }

    void setLinks(std::unordered_map<std::int32_t, LinkInfo> links) { links_ = std::move(links); }

    // The text of one entity's table; empty when none of its rows can be written.
    // `written` receives the number of infoitems in it.
    std::string table(std::int32_t entity, const std::vector<Row>& rows, std::size_t& written);

private:
    const std::string& title(std::int32_t id);
    bool valueCell(const Row& row, Cell& cell);
    void appendLine(std::string& out, const std::vector<const Cell*>& cells,
                    const std::vector<std::size_t>& widths) const;

    std::unique_ptr<TextReader> texts_;
    std::unordered_map<std::int32_t, std::string> titles_;
    std::unordered_map<std::int32_t, LinkInfo> links_;
    SpecialWords words_;
    const MomentFormat& format_;
    std::string delimiter_;
    std::string separator_;
    std::string connector_;
    bool fill_;
};

const std::string& ExportWriter::title(std::int32_t id) {
    // Every id asked for is cached, including ids of zero or below and texts that cannot be read,
    // which stay empty, so each text is read at most once. References to unordered_map elements
    // survive later insertions, so the returned reference stays valid while other titles are
    // added.
    auto [it, added] = titles_.try_emplace(id);
    if (added && id > 0) {
        std::optional<std::string> text = texts_->read(id);
        if (text) {
            it->second = std::move(*text);
        }
    }
    return it->second;
}

// The value of a row with its from and to parts. A leaf that names no stored link
// cannot be written and gives false.
bool ExportWriter::valueCell(const Row& row, Cell& cell) {
    // A positive leaf is a text id, written as a delimited title and left-aligned; any other leaf
    // is a negated link id.
    if (row.leaf > 0) {
        cell.text = delimiter_ + title(row.leaf) + delimiter_;
        cell.alignRight = false;
    } else {
        // The lowest int32 cannot be negated without overflow, so it is refused before -row.leaf.
        if (row.leaf == std::numeric_limits<std::int32_t>::min()) {
            return false;
        }
        const auto link = links_.find(-row.leaf);
        if (link == links_.end()) {
            return false;
        }
        const LinkInfo& value = link->second;
        if (value.number == kUnknownNumber) {
            // An object reference is written as its ordinal, the connector and its entity's title,
            // undelimited.
            cell.text = std::to_string(value.ordinal) + connector_ + title(value.entity);
        } else {
            // A quantity is its number formatted with the exchange words, followed by a space and
            // the unit's title only when it has a unit.
            cell.text = NumberInterval::single(value.number).format(words_);
            if (value.entity != 0) {
                cell.text += ' ';
                cell.text += title(value.entity);
            }
        }
        // Numbers and references align right when columns are filled.
        cell.alignRight = true;
    }
    // The from and to parts are each added only when non-empty, each after one space.
    if (std::string from = fromPart(row.initial, row.final, format_, words_); !from.empty()) {
        cell.text += ' ';
        cell.text += from;
    }
    if (std::string to = toPart(row.initial, row.final, format_, words_); !to.empty()) {
        cell.text += ' ';
        cell.text += to;
    }
    return true;
}

void ExportWriter::appendLine(std::string& out, const std::vector<const Cell*>& cells,
                              const std::vector<std::size_t>& widths) const {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) {
            out += separator_;
        }
        const Cell& cell = *cells[c];
        // Widths count UTF-8 characters, not bytes. Without fill there is no padding; with it, a
        // right-aligned "12" in a column 5 wide becomes three spaces and then "12".
        const std::size_t length = fill_ ? utf8::length(cell.text) : 0;
        const std::size_t pad = fill_ && widths[c] > length ? widths[c] - length : 0;
        if (cell.alignRight) {
            out.append(pad, ' ');
        }
        out += cell.text;
        if (!cell.alignRight) {
            out.append(pad, ' ');
        }
    }
    out += '\n';
}

std::string ExportWriter::table(std::int32_t entity, const std::vector<Row>& rows,
                                std::size_t& written) {
    written = 0;
    // Rows are the informed objects in the order of their numbers; columns the
    // attributes in the order of their ids. Rows whose node is not an object (a
    // damaged base) have no number to be written under and are left out.
    struct Object {
        std::int32_t ordinal;
        std::vector<std::vector<Cell>> columns;
    };
    std::vector<std::int32_t> stems;
    stems.reserve(rows.size());
    for (const Row& row : rows) {
        stems.push_back(row.stem);
    }
    // Sorted and deduplicated, stems give every attribute a column in id order; each row's stem is
    // in the list, so lower_bound lands exactly on it.
    std::sort(stems.begin(), stems.end());
    stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
    const auto columnOf = [&](std::int32_t stem) {
        return static_cast<std::size_t>(std::lower_bound(stems.begin(), stems.end(), stem) -
                                        stems.begin());
    };

    std::unordered_map<std::int32_t, std::size_t> objectIndex;
    std::vector<Object> objects;
    std::vector<bool> usedColumn(stems.size(), false);
    for (const Row& row : rows) {
        const auto node = links_.find(row.node);
        // Rows whose node is missing from the links or is a quantity have no ordinal and are
        // skipped.
        if (node == links_.end() || node->second.number != kUnknownNumber) {
            continue;
        }
        Cell cell;
        if (!valueCell(row, cell)) {
            continue;
        }
        // Objects are collected in row order and sorted by ordinal afterwards; the map finds an
        // object's entry again when more of its rows follow.
        auto [it, added] = objectIndex.try_emplace(row.node, objects.size());
        if (added) {
            objects.push_back({node->second.ordinal, std::vector<std::vector<Cell>>(stems.size())});
        }
        const std::size_t column = columnOf(row.stem);
        objects[it->second].columns[column].push_back(std::move(cell));
        // Only attributes with at least one written value get a header, so an attribute whose
        // every value was refused disappears.
        usedColumn[column] = true;
        ++written;
    }
    // An empty text tells the caller that nothing was written and the table does not count.
    if (objects.empty()) {
        return {};
    }
    std::sort(objects.begin(), objects.end(),
              [](const Object& a, const Object& b) { return a.ordinal < b.ordinal; });

    // The header: the id column, then each attribute that has a value.
    std::vector<std::size_t> columns; // indices into stems, in order
    // The first column heads the ordinals with "~id", which the importer reads as a column without
    // an attribute.
    std::vector<Cell> header{{delimiter_ + "~id" + delimiter_, false}};
    for (std::size_t c = 0; c < stems.size(); ++c) {
        if (usedColumn[c]) {
            columns.push_back(c);
            header.push_back({delimiter_ + title(stems[c]) + delimiter_, false});
        }
    }

    // One shared empty cell fills the places where an object has fewer values than lines.
    const Cell empty;
    std::vector<Cell> ids;
    ids.reserve(objects.size());
    for (const Object& object : objects) {
        ids.push_back({std::to_string(object.ordinal), true});
    }
    std::vector<std::size_t> widths(header.size(), 0);
    // Column 0 is as wide as its header and the widest ordinal; column c + 1 is as wide as its
    // header and every value of columns[c].
    if (fill_) {
        for (std::size_t c = 0; c < header.size(); ++c) {
            widths[c] = utf8::length(header[c].text);
        }
        for (std::size_t o = 0; o < objects.size(); ++o) {
            widths[0] = std::max(widths[0], utf8::length(ids[o].text));
            for (std::size_t c = 0; c < columns.size(); ++c) {
                for (const Cell& cell : objects[o].columns[columns[c]]) {
                    widths[c + 1] = std::max(widths[c + 1], utf8::length(cell.text));
                }
            }
        }
    }

    // The entity's delimited title comes first, as the name line, and the header follows.
    std::string out = delimiter_ + title(entity) + delimiter_ + "\n";
    std::vector<const Cell*> line(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        line[c] = &header[c];
    }
    appendLine(out, line, widths);
    for (std::size_t o = 0; o < objects.size(); ++o) {
        // An object takes as many lines as its longest column: two values for one attribute and
        // one for another give two lines, with the ordinal and the single value only on the first.
        std::size_t lines = 1;
        for (const std::size_t c : columns) {
            lines = std::max(lines, objects[o].columns[c].size());
        }
        for (std::size_t k = 0; k < lines; ++k) {
            line[0] = k == 0 ? &ids[o] : &empty;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const std::vector<Cell>& values = objects[o].columns[columns[c]];
                line[c + 1] = k < values.size() ? &values[k] : &empty;
            }
            appendLine(out, line, widths);
        }
    }
    // The last line already ends with a line feed, so this leaves two empty lines; the reader
    // closes a table at the first of them.
    out += "\n\n";
    return out;
}

// Closes the file when it goes; close() reports whether everything reached it.
class OutputFile {
public:
    // Binary mode keeps each "\n" a single byte on every platform.
    explicit OutputFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~OutputFile() { close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // A short write only sets failed_; later writes still run, and the failure shows only when
    // close is called.
    void write(const std::string& text) {
        if (file_ != nullptr && !text.empty() &&
            std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
            failed_ = true;
        }
    }
    // A second call, such as the destructor's after an explicit close, only returns the recorded
    // outcome.
    bool close() {
        if (file_ != nullptr) {
            failed_ |= std::fclose(file_) != 0;
            file_ = nullptr;
        }
        return !failed_;
    }

private:
    std::FILE* file_;
    bool failed_ = false;
};

} // namespace

ExportResult exportText(CIbStore& store, const ExchangeSettings& settings,
                        const SpecialWords& words, const MomentFormat& format, UserPort& port) {
    ExportResult result;
    port.postStatusMessage({});
    OutputFile file(settings.exportFile);
    if (settings.exportFile.empty() || !file.isOpen()) {
        result.failure = Refusal(MessageId::CantCreateFile, {settings.exportFile});
        port.showMessage(result.failure->text, Icon::Error);
        return result;
    }

    bool cancelled = false;
    try {
        storage::Database& db = *store.database();
        ExportWriter writer(store, settings, words, format);
        writer.setLinks(numberLinks(db));

        // The bar runs up to the last infoitem id, and a negative id counts as 0; it steps once
        // per alive row read.
        const int range = std::max(0, store.lastInfoitemId());
        const std::unique_ptr<ProgressWindow> progress =
            port.openProgress(message(MessageId::ExportingProgress), range, true);

        // The alive rows are the end of the state-first index (the state is descending
        // and alive is its lowest value), grouped by informed entity.
        storage::TableRecordset rs(db, storage::rowTable());
        rs.setIndex(idx::kSummary);
        rs.seek(SeekOp::GreaterOrEqual, {std::int32_t{-1}});
        std::vector<Row> rows;
        std::int32_t entity = 0;
        // Each table is written as soon as its entity's rows end, so only one entity's rows are
        // held at a time.
        const auto flush = [&] {
            std::size_t written = 0;
            const std::string text = writer.table(entity, rows, written);
            file.write(text);
            if (!text.empty()) {
                ++result.tables;
                result.infoitems += written;
            }
            rows.clear();
        };
        for (; !rs.isEof(); rs.moveNext()) {
            const std::int32_t rowEntity = rs.intField(col::kRowNodeEntity);
            // This relies on the index keeping each entity's rows together; a change of entity
            // flushes the group before it.
            if (!rows.empty() && rowEntity != entity) {
                flush();
            }
            entity = rowEntity;
            rows.push_back({rs.intField(col::kRowNode), rs.intField(col::kRowStem),
                            rs.intField(col::kRowLeaf), rs.intField(col::kRowInitial),
                            rs.intField(col::kRowFinal)});
            // After a cancel the rows gathered for the current entity are never flushed, so the
            // file keeps only whole tables.
            if (progress->step(1)) {
                cancelled = true;
                break;
            }
        }
        if (!cancelled && !rows.empty()) {
            flush();
        }
    } catch (const storage::StorageError& error) {
        // The status stays Failed from its initial value; the file keeps what was written before
        // the error.
        file.close();
        result.failure = Refusal(error.what());
        port.showMessage(result.failure->text, Icon::Error);
        port.showMessage(message(MessageId::ExportUnsuccessful), Icon::Exclamation);
        return result;
    }

    // Closing writes out what is still buffered; a failure here leaves the status Failed without a
    // failure text.
    const bool complete = file.close();
    if (cancelled || !complete) {
        port.showMessage(message(MessageId::ExportUnsuccessful), Icon::Exclamation);
        result.status = cancelled ? ExchangeStatus::Cancelled : ExchangeStatus::Failed;
        return result;
    }
    // The whole path, so that a file named without a folder can be found again.
    std::error_code noPath;
    // This overload of absolute reports errors through noPath instead of throwing; on error the
    // path is shown as it was given.
    std::filesystem::path written = std::filesystem::absolute(settings.exportFile, noPath);
    if (noPath) {
        written = settings.exportFile;
    }
    port.showMessage(message(MessageId::ExportSuccessful, {written.lexically_normal().string()}),
                     Icon::Information);
    result.status = ExchangeStatus::Succeeded;
    return result;
}

} // namespace tavlo
