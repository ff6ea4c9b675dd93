#include "document/PasswordHash.h"

#include <sodium.h>

namespace tavlo {

namespace {

// The library sets itself up once, the first time a password is hashed or checked.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

std::optional<std::string> hashPassword(std::string_view password) {
    if (!sodiumReady()) {
        return std::nullopt;
    }
    char hash[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return std::nullopt;
    }
    return std::string(hash);
}

bool passwordMatchesHash(std::string_view typed, const std::string& hash) {
    if (!sodiumReady() || hash.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

} // namespace tavlo
