#include "model/TextPattern.h"

#include "model/Keywords.h"
#include "model/TextFold.h"
#include "model/TitleOrder.h"
#include "model/Utf8.h"

#include <cstring>
#include <optional>

namespace tavlo {

namespace {

// One character of a pattern; a literal one came between delimiters.
struct PatternChar {
    std::string_view bytes;
    bool literal = false;
};

// The characters of the text without its delimiters, each marked literal or not.
std::vector<PatternChar> splitCharacters(std::string_view text, std::string_view delimiter) {
    std::vector<PatternChar> chars;
    chars.reserve(text.size());
    bool inside = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        utf8::next(text, pos);
        const std::string_view c = text.substr(start, pos - start);
        if (!delimiter.empty() && c == delimiter) {
            inside = !inside;
        } else {
            chars.push_back({c, inside});
        }
    }
    return chars;
}

class PatternReader {
public:
    PatternReader(std::vector<PatternChar> chars, std::string_view wildcard)
        : chars_(std::move(chars)), wildcard_(wildcard) {}

    TextPattern read() {
        std::size_t middleStart = 0;
        std::size_t middleEnd = chars_.size();
        if (readLeadingBound(middleStart)) {
            readTrailingBound(middleStart, middleEnd);
        }
        splitPieces(middleStart, middleEnd);
        return std::move(pattern_);
    }

private:
    bool is(std::size_t i, std::string_view sign) const {
        return !chars_[i].literal && chars_[i].bytes == sign;
    }
    bool isSign(std::size_t i) const { return is(i, "<") || is(i, ">"); }
    bool isWildcard(std::size_t i) const { return !wildcard_.empty() && is(i, wildcard_); }

    std::string join(std::size_t from, std::size_t to) const {
        std::string out;
        for (std::size_t i = from; i < to; ++i) {
            out += chars_[i].bytes;
        }
        return out;
    }

    // Skips an "=" at `i`; returns whether there was one.
    bool skipEquals(std::size_t& i) const {
        if (i < chars_.size() && is(i, "=")) {
            ++i;
            return true;
        }
        return false;
    }

    // The first sign from the left, before any wildcard, bounds the text before it.
    // Returns false when the whole text is a plain pattern.
    bool readLeadingBound(std::size_t& middleStart) {
        std::optional<std::size_t> sign;
        for (std::size_t i = 0; i < chars_.size() && !isWildcard(i); ++i) {
            if (isSign(i)) {
                sign = i;
                break;
            }
        }
        if (!sign) {
            return true;
        }
        if (*sign == 0 || *sign + 1 == chars_.size()) {
            return false;
        }
        std::size_t after = *sign + 1;
        const bool included = skipEquals(after);
        if (is(*sign, "<")) {
            pattern_.lowBound = join(0, *sign);
            pattern_.lowIncluded = included;
        } else {
            pattern_.highBound = join(0, *sign);
            pattern_.highIncluded = included;
        }
        middleStart = after;
        return true;
    }

    // The last sign from the right, after any wildcard, bounds the text after it.
    // A sign that cannot be a bound makes the whole text a plain pattern.
    void readTrailingBound(std::size_t& middleStart, std::size_t& middleEnd) {
        std::optional<std::size_t> sign;
        for (std::size_t i = chars_.size(); i > middleStart && !isWildcard(i - 1); --i) {
            if (isSign(i - 1)) {
                sign = i - 1;
                break;
            }
        }
        if (!sign) {
            return;
        }
        const bool high = is(*sign, "<");
        const bool taken = high ? pattern_.highIncluded || !pattern_.highBound.empty()
                                : pattern_.lowIncluded || !pattern_.lowBound.empty();
        if (*sign + 1 == chars_.size() || taken || *sign == middleStart) {
            pattern_ = TextPattern{};
            middleStart = 0;
            middleEnd = chars_.size();
            return;
        }
        std::size_t after = *sign + 1;
        const bool included = skipEquals(after);
        if (high) {
            pattern_.highBound = join(after, chars_.size());
            pattern_.highIncluded = included;
        } else {
            pattern_.lowBound = join(after, chars_.size());
            pattern_.lowIncluded = included;
        }
        middleEnd = *sign;
    }

