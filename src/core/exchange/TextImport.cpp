#include "exchange/TextImport.h"

#include "exchange/ImportCell.h"
#include "exchange/ImportTables.h"
#include "model/InternalError.h"
#include "model/MomentFormat.h"
#include "model/NumberInterval.h"
#include "model/TextFold.h"
#include "model/UserPort.h"
#include "model/Utf8.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "settings/ExchangeSettings.h"
#include "storage/CIbStore.h"
#include "storage/ChangeGroupGuard.h"
#include "storage/Engine.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tavlo {

namespace {

constexpr double kUnknownNumber = std::numeric_limits<double>::infinity();
// Rows written in the first batch of direct writing. Each commit copies the pages it
// changes to the journal first, and the rows of a batch are spread over every index,
// so each later batch is as large as all the batches before it: a few commits
// whatever the size of the file.
constexpr std::size_t kFirstBatchRows = 20000;
// The trial concept of the check that a change can be recorded now.
constexpr std::string_view kProbeText = "un texto cualquiera.";

// What ended the import early: an engine failure with its own text, anything else
// as a fault of the program (logged).
Refusal failureOf(const std::exception& error) {
    if (dynamic_cast<const storage::StorageError*>(&error) != nullptr) {
        return Refusal(error.what());
    }
    return Refusal(logInternalError(error));
}

// Whether a change can be recorded at `moment`: a trial infoitem is stated, the
// change-group check runs, and the trial is discarded. Nothing when it can; the
// refusal, already shown, when not.
std::optional<Refusal> changeCanBeRecorded(CIbStore& store, const SpecialWords& words,
                                           const MomentFormat& format, UserPort& port,
                                           RowChangeObserver* observer, std::int32_t moment) {
    std::optional<Refusal> refusal;
    ChangeGroupGuard trial(store);
    try {
        const std::int32_t text = store.findOrAddText(kProbeText, words);
        const std::int32_t object = store.findOrAddLink(kUnknownNumber, text);
        store.addInfoitem(nullptr, object, text, text, kSinceAlways, kForEver, moment);
        refusal = store.checkChangeGroup(port, format, observer);
    } catch (const std::exception& error) {
        refusal = failureOf(error);
    }
    try {
        trial.cancel();
    } catch (const storage::StorageError& error) {
        if (!refusal) {
            refusal = Refusal(error.what());
        }
    }
    if (refusal) {
        port.showMessage(refusal->text, Icon::Error);
    }
    return refusal;
}

// The text of a file's bytes, line by line: a line that is valid UTF-8 is taken as
// it is, any other as Windows-1252, so that a UTF-8 file with a few lines added by an
// editor of the other encoding keeps its UTF-8 lines whole. The numbers of the lines
// read as Windows-1252 (from 1, as the tables count them) go to `windowsLines`.
std::string decodeLines(std::string_view bytes, std::vector<std::size_t>& windowsLines) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t lineNumber = 1;
    for (std::size_t begin = 0; begin < bytes.size(); ++lineNumber) {
        const std::size_t feed = bytes.find('\n', begin);
        const std::size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
        const std::string_view line = bytes.substr(begin, end - begin);
        if (utf8::isValid(line)) {
            text += line;
        } else {
            text += utf8::fromWindows1252(line);
            windowsLines.push_back(lineNumber);
        }
        begin = end;
    }
    return text;
}

// The status that tells which lines were read as Windows-1252: the first few
// numbers, then an ellipsis when there are more.
std::string windowsLinesStatus(const std::vector<std::size_t>& lines) {
    constexpr std::size_t kShown = 5;
    if (lines.size() == 1) {
        return formatMessage(ui_text::kImportLineReadAsWindows1252, {std::to_string(lines[0])});
    }
    std::string list;
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) {
        list += (i > 0 ? ", " : "") + std::to_string(lines[i]);
    }
    if (lines.size() > kShown) {
        list += ", \xE2\x80\xA6";
    }
    return formatMessage(ui_text::kImportLinesReadAsWindows1252, {list});
}

