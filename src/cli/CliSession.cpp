// A tavlo-cli run: settings, the base, the lines, the final save; and compaction.

#include "cli/CliSession.h"

#include "cli/CliCopy.h"
#include "cli/CliEditCommands.h"
#include "cli/CliPort.h"
#include "cli/CliTableCommands.h"
#include "document/CTavloDoc.h"
#include "document/Compaction.h"
#include "document/ShowInformation.h"
#include "exchange/TextExport.h"
#include "exchange/TextImport.h"
#include "model/Clock.h"
#include "model/InfoitemCell.h"
#include "model/PresentMoment.h"
#include "model/Utf8.h"
#include "resources/Messages.h"
#include "settings/Profile.h"
#include "settings/Settings.h"
#include "storage/CellReaders.h"
#include "views/TextMeasurer.h"
#include "views/ViewModel.h"
#include "views/ViewText.h"

#include <cctype>
#include <istream>
#include <ostream>
#include <thread>

namespace tavlo {

namespace fs = std::filesystem;

#ifndef TAVLO_VERSION
// A build that defines no TAVLO_VERSION reports its version as "unknown", both through cliVersion
// and through --version.
#define TAVLO_VERSION "unknown"
#endif

namespace {

// In these templates %1 is filled by formatMessage from the first argument it is handed. Here that
// is mostly the command word as typed, such as ':foo'.
constexpr std::string_view kUnknownCommand = "unknown command '%1'";
constexpr std::string_view kCommandTakesNothing = "'%1' takes nothing after it";
constexpr std::string_view kCommandNeedsFile = "'%1' needs a file";
constexpr std::string_view kCommandNeedsText = "'%1' needs a text";
// ':append' has two forms. runCommand sends an argument that starts with a digit to edit, and
// anything else to setAppend, which shows this text when the word is neither 'on' nor 'off'.
constexpr std::string_view kAppendUsage =
    "':append' takes 'on' or 'off', or LINE[.CELL] PART TEXT to append to a part";
constexpr std::string_view kModeUsage = "':mode' takes 'spoken' or 'table'";
constexpr std::string_view kNeedsTableMode = "'%1' works on the view in table mode (':mode table')";
constexpr std::string_view kNeedsTables = "'%1' needs a view with tables";
constexpr std::string_view kUnknownShowOption = "unknown option '%1' of ':show'";
constexpr std::string_view kNothingToUndo = "there is no change to undo";
constexpr std::string_view kNothingToRedo = "there is no undone change to redo";
constexpr std::string_view kNotSaved = "the changes were not saved";
constexpr std::string_view kNoSave = "the changes of this run were not saved (--no-save)";
// Shown as a status, not an error, when ':present' is given with nothing after it.
constexpr std::string_view kPresentIs = "Present: %1";
constexpr std::string_view kFileExists = "%1 exists already; give --force to replace it";
constexpr std::string_view kPasswordNeeded =
    "%1 is protected with a password: give it with --password or type it on a terminal";
// Posted when the file no longer exists after the document was closed. This happens both at the
// end of a session and after the first open in runCompaction.
constexpr std::string_view kBaseNotKept = "%1 holds no infoitem, so it was not kept";
constexpr std::string_view kBadPresent = "--present: %1";
constexpr std::string_view kBadSince = "--compact since=: %1";
// Written to the error stream before each line read in interactive mode, so the output stream
// carries only results.
constexpr std::string_view kPrompt = "Tell me: ";

// The clock rules refuse a change stamped at or before the last save. A run that
// starts in the second another one saved in waits for the next second; a clock
// further behind than that is the user's to see to, and the rules say so.
constexpr std::int64_t kLongestWaitSeconds = 2;
// waitForClockPast polls in steps of this size. With the two-second limit that gives at most (2 +
// 1) * 1000 / 20 = 150 steps, about three seconds, even if the clock never moves.
constexpr std::chrono::milliseconds kWaitStep{20};

// Any byte at or below the space counts as blank, so lines of spaces, tabs or control characters
// are skipped. Bytes of 0x80 and up are not blank. An empty line is blank.
bool isBlank(std::string_view line) {
    for (const char c : line) {
        if (static_cast<unsigned char>(c) > ' ') {
            return false;
        }
    }
    return true;
}

// A line as it is written back under an error: control characters (which the
// analyser reads as blanks) as blanks, so that the carets line up.
std::string echoed(std::string_view line) {
    // Bytes are replaced one for one, so the length is kept. Bytes of 0x80 and up are left alone,
    // so multi-byte UTF-8 characters survive and caretLine counts each as one character.
    std::string out(line);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) {
            c = ' ';
        }
    }
    return out;
}

// Returns at once when the clock is already past `moment`, or when `moment` is two or more seconds
// ahead of it. Example: with moment 100, now 97 returns at once, while now 99 or 100 waits until
// the clock reads 101.
void waitForClockPast(std::int32_t moment, CliEnvironment& env) {
    const std::int64_t now = env.clock.now();
    if (now > moment || moment - now >= kLongestWaitSeconds) {
        return;
    }
    const int steps = static_cast<int>((kLongestWaitSeconds + 1) * 1000 / kWaitStep.count());
    for (int i = 0; i < steps && env.clock.now() <= moment; ++i) {
        // A sleep given by the environment replaces the real one. The step count still bounds the
        // loop if the clock never advances.
        if (env.sleep) {
            env.sleep(kWaitStep);
        } else {
            std::this_thread::sleep_for(kWaitStep);
        }
    }
}

