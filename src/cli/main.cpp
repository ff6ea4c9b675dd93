// tavlo-cli: runs phrases and commands against an information base from the
// command line.

#include "cli/CliInterrupt.h"
#include "cli/CliOptions.h"
#include "cli/CliPort.h"
#include "cli/CliSession.h"
#include "model/Clock.h"

#include <fstream>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    using namespace tavlo;
    std::ios::sync_with_stdio(false);
    // argv[0], the program's name, is skipped when it is present.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedCliOptions parsed = parseCliOptions(args);
    if (parsed.refusal) {
        return reportUsageError(*parsed.refusal, std::cerr);
    }
    const CliOptions& options = parsed.options;

    installInterruptHandler();
    const SystemClock clock;
    CliEnvironment env{std::cin, std::cout, std::cerr, clock};
    // Prompting only makes sense when the lines come from standard input and that input is a
    // terminal.
    env.interactive = options.mode == CliOptions::Mode::Run && options.lines.empty() &&
                      ::isatty(STDIN_FILENO) == 1;
    env.readPassword = [] { return readPasswordFromTerminal("Password: "); };

    // These streams live in main's scope so they outlive runCli, which reaches them through the
    // env pointers.
    std::ifstream terminalIn;
    std::ofstream terminalOut;
    if (options.choose) {
        // The controlling terminal is opened directly, so --choose can still ask the user when
        // standard input or output is redirected.
        terminalIn.open("/dev/tty");
        terminalOut.open("/dev/tty");
        if (!terminalIn || !terminalOut) {
            return reportUsageError(Refusal("--choose needs a terminal"), std::cerr);
        }
        env.terminalIn = &terminalIn;
        env.terminalOut = &terminalOut;
    }
    return runCli(options, env);
}