    void splitPieces(std::size_t from, std::size_t to) {
        std::string piece;
        bool seenLiteral = false;
        bool wildcardAfterLiteral = false;
        for (std::size_t i = from; i < to; ++i) {
            if (isWildcard(i)) {
                if (!piece.empty()) {
                    pattern_.pieces.push_back(std::move(piece));
                    piece.clear();
                }
                pattern_.leadingWildcard = pattern_.leadingWildcard || !seenLiteral;
                wildcardAfterLiteral = seenLiteral;
            } else {
                piece += chars_[i].bytes;
                seenLiteral = true;
                wildcardAfterLiteral = false;
            }
        }
        if (!piece.empty()) {
            pattern_.pieces.push_back(std::move(piece));
        }
        pattern_.trailingWildcard = wildcardAfterLiteral;
    }

    std::vector<PatternChar> chars_;
    std::string_view wildcard_;
    TextPattern pattern_;
};

// The first occurrence of `piece` in `text` at or after `from`. glibc's memmem takes
// linear time, where a plain search can take the product of both lengths.
std::size_t findPiece(std::string_view text, std::string_view piece, std::size_t from) {
    if (from > text.size()) {
        return std::string_view::npos;
    }
    const void* found =
        ::memmem(text.data() + from, text.size() - from, piece.data(), piece.size());
    return found == nullptr
               ? std::string_view::npos
               : static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
}

} // namespace

TextPattern TextPattern::parse(std::string_view text, const SpecialWords& words) {
    PatternReader reader(splitCharacters(text, firstCharacter(words[SpecialWord::Delimiter])),
                         firstCharacter(words[SpecialWord::Wildcard]));
    return reader.read();
}

bool TextPattern::isPattern() const {
    return !lowBound.empty() || !highBound.empty() || leadingWildcard || trailingWildcard ||
           pieces.size() > 1;
}

bool TextPattern::matches(std::string_view text, bool fold) const {
    std::string folded;
    if (fold) {
        folded = foldText(text);
        text = folded;
    }
    // Bounds compare in the order of the title index (not by bytes), so that a search
    // walking the index between the bounds finds every text a full scan accepts.
    if (!lowBound.empty()) {
        const int low = compareTitles(text, lowBound);
        if (low < 0 || (low == 0 && !lowIncluded)) {
            return false;
        }
    }
    if (!highBound.empty()) {
        const int high = compareTitles(text, highBound);
        if (high > 0 || (high == 0 && !highIncluded)) {
            return false;
        }
    }
    if (pieces.empty()) {
        return (leadingWildcard || trailingWildcard) != text.empty();
    }
    if (text.empty()) {
        return false;
    }
    std::size_t from = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::string& piece = pieces[k];
        const bool anchoredAtStart = k == 0 && !leadingWildcard;
        // Two pieces written around a wildcard with spaces ("a * b") may share one
        // space of the text.
        if (k > 0 && from > 0 && !piece.empty() && piece.front() == ' ' && !pieces[k - 1].empty() &&
            pieces[k - 1].back() == ' ') {
            --from;
        }
        std::size_t at = 0;
        if (anchoredAtStart) {
            if (!text.starts_with(piece)) {
                return false;
            }
        } else {
            at = findPiece(text, piece, from);
            if (at == std::string_view::npos) {
                return false;
            }
        }
        if (k + 1 == pieces.size() && !trailingWildcard && at + piece.size() != text.size()) {
            // The last piece must end the text: a later occurrence may, unless the
            // piece is also anchored at the start.
            if (anchoredAtStart || !text.ends_with(piece)) {
                return false;
            }
            at = text.size() - piece.size();
        }
        from = at + piece.size();
    }
    return true;
}

} // namespace tavlo