// Asks for the password once: the one on the command line, else the terminal's.
// Remembers what it got, so that a second open takes the same one, and whether it
// found none to give.
class PasswordSource {
public:
    // Only references are kept: the source must not outlive the options and environment it was
    // built on.
    PasswordSource(const CliOptions& options, CliEnvironment& env) : options_(options), env_(env) {}

    // The returned callable captures `this`, so the source must outlive every use of it. Requests
    // made from one source share the remembered password, which is why runCompaction's second open
    // gets the first one's password.
    PasswordRequest request() {
        return [this]() -> std::optional<std::string> {
            // Only a password actually obtained is remembered. While typed_ is empty, each call
            // asks again, so a terminal read that gave nothing is repeated on the next call.
            if (!typed_) {
                if (options_.password) {
                    typed_ = options_.password;
                } else if (env_.readPassword) {
                    typed_ = env_.readPassword();
                }
                // Set on every ask: true when neither the option nor the terminal gave a password.
                missing_ = !typed_;
            }
            return typed_;
        };
    }
    // Stays false if the request was never called. The callers read it after a failed open to tell
    // a missing password apart from other failures.
    bool missing() const { return missing_; }

private:
    const CliOptions& options_;
    CliEnvironment& env_;
    std::optional<std::string> typed_;
    bool missing_ = false;
};

// What became of one line.
enum class LineResult { Done, Failed, Quit };

// The session's one view, told of the base's changes as a window's view is, so that
// infoitems changed or taken back since they were shown are shaded or replaced.
class SessionView : public DocumentView {
public:
    // The view registers itself with the document here and deregisters in the destructor, so it
    // must be destroyed before the document.
    SessionView(CTavloDoc& document, const PresentMoment& present)
        : document_(document), present_(present) {
        document_.addView(this);
    }
    ~SessionView() override { document_.removeView(this); }
    // Copying is refused because the document holds this object's address.
    SessionView(const SessionView&) = delete;
    SessionView& operator=(const SessionView&) = delete;

    // Every hint from the document is taken into the model with the present moment read at that
    // time. The measurer is the fixed-pitch one that printLines and edit also pass.
    void update(const Hint& hint) override {
        const PartWording wording{document_.specialWords(), document_.momentFormat(),
                                  present_.moment()};
        model.takeChange(hint, document_.infoBase(), FixedPitchMeasurer(), wording);
    }

    // Public so that CliSession can reach it through its view_ alias.
    ViewModel model;

private:
    CTavloDoc& document_;
    const PresentMoment& present_;
};

// The lines of one run against one open document.
class CliSession {
public:
    // The document is built here but not opened; run opens or creates the base through openBase.
    CliSession(const CliOptions& options, CliEnvironment& env, CliPort& port, Settings& settings,
               PresentMoment& present)
        : options_(options), env_(env), port_(port), settings_(settings), present_(present),
          doc_(port, env.clock, settings.momentFormat, settings.specialWords) {}

    // Returns kExitFile when the base could not be opened or created, and kExitLineFailed when a
    // line or the final save failed. Otherwise it returns kExitSuccess.
    int run();

private:
    bool openBase();
    bool runLines();
    LineResult runLine(const std::string& line);
    LineResult runPhrase(const std::string& line);
    LineResult runCommand(const std::string& line);
    LineResult present(const std::string& line, std::string_view argument, int argumentStart);
    LineResult showInformation(const std::string& line, std::string_view argument,
                               int argumentStart);
    void printLines(const std::vector<std::vector<ShownInfoitem>>& lines);
    LineResult undoOrRedo(bool undo);
    LineResult exportTo(const std::string& file);
    LineResult copyTo(const std::string& line, std::string_view argument, int argumentFirst,
                      CharRange commandRange);
    LineResult importFrom(const std::string& file);
    bool saveChanges();
    void printSummary();
    void reportError(std::string_view text, std::string_view line, CharRange range);
    // Called before every change (phrase, edit, import, save), so that the change is stamped after
    // the base's last saved change.
    void waitForClock() { waitForClockPast(doc_.infoBase().lastSavedChangeMoment(), env_); }
    LineResult setAppend(const std::string& line, std::string_view argument, int argumentStart);
    LineResult setMode(const std::string& line, std::string_view argument, int argumentStart);
    LineResult tableCommand(const std::string& line, const std::string& command,
                            std::string_view argument, int argumentStart, CharRange commandRange);
    // The present moment is read at each call, so a ':present' change takes effect at the next
    // print.
    PartWording wording() const {
        return {doc_.specialWords(), doc_.momentFormat(), present_.moment()};
    }
    // Table mode: the whole view, as Copy view writes it.
    void printTables();
    // The spoken lines from `firstLine` (0-based), or the whole view in table mode.
    void printView(int firstLine);
    LineResult edit(const std::string& line, EditingMode mode, std::string_view argument,
                    int argumentFirst, CharRange commandRange);

