#pragma once

#include "cli/CliOptions.h"
#include "language/PhraseOutcome.h"
#include "model/Moment.h"
#include "storage/CellReaders.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class CTavloDoc;
class Clock;
struct CellReaders;

// Where a tavlo-cli run reads and writes, and the seams to the machine. Every
// stream and the clock must outlive the run.
struct CliEnvironment {
    CliEnvironment(std::istream& in, std::ostream& results, std::ostream& messages,
                   const Clock& time)
        : input(in), out(results), err(messages), clock(time) {}

    std::istream& input; // the lines, when the command line gives none
    std::ostream& out;   // results
    std::ostream& err;   // messages, questions, errors
    const Clock& clock;
    // The input is a terminal: each line is prompted for ("Tell me: ") and a failed
    // line does not end the session.
    bool interactive = false;
    // Waits a little; the real run sleeps, tests move their clock.
    std::function<void(std::chrono::milliseconds)> sleep;
    // Asks for the password of a protected base when the command line gives none;
    // nothing when it cannot be asked.
    std::function<std::optional<std::string>()> readPassword;
    // Where --choose asks which analysis to take; both or neither.
    std::istream* terminalIn = nullptr;
    std::ostream* terminalOut = nullptr;
};

// Runs what the command line asks for: help, version, a compaction, or the lines
// against the base; returns the exit status (kExitSuccess...). Writes results to
// env.out and everything else to env.err. Never throws.
int runCli(const CliOptions& options, CliEnvironment& env);

// Writes a usage error with the synopsis and returns kExitUsage.
int reportUsageError(const Refusal& refusal, std::ostream& err);

// The version of the program.
std::string_view cliVersion();

// One result line of a phrase: each cell as the texts of its parts in layout order
// (empty parts left out) joined by one space, the cells joined by " | ". Cells whose
// infoitem is not stored are left out. Throws storage::StorageError.
std::string resultLineText(CTavloDoc& doc, const std::vector<ShownInfoitem>& line,
                           const Moment& present, CellReaders* readers = nullptr);

// The structure summary of the open base as an indented tree: each entity, under
// it (two blanks in) its attributes, under each (four blanks in) the entities of its
// data; one line each, ending with a line feed. Throws storage::StorageError.
std::string summaryText(CTavloDoc& doc);

// The line of "^" that marks the 1-based character range `range` of `text`, after
// as many blanks as characters come before it; empty when the range marks nothing.
std::string caretLine(std::string_view text, CharRange range);

} // namespace tavlo