// The text of the file, or nothing after telling why it could not be had (and
// giving that reason in `failure`). Lines read as Windows-1252 are told in the status.
std::optional<std::string> readFileText(const std::string& name, UserPort& port,
                                        std::optional<Refusal>& failure) {
    std::FILE* file = name.empty() ? nullptr : std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
        failure = Refusal(MessageId::CantOpenFile, {name});
        port.showMessage(failure->text, Icon::Error);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[1 << 16];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, read);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        failure = Refusal(MessageId::CantReadFile, {name});
        port.showMessage(failure->text, Icon::Error);
        return std::nullopt;
    }
    // A byte order mark some editors put first is no part of the first table's name.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (std::string_view(bytes).starts_with(kByteOrderMark)) {
        bytes.erase(0, kByteOrderMark.size());
    }
    std::vector<std::size_t> windowsLines;
    std::string text = decodeLines(bytes, windowsLines);
    if (!windowsLines.empty()) {
        port.postStatusMessage(windowsLinesStatus(windowsLines));
    }
    return text;
}

// A column of a table: its attribute (0 for the id column or a header without
// title) and the suffix its cells get.
struct Column {
    std::int32_t attribute = 0;
    std::string suffix;
};

// Creates the content of the tables read (objects, then columns, then cells).
class Creator {
public:
    Creator(CIbStore& store, const ExchangeSettings& settings, const SpecialWords& words,
            const MomentFormat& format, RowChangeObserver* observer, std::int32_t moment)
        : store_(store), settings_(settings), words_(words), format_(format), observer_(observer),
          moment_(moment), delimiter_(words[SpecialWord::Delimiter]) {}

    // Returns false when the user cancelled.
    bool createObjects(const std::vector<ImportTable>& tables, ProgressWindow& progress);
    bool createInfoitems(const std::vector<ImportTable>& tables, ProgressWindow& progress);

    bool truncated() const { return truncated_; }
    std::size_t infoitems() const { return infoitems_; }
    std::vector<ShownInfoitem> takeShown() { return std::move(shown_); }

private:
    std::string title(std::string_view text);
    std::int32_t textId(const std::string& title);
    std::int32_t newObject(std::int32_t entity);
    std::int32_t quantity(double number, std::int32_t unit);
    std::int32_t leafOf(const CellValue& value, const std::string& suffix);
    // Keys compare without text delimiters, so that a quoted id and an unquoted
    // reference to it meet.
    std::string keyText(std::string_view text) const { return removeDelimiters(text, words_); }
    void wrote();

    CIbStore& store_;
    const ExchangeSettings& settings_;
    const SpecialWords& words_;
    const MomentFormat& format_;
    RowChangeObserver* observer_;
    std::int32_t moment_;
    std::string delimiter_;

    std::unordered_map<std::string, std::int32_t> textIds_;
    std::map<std::pair<double, std::int32_t>, std::int32_t> quantities_;
    // Key text (id, connector, table name) -> object.
    std::unordered_map<std::string, std::int32_t> rowKeys_;
    // Per table, the object of each data row (index 0 is the header's, unused).
    std::vector<std::vector<std::int32_t>> rowObjects_;
    std::vector<ShownInfoitem> shown_;
    std::unordered_set<std::int32_t> shownIds_;
    std::size_t writes_ = 0;
    std::size_t nextFlush_ = kFirstBatchRows;
    std::size_t infoitems_ = 0;
    bool truncated_ = false;
};

// A title as the store will keep it: without text delimiters and cut to 255
// characters. The length is counted without the delimiters, so that a title that was
// exported between delimiters comes back whole.
std::string Creator::title(std::string_view text) {
    std::string clean = removeDelimiters(text, words_);
    truncated_ |= truncateTitle(clean, settings_.truncationMark);
    return clean;
}

std::int32_t Creator::textId(const std::string& title) {
    auto [it, added] = textIds_.try_emplace(title, 0);
    if (added) {
        it->second = store_.findOrAddText(title, words_);
        wrote();
    }
    return it->second;
}

std::int32_t Creator::newObject(std::int32_t entity) {
    const std::int32_t object = store_.findOrAddLink(kUnknownNumber, entity);
    wrote();
    return object;
}

