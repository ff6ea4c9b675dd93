#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavlo {

// The user's password is never stored: the control database keeps a salted, slow
// hash of it (an Argon2id string of printable ASCII made of letters, digits and
// "$,=+/"), and a typed password is checked against that hash.

// The hash of `password`; nothing when it cannot be made (out of memory).
std::optional<std::string> hashPassword(std::string_view password);

// Whether `typed` is the password `hash` was made from (byte for byte). Any text
// that is not such a hash matches nothing.
bool passwordMatchesHash(std::string_view typed, const std::string& hash);

} // namespace tavlo
