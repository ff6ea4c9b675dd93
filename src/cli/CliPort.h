#pragma once

#include "model/UserPort.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace tavlo {

// The user port of tavlo-cli: everything the core says goes to a stream (standard
// error), every Yes/No question gets the answer given on the command line, and the
// choice among analyses is asked on a terminal when one is given (else the first
// analysis of every sentence is taken).
//
// Messages are written one per line with a prefix: "status: " for status
// messages, "error: ", "warning: " or "info: " by the icon of a shown message, and
// "question: " followed by "answer: " for a question. Progress windows say nothing;
// one that may be cancelled is cancelled by Ctrl+C (see CliInterrupt.h).
class CliPort : public UserPort {
public:
    // `answer` is Yes or No: the answer to every question (Yes also means Ok, No
    // means Cancel where there is no No). `terminalIn`/`terminalOut`, when given,
    // are where the choice among analyses is asked; they must outlive the port.
    CliPort(std::ostream& messages, Answer answer, std::istream* terminalIn = nullptr,
            std::ostream* terminalOut = nullptr);

    Answer ask(std::string_view text, Buttons buttons, Icon icon, Answer defaultAnswer) override;
    void showMessage(std::string_view text, Icon icon) override;
    void postStatusMessage(std::string_view text) override;
    std::unique_ptr<ProgressWindow> openProgress(std::string_view caption, int range,
                                                 bool cancellable) override;
    std::optional<std::vector<int>>
    chooseAnalyses(const std::vector<std::vector<std::string>>& sentences) override;

    // How many messages with the error icon were shown so far: a command that
    // shows one has failed.
    int errorsShown() const { return errorsShown_; }
    // How many progress windows were cancelled so far (by Ctrl+C).
    int cancelsTaken() const { return cancels_; }

    // Writes "error: TEXT" as the port writes the errors it is shown, without
    // counting it.
    void writeError(std::string_view text);

private:
    std::optional<int> chooseOne(const std::vector<std::string>& analyses, std::size_t sentence,
                                 std::size_t sentenceCount);

    std::ostream& messages_;
    Answer answer_;
    std::istream* terminalIn_;
    std::ostream* terminalOut_;
    int errorsShown_ = 0;
    int cancels_ = 0;
};

// Reads a password typed on the controlling terminal after `prompt`, without
// echoing it; nothing when there is no terminal or the input ended.
std::optional<std::string> readPasswordFromTerminal(std::string_view prompt);

} // namespace tavlo