    // These are references: runCli keeps the options, settings and present moment alive for the
    // whole session.
    const CliOptions& options_;
    CliEnvironment& env_;
    CliPort& port_;
    Settings& settings_;
    PresentMoment& present_;
    // Declared before session_, so the view registers with a constructed document and removes
    // itself before the document is destroyed.
    CTavloDoc doc_;
    // The one view of the session: each phrase's results replace its lines, or are
    // added after them while appending is on. In spoken mode the new lines are
    // printed, in table mode the whole view.
    SessionView session_{doc_, present_};
    // Declared after session_, so the alias binds to a constructed model.
    ViewModel& view_ = session_.model;
    // Off: each phrase's lines replace the view. On (set by ':append on'): they are added after
    // its lines.
    bool append_ = false;
};

int CliSession::run() {
    if (!openBase()) {
        return kExitFile;
    }
    bool succeeded = runLines();
    if (succeeded) {
        // With --no-save the changes are dropped. A status is posted only when there were unsaved
        // changes.
        if (options_.noSave) {
            if (doc_.canSave()) {
                port_.postStatusMessage(kNoSave);
            }
        } else if (!saveChanges()) {
            succeeded = false;
        }
    }
    // Closed whether the lines succeeded or not, and also after a failed save.
    doc_.close();
    std::error_code ec;
    // A file missing after close is reported as a status only; it does not change the exit code.
    // The error_code makes a failing check read as "not there" instead of throwing.
    if (!fs::exists(options_.file, ec)) {
        port_.postStatusMessage(formatMessage(kBaseNotKept, {options_.file.string()}));
    }
    return succeeded ? kExitSuccess : kExitLineFailed;
}

bool CliSession::openBase() {
    if (options_.createNew) {
        std::error_code ec;
        // --force replaces a file, never a folder: the document tells what is in the way.
        const fs::file_status status = fs::symlink_status(options_.file, ec);
        // symlink_status judges a link by itself, not by its target. Without --force an existing
        // file that is not a folder is refused. A folder, or nothing at all, goes on to
        // newDocument.
        if (!options_.force && fs::exists(status) && !fs::is_directory(status)) {
            port_.writeError(formatMessage(kFileExists, {options_.file.string()}));
            return false;
        }
        return doc_.newDocument(options_.file);
    }
    PasswordSource password(options_, env_);
    if (!doc_.open(options_.file, password.request())) {
        // Only the missing password gets a message here; other open failures add nothing at this
        // point.
        if (password.missing()) {
            port_.writeError(formatMessage(kPasswordNeeded, {options_.file.string()}));
        }
        return false;
    }
    return true;
}

// Runs the lines of the command line, else those of the input. False when a line
// failed and the run stopped there.
bool CliSession::runLines() {
    // Lines from the command line run in order, and the first one that is not Done ends them. Quit
    // counts as success, Failed as failure.
    if (!options_.lines.empty()) {
        for (const std::string& line : options_.lines) {
            const LineResult result = runLine(line);
            if (result != LineResult::Done) {
                return result == LineResult::Quit;
            }
        }
        return true;
    }
    std::string line;
    for (;;) {
        if (env_.interactive) {
            env_.err << kPrompt;
            env_.err.flush();
        }
        // End of input ends the run as a success. A newline is written so an interactive terminal
        // is left on a fresh line.
        if (!std::getline(env_.input, line)) {
            if (env_.interactive) {
                env_.err << '\n';
            }
            return true;
        }
        // The carriage return of CRLF input is stripped, so such files read like LF ones.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const LineResult result = runLine(line);
        if (result == LineResult::Quit) {
            return true;
        }
        // In interactive mode a failed line has been reported and reading goes on. From a pipe or
        // file the first failed line stops the run.
        if (result == LineResult::Failed && !env_.interactive) {
            return false;
        }
    }
}

LineResult CliSession::runLine(const std::string& raw) {
    // The bytes are converted before anything else; the blank test and the command test run on the
    // converted line.
    const std::string line = utf8::fromFileBytes(raw);
    if (isBlank(line)) {
        return LineResult::Done;
    }
    // Snapshot taken so that a progress cancelled during this one line can be noticed afterwards.
    const int cancelsBefore = port_.cancelsTaken();
    LineResult result = LineResult::Failed;
    try {
        // A line whose first character is ':' is a command; anything else is a phrase for tellMe.
        result = line.front() == ':' ? runCommand(line) : runPhrase(line);
    } catch (const std::exception& error) {
        // Commands catch the engine's failures themselves; this is for what reading
        // the results met.
        port_.writeError(error.what());
        return LineResult::Failed;
    }
    // Some commands take a cancelled progress as an ordinary end (undo stops where
    // it was cancelled); the run, though, was asked to stop.
    if (result == LineResult::Done && port_.cancelsTaken() != cancelsBefore) {
        port_.writeError(message(MessageId::ProcessCanceled));
        return LineResult::Failed;
    }
    return result;
}

