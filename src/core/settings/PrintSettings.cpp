/*
 * Maps PrintSettings to and from the settings file. The seven page set-up fields live in the
 * Impresion section and the preview page count in the Settings section. Each field is read with
 * the struct's own default when its key is missing.
 */
#include "settings/PrintSettings.h"

#include "settings/Profile.h"

#include <algorithm>
#include <string_view>

namespace tavlo {

namespace {

constexpr std::string_view kSection = "Impresion";
constexpr std::string_view kPreviewSection = "Settings";

} // namespace

PrintSettings loadPrintSettings(const Profile& profile) {
    // A default-built record supplies the fallback for every key, so the defaults are kept in one
    // place, the struct.
    const PrintSettings d;
    PrintSettings s;
    s.leftMargin = profile.readInt(kSection, "MargenIzq", d.leftMargin);
    s.topMargin = profile.readInt(kSection, "MargenSup", d.topMargin);
    s.rightMargin = profile.readInt(kSection, "MargenDer", d.rightMargin);
    s.bottomMargin = profile.readInt(kSection, "MargenInf", d.bottomMargin);
    s.scale = profile.readInt(kSection, "Proporcion", d.scale);
    // A stored 0 or negative count is raised to 1 here; every other field is taken as stored, with
    // no range check.
    s.labelsPerRow = std::max(1, profile.readInt(kSection, "EtiquetaHor", d.labelsPerRow));
    s.labelsPerColumn = std::max(1, profile.readInt(kSection, "EtiquetaVer", d.labelsPerColumn));
    s.previewPages = profile.readInt(kPreviewSection, "PreviewPages", d.previewPages);
    return s;
}

bool savePrintSettings(Profile& profile, const PrintSettings& s) {
    // With &= a failed write does not stop the rest, so every key is attempted and the result is
    // false if any one of them failed.
    bool ok = true;
    ok &= profile.writeInt(kSection, "MargenIzq", s.leftMargin);
    ok &= profile.writeInt(kSection, "MargenSup", s.topMargin);
    ok &= profile.writeInt(kSection, "MargenDer", s.rightMargin);
    ok &= profile.writeInt(kSection, "MargenInf", s.bottomMargin);
    ok &= profile.writeInt(kSection, "Proporcion", s.scale);
    ok &= profile.writeInt(kSection, "EtiquetaHor", s.labelsPerRow);
    ok &= profile.writeInt(kSection, "EtiquetaVer", s.labelsPerColumn);
    ok &= profile.writeInt(kPreviewSection, "PreviewPages", s.previewPages);
    return ok;
}

} // namespace tavlo
