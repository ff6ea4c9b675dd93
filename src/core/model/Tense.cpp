#include "model/Tense.h"

#include "model/MomentFormat.h"
#include "model/SpecialWords.h"

namespace tavlo {

Tense tenseOf(std::int32_t initial, std::int32_t final, const Moment& present) {
    if (present.start >= final) {
        return Tense::Was;
    }
    if (initial < present.end) {
        return Tense::Is;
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
