/*
 * Maps each settings record to its keys in the settings file and back. The loaders read with
 * defaults, or with sentinels that the record's correct() repairs, and report whether it did. The
 * savers attempt every key and combine the results with &=, so one failure does not stop the rest.
 * loadSettings and saveSettings cover all records, the latter inside one batch so the file is
 * rewritten once.
 */
#include "settings/Settings.h"

#include "model/Utf8.h"
#include "settings/Profile.h"

#include <array>
#include <string_view>

namespace tavlo {

namespace {

constexpr std::string_view kRunSection = "Ejecucion";
constexpr std::string_view kBarsSection = "Barras";
constexpr std::string_view kMomentSection = "Momento";
constexpr std::string_view kSpecialSection = "Especiales";
constexpr std::string_view kRecentSection = "Recent File List";

// Sunday first, as weekdays are numbered.
constexpr std::array<std::string_view, 7> kWeekdayKeys = {
    "Domingo", "Lunes", "Martes", "Miercoles", "Jueves", "Viernes", "Sabado"};

// Keys are numbered from one: index 0 is File1.
std::string recentFileKey(std::size_t index) {
    return "File" + std::to_string(index + 1);
}

} // namespace

MomentFormat loadMomentFormat(const Profile& profile, bool& corrected) {
    // A missing number reads as -1 and a missing text as empty, so that the
    // correction fills in its defaults and reports it.
    MomentFormat format;
    format.precision = profile.readInt(kMomentSection, "Precision", -1);
    format.dateOrder = profile.readInt(kMomentSection, "OrdenFecha", -1);
    format.seeWeekday = profile.readInt(kMomentSection, "DiaSemana", -1);
    format.dateSeparator = profile.readString(kMomentSection, "SepFecha", "");
    format.timeSeparator = profile.readString(kMomentSection, "SepHora", "");
    format.dateTimeSeparator = profile.readString(kMomentSection, "SepFechaHora", "");
    for (std::size_t day = 0; day < kWeekdayKeys.size(); ++day) {
        format.weekdays[day] = profile.readString(kMomentSection, kWeekdayKeys[day], "");
    }
    corrected = format.correct();
    return format;
}

bool saveMomentFormat(Profile& profile, const MomentFormat& format) {
    bool ok = true;
    ok &= profile.writeInt(kMomentSection, "Precision", format.precision);
    ok &= profile.writeInt(kMomentSection, "OrdenFecha", format.dateOrder);
    ok &= profile.writeInt(kMomentSection, "DiaSemana", format.seeWeekday);
    ok &= profile.writeString(kMomentSection, "SepFecha", utf8::prefix(format.dateSeparator, 1));
    ok &= profile.writeString(kMomentSection, "SepHora", utf8::prefix(format.timeSeparator, 1));
    ok &= profile.writeString(kMomentSection, "SepFechaHora",
                              utf8::prefix(format.dateTimeSeparator, 1));
    for (std::size_t day = 0; day < kWeekdayKeys.size(); ++day) {
        ok &= profile.writeString(kMomentSection, kWeekdayKeys[day], format.weekdays[day]);
    }
    return ok;
}

SpecialWords loadSpecialWords(const Profile& profile, bool& corrected) {
    SpecialWords words;
    for (std::size_t i = 0; i < kSpecialWordCount; ++i) {
        // Each index below kSpecialWordCount is taken as a SpecialWord, with one key each.
        const auto word = static_cast<SpecialWord>(i);
        words[word] = profile.readString(kSpecialSection, specialWordKey(word), "");
    }
    // correct() runs only after every word is read, so it sees the complete set.
    corrected = words.correct();
    return words;
}

bool saveSpecialWords(Profile& profile, const SpecialWords& words) {
    bool ok = true;
    for (std::size_t i = 0; i < kSpecialWordCount; ++i) {
        const auto word = static_cast<SpecialWord>(i);
        ok &= profile.writeString(kSpecialSection, specialWordKey(word), words[word]);
    }
    return ok;
}

bool loadFirstRunDone(const Profile& profile) {
    // Only a stored number other than 0 marks the first run as done; a missing key or a value
    // without digits reads as not done.
    return profile.readInt(kRunSection, "PrimeraVez", 0) != 0;
}

bool saveFirstRunDone(Profile& profile) {
    return profile.writeInt(kRunSection, "PrimeraVez", 1);
}

std::vector<std::string> loadRecentFiles(const Profile& profile) {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < kRecentFileCount; ++i) {
        std::string file = profile.readString(kRecentSection, recentFileKey(i), "");
        // Empty entries are skipped: with File1 and File3 set and File2 empty, the list has two
        // items and no gap.
        if (!file.empty()) {
            files.push_back(std::move(file));
        }
    }
    return files;
}

bool saveRecentFiles(Profile& profile, const std::vector<std::string>& files) {
    bool ok = true;
    std::size_t written = 0;
    for (const std::string& file : files) {
        // Empty names are skipped and the rest numbered without gaps, and names beyond
        // kRecentFileCount are dropped. For example, {"a", "", "b"} writes File1=a and File2=b.
        if (!file.empty() && written < kRecentFileCount) {
            ok &= profile.writeString(kRecentSection, recentFileKey(written++), file);
        }
    }
    // Keys left over from a longer list are deleted, so they do not come back on the next load.
    for (std::size_t i = written; i < kRecentFileCount; ++i) {
        ok &= profile.deleteKey(kRecentSection, recentFileKey(i));
    }
    return ok;
}

LoadedSettings loadSettings(const Profile& profile) {
    LoadedSettings loaded;
    Settings& s = loaded.settings;
    s.firstRunDone = loadFirstRunDone(profile);
    // The bars default to shown; only a stored 0, or a value without digits, hides them.
    s.toolBarVisible = profile.readInt(kBarsSection, "ToolBar", 1) != 0;
    s.statusBarVisible = profile.readInt(kBarsSection, "StatusBar", 1) != 0;
    s.barFont = loadFont(profile, FontRole::Bar);
    s.bodyFont = loadFont(profile, FontRole::Body);
    s.momentFormat = loadMomentFormat(profile, loaded.momentFormatCorrected);
    s.specialWords = loadSpecialWords(profile, loaded.specialWordsCorrected);
    s.exchange = loadExchangeSettings(profile);
    s.print = loadPrintSettings(profile);
    s.macros = loadMacros(profile);
    s.recentFiles = loadRecentFiles(profile);
    return loaded;
}

bool saveSettings(Profile& profile, const Settings& s) {
    // Without the batch, each of the many writes would reload and rewrite the whole file. Inside
    // it, single writes fail only on refused text or an unreadable file, so the real outcome comes
    // from commitBatch.
    profile.beginBatch();
    bool ok = true;
    ok &= profile.writeInt(kBarsSection, "ToolBar", s.toolBarVisible ? 1 : 0);
    ok &= profile.writeInt(kBarsSection, "StatusBar", s.statusBarVisible ? 1 : 0);
    ok &= saveFont(profile, FontRole::Bar, s.barFont);
    ok &= saveFont(profile, FontRole::Body, s.bodyFont);
    ok &= saveMomentFormat(profile, s.momentFormat);
    ok &= saveSpecialWords(profile, s.specialWords);
    ok &= saveExchangeSettings(profile, s.exchange);
    ok &= savePrintSettings(profile, s.print);
    ok &= saveMacros(profile, s.macros);
    ok &= saveRecentFiles(profile, s.recentFiles);
    // When the commit fails, every change of the batch is dropped and the result is false.
    ok &= profile.commitBatch();
    return ok;
}

} // namespace tavlo
