#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlo::utf8 {

// Core strings hold UTF-8. These helpers walk them by code point; they never fail
// on malformed input: a byte that does not start a valid sequence counts as one
// character of its own value (so arbitrary bytes are safe to pass).

inline constexpr char32_t kInvalid = 0xFFFD;

// Decodes the code point at `pos` and returns it; `pos` moves past it (at least
// one byte). A malformed byte yields its own value and moves one byte.
char32_t next(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of a code point.
void append(std::string& out, char32_t cp);

// Number of code points.
std::size_t length(std::string_view text);

// The first `count` code points.
std::string_view prefix(std::string_view text, std::size_t count);

// Whether the bytes form valid UTF-8.
bool isValid(std::string_view bytes);

// Reads the bytes of a file made by the Windows program (Windows-1252) as UTF-8.
std::string fromWindows1252(std::string_view bytes);

// Valid UTF-8 is returned as it is; anything else is read as Windows-1252.
std::string fromFileBytes(std::string_view bytes);

} // namespace tavlo::utf8
