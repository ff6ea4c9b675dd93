/*
 * Tests NumberInterval parsing, writing and matching, along with the readNumber and formatNumber
 * helpers and splitLeadingNumber, all under the words a SpecialWords supplies. Table cases give
 * the text, the flags and bounds passed to the constructor, and the text format writes back. They
 * also require the written text to parse and write back unchanged. Randomized rounds check that
 * any parsed value writes back as text that still parses, and that every printed double reads back
 * exactly. One test switches LC_NUMERIC to show that numbers keep a decimal point under any C
 * locale.
 */
#include "model/NumberInterval.h"

#include "model/Keywords.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace tavlo {
namespace {

// Used both as the bound of an open side and as the stored value of an unknown quantity (see
// unknown and fromStored).
constexpr double kInf = NumberInterval::kInfinity;

// flags goes straight to the NumberInterval constructor and is compared as a whole.
struct ParseCase {
    const char* text;
    std::uint32_t flags;
    double low;
    double high;
    const char* written; // as format() writes it back
};

TEST(NumberInterval, ParsesAndWritesBack) {
    const SpecialWords words;
    // "20>x>10" stores low 10 and high 20, yet it writes back in its own direction, so the
    // direction is kept in flags. "5<=x<=5" has the same flags and bounds as "5" and is written as
    // "5". "1e-400" underflows to 0, and the 18-digit integer comes back as the nearest double.
    const ParseCase cases[] = {
        {"5", 11, 5, 5, "5"},
        {"5.50", 11, 5.5, 5.5, "5.5"},
        {"-1e3", 11, -1000, -1000, "-1000"},
        {"+.5", 11, 0.5, 0.5, "0.5"},
        {" 7", 11, 7, 7, "7"},
        {"1e-400", 11, 0, 0, "0"},
        {"123456789012345678", 11, 123456789012345678.0, 123456789012345678.0,
         "1.2345678901234568e+17"},
        {"a", 16, kInf, kInf, "a"},
        {"x", 11, -kInf, kInf, "x"},
        {"10<x", 9, 10, kInf, "10<x"},
        {"10<=x", 11, 10, kInf, "10<=x"},
        {"10>x", 14, -kInf, 10, "10>x"},
        {"10>=x", 15, -kInf, 10, "10>=x"},
        {"x<5", 8, -kInf, 5, "x<5"},
        {"x<=5", 9, -kInf, 5, "x<=5"},
        {"x>5", 12, 5, kInf, "x>5"},
        {"x>=5", 14, 5, kInf, "x>=5"},
        {"10<x<=20", 9, 10, 20, "10<x<=20"},
        {"10<=x<20", 10, 10, 20, "10<=x<20"},
        {"20>x>10", 12, 10, 20, "20>x>10"},
        {"20>=x>=10", 15, 10, 20, "20>=x>=10"},
        {"-2.5<x<1e20", 8, -2.5, 1e20, "-2.5<x<1e+20"},
        {"5<=x<=5", 11, 5, 5, "5"},
    };
    for (const ParseCase& c : cases) {
        const NumberInterval parsed = NumberInterval::parse(c.text, words);
        EXPECT_EQ(parsed, NumberInterval(c.flags, c.low, c.high)) << c.text;
        const std::string written = parsed.format(words);
        EXPECT_EQ(written, c.written) << c.text;
        // The written text must itself be stable: parsing and writing it again gives the same
        // text.
        EXPECT_EQ(NumberInterval::parse(written, words).format(words), written) << c.text;
    }
}

TEST(NumberInterval, TextsWithoutValue) {
    const SpecialWords words;
    // Mixed directions, dangling operators, a trailing blank, infinity or nan words, overflowing
    // 1e999, hex, doubled signs and trailing units all give the default interval, which writes as
    // "".
    for (const char* text :
         {"",       " ",      "10<x>5",    "20>x<30", "<x",    "10<",   "x<",
          "x>=",    "10<x<=", "10<x<=20 ", "5x",      "x5",    "xx",    "10<<x",
          "10<x<a", "inf",    "nan",       "-inf<x",  "x<nan", "1e999", "x<1e999",
          "0x10",   "--5",    "+-5",       ".",       "e5",    "5 kg",  "an"}) {
        const NumberInterval parsed = NumberInterval::parse(text, words);
        EXPECT_FALSE(parsed.hasValue()) << text;
        EXPECT_EQ(parsed, NumberInterval()) << text;
        EXPECT_EQ(parsed.format(words), "") << text;
    }
}

// Once the words change, the old "x" is no longer recognized, and format writes whatever word is
// current.
TEST(NumberInterval, UsesTheCurrentWords) {
    SpecialWords words;
    words[SpecialWord::AnyNumber] = "any";
    words[SpecialWord::Object] = "some";
    EXPECT_EQ(NumberInterval::parse("1<any<=2", words), NumberInterval(9, 1, 2));
    EXPECT_TRUE(NumberInterval::parse("some", words).isUnknown());
    EXPECT_FALSE(NumberInterval::parse("x", words).hasValue());
    EXPECT_EQ(NumberInterval::parse("x>1", words).format(words), "");
    EXPECT_EQ(NumberInterval::unknown().format(words), "some");
    EXPECT_EQ(NumberInterval(12, 1, kInf).format(words), "any>1");
}

struct MatchCase {
    const char* interval;
    double stored;
    bool matches;
};

// A single number matches only an equal stored value. "a" matches only a stored infinity. "x"
// matches any finite value but neither infinity nor NaN. The empty interval matches nothing.
TEST(NumberInterval, MatchesStoredNumbers) {
    const SpecialWords words;
    const MatchCase cases[] = {
        {"5", 5, true},
        {"5", 5.0000001, false},
        {"5", kInf, false},
        {"a", kInf, true},
        {"a", 5, false},
        {"a", 1e308, false},
        {"x", -1e308, true},
        {"x", 0, true},
        {"x", 1e308, true},
        {"x", kInf, false},
        {"10<x", 10.5, true},
        {"10<x", 10, false},
        {"10<=x", 10, true},
        {"10<x", 1e308, true},
        {"x<5", 5, false},
        {"x<=5", 5, true},
        {"x>5", 5, false},
        {"x>=5", 5, true},
        {"20>x>10", 15, true},
        {"20>x>10", 20, false},
        {"20>=x>10", 20, true},
        {"20>x>10", 10, false},
        {"20>x>=10", 10, true},
        {"20>x>10", 25, false},
        {"10<x<=20", 20, true},
        {"10<x<=20", 9, false},
        {"", 0, false},
        {"", -kInf, false},
        {"x", std::nan(""), false},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(NumberInterval::parse(c.interval, words).matches(c.stored), c.matches)
            << c.interval << " against " << c.stored;
    }
}

TEST(NumberInterval, StoredNumbersAndQueries) {
    // fromStored turns infinity into the unknown interval and any other value into a single
    // number.
    EXPECT_EQ(NumberInterval::fromStored(2.5), NumberInterval(11, 2.5, 2.5));
    EXPECT_EQ(NumberInterval::fromStored(kInf), NumberInterval::unknown());
    EXPECT_EQ(NumberInterval::unknown(), NumberInterval(16, kInf, kInf));

    EXPECT_TRUE(NumberInterval::single(3).isSingle());
    EXPECT_TRUE(NumberInterval::single(3).isSingleOrUnknown());
    EXPECT_FALSE(NumberInterval::unknown().isSingle());
    EXPECT_TRUE(NumberInterval::unknown().isSingleOrUnknown());
    EXPECT_FALSE(NumberInterval(11, -kInf, kInf).isSingleOrUnknown());
    EXPECT_FALSE(NumberInterval(9, 1, 1).isSingle()); // low bound left out
    EXPECT_FALSE(NumberInterval().hasValue());
    EXPECT_EQ(NumberInterval(9, 10, kInf).lowBound(), 10);
}

// The number has to begin at the first character, so a leading blank means no result. The blank
// after the number is dropped from rest.
TEST(NumberInterval, SplitsLeadingNumber) {
    const SpecialWords words;
    const auto quantity = splitLeadingNumber("5.5 kg of flour", words);
    ASSERT_TRUE(quantity);
    EXPECT_EQ(quantity->number, NumberInterval::single(5.5));
    EXPECT_EQ(quantity->rest, "kg of flour");

    const auto object = splitLeadingNumber("a person", words);
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->number.isUnknown());
    EXPECT_EQ(object->rest, "person");

