#include "model/TitleOrder.h"

#include "model/TextFold.h"
#include "model/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

namespace {

// Everything the order needs of one character.
struct Unit {
    std::uint32_t base = 0; // round 1
    char32_t folded = 0;    // round 2
    std::uint8_t rank = 0;  // round 3
    char32_t code = 0;      // round 4
};

// Base weights: malformed bytes first, then every other character by the code point
// of its folded form, then the letters a to z.
constexpr std::uint32_t kCharacterWeights = 0x80;
constexpr std::uint32_t kLetterWeights = kCharacterWeights + 0x110000;

// Every character of one or two bytes is looked up in a table made from the folding
// itself, so that the order and the folding can never disagree; the characters above
// are their own folded form (the folding stops well below).
constexpr char32_t kTableSize = 0x800;

constexpr bool isAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Base letters of Latin-1 from À to ÿ ('.' for × and ÷). æ counts as a, ð as d, þ as
// t, ß as s, ø as o.
constexpr std::string_view kLatin1Bases =
    "aaaaaaaceeeeiiiidnooooo.ouuuuytsaaaaaaaceeeeiiiidnooooo.ouuuuyty";

// Base letters of Latin Extended-A from Ā to ſ ('.' for the two that are not letters
// here: the dotless ı and the long ſ fold to themselves but have the high forms Ï and S,
// and counting them as i and s would put those high forms before them).
constexpr std::string_view kExtendedABases =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiii.iijjkkkllllllllllnnnnnnnnnoooooooo"
    "rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzz.";
static_assert(kLatin1Bases.size() == 0x40 && kExtendedABases.size() == 0x80);

// The base letter of a Latin letter, or 0.
char latinBase(char32_t c) {
    char base = 0;
    if (isAsciiLetter(c)) {
        base = static_cast<char>(c | 0x20);
    } else if (c >= 0xC0 && c <= 0xFF) {
        base = kLatin1Bases[c - 0xC0];
    } else if (c >= 0x100 && c <= 0x17F) {
        base = kExtendedABases[c - 0x100];
    } else if (c >= 0x218 && c <= 0x21B) { // Ș ș Ț ț
        base = c < 0x21A ? 's' : 't';
    }
    return base == '.' ? char{0} : base;
}

// Within the characters that fold alike: the folded form first, then a lower-case
// letter with a mark, a plain upper-case letter, an upper-case letter with a mark, and
// last the high form Ä Ë Ï Ö Ü Ý.
std::uint8_t caseRank(char32_t c, char32_t folded) {
    if (c == folded) {
        return 0;
    }
    switch (c) {
    case 0xC4:
    case 0xCB:
    case 0xCF:
    case 0xD6:
    case 0xDC:
    case 0xDD:
        return 4;
    default:
        break;
    }
    if (c >= U'A' && c <= U'Z') {
        return 2;
    }
    if (c >= 0xE0 && c <= 0xFF) {
        return 1;
    }
    if (c >= 0xC0 && c <= 0x17F) {
        return 3;
    }
    return 2; // an upper-case letter of another script
}

char32_t foldedCodePoint(char32_t c) {
    std::string text;
    utf8::append(text, c);
    const std::string folded = foldText(text);
    std::size_t pos = 0;
    return utf8::next(folded, pos);
}

Unit makeUnit(char32_t c, char32_t folded) {
    const char base = latinBase(folded);
    const std::uint32_t weight = base != 0 ? kLetterWeights + static_cast<std::uint32_t>(base - 'a')
                                           : kCharacterWeights + folded;
    return {weight, folded, caseRank(c, folded), c};
}

std::vector<Unit> buildTable() {
    std::vector<Unit> table;
    table.reserve(kTableSize);
    for (char32_t c = 0; c < kTableSize; ++c) {
        table.push_back(makeUnit(c, foldedCodePoint(c)));
    }
    return table;
}

const std::vector<Unit>& unitTable() {
    static const std::vector<Unit> table = buildTable();
    return table;
}

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The character at `pos`, which moves past it.
Unit unitAt(std::string_view text, std::size_t& pos, const std::vector<Unit>& table) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        ++pos;
        return table[byte];
    }
    if (byte >= 0xC2 && byte <= 0xDF && pos + 1 < text.size() && isContinuation(text[pos + 1])) {
        // Two bytes, as all of Latin, Greek and Cyrillic take.
        const char32_t c =
            ((byte & 0x1F) << 6) | (static_cast<unsigned char>(text[pos + 1]) & 0x3F);
        pos += 2;
        return table[c];
    }
    const std::size_t start = pos;
    const char32_t c = utf8::next(text, pos);
    if (pos - start == 1) { // a malformed byte: before every character
        return {c - 0x80, c, 0, c};
    }
    return c < kTableSize ? table[c] : Unit{kCharacterWeights + c, c, 0, c};
}

// Where both texts start to differ, moved back to the start of a character (the bytes
// before it decode alike in both, so they decide no round).
std::size_t commonStart(std::string_view a, std::string_view b) {
    const std::size_t limit = std::min(a.size(), b.size());
    const std::size_t same = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(limit), b.begin()).first -
        a.begin());
    // A character is at most four bytes long and starts with a byte that does not
    // continue one; without such a byte in the last three, `same` starts a character.
    for (std::size_t back = 1; back <= 3 && back <= same; ++back) {
        if (!isContinuation(a[same - back])) {
            return same - back;
        }
    }
    return same;
}

int sign(bool less) {
    return less ? -1 : 1;
}

} // namespace

int compareTitles(std::string_view a, std::string_view b) {
    const std::vector<Unit>& table = unitTable();
    std::size_t pa = commonStart(a, b);
    std::size_t pb = pa;
    // The first difference of the later rounds, at the earliest round seen so far; it
    // decides only when the base letters are all equal.
    int later = 0;
    int laterRound = 5;
    while (pa < a.size() && pb < b.size()) {
        const Unit ua = unitAt(a, pa, table);
        const Unit ub = unitAt(b, pb, table);
        if (ua.base != ub.base) {
            return sign(ua.base < ub.base);
        }
        if (laterRound > 2 && ua.folded != ub.folded) {
            later = sign(ua.folded < ub.folded);
            laterRound = 2;
        } else if (laterRound > 3 && ua.rank != ub.rank) {
            later = sign(ua.rank < ub.rank);
            laterRound = 3;
        } else if (laterRound > 4 && ua.code != ub.code) {
            later = sign(ua.code < ub.code);
            laterRound = 4;
        }
    }
    if (pa < a.size()) {
        return 1;
    }
    if (pb < b.size()) {
        return -1;
    }
    return later;
}

} // namespace tavlo
