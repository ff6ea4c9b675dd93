/*
 * Answers the program's questions, messages, progress windows, analysis choices and password
 * prompts for a command-line run. Messages and questions go to the messages stream through
 * writeMessage, one prefixed line each. Every question gets the single answer chosen for the run,
 * and both the question and the answer are written out. A cancellable progress window ties its
 * lifetime to the interrupt counters of CliInterrupt, and each cancel it takes from Ctrl+C adds
 * one to the port's `cancels_`. Choosing an analysis needs both terminal streams; without them,
 * the first analysis of each sentence is taken.
 */
#include "cli/CliPort.h"

#include "cli/CliInterrupt.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <istream>
#include <ostream>
#include <termios.h>
#include <unistd.h>

namespace tavlo {

namespace {

// Writes `text` after `prefix`; the lines after the first are indented so that a
// message of several lines reads as one, and its blank lines are left out.
void writeMessage(std::ostream& out, std::string_view prefix, std::string_view text) {
    // Example: prefix "error: " and text "a\n\nb\n" print "error: a", then "\n  b", then a
    // newline. Empty lines are dropped except the first, so an empty text still prints the prefix
    // and ends the line.
    out << prefix;
    bool firstLine = true;
    std::size_t start = 0;
    // The `<=` lets the last piece after a final newline, or an empty text, be looked at once.
    // `start` then passes size() and the loop ends.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (!line.empty() || firstLine) {
            out << (firstLine ? "" : "\n  ") << line;
            firstLine = false;
        }
        start = end + 1;
    }
    out << '\n';
    // The message is flushed before the call returns.
    out.flush();
}

std::string_view iconPrefix(Icon icon) {
    switch (icon) {
    case Icon::Error:
        return "error: ";
    case Icon::Exclamation:
        return "warning: ";
    // Icons other than Error and Exclamation read as info.
    default:
        return "info: ";
    }
}

std::string_view answerName(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return "Ok";
    case Answer::Cancel:
        return "Cancel";
    case Answer::Yes:
        return "Yes";
    case Answer::No:
        return "No";
    }
    // Reached only for a value outside the four named answers.
    return "";
}

class SilentProgress : public ProgressWindow {
public:
    // Never reports a cancel, so work in a window that cannot be cancelled always runs to its end.
    bool step(int) override { return false; }
};

// A window with a Cancel button: Ctrl+C presses it (and confirms the cancel). The
// port counts the cancels, so that the run knows its line was stopped.
class InterruptibleProgress : public ProgressWindow {
public:
    // Counting the window open here and closed in the destructor keeps cancellableProgressOpened
    // and cancellableProgressClosed paired. Copying is deleted so that no second object closes it
    // again, and nested windows add up in the count.
    explicit InterruptibleProgress(int& cancels) : cancels_(cancels) {
        cancellableProgressOpened();
    }
    ~InterruptibleProgress() override { cancellableProgressClosed(); }
    InterruptibleProgress(const InterruptibleProgress&) = delete;
    InterruptibleProgress& operator=(const InterruptibleProgress&) = delete;

    bool step(int) override {
        // takeInterruptCancel clears the request, so a cancel is reported by one step of one
        // window only. A second Ctrl+C before it is taken ends the program instead.
        if (!takeInterruptCancel()) {
            return false;
        }
        ++cancels_;
        return true;
    }

private:
    int& cancels_;
};

