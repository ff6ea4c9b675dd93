#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavlo {

class Profile;

// One of the two program-wide fonts as the settings file describes it: the fields
// of a classic logical font description. The byte-sized fields keep the low 8 bits
// of the number in the file; the face name holds at most kMaxFaceNameLength
// characters.
struct FontDescription {
    std::int32_t height = -11;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 400;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 1; // the default character set
    std::uint8_t outPrecision = 1;
    std::uint8_t clipPrecision = 2;
    std::uint8_t quality = 1;
    std::uint8_t pitchAndFamily = 34; // variable pitch, Swiss family
    std::string faceName = "MS Sans Serif";

    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

inline constexpr std::size_t kMaxFaceNameLength = 31;

// The bar font (bold) serves the bars and headers, the body font the view texts.
enum class FontRole { Bar, Body };

// The font used when the settings file has none.
FontDescription defaultFont(FontRole role);

// Reads the font's section; every missing key takes the default of the role.
FontDescription loadFont(const Profile& profile, FontRole role);

// Writes every key of the font's section; false when any write failed.
bool saveFont(Profile& profile, FontRole role, const FontDescription& font);

} // namespace tavlo
