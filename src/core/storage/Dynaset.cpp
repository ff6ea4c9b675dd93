#include "storage/Engine.h"
#include "storage/EngineSupport.h"
#include "storage/FilterShape.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

namespace tavlo::storage {

using detail::quoteName;
using detail::Statement;

namespace {

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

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
    char close = text[at] == '[' ? ']' : text[at];
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == close) {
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
    if (i < text.size() && (isWordChar(text[i]) || text[i] == '.')) {
        return 0;
    }
    return i;
}

// Whether anything but the word "And" and blanks is in `text`.
bool hasOtherTerms(std::string_view text) {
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

// Whether a lower bound (">" or ">=") follows the word that ends at `end`.
bool startsLowerBound(std::string_view text, std::size_t end) {
    const std::size_t i = skipSpaces(text, end);
    return i < text.size() && text[i] == '>';
}

// Whether an equality or "In" test follows the word that ends at `end`: the start of a term that an
// index could serve.
bool startsTest(std::string_view text, std::size_t end) {
    const std::size_t i = skipSpaces(text, end);
    if (i < text.size() && text[i] == '=') {
        return true;
    }
    return i + 2 <= text.size() && equalsIgnoringCase(text.substr(i, 2), "in") &&
           (i + 2 == text.size() || !isWordChar(text[i + 2]));
}

// The store's filters end with the term "dbDes = -1", which nine rows in ten pass.
// SQLite's planner would still pick the dbDes index for it over the selective index
// of the other terms, so when there are other terms the alive test is written
// "+dbDes = -1": the unary plus keeps the index from being used for that term.
//
// Likewise an attribute ("dbTal In (...)") stands for a large share of the rows,
// while a list of nodes or leaves names a few objects or values each; without
// statistics the planner takes one attribute for fewer rows than a list of leaves,
// so next to a node or leaf test the attribute test is written "+dbTal" as well.
//
// Rows that begin after a moment are few (most hold since always), while rows that end
// after a moment are most of them (most hold for ever); the planner takes two ranges for
// alike and would walk the dbFin index, so next to a lower bound on dbIni the terms on
// dbFin are written "+dbFin".
std::string steerFilter(std::string_view filter) {
    std::vector<std::size_t> terms;
    std::vector<std::size_t> attributeTerms;
    std::vector<std::size_t> finalTerms;
    bool nodeOrLeafTest = false;
    bool initialLowerBound = false;
    std::string rest;
    std::size_t i = 0;
    while (i < filter.size()) {
        char c = filter[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            std::size_t end = skipQuoted(filter, i);
            rest.append(filter.substr(i, end - i));
            i = end;
            continue;
        }
        if (isWordChar(c)) {
            bool standalone = i == 0 || (filter[i - 1] != '.' && filter[i - 1] != '+');
            std::size_t end = standalone ? aliveTermEnd(filter, i) : 0;
            if (end != 0) {
                terms.push_back(i);
                rest += ' ';
                i = end;
                continue;
            }
            end = i;
            while (end < filter.size() && isWordChar(filter[end])) {
                ++end;
            }
            const std::string_view word = filter.substr(i, end - i);
            if (standalone && equalsIgnoringCase(word, "dbFin")) {
                finalTerms.push_back(i);
            } else if (standalone && equalsIgnoringCase(word, "dbIni") &&
                       startsLowerBound(filter, end)) {
                initialLowerBound = true;
            }
            if (standalone && startsTest(filter, end)) {
                if (equalsIgnoringCase(word, "dbTal")) {
                    attributeTerms.push_back(i);
                } else if (equalsIgnoringCase(word, "dbNud") || equalsIgnoringCase(word, "dbHoj")) {
                    nodeOrLeafTest = true;
                }
            }
            rest.append(word);
            i = end;
            continue;
        }
        rest += c;
        ++i;
    }
    std::vector<std::size_t> plus;
    if (!terms.empty() && hasOtherTerms(rest)) {
        plus = terms;
    }
    if (nodeOrLeafTest) {
        plus.insert(plus.end(), attributeTerms.begin(), attributeTerms.end());
    }
    if (initialLowerBound) {
        plus.insert(plus.end(), finalTerms.begin(), finalTerms.end());
    }
    std::sort(plus.begin(), plus.end());
    std::string steered(filter);
    for (auto at = plus.rbegin(); at != plus.rend(); ++at) {
        steered.insert(*at, 1, '+');
    }
    return steered;
}

// Filters with more literals than this (long "In" lists) are run as written: a
// statement of their shape would seldom be met again.
constexpr std::size_t kMaxParameters = 999;

// The real that SQLite makes of the digits of a literal. Its conversion is not
// always the correctly rounded one that strtod gives, and a bound value must equal
// the literal's to the last bit, so SQLite itself converts.
double realOfLiteral(Database& db, detail::StatementCache& cache, std::string_view digits) {
    static const std::string kSql = "SELECT CAST(?1 AS REAL)";
    Statement cast = cache.take(kSql);
    if (!cast) {
        cast = Statement(db, kSql);
    }
    int rc = detail::bindText(cast.get(), 1, digits);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(cast.get());
    }
    double value = sqlite3_column_double(cast.get(), 0);
    sqlite3_reset(cast.get());
    if (rc != SQLITE_ROW) {
        db.fail(rc);
    }
    cache.give(kSql, std::move(cast));
    return value;
}

} // namespace

