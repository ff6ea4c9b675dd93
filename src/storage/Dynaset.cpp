/*
 * Walks the rows of one table forward through a SQLite SELECT, with an optional WHERE filter. The
 * filter is first rewritten so that an alive test on dbDes does not steer the planner to the dbDes
 * index when other terms are present. Impl holds the statement and the end flag and is positioned
 * on the first row as soon as it is built. Callers test isEof before reading fields or calling
 * moveNext; both reading at the end and moving past it throw StorageError.
 */
#include "storage/Engine.h"
#include "storage/EngineSupport.h"

#include <cctype>

namespace tavlo::storage {

using detail::quoteName;
using detail::Statement;

namespace {

// Bytes from 0x80 up count as word characters, so a UTF-8 identifier is kept whole.
bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Compares byte by byte with tolower, so only ASCII letters match across case.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::size_t skipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    return at;
}

// Past a quoted literal or identifier that starts at `at`.
std::size_t skipQuoted(std::string_view text, std::size_t at) {
    // A bracketed identifier closes with ']', and any other quote closes with itself. An unclosed
    // quote runs to the end of the text.
    char close = text[at] == '[' ? ']' : text[at];
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == close) {
            // Inside quotes other than brackets, a doubled quote is escaped, so 'it''s' is skipped
            // as one literal.
            if (close != ']' && i + 1 < text.size() && text[i + 1] == close) {
                ++i; // a doubled quote stands for itself
                continue;
            }
            return i + 1;
        }
    }
    return text.size();
}

// Where the term "dbDes = -1" that starts at `at` ends, or 0 when none starts there.
std::size_t aliveTermEnd(std::string_view text, std::size_t at) {
    constexpr std::string_view kColumn = "dbDes";
    // Near the end of the text substr returns fewer characters, and the size check in
    // equalsIgnoringCase then rejects it.
    if (!equalsIgnoringCase(text.substr(at, kColumn.size()), kColumn)) {
        return 0;
    }
    std::size_t i = skipSpaces(text, at + kColumn.size());
    if (i >= text.size() || text[i] != '=') {
        return 0;
    }
    ++i;
    if (i < text.size() && text[i] == '=') {
        ++i; // "==" is SQLite's too
    }
    i = skipSpaces(text, i);
    if (i >= text.size() || text[i] != '-') {
        return 0;
    }
    i = skipSpaces(text, i + 1);
    if (i >= text.size() || text[i] != '1') {
        return 0;
    }
    ++i;
    // This rejects a longer number or name, so "dbDes = -12" and "dbDes = -1.5" are not alive
    // terms.
    if (i < text.size() && (isWordChar(text[i]) || text[i] == '.')) {
        return 0;
    }
    // For "dbDes = -1 And a = 2" starting at 0, this returns 10, the position just past the '1'.
    return i;
}

// Whether anything but the word "And" and blanks is in `text`.
bool hasOtherTerms(std::string_view text) {
    // `text` is the filter with its alive terms blanked out. Any character that is not a word
    // character or a blank, such as a parenthesis, counts as another term.
    std::size_t i = skipSpaces(text, 0);
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && isWordChar(text[end])) {
            ++end;
        }
        if (end == i || !equalsIgnoringCase(text.substr(i, end - i), "and")) {
            return true;
        }
        i = skipSpaces(text, end);
    }
    return false;
}

