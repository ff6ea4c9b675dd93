#include "cli/CliInterrupt.h"

#include <csignal>

namespace tavlo {

namespace {

// Written by the program and read by the handler: how many cancellable progress
// windows are open.
volatile std::sig_atomic_t openCancellableWindows = 0;
// Set by the handler, taken by the program: an interrupt that asks for a cancel.
volatile std::sig_atomic_t cancelRequested = 0;

// Only async-signal-safe calls here: a second interrupt, or one with nothing to
// cancel, gets the default action (the end of the program) by raising it again.
extern "C" void onInterrupt(int signal) {
    if (openCancellableWindows > 0 && cancelRequested == 0) {
        cancelRequested = 1;
        return;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void installInterruptHandler() {
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Reading a line from a terminal goes on after a cancel.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

void cancellableProgressOpened() {
    if (openCancellableWindows == 0) {
        cancelRequested = 0;
    }
    openCancellableWindows = openCancellableWindows + 1;
}

void cancellableProgressClosed() {
    if (openCancellableWindows > 0) {
        openCancellableWindows = openCancellableWindows - 1;
    }
}

bool takeInterruptCancel() {
    if (cancelRequested == 0) {
        return false;
    }
    cancelRequested = 0;
    return true;
}

} // namespace tavlo
