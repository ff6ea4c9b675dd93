/*
 * Checks loading and saving the whole Settings through a Profile. loadSettings reads every
 * section, puts right values it cannot use, and flags when the moment format or the special words
 * had to be corrected. saveSettings writes the sections in a fixed order. The tests cover a first
 * run, round trips of default and fully changed settings, a test data file, single-byte Windows
 * text, the stored form of the tab separator, and failed saves.
 */
#include "settings/Settings.h"

#include "settings/Profile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tavlo {
namespace {

using test::readFile;
using test::TempDir;
using test::testData;
using test::writeFile;

// The section headers of a file, in order.
std::vector<std::string> sectionHeaders(const std::string& text) {
    // Only lines starting with [ count, so the result lists sections in file order, duplicates
    // included.
    std::vector<std::string> headers;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('[')) {
            headers.push_back(line);
        }
    }
    return headers;
}

// Every field away from its default, with the text forms that need care.
Settings changedSettings() {
    // Each field differs from its default. Texts with blanks at the ends, non-ASCII letters, a tab
    // and a lone quote exercise the stored forms.
    Settings s;
    s.firstRunDone = true;
    s.toolBarVisible = false;
    s.statusBarVisible = false;
    s.barFont.height = -16;
    s.barFont.italic = 255;
    s.barFont.faceName = " DejaVu Sans ";
    s.bodyFont.weight = 300;
    s.bodyFont.faceName = "Noto Sérif";
    s.momentFormat.precision = kPrecisionSecond;
    s.momentFormat.dateOrder = kDayMonthYear;
    s.momentFormat.seeWeekday = 0;
    s.momentFormat.dateSeparator = ".";
    s.momentFormat.timeSeparator = "h";
    s.momentFormat.dateTimeSeparator = "·";
    s.momentFormat.weekdays = {"Do", "Lu", "Ma", "Mi", "Ju", "Vi", "Sá"};
    s.specialWords[SpecialWord::Delimiter] = "'";
    s.specialWords[SpecialWord::Whose] = "cuyo";
    s.exchange.exportFile = "/home/someone/out put.txt";
    s.exchange.importFile = "/home/someone/in.txt";
    s.exchange.columnSeparator = "\t";
    s.exchange.textDelimiter = "\"";
    s.exchange.connector = " @ ";
    s.exchange.truncationMark = "~";
    s.exchange.fill = false;
    s.exchange.showImported = false;
    s.print = PrintSettings{500, 600, 700, 800, 90, 4, 5, 2};
    s.macros.insert(Macro{770, "Sign", {65, -65, 13, -13}});
    s.recentFiles = {"/home/someone/a.tvl", "/home/someone/b b.tvl"};
    return s;
}

TEST(SettingsTest, FirstRunGetsTheDefaultsAndReportsBothCorrections) {
    TempDir dir;
    // The file does not exist, so everything comes from defaults and both correction flags are
    // raised.
    const LoadedSettings loaded = loadSettings(Profile(dir / "Tavlo.ini"));
    EXPECT_EQ(loaded.settings, Settings());
    EXPECT_TRUE(loaded.momentFormatCorrected);
    EXPECT_TRUE(loaded.specialWordsCorrected);
}

TEST(SettingsTest, SavedSettingsReadBackEqualInShutdownOrder) {
    // Each run gets a fresh folder, so the second file holds nothing from the first.
    for (const Settings& settings : {Settings(), changedSettings()}) {
        TempDir dir;
        Profile profile(dir / "Tavlo.ini");
        ASSERT_TRUE(saveSettings(profile, settings));

        Settings expected = settings;
        expected.firstRunDone = false; // written at start-up, not at exit
        const LoadedSettings loaded = loadSettings(Profile(dir / "Tavlo.ini"));
        EXPECT_EQ(loaded.settings, expected);
        EXPECT_FALSE(loaded.momentFormatCorrected);
        EXPECT_FALSE(loaded.specialWordsCorrected);

        // The default settings have no macros and no recent files and write neither section. The
        // changed settings add both at the end.
        std::vector<std::string> order = {"[Barras]",    "[FuenteBarra]", "[FuenteCuerpo]",
                                          "[Momento]",   "[Especiales]",  "[ExportarImportar]",
                                          "[Impresion]", "[Settings]"};
        if (!settings.macros.empty()) {
            order.insert(order.end(), {"[Macros]", "[Recent File List]"});
        }
        EXPECT_EQ(sectionHeaders(readFile(dir / "Tavlo.ini")), order);
    }
}

TEST(SettingsTest, InvalidValuesAreCorrected) {
    Settings expected;
    expected.firstRunDone = true;
    expected.toolBarVisible = false;
    expected.statusBarVisible = true;

    expected.momentFormat.dateSeparator = ".";
    expected.momentFormat.weekdays = {"Dom", "Lu", "Tue", "Mie", "Thu", "Jue", "Sat"};

    expected.barFont.height = 0;
    expected.barFont.weight = 900;
    expected.barFont.italic = 255;
    expected.barFont.underline = 0;
    expected.barFont.charSet = 255;
    expected.barFont.faceName = "A face name that is longer than";
    expected.bodyFont.faceName = "";

    expected.specialWords[SpecialWord::AnyNumber] = "num";
    expected.specialWords[SpecialWord::Object] = "some";
    expected.specialWords[SpecialWord::Delimiter] = "'";

    expected.exchange.exportFile = "/tmp/out file.txt";
    expected.exchange.columnSeparator = "\t";
    expected.exchange.textDelimiter = "\"";
    expected.exchange.connector = "";
    expected.exchange.showImported = false;

    expected.print.leftMargin = 12;
    expected.print.scale = 250;
    expected.print.labelsPerRow = 1;
    expected.print.labelsPerColumn = 1;
    expected.print.previewPages = 2;

    expected.macros.insert(Macro{2, "Greeting", {72, -72, 73, -73}});
    expected.recentFiles = {"/home/someone/a.tvl", "/home/someone/c.tvl"};

    // The test data file decides these values. Fields not set here must come back at their
    // defaults, and both correction flags are raised.
    const LoadedSettings loaded = loadSettings(Profile(testData("settings-invalid.ini")));
    EXPECT_EQ(loaded.settings, expected);
    EXPECT_TRUE(loaded.momentFormatCorrected);
    EXPECT_TRUE(loaded.specialWordsCorrected);
}

