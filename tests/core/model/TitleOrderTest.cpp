#include "model/TitleOrder.h"

#include "model/Keywords.h"
#include "model/TextFold.h"
#include "model/TextPattern.h"
#include "model/Utf8.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace tavlo {
namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

std::string character(char32_t c) {
    std::string text;
    utf8::append(text, c);
    return text;
}

// Each text sorts strictly before the next one in its row.
TEST(TitleOrder, Orders) {
    const std::vector<std::vector<std::string>> rows = {
        {"", " ", "a", "ab", "abc"},
        {"a", "B", "c"},
        {"abc", "ÁBC", "ÄBC"},
        // The folded form is the first of the texts that fold alike, the high form the
        // last; the next folded text follows.
        {"ecole", "école", "Ecole", "École", "ËCÖLË", "ecolf"},
        {"y", "ý", "Y", "Ý", "ÿ", "Ÿ", "z"},
        {"n", "N", "ñ", "Ñ", "ń", "o"},
        {"a", "Ä", "å", "Å", "æ", "b"},
        // Case and marks count only when the letters are the same all along.
        {"ñz", "Oa", "oB", "ób"},
        {"abcñ", "ABCÿ", "ABCZZZZZZZZZZZZZZZZZZZ"},
        // Every other character comes before the letters, by code point.
        {"\t", " ", "0", "9", "a"},
        {"a b", "a0", "ab"},
        {"z9", "za"},
        {"€", "中", "a"},
        {"α", "Α", "β", "a"},
        {"ı", "a"},
        {"l", "ł", "m"},
        {"s", "ß", "ș", "st", "t"},
        // Malformed bytes come first, also when they begin a character of another text.
        {"\xFF", "\x01"},
        {"\xC3", "é"},
        {"a\xE2\x82", "a€"},
        {"\x80\x80\x80\x80"
         "a",
         "\x80\x80\x80\x80"
         "b"},
        {"é", "ê"},
        {"à", "Ä"},
        {"xaé", "xAè"},
    };
    for (const auto& row : rows) {
        for (std::size_t i = 1; i < row.size(); ++i) {
            EXPECT_LT(compareTitles(row[i - 1], row[i]), 0) << row[i - 1] << " < " << row[i];
            EXPECT_GT(compareTitles(row[i], row[i - 1]), 0) << row[i] << " > " << row[i - 1];
        }
    }
}

// A text sorts between its folded form and the high form of that, and any text whose
// folded form sorts before a folded text sorts before that text's high form.
TEST(TitleOrder, AgreesWithFolding) {
    for (char32_t c = 0; c < 0x3000; ++c) {
        const std::string text = character(c);
        const std::string folded = foldText(text);
        ASSERT_GE(compareTitles(text, folded), 0) << text;
        ASSERT_EQ(compareTitles(text, folded) == 0, text == folded) << text;
        ASSERT_LE(compareTitles(text, foldTextHigh(folded)), 0) << text;
    }
    std::vector<std::string> texts;
    for (char32_t c = 0x20; c < 0x250; ++c) {
        texts.push_back(character(c));
    }
    for (char32_t c = 0x370; c < 0x460; ++c) {
        texts.push_back(character(c));
    }
    std::vector<std::string> folded;
    std::vector<std::string> high;
    for (const std::string& text : texts) {
        folded.push_back(foldText(text));
        high.push_back(foldTextHigh(folded.back()));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = 0; j < texts.size(); ++j) {
            const int order = compareTitles(folded[i], folded[j]);
            if (order <= 0) {
                ASSERT_LE(compareTitles(texts[i], high[j]), 0) << texts[i] << " " << texts[j];
            }
            if (order >= 0) {
                ASSERT_GE(compareTitles(texts[i], folded[j]), 0) << texts[i] << " " << texts[j];
            }
        }
    }
}

const std::vector<std::string> kAlphabet = {
    "a", "b", "c", "n", "o", "y", "z", "A", "B", "C", "N", "O", "Y", "Z", "á", "é", "í", "ó", "ú",
    "Á", "É", "Í", "Ó", "Ú", "ä", "Ä", "ñ", "Ñ", "ç", "Ç", "å", "Å", "ø", "Ø", "0", "1", " ",
    // Characters whose folded or high forms are unusual.
    "ã", "ÿ", "Ÿ", "ŷ", "Ŷ", "ß", "ı", "I", "İ", "α", "Α", "ς", "Σ"};

std::string randomText(std::mt19937& random, int maxLength, bool withBytes) {
    std::string text;
    const int length = static_cast<int>(random() % (maxLength + 1));
    for (int i = 0; i < length; ++i) {
        if (withBytes && random() % 6 == 0) {
            text += static_cast<char>(random());
        } else {
            text += kAlphabet[random() % kAlphabet.size()];
        }
    }
    return text;
}

