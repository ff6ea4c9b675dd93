/*
 * Sorts an interval [initial, final) into Was, Is or WillBe by testing it against each tense's
 * bounds at a present moment, and builds the from and to phrases for its ends.
 */
#include "model/Tense.h"

#include "model/Keywords.h"
#include "model/MomentFormat.h"

namespace tavlo {

TenseBounds tenseBounds(Tense tense, const Moment& present) {
    TenseBounds bounds;
    if (tense == Tense::Was) {
        bounds.finalHigh = present.start;
        return bounds;
    }
    // Is and WillBe share finalLow at present.start and differ only on which side of present.end
    // the initial lies.
    bounds.finalLow = present.start;
    if (tense == Tense::Is) {
        bounds.initialHigh = present.end;
    } else {
        bounds.initialLow = present.end;
    }
    return bounds;
}

Tense tenseOf(std::int32_t initial, std::int32_t final, const Moment& present) {
    // Was and Is are tested in turn and anything else is WillBe; with present [10, 20), [5, 8) is
    // Was (8 <= 10), [15, 30) is Is and [20, 30) is WillBe.
    for (Tense tense : {Tense::Was, Tense::Is}) {
        if (tenseBounds(tense, present).holds(initial, final)) {
            return tense;
        }
    }
    return Tense::WillBe;
}

const std::string& tenseWord(Tense tense, const SpecialWords& words) {
    switch (tense) {
    case Tense::Was:
        return words[SpecialWord::Was];
    case Tense::Is:
        return words[SpecialWord::Is];
    case Tense::WillBe:
        break;
    }
    return words[SpecialWord::WillBe];
}

std::string fromPart(std::int32_t initial, std::int32_t final, const MomentFormat& format,
                     const SpecialWords& words) {
    if (initial == kSinceAlways) {
        return {};
    }
    return words[SpecialWord::From] + " " + formatStart(Moment{initial, final}, format);
}

std::string toPart(std::int32_t initial, std::int32_t final, const MomentFormat& format,
                   const SpecialWords& words) {
    if (final == kForEver) {
        return {};
    }
    return words[SpecialWord::To] + " " + formatEnd(Moment{initial, final}, format);
}

} // namespace tavlo