// The store's filters end with the term "dbDes = -1", which nine rows in ten pass.
// SQLite's planner would still pick the dbDes index for it over the selective index
// of the other terms, so when there are other terms the alive test is written
// "+dbDes = -1": the unary plus keeps the index from being used for that term.
std::string steerFilter(std::string_view filter) {
    // Offsets in the original filter where each alive term starts.
    std::vector<std::size_t> terms;
    std::string rest;
    std::size_t i = 0;
    while (i < filter.size()) {
        char c = filter[i];
        // Quoted parts are copied whole, so "dbDes = -1" inside a literal is never matched.
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            std::size_t end = skipQuoted(filter, i);
            rest.append(filter.substr(i, end - i));
            i = end;
            continue;
        }
        if (isWordChar(c)) {
            // A term qualified by a table ("t.dbDes") or already written "+dbDes" is left as it
            // is.
            bool standalone = i == 0 || (filter[i - 1] != '.' && filter[i - 1] != '+');
            std::size_t end = standalone ? aliveTermEnd(filter, i) : 0;
            if (end != 0) {
                terms.push_back(i);
                // The blank keeps the words on either side of the removed term apart in `rest`.
                rest += ' ';
                i = end;
                continue;
            }
            // The rest of the word is copied whole, so a name that merely contains "dbDes" is
            // never matched from its middle.
            while (i < filter.size() && isWordChar(filter[i])) {
                rest += filter[i++];
            }
            continue;
        }
        rest += c;
        ++i;
    }
    std::string steered(filter);
    if (!terms.empty() && hasOtherTerms(rest)) {
        // Inserting from the last offset to the first keeps the earlier offsets valid. For
        // example, "a = 1 And dbDes = -1" becomes "a = 1 And +dbDes = -1".
        for (auto at = terms.rbegin(); at != terms.rend(); ++at) {
            steered.insert(*at, 1, '+');
        }
    }
    return steered;
}

} // namespace

struct Dynaset::Impl {
    Database& db;
    TableDef table;
    std::string sql;
    Statement select;
    bool eof = true;

    // Throws a schema error when the table is missing. A filter that is empty or all blanks adds
    // no WHERE clause, and the first step sets eof before any field is read.
    Impl(Database& database, const TableDef& def, std::string_view filter)
        : db(database), table(def) {
        if (!db.tableExists(table.name)) {
            throw StorageError(StorageError::Kind::Schema,
                               "The file has no table " + table.name + ".");
        }
        sql = "SELECT " + detail::selectList(table) + " FROM " + quoteName(table.name);
        if (filter.find_first_not_of(" \t\r\n") != std::string_view::npos) {
            sql += " WHERE " + steerFilter(filter);
        }
        select = Statement(db, sql);
        step();
    }

    // On anything but a row, the statement is reset and eof is set. Codes other than SQLITE_DONE
    // are then passed to db.fail.
    void step() {
        int rc = sqlite3_step(select.get());
        if (rc == SQLITE_ROW) {
            eof = false;
            return;
        }
        eof = true;
        sqlite3_reset(select.get());
        if (rc != SQLITE_DONE) {
            db.fail(rc);
        }
    }

    // The column type is checked before eof, so a mismatched type is reported even when there is
    // no current row.
    int column(std::size_t position, ColumnType type) const {
        detail::checkColumnType(detail::columnAt(table, position), type);
        if (eof) {
            throw StorageError(StorageError::Kind::Other,
                               "There is no current row in " + table.name + ".");
        }
        return static_cast<int>(position + 1);
    }
};

Dynaset::Dynaset(Database& db, const TableDef& table, std::string_view filter)
    : impl_(std::make_unique<Impl>(db, table, filter)) {}

Dynaset::~Dynaset() = default;

bool Dynaset::isEof() const {
    return impl_->eof;
}

// Stepping after the reset in step would start the walk again from the first row, so a move at the
// end throws instead.
void Dynaset::moveNext() {
    if (impl_->eof) {
        throw StorageError(StorageError::Kind::Other,
                           "The walk over " + impl_->table.name + " is at its end.");
    }
    impl_->step();
}

std::int32_t Dynaset::intField(std::size_t column) const {
    int at = impl_->column(column, ColumnType::Integer);
    detail::Cell cell;
    cell.load(impl_->select.get(), at);
    return cell.asInt32();
}

double Dynaset::realField(std::size_t column) const {
    return sqlite3_column_double(impl_->select.get(), impl_->column(column, ColumnType::Real));
}

std::string Dynaset::textField(std::size_t column) const {
    int at = impl_->column(column, ColumnType::Text);
    // The byte count is read after sqlite3_column_text so that it gives the length of that text. A
    // NULL value gives an empty string, and the size keeps any embedded zero bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(impl_->select.get(), at));
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(impl_->select.get(), at));
    return text == nullptr ? std::string() : std::string(text, size);
}

// The statement as it was run, with the filter already rewritten.
const std::string& Dynaset::sql() const {
    return impl_->sql;
}

} // namespace tavlo::storage