LineResult CliSession::runPhrase(const std::string& line) {
    waitForClock();
    const int errorsBefore = port_.errorsShown();
    // The phrase is stamped with the session's present moment and matched with --match-case as
    // given.
    const PhraseOutcome outcome = doc_.tellMe(line, present_.moment(), options_.matchCase);
    if (outcome.hasError()) {
        // A phrase the GUI would take as a request for information (it opens its
        // search dialog) has no such dialog here: its message is the answer. A
        // failure of the engine was shown by the document already: only the phrase
        // is written under it.
        const bool shown = port_.errorsShown() != errorsBefore;
        // When the document already showed the error, the text is empty, and reportError then
        // writes only the line and its carets.
        reportError(shown ? std::string_view() : std::string_view(outcome.error->text), line,
                    outcome.error->range);
        return LineResult::Failed;
    }
    // An error shown by the document without an outcome error still fails the line, and the result
    // lines are not printed.
    if (port_.errorsShown() != errorsBefore) {
        return LineResult::Failed;
    }
    printLines(outcome.lines);
    return LineResult::Done;
}

void CliSession::printLines(const std::vector<std::vector<ShownInfoitem>>& lines) {
    // When appending, the new lines start at the old line count, and only they are printed in
    // spoken mode. Example: three lines shown and append on, so printView(3) prints from index 3.
    const int first = append_ ? view_.lines().lineCount() : 0;
    // The second argument is true when the new lines should replace the view, false when they are
    // added after it.
    if (!view_.showInfoitems(lines, !append_, doc_.infoBase(), port_, FixedPitchMeasurer(),
                             wording())) {
        return; // interrupted: the view is as it was
    }
    printView(first);
}

// In table mode the whole table is printed and firstLine is not used.
void CliSession::printView(int firstLine) {
    if (view_.mode() == ViewMode::Table) {
        printTables();
        return;
    }
    const PartWording wording = this->wording();
    std::string text;
    // firstLine must not exceed the line count, since it is added to begin() as it stands.
    for (auto line = view_.lines().lines().begin() + firstLine; line != view_.lines().lines().end();
         ++line) {
        bool firstCell = true;
        for (const InfoitemCell& cell : line->cells) {
            // Separators go only between printed cells. A line whose cells are all skipped still
            // prints as an empty line.
            if (cell.record.id != cell.infoitem) {
                continue; // a cell the store could not fill: no stored infoitem
            }
            if (!firstCell) {
                text += " | ";
            }
            firstCell = false;
            text += cellText(cell, wording.words, wording.format, wording.present);
        }
        text += '\n';
    }
    // The whole text is built first and written in one go.
    env_.out << text;
    env_.out.flush();
}

// ":rectify", ":evolve", ":append LINE..." and ":insert": the in-place editor's rules
// on a part of the view's lines. The view then shows the base as it now is (the
// cells of changed infoitems give way to their replacements, inserted and appended
// infoitems follow the lines) and is printed again.
LineResult CliSession::edit(const std::string& line, EditingMode mode, std::string_view argument,
                            int argumentFirst, CharRange commandRange) {
    std::optional<EditPlace> place;
    std::string text(argument);
    // ':insert' parses nothing: the whole argument is the text, placed by insertPlace with no
    // focus.
    if (mode == EditingMode::Insert) {
        place = insertPlace({});
    } else {
        // The argument is read as LINE[.CELL] PART TEXT against the view's lines. A refusal
        // carries the character range to put carets under.
        const std::variant<EditCommand, Refusal> read =
            readEditCommand(mode, argument, argumentFirst, commandRange, view_.lines());
        if (const Refusal* refusal = std::get_if<Refusal>(&read)) {
            reportError(refusal->text, line, refusal->range);
            return LineResult::Failed;
        }
        // The lines are the spoken ones, whatever the mode the view is printed in.
        const EditCommand& command = std::get<EditCommand>(read);
        // The focused cell is looked up in the spoken lines by the command's line and cell
        // numbers.
        const InfoitemCell& cell =
            *view_.lines().line(command.focus.line)->cell(command.focus.cell);
        place = editPlaceOnPart(mode, cell, command.focus.part, false, wording());
        // In append mode the new text is the part's side text followed by the text given, so the
        // edit extends the part's present wording.
        text = mode == EditingMode::Append ? place->sideText + command.text : command.text;
    }
    waitForClock();
    std::vector<std::vector<ShownInfoitem>> shown;
    // runCellEdit fills `shown` with the infoitems to show. On failure, only the line is echoed
    // here, with no text of its own.
    if (!runCellEdit(*place, text, doc_, present_.moment(), options_.matchCase, shown)) {
        reportError({}, line, {});
        return LineResult::Failed;
    }
    // New infoitems are added after the lines without replacing them. refresh then brings the view
    // up to the base, and the whole view is printed from its first line.
    if (!shown.empty() && !view_.showInfoitems(shown, false, doc_.infoBase(), port_,
                                               FixedPitchMeasurer(), wording())) {
        return LineResult::Failed;
    }
    view_.refresh();
    printView(0);
    return LineResult::Done;
}

LineResult CliSession::setAppend(const std::string& line, std::string_view argument,
                                 int argumentStart) {
    // Only exactly "on" or "off" is taken, case and all. Example: ':append maybe' has its argument
    // at column 9 with 5 characters, so carets go under 9 to 13.
    if (argument != "on" && argument != "off") {
        const int length = std::max(1, static_cast<int>(utf8::length(argument)));
        reportError(kAppendUsage, line, {argumentStart, argumentStart + length - 1});
        return LineResult::Failed;
    }
    append_ = argument == "on";
    return LineResult::Done;
}