    const auto alone = splitLeadingNumber("10<x", words);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->number, NumberInterval(9, 10, kInf));
    EXPECT_EQ(alone->rest, "");

    EXPECT_FALSE(splitLeadingNumber("kg 5", words));
    EXPECT_FALSE(splitLeadingNumber(" 5 kg", words));
    EXPECT_FALSE(splitLeadingNumber("", words));
}

TEST(NumberInterval, NumbersIgnoreTheCLocale) {
    // The GUI may run under a locale with a decimal comma; numbers keep their point.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    const SpecialWords words;
    EXPECT_EQ(NumberInterval::parse("2.5", words), NumberInterval::single(2.5));
    EXPECT_FALSE(NumberInterval::parse("2,5", words).hasValue());
    EXPECT_EQ(NumberInterval::single(2.5).format(words), "2.5");
    // Restores LC_NUMERIC for later tests in the same process. The EXPECTs above are non-fatal, so
    // this line runs even when they fail.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

// The return value counts consumed bytes, including leading blanks: "  -3.e2x" gives 2 blanks plus
// 5 characters, which is 7. "1e+" reads only "1" because the exponent has no digits. An exponent
// so negative that it underflows still reads as 0, but an overflow like -1e400 reads nothing.
TEST(NumberInterval, ReadNumberReportsWhatItRead) {
    double value = -1;
    EXPECT_EQ(readNumber("12abc", value), 2u);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(readNumber("  -3.e2x", value), 7u);
    EXPECT_EQ(value, -300);
    EXPECT_EQ(readNumber("1e+", value), 1u);
    EXPECT_EQ(readNumber("-0.000e-999999999999999999999", value), 29u);
    EXPECT_EQ(value, 0);
    value = -1;
    EXPECT_EQ(readNumber("+", value), 0u);
    EXPECT_EQ(readNumber("infinity", value), 0u);
    EXPECT_EQ(readNumber("-1e400", value), 0u);
    EXPECT_EQ(value, -1); // left alone when nothing was read
}

// A printed number can be typed back to find its quantity: as short as fifteen
// digits allow, with more only where they are needed.
TEST(NumberInterval, NumbersPrintAsTheyReadBack) {
    // Fifteen significant digits are used when they read back to the same double, and more only
    // when needed: 0.1 + 0.2 needs 17. 9007199254740993 is not representable, so it prints as the
    // double it rounded to.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {5, "5"},
        {1450, "1450"},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {-2.25, "-2.25"},
        {1000000, "1000000"},
        {1e20, "1e+20"},
        {0.00001, "1e-05"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {9007199254740993.0, "9007199254740992"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value), c.text) << c.text;
    }
    // Random bit patterns as doubles, skipping infinities and NaNs. readNumber must consume the
    // whole printed text and return exactly the same value.
    std::mt19937_64 random(5);
    for (int round = 0; round < 20000; ++round) {
        double value = 0;
        do {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
        } while (!std::isfinite(value));
        const std::string text = formatNumber(value);
        double back = 0;
        ASSERT_EQ(readNumber(text, back), text.size()) << text;
        EXPECT_EQ(back, value) << text;
    }
}

