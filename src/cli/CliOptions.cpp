/*
 * Turns the arguments after the program name into a CliOptions, or into a Refusal that says what
 * is wrong. parseCliOptions walks the leading "--" arguments, decides with takesValue whether a
 * value is inline after "=" or is the next argument, and hands each one to readOption, which fills
 * the options or refuses. The first argument without "--" is FILE, and every argument after it is
 * a line to run. After the loop, checks across options (--yes with --no, --force without --new,
 * and the compaction rules) are made. withOverrides later folds the exchange options into the
 * settings, and cliUsage and cliHelp share the same usage text.
 */
#include "cli/CliOptions.h"

#include "cli/CliCopy.h"
#include "model/Utf8.h"

#include <utility>

namespace tavlo {

namespace {

// The usage lines open the --help text (cliHelp joins kHelpBody after them) and are also returned
// alone by cliUsage.
constexpr std::string_view kUsage = "Usage: tavlo-cli [OPTIONS] FILE [LINE ...]\n"
                                    "       tavlo-cli --compact all|nothing|since=MOMENT FILE\n";

constexpr std::string_view kHelpBody = R"(
Opens the information base FILE and runs each LINE in order. Without a LINE the
lines are read from standard input (with a "Tell me: " prompt when it is a
terminal). Results go to standard output; messages go to standard error.

A line that starts with ":" is a command; any other line is a phrase, run as the
phrase bar runs it. Each result line of a phrase is printed as one line: the
cells in the order of their parts, joined by " | ".

Commands:
  :present MOMENT   make MOMENT the present moment (":present" alone shows it)
  :undo             take the base back by its latest change
  :redo             put back the latest undone change
  :save             save the changes now
  :summary          print the structure summary: entities, their attributes and
                    the entities of their data, as an indented tree
  :show [--object] [--attribute] [--data] TEXT
                    print the infoitems in which what TEXT names (a title or
                    text pattern, an object "a car", a quantity "5 kg") is the
                    informed object, the attribute or the data (default: data)
  :append on|off    add the next results to the view instead of replacing it
                    (the view is what later commands print; off at start)
  :mode spoken|table
                    how the view is printed after each phrase: its new result
                    lines (spoken, at start) or all of it as tables (table): the
                    entity row, the attribute row, then one line per grid line,
                    each cell followed by a tab, each line ended by CR LF
  :group            group the view's tables afresh, and print them (table mode)
  :total COLUMN     add the datum grid column COLUMN (1, 4, 7, ...) to the
                    totals or take it out, and print the tables (table mode)
  :sort [+|-]COLUMN ...
                    sort the tables by grid columns, ascending (+ or no sign)
                    or descending (-), the first column first; print the tables
                    (table mode)
  :rectify LINE[.CELL] PART TEXT
                    correct a part of a printed line (lines and cells count
                    from 1; CELL defaults to 1) with TEXT, as the in-place
                    editor does: PART is object, attribute, data, from or to
  :evolve LINE[.CELL] [PART] TEXT
                    give the object or the data (default) another concept over
                    a new interval: TEXT starts with it ("fr 2020/01/01 blue")
  :append LINE[.CELL] PART TEXT
                    state a new infoitem about the object or the data of a
                    line: TEXT follows its words ("wh n town s Lugo")
  :insert TEXT      state TEXT as a phrase and add its lines to the view
                    (each editing command prints the view again)
  :copy rtf|text FILE
                    write the view in its mode (spoken, or table) to FILE as Copy
                    view copies it: a Rich Text Format table in the bar font
                    (header rows) and the body font, or its plain text (each
                    cell followed by a tab, each row ended by CR LF)
  :export FILE      export the base to FILE as text tables
  :import FILE      import the text tables of FILE into the base (its rows are
                    written to the file at once, after the unsaved changes);
                    the imported infoitems are printed as result lines
  :quit             stop reading lines

Options (before FILE):
  --new             create FILE as a new information base
  --force           with --new: replace FILE when it exists (at once, as New
                    does)
  --present MOMENT  the present moment (default: the clock at the display
                    precision of the moment format)
  --match-case      match case and vowel marks when words are looked up
  --yes, --no       the answer to every Yes/No question (default: --no); each
                    question and its answer are written to standard error
  --choose          ask on the terminal which analysis of each sentence to take
                    (default: the first one)
  --password TEXT   the password of FILE (default: asked on the terminal when
                    FILE has one)
  --config-dir DIR  the folder of the settings file Tavlo.ini (default:
                    $TAVLO_CONFIG_DIR, else $XDG_CONFIG_HOME/Tavlo, else
                    ~/.config/Tavlo); the settings are read, never written
  --no-save         do not save the changes at the end
  --sep CHAR|tab    the column separator of :export and :import ("" for none:
                    fixed-width tables for reading, which :import refuses)
  --delim CHAR      the text delimiter of :export and :import ("" for none)
  --connector TEXT  what joins an object's number and entity in the tables
  --truncation-mark TEXT
                    what marks a title cut by :import
  --no-fill         :export does not pad the cells to the column width
  --quiet-import    :import prints no result lines
  --bar-font NAME,POINTS[,bold]
  --body-font NAME,POINTS[,bold]
                    the fonts :copy rtf names for the header rows and the body
                    rows (default: the fonts of the settings); widths are those
                    of a fixed font 8 pixels wide at 96 dots per inch
                    (these six override the exchange settings for this run;
                    by default a tab and '"', which import back; :import
                    refuses an empty separator)
  --compact all|nothing|since=MOMENT
                    compact the closed base FILE, keeping all its history, none
                    of it, or the history since MOMENT, and exit
  --help            show this text and exit
  --version         show the version and exit

Saving: when every line succeeded, the changes are saved at the end (unless
--no-save). When a line fails, the run stops and nothing of it is saved except
what ":save" saved before. On a terminal the session goes on after a failed
line instead, and the changes are saved at the end as usual. Undoing a change
that was saved before is saved only when the question about saving in the past
is answered Yes (--yes). A run that starts in the second in which FILE was last
saved waits for the next second, so that the clock rules never refuse it.

Errors are written as "error: TEXT", followed for a phrase by the phrase and a
line of "^" under the words at fault. Status messages are written as
"status: TEXT".

Exit status:
  0  every line succeeded
  1  a line failed, the final save failed, or the compaction failed
  2  the command line is wrong
  3  FILE cannot be opened or created
)";

// Options that take a value, and whether an argument names one of them.
bool takesValue(std::string_view name) {
    // Only the options named here take a value. Any other option given with "=..." is refused as
    // taking no value, so "--no-fill=1" fails in parseCliOptions rather than in readOption.
    return name == "--present" || name == "--password" || name == "--config-dir" ||
           name == "--compact" || name == "--sep" || name == "--delim" || name == "--connector" ||
           name == "--truncation-mark" || name == "--bar-font" || name == "--body-font";
}

std::optional<Refusal> readCompact(std::string_view value, CliOptions& options) {
    // The mode is set before the value is checked; a refusal ends the parse anyway, so that mode
    // is never used.
    options.mode = CliOptions::Mode::Compact;
    if (value == "all") {
        options.keep = HistoryToKeep::All;
    } else if (value == "nothing") {
        options.keep = HistoryToKeep::Nothing;
    } else if (value.starts_with("since=") && value.size() > 6) {
        options.keep = HistoryToKeep::Since;
        options.since = std::string(value.substr(6));
    } else {
        return Refusal{"--compact takes all, nothing or since=MOMENT, not '" + std::string(value) +
                       "'"};
    }
    return std::nullopt;
}

std::optional<Refusal> readOption(std::string_view name, std::string_view value,
                                  CliOptions& options, bool& helpOrVersion) {
    // Flags ignore `value`, which parseCliOptions leaves empty for them, having already refused a
    // flag written with "=".
    if (name == "--help") {
        options.mode = CliOptions::Mode::Help;
        helpOrVersion = true;
    } else if (name == "--version") {
        options.mode = CliOptions::Mode::Version;
        helpOrVersion = true;
    } else if (name == "--new") {
        options.createNew = true;
    } else if (name == "--force") {
        options.force = true;
    } else if (name == "--match-case") {
        options.matchCase = true;
    } else if (name == "--choose") {
        options.choose = true;
    } else if (name == "--no-save") {
        options.noSave = true;
    } else if (name == "--present") {
        options.present = std::string(value);
    } else if (name == "--password") {
        options.password = std::string(value);
    } else if (name == "--config-dir") {
        // An empty folder is refused here, while an empty --present or --password is kept as an
        // empty string.
        if (value.empty()) {
            return Refusal{"--config-dir needs a folder"};
        }
        options.configDir = std::filesystem::path(std::string(value));
    } else if (name == "--compact") {
        return readCompact(value, options);
    } else if (name == "--sep") {
        // utf8::length counts characters, so one multibyte character is accepted. An empty value
        // passes too and leaves an empty separator, the fixed-width tables that :import refuses.
        if (value != "tab" && utf8::length(value) > 1) {
            return Refusal{"--sep takes one character, tab or none, not '" + std::string(value) +
                           "'"};
        }
        options.separator = value == "tab" ? std::string("\t") : std::string(value);
    } else if (name == "--delim") {
        if (utf8::length(value) > 1) {
            return Refusal{"--delim takes one character or none, not '" + std::string(value) + "'"};
        }
        options.delimiter = std::string(value);
    } else if (name == "--connector") {
        // An empty connector is a setting of its own: tables without foreign keys.
        options.connector = std::string(value);
    } else if (name == "--truncation-mark") {
        options.truncationMark = std::string(value);
    } else if (name == "--no-fill") {
        options.noFill = true;
    } else if (name == "--quiet-import") {
        options.quietImport = true;
    } else if (name == "--bar-font" || name == "--body-font") {
        CopyFont font;
        // The option is set only when readCopyFont accepts the whole value, so a refused font
        // leaves the earlier setting in place.
        if (std::optional<Refusal> refused = readCopyFont(name, value, font)) {
            return refused;
        }
        (name == "--bar-font" ? options.barFont : options.bodyFont) = font;
    } else {
        // Anything else starting with "--" ends here. That includes "--yes=..." and "--no=...",
        // which reach readOption under their bare names because parseCliOptions first compares the
        // whole argument with "--yes" and "--no".
        return Refusal{"unknown option '" + std::string(name) + "'"};
    }
    return std::nullopt;
}

// The options a compaction has no use for.
std::optional<Refusal> checkCompaction(const CliOptions& options) {
    // The checks run in this order, so a command line with several faults gets the message of the
    // first one. --yes, --no, --password, --config-dir and the fonts are allowed with --compact.
    if (!options.lines.empty()) {
        return Refusal{"--compact runs no lines"};
    }
    if (options.createNew || options.force) {
        return Refusal{"--compact works on an existing base: --new and --force do not apply"};
    }
    if (options.present || options.matchCase || options.choose || options.noSave) {
        return Refusal{
            "--compact runs no phrase: --present, --match-case, --choose and --no-save do not "
            "apply"};
    }
    // Only options that were given count: an empty --sep still has a value and is refused here.
    if (options.separator || options.delimiter || options.connector || options.truncationMark ||
        options.noFill || options.quietImport) {
        return Refusal{"--compact runs no export or import: the exchange options do not apply"};
    }
    return std::nullopt;
}

} // namespace

