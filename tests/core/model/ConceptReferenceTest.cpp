/*
 * Tests the clipboard text of a concept reference: writing it as two space-separated integers and
 * parsing it back, for positive and negative second numbers.
 */
#include "model/ConceptReference.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

TEST(ConceptClipboardText, RoundTripsBothSigns) {
    for (const ConceptReference reference : {ConceptReference{3, 17}, ConceptReference{12, -40}}) {
        EXPECT_EQ(parseConceptClipboardText(conceptClipboardText(reference)), reference);
    }
    EXPECT_EQ(conceptClipboardText({3, -40}), "3 -40");
}

TEST(ConceptClipboardText, RefusesWhatIsNotTwoNumbers) {
    // Blanks at either end or doubled, letters, a fraction and a number too large all make the
    // parse give nothing.
    for (const char* text :
         {"", "17", "3 ", " 17", "a 17", "3 17x", "3 1.5", "3  17", "3 99999999999"}) {
        EXPECT_EQ(parseConceptClipboardText(text), std::nullopt) << '"' << text << '"';
    }
}

} // namespace
} // namespace tavlo
