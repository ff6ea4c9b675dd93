#include "model/Utf8.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

TEST(Utf8, WalksCodePointsAndSurvivesMalformedBytes) {
    const std::string text = "a\xC3\xB1\xE2\x82\xAC\xFF"
                             "b"; // a ñ € <bad byte> b
    std::size_t pos = 0;
    EXPECT_EQ(utf8::next(text, pos), U'a');
    EXPECT_EQ(utf8::next(text, pos), U'ñ');
    EXPECT_EQ(utf8::next(text, pos), U'€');
    EXPECT_EQ(utf8::next(text, pos), char32_t{0xFF});
    EXPECT_EQ(utf8::next(text, pos), U'b');
    EXPECT_EQ(pos, text.size());
    EXPECT_EQ(utf8::length(text), 5u);
    EXPECT_EQ(utf8::prefix(text, 2), "a\xC3\xB1");
    // A sequence cut short at the end of the text moves one byte at a time.
    EXPECT_EQ(utf8::length("\xE2\x82"), 2u);
}

TEST(Utf8, TellsValidTextFromWindowsBytes) {
    EXPECT_TRUE(utf8::isValid("plain \xC3\xA9t\xC3\xA9"));
    EXPECT_FALSE(utf8::isValid("caf\xE9"));
    EXPECT_FALSE(utf8::isValid("\xC0\x80"));     // overlong form of NUL
    EXPECT_FALSE(utf8::isValid("\xED\xA0\x80")); // a surrogate
    EXPECT_EQ(utf8::fromFileBytes("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(utf8::fromFileBytes("\x80 \x9F"), "\xE2\x82\xAC \xC5\xB8"); // € and Ÿ
    EXPECT_EQ(utf8::fromFileBytes("caf\xC3\xA9"), "caf\xC3\xA9");
}

} // namespace
} // namespace tavlo
