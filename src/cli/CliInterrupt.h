#pragma once

namespace tavlo {

// Ctrl+C in tavlo-cli. While a progress window that may be cancelled is open, the
// first interrupt is taken as its Cancel button: the window's next step reports the
// cancel, so the long work stops as the user asked and nothing of it is kept. An
// interrupt while no such window is open, or while a cancel is still waiting to be
// taken, ends the program at once with the signal's default action; the file then
// stays at its last save (the open transaction is never committed).

// Installs the handler of SIGINT. Safe to call more than once.
void installInterruptHandler();

// Marks a cancellable progress window as open (or closed again); windows may nest.
// Opening one forgets an interrupt that came too late for an earlier window.
void cancellableProgressOpened();
void cancellableProgressClosed();

// Whether an interrupt asked to cancel since the last call; the request is taken
// by the call, so a second interrupt can end the program again.
bool takeInterruptCancel();

} // namespace tavlo
