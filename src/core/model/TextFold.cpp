#include "model/TextFold.h"

#include "model/Keywords.h"
#include "model/Utf8.h"

#include <algorithm>

namespace tavlo {

namespace {

// Lower case of the Latin-1, Latin Extended-A, Greek and Cyrillic letters.
char32_t lowerCase(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;
    }
    if (c == 0x130) { // capital I with dot
        return U'i';
    }
    if (c == 0x178) { // capital Y with diaeresis
        return 0xFF;
    }
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
        return c % 2 == 0 ? c + 1 : c;
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return c % 2 == 1 ? c + 1 : c;
    }
    if (c == 0x386) {
        return 0x3AC;
    }
    if (c >= 0x388 && c <= 0x38A) {
        return c + 37;
    }
    if (c == 0x38C) {
        return 0x3CC;
    }
    if (c == 0x38E || c == 0x38F) {
        return c + 63;
    }
    if ((c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    return c;
}

// Upper case of the same letters; the inverse of lowerCase on them.
char32_t upperCase(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return c - 0x20;
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c == 0x131) { // dotless i
        return U'I';
    }
    if (c == 0x17F) { // long s
        return U'S';
    }
    if ((c >= 0x101 && c <= 0x137) || (c >= 0x14B && c <= 0x177)) {
        return c % 2 == 1 ? c - 1 : c;
    }
    if ((c >= 0x13A && c <= 0x148) || (c >= 0x17A && c <= 0x17E)) {
        return c % 2 == 0 ? c - 1 : c;
    }
    if (c == 0x3AC) {
        return 0x386;
    }
    if (c >= 0x3AD && c <= 0x3AF) {
        return c - 37;
    }
    if (c == 0x3C2) { // final sigma
        return 0x3A3;
    }
    if (c == 0x3CC) {
        return 0x38C;
    }
    if (c == 0x3CD || c == 0x3CE) {
        return c - 63;
    }
    if ((c >= 0x3B1 && c <= 0x3CB) || (c >= 0x430 && c <= 0x44F)) {
        return c - 0x20;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    return c;
}

// The vowel of a lower-case letter with a grave, acute, circumflex or diaeresis
// mark (à á â ä, è é ê ë, ì í î ï, ò ó ô ö, ù ú û ü, ý).
char32_t withoutVowelMark(char32_t c) {
    switch (c) {
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE4:
        return U'a';
    case 0xE8:
    case 0xE9:
    case 0xEA:
    case 0xEB:
        return U'e';
    case 0xEC:
    case 0xED:
    case 0xEE:
    case 0xEF:
        return U'i';
    case 0xF2:
    case 0xF3:
    case 0xF4:
    case 0xF6:
        return U'o';
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC:
        return U'u';
    case 0xFD:
        return U'y';
    default:
        return c;
    }
}

// The diaeresis form (Ä Ë Ï Ö Ü, and Ý) of an upper-case vowel, plain or marked.
char32_t toHighVowel(char32_t c) {
    switch (c) {
    case U'A':
    case 0xC0:
    case 0xC1:
    case 0xC2:
        return 0xC4;
    case U'E':
    case 0xC8:
    case 0xC9:
    case 0xCA:
        return 0xCB;
    case U'I':
    case 0xCC:
    case 0xCD:
    case 0xCE:
        return 0xCF;
    case U'O':
    case 0xD2:
    case 0xD3:
    case 0xD4:
        return 0xD6;
    case U'U':
    case 0xD9:
    case 0xDA:
    case 0xDB:
        return 0xDC;
    case U'Y':
        return 0xDD;
    default:
        return c;
    }
}

// Applies `map` to every code point; malformed bytes are copied unchanged.
template <typename Map> std::string mapCodePoints(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = utf8::next(text, pos);
        if (c >= 0x80 && pos - start == 1) {
            out += text[start];
        } else {
            utf8::append(out, map(c));
        }
    }
    return out;
}

// The character that starts at `pos`, which moves past it.
std::string_view nextCharacter(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    utf8::next(text, pos);
    return text.substr(start, pos - start);
}

// Appends one delimited text (its content, without the delimiters; `closed` is false
// when the text ends before the closing delimiter): spaces at the inner ends go
// outside, and an empty pair disappears.
void appendDelimited(std::string& out, std::string_view content, std::string_view delimiter,
                     bool closed) {
    const std::size_t lead = std::min(content.find_first_not_of(' '), content.size());
    content.remove_prefix(lead);
    std::size_t trail = 0;
    if (closed) {
        trail = content.size() - (content.find_last_not_of(' ') + 1);
        content.remove_suffix(trail);
    }
    out.append(lead, ' ');
    if (!closed || !content.empty()) {
        out += delimiter;
        out += content;
        if (closed) {
            out += delimiter;
        }
    }
    out.append(trail, ' ');
}

std::string tidyDelimitedTexts(std::string_view text, std::string_view delimiter) {
    std::string out;
    out.reserve(text.size());
    bool inside = false;
    std::size_t contentStart = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const std::string_view c = nextCharacter(text, pos);
        if (c != delimiter) {
            if (!inside) {
                out += c;
            }
        } else if (!inside) {
            inside = true;
            contentStart = pos;
        } else {
            inside = false;
            appendDelimited(out, text.substr(contentStart, start - contentStart), delimiter, true);
        }
    }
    if (inside) {
        appendDelimited(out, text.substr(contentStart), delimiter, false);
    }
    return out;
}

std::string collapseSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' || (!out.empty() && out.back() != ' ')) {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

} // namespace

std::string foldText(std::string_view text) {
    return mapCodePoints(text, [](char32_t c) { return withoutVowelMark(lowerCase(c)); });
}

std::string foldTextHigh(std::string_view text) {
    return mapCodePoints(text, [](char32_t c) { return toHighVowel(upperCase(c)); });
}

std::string cleanPhrase(std::string_view text, const SpecialWords& words) {
    std::string spaced(text);
    for (char& c : spaced) {
        if (static_cast<unsigned char>(c) < 32) {
            c = ' ';
        }
    }
    const std::string_view delimiter = firstCharacter(words[SpecialWord::Delimiter]);
    if (!delimiter.empty()) {
        spaced = tidyDelimitedTexts(spaced, delimiter);
    }
    return collapseSpaces(spaced);
}

std::string removeDelimiters(std::string_view text, const SpecialWords& words) {
    const std::string_view delimiter = firstCharacter(words[SpecialWord::Delimiter]);
    if (delimiter.empty()) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string_view c = nextCharacter(text, pos);
        if (c != delimiter) {
            out += c;
        }
    }
    return out;
}

std::string_view firstCharacter(std::string_view setting) {
    return utf8::prefix(setting, 1);
}

} // namespace tavlo
