/*
 * Reads and writes the text export and import settings, one key per field, in a single profile
 * section. Loading starts from a default-constructed ExchangeSettings for every missing key and
 * repairs over-long separator and delimiter values. Saving writes the tab separator as a marker
 * text that loading turns back into a tab.
 */
#include "settings/ExchangeSettings.h"

#include "model/Utf8.h"
#include "settings/Profile.h"

#include <string_view>

namespace tavlo {

namespace {

constexpr std::string_view kSection = "ExportarImportar";

// A tab would be lost to the trimming of values, so it is stored as this text.
constexpr std::string_view kStoredTab = ">>";

} // namespace

ExchangeSettings loadExchangeSettings(const Profile& profile) {
    const ExchangeSettings d;
    ExchangeSettings s;
    s.exportFile = profile.readString(kSection, "FicheroExp", d.exportFile);
    s.importFile = profile.readString(kSection, "FicheroImp", d.importFile);
    s.columnSeparator = profile.readString(kSection, "SepCol", d.columnSeparator);
    // Any value longer than one character becomes a tab. This is how the stored ">>" returns as a
    // tab, while an empty stored value stays empty.
    if (utf8::length(s.columnSeparator) > 1) {
        s.columnSeparator = "\t";
    }
    s.textDelimiter = profile.readString(kSection, "Comilla", d.textDelimiter);
    if (utf8::length(s.textDelimiter) > 1) {
        s.textDelimiter = "\"";
    }
    s.connector = profile.readString(kSection, "Conector", d.connector);
    s.truncationMark = profile.readString(kSection, "Truncar", d.truncationMark);
    // Any nonzero stored number reads as true; a missing key reads as 1.
    s.fill = profile.readInt(kSection, "Rellenar", 1) != 0;
    s.showImported = profile.readInt(kSection, "Mostrar", 1) != 0;
    return s;
}

bool saveExchangeSettings(Profile& profile, const ExchangeSettings& s) {
    const std::string_view separator =
        s.columnSeparator == "\t" ? kStoredTab : std::string_view(s.columnSeparator);
    // Every key is written even after one write fails, and the result is false if any write
    // failed.
    bool ok = true;
    ok &= profile.writeString(kSection, "FicheroExp", s.exportFile);
    ok &= profile.writeString(kSection, "FicheroImp", s.importFile);
    ok &= profile.writeString(kSection, "SepCol", separator);
    ok &= profile.writeString(kSection, "Comilla", s.textDelimiter);
    ok &= profile.writeString(kSection, "Conector", s.connector);
    ok &= profile.writeString(kSection, "Truncar", s.truncationMark);
    ok &= profile.writeInt(kSection, "Rellenar", s.fill ? 1 : 0);
    ok &= profile.writeInt(kSection, "Mostrar", s.showImported ? 1 : 0);
    return ok;
}

} // namespace tavlo