void CliSession::printTables() {
    env_.out << tableViewText(view_.table(), wording());
    env_.out.flush();
}

LineResult CliSession::setMode(const std::string& line, std::string_view argument,
                               int argumentStart) {
    // Only the mode changes; nothing is printed until the next phrase or edit prints the view.
    if (argument != "spoken" && argument != "table") {
        const int length = std::max(1, static_cast<int>(utf8::length(argument)));
        reportError(kModeUsage, line, {argumentStart, argumentStart + length - 1});
        return LineResult::Failed;
    }
    view_.setMode(argument == "table" ? ViewMode::Table : ViewMode::Spoken);
    return LineResult::Done;
}

// ":group", ":total COLUMN" and ":sort [+|-]COLUMN ...": the commands of the table
// body and its header strip, each followed by the view printed again.
LineResult CliSession::tableCommand(const std::string& line, const std::string& command,
                                    std::string_view argument, int argumentStart,
                                    CharRange commandRange) {
    if (view_.mode() != ViewMode::Table) {
        reportError(formatMessage(kNeedsTableMode, {command}), line, commandRange);
        return LineResult::Failed;
    }
    TableModel& table = view_.table();
    if (table.empty()) {
        reportError(formatMessage(kNeedsTables, {command}), line, commandRange);
        return LineResult::Failed;
    }
    // The words keep their 1-based character positions in the line, for carets under a refused
    // word.
    const std::vector<CommandWord> words = splitCommandWords(argument, argumentStart);
    const FixedPitchMeasurer measure;
    std::optional<Refusal> refusal;
    if (command == ":group") {
        // Any word after ':group' is refused, with carets from the start of the first word to the
        // end of the last.
        if (!words.empty()) {
            refusal = Refusal(formatMessage(kCommandTakesNothing, {command}),
                              {words.front().first, words.back().range().last});
        } else {
            table.groupTable(view_.lines().lines(), measure, wording(), &port_);
        }
    } else if (command == ":total") {
        // runCommand sends only ':group', ':total' and ':sort' here, so the else branch is
        // ':sort'.
        refusal = toggleTotalColumn(table, words, commandRange, measure);
    } else {
        refusal = sortTableBy(table, words, commandRange, wording());
    }
    if (refusal) {
        reportError(refusal->text, line, refusal->range);
        return LineResult::Failed;
    }
    // The tables are printed again only when nothing was refused.
    printTables();
    return LineResult::Done;
}

LineResult CliSession::runCommand(const std::string& line) {
    // With no blank, npos is capped at the size, so the whole line is the command. Example: ':show
    // --data  car ' gives ':show', an argument at byte 7, and 'car' with its trailing blank
    // trimmed.
    const std::size_t wordEnd = std::min(line.find_first_of(" \t"), line.size());
    const std::string command = line.substr(0, wordEnd);
    const std::size_t argumentStart = std::min(line.find_first_not_of(" \t", wordEnd), line.size());
    std::string argument = line.substr(argumentStart);
    while (!argument.empty() && (argument.back() == ' ' || argument.back() == '\t')) {
        argument.pop_back();
    }
    // Character ranges are 1-based and inclusive, counted in UTF-8 characters, as caretLine
    // expects.
    const int commandLength = static_cast<int>(utf8::length(command));
    const CharRange commandRange{1, commandLength};
    // The argument's first column is the character count before it plus one: 8 in the ':show'
    // example.
    const int argumentFirst = static_cast<int>(utf8::length(line.substr(0, argumentStart))) + 1;
    // An empty argument gives last = first - 1, which caretLine refuses, so no carets are drawn.
    const CharRange argumentRange{argumentFirst,
                                  argumentFirst + static_cast<int>(utf8::length(argument)) - 1};

    if (command == ":present") {
        return present(line, argument, argumentFirst);
    }
    if (command == ":show") {
        return showInformation(line, argument, argumentFirst);
    }
    // A digit right after ':append' makes it the part editor; otherwise it is the on/off switch.
    if (command == ":append" && !argument.empty() &&
        std::isdigit(static_cast<unsigned char>(argument.front())) != 0) {
        return edit(line, EditingMode::Append, argument, argumentFirst, commandRange);
    }
    if (command == ":append") {
        return setAppend(line, argument, argumentFirst);
    }
    if (command == ":rectify" || command == ":evolve") {
        return edit(line, command == ":evolve" ? EditingMode::Evolve : EditingMode::Rectify,
                    argument, argumentFirst, commandRange);
    }
    if (command == ":insert") {
        return edit(line, EditingMode::Insert, argument, argumentFirst, commandRange);
    }
    if (command == ":mode") {
        return setMode(line, argument, argumentFirst);
    }
    if (command == ":group" || command == ":total" || command == ":sort") {
        return tableCommand(line, command, argument, argumentFirst, commandRange);
    }
    if (command == ":copy") {
        return copyTo(line, argument, argumentFirst, commandRange);
    }
    // The whole trimmed rest of the line, inner blanks included, is taken as the file name.
    if (command == ":export" || command == ":import") {
        if (argument.empty()) {
            reportError(formatMessage(kCommandNeedsFile, {command}), line, commandRange);
            return LineResult::Failed;
        }
        return command == ":export" ? exportTo(argument) : importFrom(argument);
    }
    // These five commands take nothing after them. Any other word starting with ':' is unknown.
    const bool known = command == ":undo" || command == ":redo" || command == ":save" ||
                       command == ":summary" || command == ":quit";
    if (!known) {
        reportError(formatMessage(kUnknownCommand, {command}), line, commandRange);
        return LineResult::Failed;
    }
    // Anything after them is refused, with carets under the whole argument.
    if (!argument.empty()) {
        reportError(formatMessage(kCommandTakesNothing, {command}), line, argumentRange);
        return LineResult::Failed;
    }
    if (command == ":quit") {
        return LineResult::Quit;
    }
    if (command == ":undo" || command == ":redo") {
        return undoOrRedo(command == ":undo");
    }
    if (command == ":save") {
        return saveChanges() ? LineResult::Done : LineResult::Failed;
    }
    // ':summary' is the only known command left at this point.
    printSummary();
    return LineResult::Done;
}

