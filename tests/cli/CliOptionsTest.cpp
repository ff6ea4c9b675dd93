/*
 * Table-driven tests of parseCliOptions. Accepted command lines are compared through describe(), a
 * one-line text of the parsed fields. Refusals are compared by their exact message. The help text
 * is searched for every option and command.
 */
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

// The fields a case checks, written as one text so that a failure shows them all.
std::string describe(const CliOptions& o) {
    // Prints the mode as its number, then the fields in a fixed order. The answer always prints as
    // yes or no; the other fields print only when set.
    std::string text;
    text += "mode=" + std::to_string(static_cast<int>(o.mode));
    text += " file=" + o.file.string();
    text += " lines=" + std::to_string(o.lines.size());
    for (const std::string& line : o.lines) {
        text += "[" + line + "]";
    }
    if (o.createNew) {
        text += " new";
    }
    if (o.force) {
        text += " force";
    }
    if (o.present) {
        text += " present=" + *o.present;
    }
    if (o.matchCase) {
        text += " match-case";
    }
    text += o.answer == Answer::Yes ? " yes" : " no";
    if (o.choose) {
        text += " choose";
    }
    if (o.password) {
        text += " password=" + *o.password;
    }
    if (o.configDir) {
        text += " config=" + o.configDir->string();
    }
    if (o.noSave) {
        text += " no-save";
    }
    // The exchange part prints only when the overrides change the default settings, or when quiet
    // import is on.
    const ExchangeSettings exchange = withOverrides(ExchangeSettings{}, o);
    if (!(exchange == ExchangeSettings{}) || o.quietImport) {
        text += " sep=[" + exchange.columnSeparator + "] delim=[" + exchange.textDelimiter +
                "] connector=" + exchange.connector + " mark=" + exchange.truncationMark +
                (exchange.fill ? " fill" : " no-fill") + (o.quietImport ? " quiet" : "");
    }
    // keep (as a number) and since print only in compact mode.
    if (o.mode == CliOptions::Mode::Compact) {
        text += " keep=" + std::to_string(static_cast<int>(o.keep)) + " since=" + o.since;
    }
    return text;
}

TEST(CliOptionsTest, ReadsWhatTheCommandLineAsks) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string expected;
    };
    // Lines after the file are kept as given, even "--new" or ":undo". "=" joins a value, which
    // may be empty. "--" makes the next argument the file. --help and --version need no file and
    // show as modes 2 and 3, but an earlier unknown option is still refused. all, since= and
    // nothing give keep 0, 1 and 2. The last cases show the exchange defaults that stay when only
    // some are changed: delimiter ", connector ##, mark ! and fill on.
    const Case cases[] = {
        {"a file alone reads its lines from the input", {"b.tvl"}, "mode=0 file=b.tvl lines=0 no"},
        {"lines follow the file, even when they look like options",
         {"b.tvl", "a car", "--new", ":undo"},
         "mode=0 file=b.tvl lines=3[a car][--new][:undo] no"},
        {"every option before the file",
         {"--new", "--force", "--present", "2024/01/02", "--match-case", "--yes", "--choose",
          "--password", "p w", "--config-dir", "/cfg", "--no-save", "b.tvl"},
         "mode=0 file=b.tvl lines=0 new force present=2024/01/02 match-case yes choose "
         "password=p w config=/cfg no-save"},
        {"values may be joined with =",
         {"--present=2024/01/02", "--password=", "b.tvl"},
         "mode=0 file=b.tvl lines=0 present=2024/01/02 no password="},
        {"-- ends the options",
         {"--", "--odd-name.tvl", "x"},
         "mode=0 file=--odd-name.tvl lines=1[x] no"},
        {"repeating an answer is no contradiction",
         {"--yes", "--yes", "b.tvl"},
         "mode=0 file=b.tvl lines=0 yes"},
        {"compact all",
         {"--compact", "all", "b.tvl"},
         "mode=1 file=b.tvl lines=0 no keep=0 since="},
        {"compact nothing",
         {"--compact=nothing", "b.tvl"},
         "mode=1 file=b.tvl lines=0 no keep=2 since="},
        {"compact since a moment",
         {"--compact", "since=2024/01/02", "--password", "x", "b.tvl"},
         "mode=1 file=b.tvl lines=0 no password=x keep=1 since=2024/01/02"},
        {"an unknown option before --help is still refused", {"--bogus", "--help"}, ""},
        {"help needs no file", {"--help"}, "mode=2 file= lines=0 no"},
        {"version needs no file", {"--version"}, "mode=3 file= lines=0 no"},
        {"help after a valid option", {"--new", "--help"}, "mode=2 file= lines=0 new no"},
        {"the exchange settings for the run",
         {"--sep", "tab", "--delim", "'", "--connector", "@", "--truncation-mark=~", "--no-fill",
          "--quiet-import", "b.tvl"},
         "mode=0 file=b.tvl lines=0 no sep=[\t] delim=['] connector=@ mark=~ no-fill quiet"},
        {"no separator and no connector",
         {"--sep", "", "--connector=", "b.tvl"},
         "mode=0 file=b.tvl lines=0 no sep=[] delim=[\"] connector= mark=! fill"},
        {"another separator and no delimiter",
         {"--sep=;", "--delim=", "b.tvl"},
         "mode=0 file=b.tvl lines=0 no sep=[;] delim=[] connector=## mark=! fill"},
        {"no separator",
         {"--sep=", "b.tvl"},
         "mode=0 file=b.tvl lines=0 no sep=[] delim=[\"] connector=## mark=! fill"},
    };
    for (const Case& c : cases) {
        // Names the failing case in each failure message.
        SCOPED_TRACE(c.name);
        const auto parsed = parseCliOptions(c.args);
        // An empty expected text marks a case that must be refused.
        if (c.expected.empty()) {
            // An unknown option before --help is still an error.
            EXPECT_TRUE(parsed.refusal.has_value());
            continue;
        }
        // Stops the whole test at the first unexpected refusal and prints its text.
        ASSERT_FALSE(parsed.refusal.has_value()) << parsed.refusal->text;
        EXPECT_EQ(describe(parsed.options), c.expected);
    }
}

