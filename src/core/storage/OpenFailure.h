#pragma once

#include <string>
#include <string_view>

namespace tavlo {

// Why an information base file could not be opened. The user sees the message
// "Can't open IB." followed by the reason line of openFailureReason.
enum class OpenFailure {
    NotAnInformationBase, // not a database, or a database of another program
    WindowsFormat,        // a file of the Windows program, whose format is not read yet
    InUse,                // another program has it open
    NewerFormat,          // made by a newer version of this program
    Engine,               // anything else: the engine's own text says what
};

// The reason line; `engineText` is used for OpenFailure::Engine only.
std::string openFailureReason(OpenFailure failure, std::string_view engineText);

// The whole message: "Can't open IB." and the reason line.
std::string openFailureMessage(OpenFailure failure, std::string_view engineText);

} // namespace tavlo
