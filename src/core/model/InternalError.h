#pragma once

#include <exception>
#include <string>

namespace tavlo {

class UserPort;

// Reports a failure a command met that is not the engine's (a fault of the program
// itself, not of the file or the disk): its text is written to standard error and
// shown to the user as an internal error. The caller has already put the base back
// as it was.
void showInternalError(UserPort& port, const std::exception& error);

// Writes the failure to standard error and returns what the user is told of it, for
// a command that shows it later along with its other messages.
std::string logInternalError(const std::exception& error);

} // namespace tavlo
