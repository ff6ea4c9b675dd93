#pragma once

#include "document/Compaction.h"
#include "model/Refusal.h"
#include "model/UserPort.h"
#include "settings/ExchangeSettings.h"
#include "views/ViewCopy.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavlo {

// The exit statuses of tavlo-cli.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitLineFailed = 1; // a line or the compaction failed
inline constexpr int kExitUsage = 2;      // the command line is wrong
inline constexpr int kExitFile = 3;       // the file cannot be opened or created

// What the command line asks for. Options come before the file; everything after
// the file is a line to run, so that a phrase may start with "-".
struct CliOptions {
    enum class Mode { Run, Compact, Help, Version };
    Mode mode = Mode::Run;

    std::filesystem::path file;
    std::vector<std::string> lines; // to run in order; none: read standard input

    bool createNew = false;              // --new
    bool force = false;                  // --force: --new may replace an existing file
    std::optional<std::string> present;  // --present: the present moment as typed
    bool matchCase = false;              // --match-case
    Answer answer = Answer::No;          // --yes / --no: the answer to every Yes/No question
    bool choose = false;                 // --choose: ask which analysis on the terminal
    std::optional<std::string> password; // --password
    std::optional<std::filesystem::path> configDir; // --config-dir
    bool noSave = false;                            // --no-save

    // Overrides of the exchange settings for :export and :import, for this run.
    std::optional<std::string> separator;      // --sep: one character; "tab" is the tab
    std::optional<std::string> delimiter;      // --delim: one character, or none
    std::optional<std::string> connector;      // --connector
    std::optional<std::string> truncationMark; // --truncation-mark
    bool noFill = false;                       // --no-fill
    bool quietImport = false;                  // --quiet-import: print no imported lines

    // The fonts :copy names, for this run (default: the settings' fonts).
    std::optional<CopyFont> barFont;  // --bar-font
    std::optional<CopyFont> bodyFont; // --body-font

    // --compact: how much history to keep; for Since, the moment as typed.
    HistoryToKeep keep = HistoryToKeep::All;
    std::string since;
};

// What reading the command line gave: the options to run, or the refusal that says
// why the command line cannot be run (then `options` holds nothing to use).
struct ParsedCliOptions {
    CliOptions options;
    std::optional<Refusal> refusal;

    ParsedCliOptions(CliOptions read) : options(std::move(read)) {}
    ParsedCliOptions(Refusal refused) : refusal(std::move(refused)) {}
};

// Reads the arguments that follow the program name. Never throws for any text.
ParsedCliOptions parseCliOptions(const std::vector<std::string>& args);

// The exchange settings with the run's overrides applied.
ExchangeSettings withOverrides(ExchangeSettings settings, const CliOptions& options);

// The one-line synopsis and the whole --help text.
std::string_view cliUsage();
std::string cliHelp();

} // namespace tavlo
