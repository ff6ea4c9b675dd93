#pragma once

#include "model/Moment.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tavlo {

class SpecialWords;
struct MomentFormat;

enum class Tense { Was, Is, WillBe };

// The intervals [initial, final) that one tense tells at a present moment, as a range
// of each end: initialLow <= initial < initialHigh and finalLow < final <= finalHigh.
// A bound at the limit of its type leaves that side open. The three tenses split every
// interval between them, so a query in a tense finds exactly what is told in it.
struct TenseBounds {
    static constexpr std::int64_t kOpenLow = std::numeric_limits<std::int64_t>::min();
    static constexpr std::int64_t kOpenHigh = std::numeric_limits<std::int64_t>::max();

    std::int64_t initialLow = kOpenLow;
    std::int64_t initialHigh = kOpenHigh;
    std::int64_t finalLow = kOpenLow;
    std::int64_t finalHigh = kOpenHigh;

    bool holds(std::int32_t initial, std::int32_t final) const {
        return initialLow <= initial && initial < initialHigh && finalLow < final &&
               final <= finalHigh;
    }
};

// Was: the interval ended when the present began. Is: not ended, and begun before
// the present ends. Will be: not ended, and begun at the end of the present or later.
TenseBounds tenseBounds(Tense tense, const Moment& present);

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
