#pragma once

#include "model/Moment.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlo {

class SpecialWords;
struct MomentFormat;

enum class Tense { Was, Is, WillBe };

// The tense of an infoitem valid over [initial, final) told at the present moment.
Tense tenseOf(std::int32_t initial, std::int32_t final, const Moment& present);

// The special word that says a tense.
const std::string& tenseWord(Tense tense, const SpecialWords& words);

// "fr <start>" unless the infoitem holds since always (then empty).
std::string fromPart(std::int32_t initial, std::int32_t final, const MomentFormat& format,
                     const SpecialWords& words);

// "to <last unit>" unless the infoitem holds for ever (then empty).
std::string toPart(std::int32_t initial, std::int32_t final, const MomentFormat& format,
                   const SpecialWords& words);

} // namespace tavlo