// ":copy rtf|text FILE": the view as Copy view writes it, in the fonts of the
// options or the settings.
LineResult CliSession::copyTo(const std::string& line, std::string_view argument, int argumentFirst,
                              CharRange commandRange) {
    CopyFormat format;
    // Fonts given on the command line win over those of the settings.
    format.bar = options_.barFont.value_or(copyFontOf(settings_.barFont));
    format.body = options_.bodyFont.value_or(copyFontOf(settings_.bodyFont));
    format.dotsPerInch = kCliDotsPerInch;
    if (const std::optional<Refusal> refusal =
            copyViewToFile(view_, wording(), format, argument, argumentFirst, commandRange)) {
        reportError(refusal->text, line, refusal->range);
        return LineResult::Failed;
    }
    return LineResult::Done;
}

// The outcome is told through the port (the file that cannot be made, a cancel, an
// engine failure): only success lets the run go on.
LineResult CliSession::exportTo(const std::string& file) {
    // A copy of the exchange settings is used, with the command-line overrides and the file of
    // this line, so the settings themselves stay unchanged.
    ExchangeSettings exchange = withOverrides(settings_.exchange, options_);
    exchange.exportFile = file;
    const ExportResult result = exportText(doc_.infoBase(), exchange, settings_.specialWords,
                                           settings_.momentFormat, port_);
    // Any status other than Succeeded fails the line; what went wrong was told through the port.
    return result.status == ExchangeStatus::Succeeded ? LineResult::Done : LineResult::Failed;
}

// The imported infoitems are printed as result lines, one infoitem per line.
LineResult CliSession::importFrom(const std::string& file) {
    ExchangeSettings exchange = withOverrides(settings_.exchange, options_);
    exchange.importFile = file;
    waitForClock();
    // With --quiet-import nothing is printed, but the import itself goes on. Each batch gets its
    // own cell readers, shared by the lines it prints.
    const ShowImported show = [this](const std::vector<ShownInfoitem>& infoitems) {
        if (options_.quietImport) {
            return;
        }
        CellReaders readers(doc_.infoBase());
        for (const ShownInfoitem& infoitem : infoitems) {
            env_.out << resultLineText(doc_, {infoitem}, present_.moment(), &readers) << '\n';
        }
        env_.out.flush();
    };
    const ImportResult result =
        importText(doc_.infoBase(), exchange, settings_.specialWords, settings_.momentFormat, port_,
                   &doc_, clockMoment(env_.clock), doc_.title(), show);
    return result.status == ExchangeStatus::Succeeded ? LineResult::Done : LineResult::Failed;
}

LineResult CliSession::present(const std::string& line, std::string_view argument,
                               int argumentStart) {
    // With no argument the present is only shown, not changed.
    if (argument.empty()) {
        port_.postStatusMessage(formatMessage(kPresentIs, {present_.fieldText()}));
        return LineResult::Done;
    }
    // A non-empty status message means the text was refused. The carets go under the whole
    // argument.
    const PresentMoment::EditResult result =
        present_.edit(argument, settings_.momentFormat, &port_);
    if (!result.statusMessage.empty()) {
        reportError(result.statusMessage, line,
                    {argumentStart, argumentStart + static_cast<int>(utf8::length(argument)) - 1});
        return LineResult::Failed;
    }
    return LineResult::Done;
}

