#pragma once

#include "model/Keywords.h"
#include "model/MomentFormat.h"
#include "settings/ExchangeSettings.h"
#include "settings/FontDescription.h"
#include "settings/MacroTable.h"
#include "settings/PrintSettings.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tavlo {

class Profile;

inline constexpr std::size_t kRecentFileCount = 4;

// The program-wide settings records, read from the settings file at start-up and
// written back at exit. The application owns one; whoever needs a record gets it
// by reference.
struct Settings {
    bool firstRunDone = false; // the first-run work has been done
    bool toolBarVisible = true;
    bool statusBarVisible = true;
    FontDescription barFont = defaultFont(FontRole::Bar);
    FontDescription bodyFont = defaultFont(FontRole::Body);
    MomentFormat momentFormat;
    SpecialWords specialWords;
    ExchangeSettings exchange;
    PrintSettings print;
    MacroTable macros;
    std::vector<std::string> recentFiles; // most recent first, at most kRecentFileCount

    friend bool operator==(const Settings&, const Settings&) = default;
};

// The records as read, and which of them had to be corrected: the user is then
// told and shown the record's dialog.
struct LoadedSettings {
    Settings settings;
    bool momentFormatCorrected = false;
    bool specialWordsCorrected = false;
};

// Reads every record; missing keys take their defaults and invalid values are
// corrected.
LoadedSettings loadSettings(const Profile& profile);

// Writes every record, in the order of shutdown, into one rewrite of the file.
// Every write is attempted; returns false when any of them did not reach the file.
bool saveSettings(Profile& profile, const Settings& settings);

// The single records, for the start-up steps that read or write them alone.
// `corrected` tells whether the correction changed anything.
MomentFormat loadMomentFormat(const Profile& profile, bool& corrected);
bool saveMomentFormat(Profile& profile, const MomentFormat& format);
SpecialWords loadSpecialWords(const Profile& profile, bool& corrected);
bool saveSpecialWords(Profile& profile, const SpecialWords& words);
bool loadFirstRunDone(const Profile& profile);
bool saveFirstRunDone(Profile& profile);
std::vector<std::string> loadRecentFiles(const Profile& profile);
bool saveRecentFiles(Profile& profile, const std::vector<std::string>& files);

} // namespace tavlo