TEST(TitleOrder, IsATotalOrder) {
    std::mt19937 random(11);
    std::vector<std::string> texts;
    for (int i = 0; i < 600; ++i) {
        texts.push_back(randomText(random, 6, i % 2 == 0));
    }
    for (int i = 0; i < 100; ++i) { // near neighbours
        const std::string& text = texts[random() % texts.size()];
        texts.push_back(text + kAlphabet[random() % kAlphabet.size()]);
        texts.push_back(foldText(text));
        texts.push_back(foldTextHigh(text));
    }
    std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return compareTitles(a, b) < 0;
    });
    // A total, antisymmetric relation that every pair of a list agrees with is
    // transitive: it is the order of the list.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(compareTitles(texts[i], texts[i]), 0);
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const int forward = compareTitles(texts[i], texts[j]);
            ASSERT_LE(forward, 0) << texts[i] << " " << texts[j];
            ASSERT_EQ(sign(compareTitles(texts[j], texts[i])), -sign(forward));
            ASSERT_EQ(forward == 0, texts[i] == texts[j]) << texts[i] << " " << texts[j];
        }
    }
    // What two texts begin with alike does not change their order.
    for (int i = 0; i < 5000; ++i) {
        const std::string a = randomText(random, 4, true);
        const std::string b = randomText(random, 4, true);
        const std::string start = randomText(random, 3, false);
        ASSERT_EQ(sign(compareTitles(start + a, start + b)), sign(compareTitles(a, b)))
            << start << " " << a << " " << b;
    }
}

// The range of the title index that a text search walks, made the way the store makes
// it from the parsed pattern.
struct IndexRange {
    std::string low;
    std::string high; // empty: to the end
};

IndexRange indexRange(const TextPattern& pattern, bool fold) {
    const auto highForm = [&](const std::string& text) { return fold ? foldTextHigh(text) : text; };
    const std::string leading =
        !pattern.leadingWildcard && !pattern.pieces.empty() ? pattern.pieces.front() : "";
    IndexRange range;
    range.low = !pattern.lowBound.empty() ? pattern.lowBound : leading;
    if (!pattern.highBound.empty()) {
        range.high = highForm(pattern.highBound);
    } else if (!leading.empty()) {
        range.high = highForm(leading);
        if (pattern.pieces.size() > 1 || pattern.trailingWildcard) {
            range.high += std::string(19, 'Z');
        }
    }
    return range;
}

// A random pattern: optional bounds around pieces and wildcards, the pieces mostly
// taken from the titles so that many match.
std::string randomPattern(std::mt19937& random, const std::vector<std::string>& titles) {
    const auto chunk = [&]() {
        if (random() % 3 == 0) {
            return randomText(random, 2, false);
        }
        const std::string& title = titles[random() % titles.size()];
        const std::size_t length = utf8::length(title);
        const std::size_t from = length == 0 ? 0 : random() % length;
        const std::string_view rest =
            std::string_view(title).substr(utf8::prefix(title, from).size());
        return std::string(utf8::prefix(rest, 1 + random() % 3));
    };
    std::string text;
    if (random() % 3 == 0) {
        text += chunk() + (random() % 2 == 0 ? "<" : "<=");
    }
    const int tokens = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < tokens; ++i) {
        text += random() % 2 == 0 ? std::string("*") : chunk();
    }
    if (random() % 3 == 0) {
        text += (random() % 2 == 0 ? "<" : "<=") + chunk();
    }
    return text;
}

// Walking the index from the low to the high end of the range finds every text that a
// full scan with the pattern finds.
TEST(TitleOrder, IndexRangeHoldsEveryMatch) {
    const SpecialWords words;
    std::mt19937 random(3);
    std::vector<std::string> titles;
    for (int i = 0; i < 3000; ++i) {
        titles.push_back(randomText(random, 6, false));
    }
    titles.insert(titles.end(), {"Ä", "Å", "ÿ", "Ÿ", "Ŷ", "ı", "Σ", "ς", "Αβ", "ABCZZZZZZZ"});
    std::vector<std::string> patterns = {"*<=å", "*<=ÿ", "ÿ*",   "ŷ*",  "ı*",     "*<=ı",
                                         "ς*",   "α*",   "abc*", "a<*", "B<=*<=D"};
    for (int i = 0; i < 400; ++i) {
        patterns.push_back(randomPattern(random, titles));
    }
    int matches = 0;
    int bounded = 0;
    for (const std::string& text : patterns) {
        for (const bool fold : {false, true}) {
            const TextPattern pattern = TextPattern::parse(fold ? foldText(text) : text, words);
            const IndexRange range = indexRange(pattern, fold);
            for (const std::string& title : titles) {
                if (!pattern.matches(title, fold)) {
                    continue;
                }
                ++matches;
                bounded += !range.low.empty() && !range.high.empty();
                ASSERT_GE(compareTitles(title, range.low), 0)
                    << title << " below " << range.low << " for " << text << " fold " << fold;
                ASSERT_TRUE(range.high.empty() || compareTitles(title, range.high) <= 0)
                    << title << " above " << range.high << " for " << text << " fold " << fold;
            }
        }
    }
    EXPECT_GT(matches, 20000);
    EXPECT_GT(bounded, 5000);
}

} // namespace
} // namespace tavlo