std::int32_t Creator::quantity(double number, std::int32_t unit) {
    auto [it, added] = quantities_.try_emplace({number, unit}, 0);
    if (added) {
        it->second = store_.findOrAddLink(number, unit);
        wrote();
    }
    return it->second;
}

void Creator::wrote() {
    if (++writes_ == nextFlush_) {
        store_.flushDirectWriting();
        nextFlush_ = 2 * writes_;
    }
}

bool Creator::createObjects(const std::vector<ImportTable>& tables, ProgressWindow& progress) {
    const std::string& connector = settings_.connector;
    rowObjects_.resize(tables.size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const ImportTable& table = tables[t];
        const std::string name = title(table.name);
        const std::int32_t entity = textId(name);
        std::vector<std::int32_t>& objects = rowObjects_[t];
        objects.assign(table.rows.size(), 0);
        for (std::size_t r = 1; r < table.rows.size(); ++r) {
            const std::string id = canonicalText(parseCellValue(table.rows[r][0], words_, format_));
            // A row without id continues the object of the row before it.
            if (!id.empty() || r == 1) {
                objects[r] = newObject(entity);
                if (!connector.empty() && !id.empty()) {
                    // The first row with a key keeps it.
                    std::string key = keyText(id);
                    key += connector;
                    key += name;
                    rowKeys_.try_emplace(std::move(key), objects[r]);
                }
            } else {
                objects[r] = objects[r - 1];
            }
            if (progress.step(1)) {
                return false;
            }
        }
    }
    return true;
}

std::int32_t Creator::leafOf(const CellValue& value, const std::string& suffix) {
    std::string text = value.text;
    // A column suffix completes a value, never an empty cell: alone it would make a
    // title of the connector and the entity.
    if (!text.empty()) {
        text += suffix;
    }
    const std::string& connector = settings_.connector;
    if (const std::size_t at = findConnector(text, connector, delimiter_);
        at != std::string::npos) {
        // A key whose entity has no title (only delimiters) names no object: the
        // cell is read as a title instead.
        const std::string entity = title(std::string_view(text).substr(at + connector.size()));
        if (!entity.empty()) {
            auto [it, added] = rowKeys_.try_emplace(keyText(text), 0);
            if (added) {
                it->second = newObject(textId(entity));
            }
            return -it->second;
        }
    }
    if (value.isNumber) {
        const std::int32_t unit = value.unit.empty() ? 0 : textId(title(value.unit));
        return -quantity(value.number, unit);
    }
    const std::string datum = title(text);
    return datum.empty() ? 0 : textId(datum);
}

bool Creator::createInfoitems(const std::vector<ImportTable>& tables, ProgressWindow& progress) {
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const ImportTable& table = tables[t];
        const std::vector<std::string>& header = table.rows.front();
        std::vector<Column> columns(header.size());
        // Only a "~id" header carries no attribute: a first column with a title both
        // identifies its rows and states their values.
        for (std::size_t c = 0; c < header.size(); ++c) {
            if (keyText(header[c]) == "~id") {
                continue;
            }
            // The connector of a header is looked for without its delimiters: the
            // exporter delimits whole headers, so "town##City" between delimiters still
            // heads a column of references to City rows.
            const std::string unquoted = keyText(header[c]);
            std::string_view name = unquoted;
            const std::size_t at = findConnector(name, settings_.connector, {});
            if (at != std::string::npos) {
                columns[c].suffix = std::string(name.substr(at));
                name = name.substr(0, at);
            }
            // A header without a title names no attribute: its cells are left out.
            if (const std::string attribute = title(name); !attribute.empty()) {
                columns[c].attribute = textId(attribute);
            }
        }
        for (std::size_t r = 1; r < table.rows.size(); ++r) {
            const std::int32_t object = rowObjects_[t][r];
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const std::string& cell = table.rows[r][c];
                if (columns[c].attribute == 0 || cell.empty()) {
                    continue;
                }
                const CellValue value = parseCellValue(cell, words_, format_);
                const std::int32_t leaf = leafOf(value, columns[c].suffix);
                if (leaf == 0) {
                    continue;
                }
                const std::int32_t id =
                    store_.addInfoitem(observer_, object, columns[c].attribute, leaf,
                                       value.initialMoment, value.finalMoment, moment_);
                ++infoitems_;
                wrote();
                if (settings_.showImported && shownIds_.insert(id).second) {
                    shown_.push_back({id, 1});
                }
            }
            if (progress.step(1)) {
                return false;
            }
        }
    }
    return true;
}