// ":show [--object] [--attribute] [--data] TEXT": the infoitems in which what TEXT
// names takes part in the roles given (the datum when none is), printed as result
// lines; nothing found is an error.
LineResult CliSession::showInformation(const std::string& line, std::string_view argument,
                                       int argumentStart) {
    ShowInformationRequest request;
    // Starts false so that only --data sets it; the default is decided once the options are read.
    request.data = false;
    request.matchCase = options_.matchCase;
    std::size_t at = 0;
    // Options are read only at the start. Each word beginning with '--' is an option until the
    // first word that does not. Example: ':show car --data' searches for the text 'car --data'.
    while (argument.substr(at).starts_with("--")) {
        const std::size_t end = std::min(argument.find_first_of(" \t", at), argument.size());
        const std::string_view option = argument.substr(at, end - at);
        if (option == "--object") {
            request.informedObject = true;
        } else if (option == "--attribute") {
            request.attribute = true;
        } else if (option == "--data") {
            request.data = true;
        } else {
            // The bad option's first column is the argument's column plus the characters before
            // the option.
            const int first =
                argumentStart + static_cast<int>(utf8::length(argument.substr(0, at)));
            reportError(formatMessage(kUnknownShowOption, {option}), line,
                        {first, first + static_cast<int>(utf8::length(option)) - 1});
            return LineResult::Failed;
        }
        // At the end of the argument `at` equals its size, so the next substr is empty and the
        // loop stops.
        at = std::min(argument.find_first_not_of(" \t", end), argument.size());
    }
    // With neither --object nor --attribute the datum role is taken. Example: ':show --object car'
    // leaves data false.
    request.data = request.data || (!request.informedObject && !request.attribute);
    request.text = std::string(argument.substr(at));
    const int textFirst = argumentStart + static_cast<int>(utf8::length(argument.substr(0, at)));
    const CharRange textRange{textFirst,
                              textFirst + static_cast<int>(utf8::length(request.text)) - 1};

    const ShowInformationOutcome outcome = tavlo::showInformation(doc_, request);
    switch (outcome.status) {
    case ShowInformationOutcome::Status::Nothing:
        // The carets go under columns 1 to 5, the five characters of ':show'.
        reportError(formatMessage(kCommandNeedsText, {":show"}), line, {1, 5});
        return LineResult::Failed;
    case ShowInformationOutcome::Status::Refused:
        reportError(outcome.refusal->text, line, textRange);
        return LineResult::Failed;
    // Nothing is written here for this status.
    case ShowInformationOutcome::Status::Failed:
        return LineResult::Failed;
    case ShowInformationOutcome::Status::Found:
        break;
    }
    // The found lines follow the append setting, as a phrase's results do.
    printLines(outcome.lines);
    return LineResult::Done;
}

LineResult CliSession::undoOrRedo(bool undo) {
    // The check comes first, so an empty undo or redo history gives a fixed message and no call.
    if (undo ? !doc_.canUndo() : !doc_.canRedo()) {
        port_.writeError(undo ? kNothingToUndo : kNothingToRedo);
        return LineResult::Failed;
    }
    const int errorsBefore = port_.errorsShown();
    if (undo) {
        doc_.undo(nullptr);
    } else {
        doc_.redo(nullptr);
    }
    // Success is judged only by whether the port was shown a new error during the call.
    return port_.errorsShown() == errorsBefore ? LineResult::Done : LineResult::Failed;
}

bool CliSession::saveChanges() {
    if (!doc_.canSave()) {
        // Nothing to save counts as success, so a run without changes ends well.
        return true;
    }
    waitForClock();
    const int errorsBefore = port_.errorsShown();
    if (doc_.save()) {
        return true;
    }
    // The generic message is written only when the save failed without any error being shown.
    if (port_.errorsShown() == errorsBefore) {
        port_.writeError(kNotSaved);
    }
    return false;
}

void CliSession::printSummary() {
    env_.out << summaryText(doc_);
    env_.out.flush();
}

// With empty text only the line is written. The line and the carets are indented by the same four
// blanks, so carets stay under their characters. Example: range 9..13 gives eight blanks and five
// carets.
void CliSession::reportError(std::string_view text, std::string_view line, CharRange range) {
    if (!text.empty()) {
        port_.writeError(text);
    }
    const std::string shown = echoed(line);
    env_.err << "    " << shown << '\n';
    const std::string carets = caretLine(shown, range);
    if (!carets.empty()) {
        env_.err << "    " << carets << '\n';
    }
    env_.err.flush();
}

// --- Compaction -------------------------------------------------------------------

int runCompaction(const CliOptions& options, CliEnvironment& env, CliPort& port,
                  const Settings& settings) {
    CompactionRequest request;
    request.path = options.file;
    request.keep = options.keep;
    // A since-moment is read only for HistoryToKeep::Since; an unreadable one ends the run with
    // kExitUsage.
    if (options.keep == HistoryToKeep::Since) {
        const std::optional<Moment> since =
            readCompactionMoment(options.since, settings.momentFormat, &port);
        if (!since) {
            port.writeError(formatMessage(kBadSince, {message(MessageId::NotAMoment)}));
            return kExitUsage;
        }
        // The compaction keeps history from the start of the moment read.
        request.since = since->start;
    }
    if (const std::optional<Refusal> refusal = checkCompactionRequest(request, env.clock)) {
        port.writeError(formatMessage(kBadSince, {refusal->text}));
        return kExitUsage;
    }

    // Opened once first, so that a file that cannot be opened is told apart from a
    // compaction that failed, and so that a base saved this very second is waited
    // for before the compaction's probe.
    PasswordSource password(options, env);
    {
        // The document lives only in this block, so it is closed before compactInformationBase
        // opens the file itself.
        CTavloDoc document(port, env.clock, settings.momentFormat, settings.specialWords);
        if (!document.open(options.file, password.request())) {
            if (password.missing()) {
                port.writeError(formatMessage(kPasswordNeeded, {options.file.string()}));
            }
            return kExitFile;
        }
        // The wait happens while the base is open, using its last saved change moment.
        waitForClockPast(document.infoBase().lastSavedChangeMoment(), env);
    }
    std::error_code ec;
    // A file gone after the close is not compacted: the run ends with a status and
    // kExitLineFailed.
    if (!fs::exists(options.file, ec)) {
        port.postStatusMessage(formatMessage(kBaseNotKept, {options.file.string()}));
        return kExitLineFailed;
    }
    // The same PasswordSource is used, so the password from the first open is given again without
    // asking twice.
    const bool compacted = compactInformationBase(request, port, env.clock, settings.momentFormat,
                                                  settings.specialWords, password.request());
    return compacted ? kExitSuccess : kExitLineFailed;
}

} // namespace

