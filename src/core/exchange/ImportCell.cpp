/*
 * Parses one imported cell into a value. The cell is split into words the way a phrase is split,
 * and trailing From/To moment pairs are peeled off into the value's interval. What remains is kept
 * as text, and it is also read as a number with an optional unit when it begins with a single
 * finite number. canonicalText writes such a value back out. findConnector locates a connector
 * outside delimited text, and truncateTitle shortens titles longer than 255 characters behind a
 * mark.
 */
#include "exchange/ImportCell.h"

#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "model/NumberInterval.h"
#include "model/TextFold.h"
#include "model/Utf8.h"

#include <cmath>
#include <vector>

namespace tavlo {

namespace {

// A word of a cell as byte offsets [begin, end).
struct WordSpan {
    std::size_t begin;
    std::size_t end;
};

// Splits at spaces outside delimited texts, as a phrase is split into words.
std::vector<WordSpan> splitWords(std::string_view text, std::string_view delimiter) {
    std::vector<WordSpan> words;
    bool quoted = false;
    bool inWord = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        utf8::next(text, pos);
        const std::string_view c = text.substr(start, pos - start);
        if (c == " " && !quoted) {
            inWord = false;
            continue;
        }
        if (!inWord) {
            // The end is provisional; the line below moves it to the end of the current character.
            words.push_back({start, text.size()});
            inWord = true;
        }
        words.back().end = pos;
        if (!delimiter.empty() && c == delimiter) {
            quoted = !quoted;
        }
    }
    return words;
}

} // namespace

CellValue parseCellValue(std::string_view cell, const SpecialWords& words,
                         const MomentFormat& format) {
    CellValue value;
    const std::vector<WordSpan> spans = splitWords(cell, words[SpecialWord::Delimiter]);
    const auto word = [&](std::size_t i) {
        return cell.substr(spans[i].begin, spans[i].end - spans[i].begin);
    };
    std::size_t count = spans.size();
    bool haveFrom = false;
    bool haveTo = false;
    // Pairs are peeled from the end, From and To at most once each. For example, "5 kg From m1 To
    // m2" first takes To m2, then From m1, leaving count 2 for "5 kg". The first pair that is not
    // an intro word followed by a valid moment stops the loop, and that pair stays in the text.
    while (count >= 2) {
        const std::string_view intro = word(count - 2);
        const bool from = !haveFrom && intro == words[SpecialWord::From];
        const bool to = !haveTo && intro == words[SpecialWord::To];
        if (!from && !to) {
            break;
        }
        // From takes the moment's start and To takes its end, so a moment written at coarse
        // precision covers its whole span.
        const Moment moment = parseMoment(word(count - 1), format);
        if (!moment.isValid()) {
            break;
        }
        if (from) {
            value.initialMoment = moment.start;
            haveFrom = true;
        } else {
            value.finalMoment = moment.end;
            haveTo = true;
        }
        count -= 2;
    }
    // A cell made only of moment pairs has no text and is not a number.
    if (count == 0) {
        return value;
    }
    // The text keeps the cell's own bytes up to the last remaining word, spaces and quotes
    // included.
    value.text = std::string(cell.substr(0, spans[count - 1].end));

    // Only a single finite number makes a quantity: an interval, or the object word
    // that reads as the unknown number, is a text here.
    const NumberInterval number = NumberInterval::parse(word(0), words);
    if (number.isSingle() && std::isfinite(number.low())) {
        value.isNumber = true;
        value.number = number.low();
        // The unit runs from the second word through the last remaining word, with its inner
        // spaces kept as written.
        if (count > 1) {
            value.unit =
                std::string(cell.substr(spans[1].begin, spans[count - 1].end - spans[1].begin));
        }
    }
    return value;
}

std::string canonicalText(const CellValue& value) {
    if (!value.isNumber) {
        return value.text;
    }
    std::string out = formatNumber(value.number);
    if (!value.unit.empty()) {
        out += ' ';
        out += value.unit;
    }
    return out;
}

// Returns the byte position of the first match outside delimited text. A match at position 0 is
// skipped. That first match decides the result: if the connector ends the text, the answer is npos
// without searching further. For example, with "=" as connector, a=b gives 1, while a= and =b both
// give npos. An empty connector never matches.
std::size_t findConnector(std::string_view text, std::string_view connector,
                          std::string_view delimiter) {
    if (connector.empty()) {
        return std::string_view::npos;
    }
    bool quoted = false;
    for (std::size_t pos = 0; pos < text.size();) {
        // The match is tested before the delimiter toggle, only at character boundaries and only
        // outside quotes.
        if (!quoted && pos > 0 && text.compare(pos, connector.size(), connector) == 0) {
            return pos + connector.size() < text.size() ? pos : std::string_view::npos;
        }
        const std::size_t start = pos;
        utf8::next(text, pos);
        if (!delimiter.empty() && text.substr(start, pos - start) == delimiter) {
            quoted = !quoted;
        }
    }
    return std::string_view::npos;
}

// Lengths are counted with utf8::length, not in bytes. A title over the limit becomes the mark, a
// space and the title's first keep characters. For example, a mark of 3 characters gives keep 251,
// and 3 + 1 + 251 makes exactly 255. Returns whether the title was cut.
bool truncateTitle(std::string& title, std::string_view mark) {
    constexpr std::size_t kLimit = 255;
    if (utf8::length(title) <= kLimit) {
        return false;
    }
    const std::size_t markLength = utf8::length(mark);
    // A mark of 254 characters or more leaves keep at 0, so none of the title is kept.
    const std::size_t keep = markLength < kLimit - 1 ? kLimit - 1 - markLength : 0;
    std::string cut = std::string(mark) + " " + std::string(utf8::prefix(title, keep));
    // A mark that leaves no room is itself cut to the limit.
    cut = std::string(utf8::prefix(cut, kLimit));
    // Trailing spaces left by the cut are removed, so the result can end up shorter than the
    // limit.
    while (!cut.empty() && cut.back() == ' ') {
        cut.pop_back();
    }
    title = std::move(cut);
    return true;
}

} // namespace tavlo