int progressRange(const std::vector<ImportTable>& tables) {
    std::size_t rows = 0;
    for (const ImportTable& table : tables) {
        rows += table.rows.size() - 1;
    }
    return static_cast<int>(std::min<std::size_t>(2 * rows, INT_MAX));
}

// The phrase that finds the cut titles: "a * whose * is <mark> *" in the user's words.
std::string truncationMessage(const SpecialWords& words, const ExchangeSettings& settings) {
    const std::string& wildcard = words[SpecialWord::Wildcard];
    return message(MessageId::ImportCellsTruncated,
                   {words[SpecialWord::Object], wildcard, words[SpecialWord::Whose], wildcard,
                    words[SpecialWord::Is], settings.truncationMark, wildcard});
}

} // namespace

ImportResult importText(CIbStore& store, const ExchangeSettings& settings,
                        const SpecialWords& words, const MomentFormat& format, UserPort& port,
                        RowChangeObserver* observer, std::int32_t changeMoment,
                        std::string_view baseTitle, const ShowImported& show) {
    ImportResult result;
    // Without a separator every line would be one cell: the tables would come in as
    // attributes named after whole header lines, so this is refused before anything.
    if (settings.columnSeparator.empty()) {
        result.failure = Refusal(std::string(ui_text::kImportNeedsSeparator));
        port.showMessage(result.failure->text, Icon::Error);
        return result;
    }
    result.failure = changeCanBeRecorded(store, words, format, port, observer, changeMoment);
    if (result.failure) {
        return result;
    }
    port.postStatusMessage({});
    const SpecialWords fileWords = exchangeWords(words, settings);

    const std::optional<std::string> text = readFileText(settings.importFile, port, result.failure);
    if (!text) {
        return result;
    }
    ImportTables read =
        readImportTables(*text, settings.columnSeparator, fileWords, settings.importFile);
    if (read.error) {
        port.showMessage(read.error->text, Icon::Error);
        result.failure = std::move(read.error);
        return result;
    }

    Creator creator(store, settings, fileWords, format, observer, changeMoment);
    bool completed = false;
    std::optional<Refusal> failure;
    try {
        store.beginDirectWriting();
    } catch (const std::exception& error) {
        result.failure = failureOf(error);
        port.showMessage(result.failure->text, Icon::Error);
        return result;
    }
    try {
        const std::unique_ptr<ProgressWindow> progress = port.openProgress(
            message(MessageId::ImportingProgress), progressRange(read.tables), true);
        // Every object exists before any cell is read, so that a reference to a row
        // of a later table finds its object.
        completed = creator.createObjects(read.tables, *progress) &&
                    creator.createInfoitems(read.tables, *progress);
    } catch (const std::exception& error) {
        failure = failureOf(error);
    }
    try {
        store.endDirectWriting(observer);
    } catch (const std::exception& error) {
        if (!failure) {
            failure = failureOf(error);
        }
    }
    result.infoitems = creator.infoitems();
    result.truncated = creator.truncated();

    if (failure || !completed) {
        if (failure) {
            port.showMessage(failure->text, Icon::Error);
        }
        port.showMessage(message(MessageId::ImportUnsuccessful, {baseTitle}), Icon::Exclamation);
        result.status = failure ? ExchangeStatus::Failed : ExchangeStatus::Cancelled;
        result.failure = std::move(failure);
        return result;
    }

    result.imported = creator.takeShown();
    if (settings.showImported && !result.imported.empty()) {
        port.postStatusMessage(message(MessageId::ImportGeneratingViews));
        if (show) {
            show(result.imported);
        }
    }
    port.showMessage(message(MessageId::ImportSuccessful, {baseTitle}), Icon::Information);
    if (result.truncated) {
        port.showMessage(truncationMessage(words, settings), Icon::Exclamation);
    }
    result.status = ExchangeStatus::Succeeded;
    return result;
}

} // namespace tavlo