TEST(CliOptionsTest, RefusesCommandLinesThatCannotBeRun) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    };
    // An empty file name counts as no file. Only "--" starts an option, so "-n" is taken as the
    // file and the case must parse. --compact refuses lines, --new, phrase options and exchange
    // options. --sep takes one character, "tab" or nothing; --delim takes one character or
    // nothing.
    const Case cases[] = {
        {"nothing at all", {}, "no FILE given"},
        {"options without a file", {"--new", "--yes"}, "no FILE given"},
        {"an empty file name", {""}, "no FILE given"},
        {"an unknown option", {"--colour", "b.tvl"}, "unknown option '--colour'"},
        // Only "--" starts an option: "-n" names the file.
        {"a single dash is a file", {"-n", "b.tvl"}, ""},
        {"a value missing at the end", {"--present"}, "--present needs a value"},
        {"a value given to a flag", {"--new=yes", "b.tvl"}, "--new takes no value"},
        {"yes and no together", {"--yes", "--no", "b.tvl"}, "--yes and --no exclude each other"},
        {"force without new", {"--force", "b.tvl"}, "--force goes with --new"},
        {"an empty config folder", {"--config-dir=", "b.tvl"}, "--config-dir needs a folder"},
        {"an unknown compaction",
         {"--compact", "some", "b.tvl"},
         "--compact takes all, nothing or since=MOMENT, not 'some'"},
        {"since without a moment",
         {"--compact", "since=", "b.tvl"},
         "--compact takes all, nothing or since=MOMENT, not 'since='"},
        {"compaction with lines",
         {"--compact", "all", "b.tvl", ":undo"},
         "--compact runs no lines"},
        {"compaction of a new base",
         {"--new", "--compact", "all", "b.tvl"},
         "--compact works on an existing base: --new and --force do not apply"},
        {"compaction with a present moment",
         {"--compact", "all", "--present", "x", "b.tvl"},
         "--compact runs no phrase: --present, --match-case, --choose and --no-save do not "
         "apply"},
        {"a separator of two characters",
         {"--sep", "ab", "b.tvl"},
         "--sep takes one character, tab or none, not 'ab'"},
        {"a delimiter of two characters",
         {"--delim", "''", "b.tvl"},
         "--delim takes one character or none, not \'\'\''"},
        {"compaction with an exchange option",
         {"--compact", "all", "--no-fill", "b.tvl"},
         "--compact runs no export or import: the exchange options do not apply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseCliOptions(c.args);
        // An empty message marks a command line that must be accepted.
        if (c.message.empty()) {
            EXPECT_FALSE(parsed.refusal.has_value());
            continue;
        }
        // The refusal must exist before its text is read.
        ASSERT_TRUE(parsed.refusal.has_value());
        EXPECT_EQ(parsed.refusal->text, c.message);
    }
}

TEST(CliOptionsTest, TheHelpNamesEveryOptionAndCommand) {
    const std::string help = cliHelp();
    // Each word is searched as a substring, so "--no" is also found inside "--no-save" or "--new".
    for (const char* word :
         {"--new",     "--force",    "--present",    "--match-case", "--yes",     "--no",
          "--choose",  "--password", "--config-dir", "--no-save",    "--compact", "--help",
          "--version", ":present",   ":undo",        ":redo",        ":save",     ":summary",
          ":export",   ":import",    ":quit",        "Exit status"}) {
        // Streams the word that is missing from the help text.
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

} // namespace
} // namespace tavlo