// `settings` is taken by value and returned with only the given overrides replaced. --no-fill can
// only turn filling off; without it the setting's own fill stays.
ExchangeSettings withOverrides(ExchangeSettings settings, const CliOptions& options) {
    if (options.separator) {
        settings.columnSeparator = *options.separator;
    }
    if (options.delimiter) {
        settings.textDelimiter = *options.delimiter;
    }
    if (options.connector) {
        settings.connector = *options.connector;
    }
    if (options.truncationMark) {
        settings.truncationMark = *options.truncationMark;
    }
    if (options.noFill) {
        settings.fill = false;
    }
    return settings;
}

std::string_view cliUsage() {
    return kUsage;
}

std::string cliHelp() {
    return std::string(kUsage) + std::string(kHelpBody);
}

// Each argument is looked at once, in order. `i` outlives the loop so that, after it, it points at
// FILE.
ParsedCliOptions parseCliOptions(const std::vector<std::string>& args) {
    CliOptions options;
    bool helpOrVersion = false;
    bool sawYes = false;
    bool sawNo = false;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // "--" is consumed and ends the options, so the next argument is FILE even when it starts
        // with "--".
        if (arg == "--") {
            ++i;
            break;
        }
        // A single dash does not start an option, so "-x" is taken as FILE.
        if (!arg.starts_with("--")) {
            break; // the file
        }
        // When both --yes and --no appear, the later one sets `answer`, but the pair is refused
        // after the loop unless --help or --version was given.
        if (arg == "--yes" || arg == "--no") {
            (arg == "--yes" ? sawYes : sawNo) = true;
            options.answer = arg == "--yes" ? Answer::Yes : Answer::No;
            continue;
        }
        std::string_view name = arg;
        std::string_view value;
        // The first "=" splits name and value: "--sep==" gives the name "--sep" and the value "=",
        // and "--present=" gives an empty value.
        const std::size_t equals = arg.find('=');
        const bool inlineValue = equals != std::string_view::npos;
        if (inlineValue) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        // A separate value is taken as it stands, even when it starts with "--": "--password
        // --new" sets the password to "--new".
        if (takesValue(name) && !inlineValue) {
            if (i + 1 >= args.size()) {
                return Refusal{std::string(name) + " needs a value"};
            }
            value = args[++i];
        } else if (!takesValue(name) && inlineValue) {
            return Refusal{std::string(name) + " takes no value"};
        }
        if (auto error = readOption(name, value, options, helpOrVersion)) {
            return *error;
        }
    }
    // With --help or --version, FILE, the yes/no conflict and the pair checks are skipped. A
    // refusal met earlier in the loop still wins, since it returns at once.
    if (helpOrVersion) {
        return options; // whatever else was given
    }
    if (sawYes && sawNo) {
        return Refusal{"--yes and --no exclude each other"};
    }
    // An empty argument in FILE's place is refused as no FILE, rather than being opened as an
    // empty path.
    if (i >= args.size() || args[i].empty()) {
        return Refusal{"no FILE given"};
    }
    options.file = std::filesystem::path(args[i]);
    // Every argument after FILE is a line, whatever it starts with.
    options.lines.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
    if (options.force && !options.createNew) {
        return Refusal{"--force goes with --new"};
    }
    // This check runs after `lines` is filled, because checkCompaction refuses a compaction that
    // has lines to run.
    if (options.mode == CliOptions::Mode::Compact) {
        if (auto error = checkCompaction(options)) {
            return *error;
        }
    }
    return options;
}

} // namespace tavlo
