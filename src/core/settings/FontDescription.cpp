/*
 * Loads and saves the two program fonts, each in its own profile section with one key per
 * FontDescription field. The role picks both the section and the defaults, and the defaults differ
 * only in weight, so a missing section yields defaultFont of that role. Loading narrows the byte
 * fields to their low 8 bits. Both loading and saving cut the face name to kMaxFaceNameLength, so
 * what is saved reads back unchanged.
 */
#include "settings/FontDescription.h"

#include "model/Utf8.h"
#include "settings/Profile.h"

#include <string_view>

namespace tavlo {

namespace {

// Any role other than Bar uses the body section.
std::string_view sectionOf(FontRole role) {
    return role == FontRole::Bar ? "FuenteBarra" : "FuenteCuerpo";
}

// The file may hold any number; a byte field keeps its low 8 bits.
std::uint8_t readByte(const Profile& profile, std::string_view section, std::string_view key,
                      std::uint8_t defaultValue) {
    // The mask keeps the low byte, so 300 reads as 44 and -1 reads as 255.
    return static_cast<std::uint8_t>(profile.readInt(section, key, defaultValue) & 0xFF);
}

} // namespace

FontDescription defaultFont(FontRole role) {
    FontDescription font;
    // Only the weight depends on the role: 700 for the bar font and 400 for the body font. Every
    // other field keeps the struct's initializer.
    font.weight = role == FontRole::Bar ? 700 : 400;
    return font;
}

FontDescription loadFont(const Profile& profile, FontRole role) {
    const std::string_view section = sectionOf(role);
    const FontDescription d = defaultFont(role);
    FontDescription font;
    font.height = profile.readInt(section, "Height", d.height);
    font.width = profile.readInt(section, "Width", d.width);
    font.escapement = profile.readInt(section, "Escapement", d.escapement);
    font.orientation = profile.readInt(section, "Orientation", d.orientation);
    font.weight = profile.readInt(section, "Weight", d.weight);
    font.italic = readByte(profile, section, "Italic", d.italic);
    font.underline = readByte(profile, section, "Underline", d.underline);
    font.strikeOut = readByte(profile, section, "StrikeOut", d.strikeOut);
    font.charSet = readByte(profile, section, "CharSet", d.charSet);
    font.outPrecision = readByte(profile, section, "OutPrecision", d.outPrecision);
    font.clipPrecision = readByte(profile, section, "ClipPrecision", d.clipPrecision);
    font.quality = readByte(profile, section, "Quality", d.quality);
    font.pitchAndFamily = readByte(profile, section, "PitchAndFamily", d.pitchAndFamily);
    const std::string faceName = profile.readString(section, "FaceName", d.faceName);
    // A longer stored name is cut to its first kMaxFaceNameLength characters.
    font.faceName = utf8::prefix(faceName, kMaxFaceNameLength);
    return font;
}

bool saveFont(Profile& profile, FontRole role, const FontDescription& font) {
    const std::string_view section = sectionOf(role);
    // All keys are written even after a failure; the result tells whether every write succeeded.
    bool ok = true;
    ok &= profile.writeInt(section, "Height", font.height);
    ok &= profile.writeInt(section, "Width", font.width);
    ok &= profile.writeInt(section, "Escapement", font.escapement);
    ok &= profile.writeInt(section, "Orientation", font.orientation);
    ok &= profile.writeInt(section, "Weight", font.weight);
    ok &= profile.writeInt(section, "Italic", font.italic);
    ok &= profile.writeInt(section, "Underline", font.underline);
    ok &= profile.writeInt(section, "StrikeOut", font.strikeOut);
    ok &= profile.writeInt(section, "CharSet", font.charSet);
    ok &= profile.writeInt(section, "OutPrecision", font.outPrecision);
    ok &= profile.writeInt(section, "ClipPrecision", font.clipPrecision);
    ok &= profile.writeInt(section, "Quality", font.quality);
    ok &= profile.writeInt(section, "PitchAndFamily", font.pitchAndFamily);
    // Truncating here as well keeps the file within the limit that loading enforces.
    ok &= profile.writeString(section, "FaceName", utf8::prefix(font.faceName, kMaxFaceNameLength));
    return ok;
}

} // namespace tavlo