// Blanks at both ends of a typed answer are not part of it.
std::string_view trimmed(std::string_view text) {
    // Blanks, tabs and carriage returns are cut; text made only of them gives an empty answer,
    // which chooseOne takes as Enter.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

CliPort::CliPort(std::ostream& messages, Answer answer, std::istream* terminalIn,
                 std::ostream* terminalOut)
    : messages_(messages), answer_(answer), terminalIn_(terminalIn), terminalOut_(terminalOut) {}

// The icon and the default answer are not used. A run with --yes turns OkCancel into Ok and YesNo
// or YesNoCancel into Yes. Any other run answers Cancel or No, and never Cancel to YesNoCancel.
Answer CliPort::ask(std::string_view text, Buttons buttons, Icon, Answer) {
    Answer answer = Answer::Ok;
    switch (buttons) {
    case Buttons::Ok:
        answer = Answer::Ok;
        break;
    case Buttons::OkCancel:
        answer = answer_ == Answer::Yes ? Answer::Ok : Answer::Cancel;
        break;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        answer = answer_ == Answer::Yes ? Answer::Yes : Answer::No;
        break;
    }
    writeMessage(messages_, "question: ", text);
    writeMessage(messages_, "answer: ", answerName(answer));
    return answer;
}

void CliPort::showMessage(std::string_view text, Icon icon) {
    if (icon == Icon::Error) {
        // Only Error messages are counted in `errorsShown_`.
        ++errorsShown_;
    }
    writeMessage(messages_, iconPrefix(icon), text);
}

void CliPort::writeError(std::string_view text) {
    writeMessage(messages_, "error: ", text);
}

void CliPort::postStatusMessage(std::string_view text) {
    // An empty status message only restores the idle text of a status bar.
    if (!text.empty()) {
        writeMessage(messages_, "status: ", text);
    }
}

std::unique_ptr<ProgressWindow> CliPort::openProgress(std::string_view, int, bool cancellable) {
    if (cancellable) {
        return std::make_unique<InterruptibleProgress>(cancels_);
    }
    return std::make_unique<SilentProgress>();
}

std::optional<std::vector<int>>
CliPort::chooseAnalyses(const std::vector<std::vector<std::string>>& sentences) {
    // Every sentence starts at analysis 0, the first one. That is the result when no terminal is
    // available, and it stays for sentences with one analysis.
    std::vector<int> chosen(sentences.size(), 0);
    if (terminalIn_ == nullptr || terminalOut_ == nullptr) {
        return chosen;
    }
    for (std::size_t s = 0; s < sentences.size(); ++s) {
        if (sentences[s].size() < 2) {
            continue; // nothing to choose
        }
        const std::optional<int> one = chooseOne(sentences[s], s, sentences.size());
        // Quitting at any sentence cancels the choice for all of them, not just that sentence.
        if (!one) {
            return std::nullopt;
        }
        chosen[s] = *one;
    }
    return chosen;
}

std::optional<int> CliPort::chooseOne(const std::vector<std::string>& analyses,
                                      std::size_t sentence, std::size_t sentenceCount) {
    std::ostream& out = *terminalOut_;
    out << "Sentence " << sentence + 1 << " of " << sentenceCount << " can be understood in "
        << analyses.size() << " ways:\n";
    for (std::size_t a = 0; a < analyses.size(); ++a) {
        out << "  " << a + 1 << ". ";
        // The lines after an analysis's first line are indented by five blanks, the width of "  1.
        // ", so they line up under a one-digit number's text.
        for (const char c : analyses[a]) {
            out << c;
            if (c == '\n') {
                out << "     ";
            }
        }
        out << '\n';
    }
    for (;;) {
        out << "Analysis (1-" << analyses.size() << ", Enter for 1, q to cancel): ";
        out.flush();
        std::string line;
        // End of input counts as a cancel; the newline ends the prompt line first.
        if (!std::getline(*terminalIn_, line)) {
            out << '\n';
            return std::nullopt;
        }
        const std::string_view typed = trimmed(line);
        if (typed.empty()) {
            return 0;
        }
        if (typed == "q" || typed == "Q") {
            return std::nullopt;
        }
        // Nine digits at most keep stoul within range. Example: with 4 analyses, "3" returns 2,
        // while "0", "5" or "2a" print the hint and ask again.
        if (typed.size() <= 9 && typed.find_first_not_of("0123456789") == std::string_view::npos) {
            const std::size_t number = std::stoul(std::string(typed));
            if (number >= 1 && number <= analyses.size()) {
                return static_cast<int>(number - 1);
            }
        }
        out << "Please type a number from 1 to " << analyses.size() << ".\n";
    }
}

std::optional<std::string> readPasswordFromTerminal(std::string_view prompt) {
    // The controlling terminal is opened directly, so the password is read there even when
    // standard input is a pipe or a file.
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    FILE* tty = ::fdopen(fd, "r+");
    // When fdopen fails the descriptor is still open and is closed here. After a success, fclose
    // at the end closes it along with the stream.
    if (tty == nullptr) {
        ::close(fd);
        return std::nullopt;
    }
    std::fputs(std::string(prompt).c_str(), tty);
    std::fflush(tty);

    termios saved{};
    // When the attributes cannot be read, the line is read with echo as it is. Otherwise echo is
    // turned off, but ECHONL still echoes the newline, and TCSAFLUSH discards input typed before
    // the prompt.
    const bool echoOff = ::tcgetattr(fd, &saved) == 0;
    if (echoOff) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::string typed;
    bool ended = false;
    for (;;) {
        const int c = std::fgetc(tty);
        // End of input with nothing typed means no password. End of input after some characters
        // returns those characters, and an empty line returns an empty password.
        if (c == EOF) {
            ended = typed.empty();
            break;
        }
        if (c == '\n') {
            break;
        }
        typed.push_back(static_cast<char>(c));
    }
    // The saved attributes are put back before the stream is closed, on every path past the read
    // loop.
    if (echoOff) {
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    }
    std::fclose(tty);
    if (ended) {
        return std::nullopt;
    }
    // A line ended by CR LF would otherwise keep the CR in the password.
    if (!typed.empty() && typed.back() == '\r') {
        typed.pop_back();
    }
    return typed;
}

} // namespace tavlo
