// Splitting a phrase into words: quoting, braces and the length limit.

#include "language/Analyser.h"
#include "model/Keywords.h"
#include "model/UserPort.h"
#include "model/Utf8.h"
#include "resources/Messages.h"

#include <string_view>
#include <vector>

namespace tavlo {

namespace {

constexpr std::size_t kMaxWordLength = 255;

// One character of the phrase with where its bytes are; control characters read
// as spaces.
struct Char {
    char32_t cp;
    std::size_t begin;
    std::size_t end;
};

std::vector<Char> decode(std::string_view text) {
    std::vector<Char> chars;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t begin = pos;
        char32_t cp = utf8::next(text, pos);
        if (cp < 0x20) {
            cp = U' ';
        }
        chars.push_back({cp, begin, pos});
    }
    return chars;
}

std::u32string codePoints(std::string_view text) {
    std::u32string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        out.push_back(utf8::next(text, pos));
    }
    return out;
}

// A word as the spaces and quotes delimit it: character indices [begin, end).
struct RawWord {
    std::size_t begin;
    std::size_t end;
    bool unclosedQuote = false;
};

std::vector<RawWord> rawWords(const std::vector<Char>& chars, char32_t delimiter) {
    std::vector<RawWord> out;
    bool quoted = false;
    bool inWord = false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const bool space = chars[i].cp == U' ';
        if (space && !quoted) {
            if (inWord) {
                out.back().end = i;
                inWord = false;
            }
            continue;
        }
        if (!inWord) {
            out.push_back({i, chars.size()});
            inWord = true;
        }
        if (chars[i].cp == delimiter) {
            quoted = !quoted;
        }
    }
    if (quoted) {
        out.back().unclosedQuote = true;
    }
    return out;
}

// Spaces reach a word only between quotes. As outside them, a run of spaces counts as
// one and the spaces at either end of the word's text (its delimiters aside) count as
// none, so that " Lugo  " names Lugo and "Ana  María" Ana María.
std::string tidySpaces(std::string_view word, std::string_view delimiter) {
    std::string out;
    bool content = false; // a character other than a space or a delimiter was kept
    bool space = false;   // a space is pending before the next such character
    std::size_t i = 0;
    while (i < word.size()) {
        if (word[i] == ' ') {
            space = content;
            ++i;
            continue;
        }
        const bool delimiterHere = !delimiter.empty() && word.substr(i).starts_with(delimiter);
        const std::size_t length = delimiterHere ? delimiter.size() : 1;
        if (!delimiterHere) {
            if (space) {
                out += ' ';
            }
            space = false;
            content = true;
        }
        out.append(word.substr(i, length));
        i += length;
    }
    return out;
}

// A piece of a raw word, or a brace found in it.
struct Item {
    enum Kind { Piece, Open, Close } kind;
    std::string text;
    CharRange range;
};

class Splitter {
public:
    Splitter(const PhraseAnalysis& analysis, const SpecialWords& words)
        : phrase_(analysis.phrase), chars_(decode(analysis.phrase)),
          delimiterText_(words[SpecialWord::Delimiter]),
          open_(codePoints(words[SpecialWord::OpenBrace])),
          close_(codePoints(words[SpecialWord::CloseBrace])) {
        const std::u32string d = codePoints(delimiterText_);
        delimiter_ = d.empty() ? 0 : d.front();
        if (!d.empty()) {
            delimiterText_ = std::string(utf8::prefix(delimiterText_, 1));
        }
    }