struct Dynaset::Impl {
    Database& db;
    TableDef table;
    std::string sql;
    Statement select;
    // Where the statement goes back when the walk is over; expired once the
    // database is gone, and empty for a statement of its own.
    std::weak_ptr<detail::StatementCache> home;
    bool eof = true;

    Impl(Database& database, const TableDef& def, std::string_view filter)
        : db(database), table(def) {
        try {
            open(filter);
        } catch (const StorageError& error) {
            // Checked only now, so that a query does not pay for it.
            if (error.kind() == StorageError::Kind::Other && !db.tableExists(table.name)) {
                throw StorageError(StorageError::Kind::Schema,
                                   "The file has no table " + table.name + ".");
            }
            throw;
        }
    }

    ~Impl() { release(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void open(std::string_view filter) {
        const std::string head =
            "SELECT " + detail::selectList(table) + " FROM " + quoteName(table.name);
        auto withCondition = [&](const std::string& condition) {
            return condition.empty() ? head : head + " WHERE " + condition;
        };
        bool blank = filter.find_first_not_of(" \t\r\n") == std::string_view::npos;
        std::string steered = blank ? std::string() : steerFilter(filter);
        detail::FilterShape shape = detail::shapeFilter(steered);
        sql = withCondition(shape.text);
        if (shape.literals.size() > kMaxParameters || !prepareShared(shape.literals)) {
            sql = withCondition(steered);
            select = Statement(db, sql);
        }
        step();
    }

    // Takes the statement of the filter's shape from the cache (or prepares it) and
    // binds the literals in order. False, with no statement, when SQLite does not see
    // one parameter for each literal: then the filter is better run as written.
    bool prepareShared(const std::vector<detail::FilterLiteral>& literals) {
        const std::shared_ptr<detail::StatementCache>& cache = db.statementCache();
        select = cache->take(sql);
        if (!select) {
            select = Statement(db, sql);
        }
        if (sqlite3_bind_parameter_count(select.get()) != static_cast<int>(literals.size())) {
            select = Statement();
            return false;
        }
        home = cache;
        for (std::size_t i = 0; i < literals.size(); ++i) {
            const detail::FilterLiteral& literal = literals[i];
            int at = static_cast<int>(i + 1);
            int rc;
            if (literal.real) {
                std::string_view digits = literal.text;
                bool negative = digits.front() == '-';
                // The parser reads the digits and negates the value, and so does this.
                double value = realOfLiteral(db, *cache, digits.substr(negative ? 1 : 0));
                rc = sqlite3_bind_double(select.get(), at, negative ? -value : value);
            } else {
                rc = sqlite3_bind_int64(select.get(), at, literal.integer);
            }
            if (rc != SQLITE_OK) {
                db.fail(rc);
            }
        }
        return true;
    }

    // Gives the statement back for the next dynaset of the same shape.
    void release() noexcept {
        if (!select) {
            return;
        }
        sqlite3_reset(select.get());
        if (std::shared_ptr<detail::StatementCache> cache = home.lock()) {
            try {
                cache->give(sql, std::move(select));
            } catch (...) {
                // Out of memory: the statement is merely not kept.
            }
        }
        select = Statement();
    }

    void step() {
        int rc = sqlite3_step(select.get());
        if (rc == SQLITE_ROW) {
            eof = false;
            return;
        }
        eof = true;
        release();
        if (rc != SQLITE_DONE) {
            db.fail(rc);
        }
    }

    // The statement's column of a field of the current row.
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
    int at = impl_->column(column, ColumnType::Real);
    return sqlite3_column_double(impl_->select.get(), at);
}

std::string Dynaset::textField(std::size_t column) const {
    int at = impl_->column(column, ColumnType::Text);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(impl_->select.get(), at));
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(impl_->select.get(), at));
    return text == nullptr ? std::string() : std::string(text, size);
}

const std::string& Dynaset::sql() const {
    return impl_->sql;
}

} // namespace tavlo::storage
