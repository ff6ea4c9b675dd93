/*
 * Checks readImportTables, which splits import text into named tables of rows of cells. One test
 * runs fixed inputs and compares them through show; the other feeds random byte strings. Each call
 * gets a column separator, the special words built by quoting, and a file name. The result holds
 * the tables and an optional error.
 */
#include "exchange/ImportTables.h"

#include "exchange/ExchangeWords.h"
#include "model/Keywords.h"
#include "settings/ExchangeSettings.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace tavlo::test {
namespace {

// The tables as "name|cell,cell|cell,cell" per table, tables joined by " / ".
std::string show(const ImportTables& read) {
    std::string out;
    for (const ImportTable& table : read.tables) {
        // Only the first table has no " / " before it. The header is the first of table.rows, so
        // "T|h1,h2|a,b" is table T with header h1,h2 and one data row a,b.
        out += (out.empty() ? "" : " / ") + table.name;
        for (const auto& row : table.rows) {
            out += "|";
            for (std::size_t c = 0; c < row.size(); ++c) {
                out += (c > 0 ? "," : "") + row[c];
            }
        }
    }
    return out;
}

// Only the text delimiter differs from the default settings; exchangeWords turns the settings into
// the special words that readImportTables takes as its quoting argument.
SpecialWords quoting(const std::string& delimiter) {
    ExchangeSettings settings;
    settings.textDelimiter = delimiter;
    return exchangeWords(SpecialWords(), settings);
}

TEST(ImportTablesTest, SplitsLinesIntoCellsAndTables) {
    struct Case {
        const char* what;
        std::string text;
        std::string separator;
        std::string tables;
    };
    // With an empty separator, the header "h1\th2" comes back as the one cell "h1 h2": the tab is
    // cleaned to a space. With ";," only ';' splits, so "a;,b" gives the cells "a" and ",b".
    const Case cases[] = {
        {"LF", "T\nh1\th2\na\tb\n\nU\nh\nc\n", "\t", "T|h1,h2|a,b / U|h|c"},
        {"CR LF and a last line without line end", "T\r\nh1\th2\r\na\tb", "\t", "T|h1,h2|a,b"},
        {"a lone CR is ignored", "T\nh\ra\rb\nc\n", "\t", "T|hab|c"},
        {"cells are cleaned", "T\n  h1 \t\x01h  2\n \" a \"\tb\x02\n", "\t", "T|h1,h 2|\"a\",b"},
        {"delimiters do not protect separators", "T\nh1\th2\n\"a\tb\"\n", "\t", "T|h1,h2|\"a,b\""},
        {"blank lines close a table", "\n\nT\nh\na\n \t \n\n\nU\nh\nb\n", "\t", "T|h|a / U|h|b"},
        {"no separator: one cell a line", "T\nh1\th2\na;b\n", "", "T|h1 h2|a;b"},
        {"a separator of several bytes", "T\nh1\xC2\xA6h2\na\xC2\xA6\xC3\xA9\n", "\xC2\xA6",
         "T|h1,h2|a,\xC3\xA9"},
        {"only the first character separates", "T\nh1;h2\na;,b\n", ";,", "T|h1,h2|a,,b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportTables read = readImportTables(c.text, c.separator, quoting("\""), "f");
        // The streamed error text is evaluated only when the expectation fails, which is exactly
        // when the optional holds a value.
        EXPECT_FALSE(read.error.has_value()) << read.error->text;
        EXPECT_EQ(show(read), c.tables);
    }
}

TEST(ImportTablesTest, TakesArbitraryBytes) {
    // Seed 7 repeats the same 2000 inputs on every run. The alphabet mixes the separator, both
    // line-end bytes, the delimiter, a control byte and non-ASCII bytes.
    std::mt19937 rng(7);
    const std::string alphabet = "ab \t\n\r\"\x01\xC3\xA9\xFF";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const std::size_t length = rng() % 200;
        for (std::size_t i = 0; i < length; ++i) {
            text += alphabet[rng() % alphabet.size()];
        }
        const ImportTables read = readImportTables(text, "\t", quoting("\""), "f");
        for (const ImportTable& table : read.tables) {
            // This holds for any input: each table that is returned has a header and at least one
            // data row, and every row has exactly table.columns() cells.
            ASSERT_GE(table.rows.size(), 2u);
            for (const auto& row : table.rows) {
                ASSERT_EQ(row.size(), table.columns());
            }
        }
    }
}

} // namespace
} // namespace tavlo::test