    std::vector<Item> items() const {
        std::vector<Item> out;
        for (const RawWord& raw : rawWords(chars_, delimiter_)) {
            const std::size_t firstItem = out.size();
            if (delimiter_ != 0 && chars_[raw.begin].cp == delimiter_) {
                out.push_back({Item::Piece, text(raw.begin, raw.end), range(raw.begin, raw.end)});
            } else {
                splitAtBraces(raw, out);
            }
            if (raw.unclosedQuote) {
                closeQuote(out, firstItem);
            }
            for (std::size_t i = firstItem; i < out.size(); ++i) {
                out[i].text = tidySpaces(out[i].text, delimiterText_);
            }
        }
        return out;
    }

private:
    std::string text(std::size_t begin, std::size_t end) const {
        std::string out;
        for (std::size_t i = begin; i < end; ++i) {
            if (chars_[i].cp == U' ') {
                out += ' ';
            } else {
                out.append(phrase_, chars_[i].begin, chars_[i].end - chars_[i].begin);
            }
        }
        return out;
    }
    static CharRange range(std::size_t begin, std::size_t end) {
        return {static_cast<int>(begin) + 1, static_cast<int>(end)};
    }
    bool matchesAt(std::size_t i, std::size_t end, const std::u32string& brace) const {
        if (brace.empty() || end - i < brace.size()) {
            return false;
        }
        for (std::size_t k = 0; k < brace.size(); ++k) {
            if (chars_[i + k].cp != brace[k]) {
                return false;
            }
        }
        return true;
    }

    // The missing delimiter goes to the last piece of the word that opened the quote.
    void closeQuote(std::vector<Item>& out, std::size_t firstItem) const {
        for (std::size_t i = out.size(); i > firstItem; --i) {
            if (out[i - 1].kind == Item::Piece) {
                out[i - 1].text += delimiterText_;
                return;
            }
        }
    }

    // Every brace ends the piece before it.
    void splitAtBraces(const RawWord& raw, std::vector<Item>& out) const {
        std::size_t pieceBegin = raw.begin;
        std::size_t i = raw.begin;
        while (i < raw.end) {
            const bool open = matchesAt(i, raw.end, open_);
            const bool close = !open && matchesAt(i, raw.end, close_);
            if (!open && !close) {
                ++i;
                continue;
            }
            if (i > pieceBegin) {
                out.push_back({Item::Piece, text(pieceBegin, i), range(pieceBegin, i)});
            }
            out.push_back({open ? Item::Open : Item::Close, {}, {}});
            i += open ? open_.size() : close_.size();
            pieceBegin = i;
        }
        if (i > pieceBegin) {
            out.push_back({Item::Piece, text(pieceBegin, i), range(pieceBegin, i)});
        }
    }

    const std::string& phrase_;
    std::vector<Char> chars_;
    std::string delimiterText_;
    char32_t delimiter_ = 0;
    std::u32string open_;
    std::u32string close_;
};

} // namespace

// Braces are no words: an opening one counts on the next word, a closing one on the
// previous word. A brace with no word on its side (a closing one before every word,
// an opening one after the last) counts on the nearest word instead, so that the
// brace check still sees it and blames that word.
void Analyser::splitWords(PhraseAnalysis& analysis) const {
    analysis.words.clear();
    analysis.wordRanges.clear();
    analysis.braces.clear();
    int pendingOpen = 0;
    int pendingClose = 0;
    bool truncated = false;
    for (Item& item : Splitter(analysis, words_).items()) {
        if (item.kind == Item::Open) {
            ++pendingOpen;
        } else if (item.kind == Item::Close) {
            if (analysis.braces.empty()) {
                ++pendingClose;
            } else {
                ++analysis.braces.back().closing;
            }
        } else if (!item.text.empty()) {
            if (utf8::length(item.text) > kMaxWordLength) {
                item.text = std::string(utf8::prefix(item.text, kMaxWordLength));
                truncated = true;
            }
            analysis.words.push_back(std::move(item.text));
            analysis.wordRanges.push_back(item.range);
            analysis.braces.push_back({pendingOpen, pendingClose});
            pendingOpen = 0;
            pendingClose = 0;
        }
    }
    if (pendingOpen > 0 && !analysis.braces.empty()) {
        analysis.braces.back().opening += pendingOpen;
    }
    if (truncated) {
        port_.postStatusMessage(message(MessageId::LongWordsTruncated));
    }
}

} // namespace tavlo