// Random text drawn from interval characters, with a random byte about one time in eight.
TEST(NumberInterval, TakesArbitraryText) {
    const SpecialWords words;
    std::mt19937 random(11);
    const std::string alphabet = "x<>=a0123456789.eE+- \t";
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 16);
        for (int i = 0; i < length; ++i) {
            text += random() % 8 == 0 ? static_cast<char>(random())
                                      : alphabet[random() % alphabet.size()];
        }
        const NumberInterval parsed = NumberInterval::parse(text, words);
        if (parsed.hasValue()) {
            // Whatever reads as a value writes back as text that reads the same
            // (an interval with equal bounds is written as that number).
            const NumberInterval again = NumberInterval::parse(parsed.format(words), words);
            EXPECT_TRUE(again.hasValue()) << text;
            if (parsed.low() != parsed.high()) {
                EXPECT_EQ(again.flags(), parsed.flags()) << text;
            }
        }
        // The result is discarded; this only checks that any text is handled without crashing.
        splitLeadingNumber(text, words);
    }
    // A million-digit integer overflows and gives no value, while the same digits after "0." read
    // as one finite number.
    const std::string huge(1 << 20, '9');
    EXPECT_FALSE(NumberInterval::parse(huge, words).hasValue()); // overflows
    EXPECT_TRUE(NumberInterval::parse("0." + huge, words).isSingle());
}

} // namespace
} // namespace tavlo
