/*
 * Decodes and encodes UTF-8 one code point at a time and never fails. sequenceLength checks a
 * single sequence for its form, overlong encodings, surrogates and range. next, length, prefix and
 * isValid all walk the text through it, so they agree on where each character starts. A malformed
 * byte is read as one character of its own byte value. fromFileBytes keeps bytes that are valid
 * UTF-8 and otherwise re-encodes every byte as Windows-1252.
 */
#include "model/Utf8.h"

#include <array>

namespace tavlo::utf8 {

namespace {

// The code points of bytes 0x80..0x9F in Windows-1252; the five bytes it leaves
// undefined map to the C1 controls of the same value, as Windows does.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A continuation byte has the bit pattern 10xxxxxx; the lead bytes and ASCII never do.
bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the valid sequence at `pos`, or 0 when the bytes there are malformed.
std::size_t sequenceLength(std::string_view text, std::size_t pos, char32_t& cp) {
    // The caller must keep pos below text.size(), since text[pos] is read without a check.
    const auto c0 = static_cast<unsigned char>(text[pos]);
    if (c0 < 0x80) {
        cp = c0;
        return 1;
    }
    // Worked example: E2 82 AC gives len 3 and cp 0x2, then the loop makes 0x82 and then 0x20AC.
    std::size_t len = 0;
    char32_t min = 0;
    if ((c0 & 0xE0) == 0xC0) {
        len = 2;
        cp = c0 & 0x1F;
        min = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
        len = 3;
        cp = c0 & 0x0F;
        min = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
        len = 4;
        cp = c0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, so next reads its lead byte
    // alone.
    if (pos + len > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(c)) {
            return 0;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // The min check rejects overlong forms, such as C0 80 decoding to 0. Surrogates and values
    // past 0x10FFFF are rejected too, which also catches lead bytes F5..F7.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return len;
}

} // namespace

char32_t next(std::string_view text, std::size_t& pos) {
    char32_t cp = 0;
    const std::size_t len = sequenceLength(text, pos, cp);
    if (len == 0) {
        // Fallback: a lone byte 0xE9 returns 0xE9 and moves pos by exactly one.
        return static_cast<unsigned char>(text[pos++]);
    }
    pos += len;
    return cp;
}

void append(std::string& out, char32_t cp) {
    // Picks the shortest form by range: 0xE9 becomes C3 A9 and 0x20AC becomes E2 82 AC.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        next(text, pos);
    }
    return count;
}

// A count beyond the number of code points returns the whole text, and 0 returns an empty view.
std::string_view prefix(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) {
        next(text, pos);
    }
    return text.substr(0, pos);
}

bool isValid(std::string_view bytes) {
    char32_t cp = 0;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t len = sequenceLength(bytes, pos, cp);
        if (len == 0) {
            return false;
        }
        pos += len;
    }
    return true;
}

std::string fromWindows1252(std::string_view bytes) {
    std::string out;
    // Reserves a quarter more room because bytes from 0x80 upwards grow to two or three bytes.
    // More growth than that just reallocates.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c <= 0x9F) {
            append(out, kCp1252High[c - 0x80]);
        } else {
            // Every other byte, ASCII or 0xA0..0xFF, becomes the code point of the same value; for
            // example 0xE9 gives U+00E9.
            append(out, c);
        }
    }
    return out;
}

std::string fromFileBytes(std::string_view bytes) {
    // ASCII-only input is valid UTF-8 and comes back unchanged. The Windows-1252 path runs only
    // when isValid finds a malformed sequence.
    return isValid(bytes) ? std::string(bytes) : fromWindows1252(bytes);
}

} // namespace tavlo::utf8