TEST(SettingsTest, WindowsFileTextIsReadAndWrittenBackAsUtf8) {
    TempDir dir;
    // \xE9 and \xE7 are é and ç in a single-byte Windows encoding. Loading turns them into UTF-8,
    // and saving writes UTF-8 with LF line ends.
    writeFile(dir / "Tavlo.ini", "[Momento]\r\nLunes=Lun\xE9s\r\n"
                                 "[FuenteCuerpo]\r\nFaceName=Fran\xE7ois Sans\r\n");
    Profile profile(dir / "Tavlo.ini");
    const Settings settings = loadSettings(profile).settings;
    EXPECT_EQ(settings.momentFormat.weekdays[1], "Lunés");
    EXPECT_EQ(settings.bodyFont.faceName, "François Sans");

    ASSERT_TRUE(saveSettings(profile, settings));
    const std::string text = readFile(dir / "Tavlo.ini");
    EXPECT_NE(text.find("Lunes=Lunés\n"), std::string::npos);
    // Loading the saved UTF-8 file gives the same settings, so the text is not converted a second
    // time.
    EXPECT_EQ(loadSettings(Profile(dir / "Tavlo.ini")).settings, settings);
}

TEST(SettingsTest, ColumnSeparatorTabIsStoredAsDoubleAngle) {
    struct Case {
        const char* stored;
        const char* separator;
        const char* writtenLine;
    };
    // >> stands for a tab. A lone > stays >, a quoted blank gives one blank, and an empty value
    // stays empty. Saving writes each back in its stored form, so a tab goes back to >>.
    const std::vector<Case> cases = {
        {">>", "\t", "SepCol=>>"},
        {">", ">", "SepCol=>"},
        {"\" \"", " ", "SepCol=\" \""},
        {"", "", "SepCol="},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeFile(dir / "Tavlo.ini", std::string("[ExportarImportar]\nSepCol=") + c.stored + "\n");
        Profile profile(dir / "Tavlo.ini");
        const ExchangeSettings exchange = loadExchangeSettings(profile);
        EXPECT_EQ(exchange.columnSeparator, c.separator) << c.stored;
        ASSERT_TRUE(saveExchangeSettings(profile, exchange));
        EXPECT_NE(readFile(dir / "Tavlo.ini").find(std::string(c.writtenLine) + "\n"),
                  std::string::npos)
            << c.stored;
    }
}

// A file without the keys gets a tab and double quotes, which make tables that import
// back; a value the file holds is kept as it stands, also an empty one.
TEST(SettingsTest, SeparatorAndDelimiterDefaultOnlyWhenTheFileLacksThem) {
    struct Case {
        const char* what;
        const char* section;
        const char* separator;
        const char* delimiter;
    };
    const std::vector<Case> cases = {
        {"no file content", "", "\t", "\""},
        {"section without the keys", "[ExportarImportar]\nConector=##\n", "\t", "\""},
        {"both stored empty", "[ExportarImportar]\nSepCol=\nComilla=\n", "", ""},
        {"only the separator stored", "[ExportarImportar]\nSepCol=;\n", ";", "\""},
        {"only the delimiter stored empty", "[ExportarImportar]\nComilla=\n", "\t", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // An empty text gives an empty file, which lacks both keys.
        writeFile(dir / "Tavlo.ini", c.section);
        const ExchangeSettings exchange = loadExchangeSettings(Profile(dir / "Tavlo.ini"));
        EXPECT_EQ(exchange.columnSeparator, c.separator);
        EXPECT_EQ(exchange.textDelimiter, c.delimiter);
    }
}

TEST(SettingsTest, ReadOnlyFileFailsTheSaveAndStaysAsItWas) {
    TempDir dir;
    const auto file = dir / "Tavlo.ini";
    const std::string original = "[Barras]\r\nToolBar=0\r\n";
    writeFile(file, original);
    // Without write permission the save returns false and the original CR LF bytes stay.
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    Profile profile(file);
    EXPECT_FALSE(saveSettings(profile, Settings()));
    EXPECT_EQ(readFile(file), original);
}

TEST(SettingsTest, AValueTheFileCannotHoldFailsTheSaveButNotTheOtherKeys) {
    TempDir dir;
    Profile profile(dir / "Tavlo.ini");
    Settings settings;
    // Only the export file holds a line break, so only its key is refused.
    settings.exchange.exportFile = "two\nlines.txt";
    settings.exchange.importFile = "/in.txt";
    // The save reports the failure but still writes every key it can, as the import file read
    // below shows.
    EXPECT_FALSE(saveSettings(profile, settings));
    const Profile written(dir / "Tavlo.ini");
    EXPECT_EQ(written.readString("ExportarImportar", "FicheroExp", "missing"), "missing");
    EXPECT_EQ(written.readString("ExportarImportar", "FicheroImp", ""), "/in.txt");
}

} // namespace
} // namespace tavlo
