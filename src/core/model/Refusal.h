#pragma once

// How errors travel in the core.
//
// - Engine failures (a corrupt or locked file, a full disk, an I/O error) are thrown
//   as storage::StorageError, which carries the engine's text. They are caught at the
//   command boundary (document open/new/save/close, each command handler), shown as
//   a message, and the base is left as it was.
// - Refusals the user must read (a phrase that cannot be understood, a change the
//   store's checks refuse, an import file that cannot be read, a wrong command line)
//   are values of one type, Refusal: the message and, when there is one, the piece
//   of the typed text it concerns. A function that may refuse returns
//   std::optional<Refusal> (nothing: accepted) or carries one in its result.
// - Any other exception is a programming error. Command boundaries log it to
//   standard error and report it as an internal error (showInternalError), never as
//   a storage failure.

#include "resources/Messages.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace tavlo {

// First and last character (code point) of a piece of a typed text, 1-based and
// inclusive. (-1, -1) selects nothing.
struct CharRange {
    int first = 0;
    int last = 0;
    friend bool operator==(const CharRange&, const CharRange&) = default;
};

inline constexpr CharRange kNoCharRange{-1, -1};

// A refusal the user must read: the message text and the range of the typed text it
// concerns (kNoCharRange when it concerns none).
struct Refusal {
    std::string text;
    CharRange range = kNoCharRange;

    Refusal() = default;
    explicit Refusal(std::string message, CharRange concerns = kNoCharRange)
        : text(std::move(message)), range(concerns) {}
    // The numbered message with its "%1".."%9" arguments.
    explicit Refusal(MessageId id, std::initializer_list<std::string_view> args = {},
                     CharRange concerns = kNoCharRange)
        : text(message(id, args)), range(concerns) {}

    friend bool operator==(const Refusal&, const Refusal&) = default;
};

} // namespace tavlo