std::string_view cliVersion() {
    return TAVLO_VERSION;
}

// Writes the refusal, then the usage text and a hint, all to `err`, and always returns kExitUsage.
int reportUsageError(const Refusal& refusal, std::ostream& err) {
    err << "error: " << refusal.text << '\n' << cliUsage() << "Try 'tavlo-cli --help'.\n";
    return kExitUsage;
}

// Each id is filled into a fresh cell, and ids that cannot be filled are skipped. Separators go
// only between written cells, so an empty line gives an empty string.
std::string resultLineText(CTavloDoc& doc, const std::vector<ShownInfoitem>& line,
                           const Moment& present, CellReaders* readers) {
    std::string text;
    bool firstCell = true;
    for (const ShownInfoitem& shown : line) {
        InfoitemCell cell;
        cell.infoitem = shown.id;
        cell.order = shown.order;
        if (!fillCell(cell, doc.infoBase(), readers)) {
            continue;
        }
        if (!firstCell) {
            text += " | ";
        }
        firstCell = false;
        text += cellText(cell, doc.specialWords(), doc.momentFormat(), present);
    }
    return text;
}

// Entities start at column 0, their attributes are indented two blanks and leaf entities four. A
// text that cannot be read is written as "?".
std::string summaryText(CTavloDoc& doc) {
    CIbStore& store = doc.infoBase();
    const auto title = [&store](std::int32_t id) { return store.readText(id).value_or("?"); };
    std::string text;
    for (const StructureSummary::Entity& entity : store.structureSummary().entities) {
        text += title(entity.entity) + '\n';
        for (const StructureSummary::Attribute& attribute : entity.attributes) {
            text += "  " + title(attribute.stem) + '\n';
            for (const std::int32_t leafEntity : attribute.leafEntities) {
                text += "    " + title(leafEntity) + '\n';
            }
        }
    }
    return text;
}

// Returns empty when the range starts before 1, is reversed, or starts past the end. A range
// running past the end is cut there. Example: length 10 and range 8..15 gives seven blanks and
// three carets.
std::string caretLine(std::string_view text, CharRange range) {
    const int length = static_cast<int>(utf8::length(text));
    if (range.first < 1 || range.last < range.first || range.first > length) {
        return {};
    }
    const int last = std::min(range.last, length);
    return std::string(static_cast<std::size_t>(range.first - 1), ' ') +
           std::string(static_cast<std::size_t>(last - range.first + 1), '^');
}

int runCli(const CliOptions& options, CliEnvironment& env) {
    // Help and version need no settings and no file; they return before anything is opened.
    if (options.mode == CliOptions::Mode::Help) {
        env.out << cliHelp();
        return kExitSuccess;
    }
    if (options.mode == CliOptions::Mode::Version) {
        env.out << "tavlo-cli " << cliVersion() << '\n';
        return kExitSuccess;
    }
    try {
        CliPort port(env.err, options.answer, env.terminalIn, env.terminalOut);
        // A --config-dir points to Tavlo.ini inside it; otherwise the profile's default path is
        // used.
        const Profile profile(options.configDir ? *options.configDir / "Tavlo.ini"
                                                : Profile::defaultPath());
        LoadedSettings loaded = loadSettings(profile);
        // Without a settings file the defaults are simply taken; the desktop program
        // writes the file at its first exit.
        std::error_code ec;
        // The corrected-settings notice is shown only when the settings file exists.
        if ((loaded.momentFormatCorrected || loaded.specialWordsCorrected) &&
            fs::exists(profile.path(), ec)) {
            port.showMessage(message(MessageId::UnknownIniData), Icon::Exclamation);
        }
        Settings& settings = loaded.settings;

        // Compaction runs without a session or present moment; --present is not read for it.
        if (options.mode == CliOptions::Mode::Compact) {
            return runCompaction(options, env, port, settings);
        }

        PresentMoment present;
        // The present starts from the clock. --present then edits it, and a refused value ends the
        // run with kExitUsage.
        present.setFromClock(env.clock, settings.momentFormat);
        if (options.present) {
            const PresentMoment::EditResult edited =
                present.edit(*options.present, settings.momentFormat, &port);
            if (!edited.statusMessage.empty()) {
                port.writeError(formatMessage(kBadPresent, {edited.statusMessage}));
                return kExitUsage;
            }
        }
        CliSession session(options, env, port, settings, present);
        return session.run();
    } catch (const std::exception& error) {
        env.err << "error: " << error.what() << '\n';
        return kExitLineFailed;
    }
}

} // namespace tavlo
