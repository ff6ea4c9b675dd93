/*
 * Drives importText through the ExchangeTest fixture. The bytes go to the import file and are
 * imported into the store. Results are checked in several ways: facts() renders the base again,
 * the scripted TestUserPort records status texts, dialogs and progress captions, and the store's
 * counters and dumped base file are compared. Cases cover table syntax, per-line encoding, random
 * files, shown infoitems, truncation, durability, cancelling at a chosen step, and failures that
 * must leave the base file and its unsaved changes as they were.
 */
#include "core/exchange/ExchangeTestSupport.h"
#include "resources/UiTexts.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace tavlo::test {
namespace {

class ImportTest : public ExchangeTest {
protected:
    // Every import here uses a tab as separator and a double quote as delimiter unless a case sets
    // settings.columnSeparator itself.
    void SetUp() override {
        ExchangeTest::SetUp();
        settings.columnSeparator = "\t";
        settings.textDelimiter = "\"";
    }
};

// Each file is imported into an empty base and the base's facts are exported again.
TEST_F(ImportTest, ImportsTheTablesOfAFile) {
    struct Case {
        const char* what;
        std::string file;
        std::string facts;
    };
    // Of these 300 characters the import keeps 253, after a "! " mark, so the stored cell is 255
    // characters long.
    const std::string longCell(300, 'a');
    const Case cases[] = {
        {"last table without empty line", "City\n~id\tname\n1\tMadrid",
         "City\n~id;name\n1;Madrid\n\n\n"},
        {"CR LF line ends", "City\r\n~id\tname\r\n1\tMadrid\r\n\r\n",
         "City\n~id;name\n1;Madrid\n\n\n"},
        {"fill, quotes and extra empty lines",
         "\n\n \"City\" \n\"~id\" \t\"name\"  \n  1\t\"Madrid\"\n\n\n\n",
         "City\n~id;name\n1;Madrid\n\n\n"},
        {"an empty id continues the object", "Person\n~id\tnick\n1\tAnnie\n\tAn\n2\tBo\n",
         "Person\n~id;nick\n1;Annie\n;An\n2;Bo\n\n\n"},
        {"a first row without id is an object", "Person\n~id\tnick\n\tAnnie\n\tAn\n",
         "Person\n~id;nick\n1;Annie\n;An\n\n\n"},
        {"a reference to a row of a later table",
         "Person\n~id\tlives in\n1\t2##City\n\n\nCity\n~id\tname\n1\tOslo\n2\tRome\n",
         "Person\n~id;lives in\n1;2##City\n\n\nCity\n~id;name\n1;Oslo\n2;Rome\n\n\n"},
        {"unknown keys make one object each",
         "Person\n~id\tlives in\n1\t7##Town\n2\t7##Town\n3\t8##Town\n",
         "Person\n~id;lives in\n1;1##Town\n2;1##Town\n3;2##Town\n\n\n"},
        {"a header with the connector gives its cells a suffix",
         "Person\n~id\tlives in##City\n1\t2\n2\t\n\n\nCity\n~id\tname\n1\tA\n2\tB\n",
         "Person\n~id;lives in\n1;2##City\n\n\nCity\n~id;name\n1;A\n2;B\n\n\n"},
        {"a delimited header with the connector gives its cells a suffix",
         "Person\n~id\t\"lives in##City\"\n1\t2\n\n\nCity\n~id\tname\n1\tA\n2\tB\n",
         "Person\n~id;lives in\n1;2##City\n\n\nCity\n~id;name\n1;A\n2;B\n\n\n"},
        {"a delimited header starting with the connector is a title", "T\n~id\t\"##x\"\n1\tv\n",
         "T\n~id;##x\n1;v\n\n\n"},
        {"a header starting with the connector is a title", "T\n~id\t##x\n1\tv\n",
         "T\n~id;##x\n1;v\n\n\n"},
        {"a quoted title holding the connector stays a title", "T\n~id\tn\n1\t\"a##b\"\n",
         "T\n~id;n\n1;a##b\n\n\n"},
        {"numbers, units and bounds",
         "T\n~id\tw\n1\t5 kg fr 2020/01/01\n2\t5 kg\n3\t7 to 2020/12/31-Thu fr 2020/06/01\n",
         "T\n~id;w\n1;5 kg fr 2020/01/01-Wed\n2;5 kg\n3;7 fr 2020/06/01-Mon to "
         "2020/12/31-Thu\n\n\n"},
        {"the object word and intervals are titles", "T\n~id\tw\n1\ta house\n2\t3<x<7\n",
         "T\n~id;w\n1;a house\n2;3<x<7\n\n\n"},
        {"a first column with a title is an attribute too", "T\nname\tage\nAnn\t30\nBo\t\n",
         "T\n~id;name;age\n1;Ann;30\n2;Bo;\n\n\n"},
        {"a long cell is cut", "T\n~id\tnote\n1\t" + longCell + "\n",
         "T\n~id;note\n1;! " + longCell.substr(0, 253) + "\n\n\n"},
        {"Windows-1252 bytes", "Ciudad\n~id\tnombre\n1\tM\xE1laga \x80\n",
         "Ciudad\n~id;nombre\n1;M\xC3\xA1laga \xE2\x82\xAC\n\n\n"},
        {"UTF-8 with a byte order mark",
         "\xEF\xBB\xBF"
         "Ciudad\n~id\tnombre\n1\tM\xC3\xA1laga\n",
         "Ciudad\n~id;nombre\n1;M\xC3\xA1laga\n\n\n"},
        {"an empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting before each case lets the ids in the expected facts start at 1.
        resetBase();
        const ImportResult result = importBytes(c.file);
        EXPECT_EQ(result.status, ExchangeStatus::Succeeded) << lastMessage();
        EXPECT_EQ(facts(), c.facts);
        // The import commits its own work, so nothing stays unsaved after success.
        EXPECT_FALSE(store.hasUnsavedChanges());
    }
}

// Each line is read as UTF-8 when it is valid UTF-8 and as Windows-1252 otherwise;
// the status tells once which lines were read as Windows-1252.
TEST_F(ImportTest, ReadsEachLineInItsOwnEncoding) {
    struct Case {
        const char* what;
        std::string file;
        std::string facts;
        std::vector<std::string> status; // besides clearing and generating views
    };
    const Case cases[] = {
        {"UTF-8",
         "Ciudad\n~id\tnombre\n1\tM\xC3\xA1laga\n",
         "Ciudad\n~id;nombre\n1;M\xC3\xA1laga\n\n\n",
         {}},
        {"UTF-8 and one Windows-1252 line",
         "Ciudad\r\n~id\tnombre\r\n1\tM\xC3\xA1laga\r\n2\tC\xE1"
         "diz \x80\r\n",
         "Ciudad\n~id;nombre\n1;M\xC3\xA1laga\n2;C\xC3\xA1"
         "diz \xE2\x82\xAC\n\n\n",
         {"Line 4 was read as Windows-1252."}},
        {"Windows-1252 throughout",
         "Ciudad\n~id\tnombre\n1\t\xC1vila\n2\tC\xE1"
         "diz\n3\tJa\xE9n\n4\tLe\xF3n\n5\t\xD3rdenes\n"
         "6\tA Coru\xF1"
         "a\n7\tOviedo\n",
         "Ciudad\n~id;nombre\n1;\xC3\x81vila\n2;C\xC3\xA1"
         "diz\n3;Ja\xC3\xA9n\n4;Le\xC3\xB3n\n"
         "5;\xC3\x93rdenes\n6;A Coru\xC3\xB1"
         "a\n7;Oviedo\n\n\n",
         {"Lines 3, 4, 5, 6, 7, \xE2\x80\xA6 were read as Windows-1252."}},
        {"two lines",
         "T\n~id\tn\n1\t\xE1\n2\tb\n3\t\xE9\n",
         "T\n~id;n\n1;\xC3\xA1\n2;b\n3;\xC3\xA9\n\n\n",
         {"Lines 3, 5 were read as Windows-1252."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetBase();
        const ImportResult result = importBytes(c.file);
        EXPECT_EQ(result.status, ExchangeStatus::Succeeded) << lastMessage();
        EXPECT_EQ(facts(), c.facts);
        std::vector<std::string> status;
        for (const std::string& text : port.statusMessages()) {
            if (!text.empty() && text != message(MessageId::ImportGeneratingViews)) {
                status.push_back(text);
            }
        }
        EXPECT_EQ(status, c.status);
    }
}

// Files made of the characters that mean something to the import, in any order,
// are imported or refused without an engine error, and the base stays consistent.
TEST_F(ImportTest, TakesArbitraryFiles) {
    // Seed 11 gives fixed files. The pieces are what the importer reacts to: separator, line ends,
    // table breaks, delimiter, connector, bound words, a date, a unit, an interval, a number
    // beyond double range, and a control byte.
    std::mt19937 rng(11);
    const std::vector<std::string> pieces{"T",  "\t",  "\n",   "\n\n",       "\"",  "##",  " ",
                                          "fr", "to",  "5",    "2020/01/01", "a",   "~id", "kg",
                                          "\r", "x<3", "\xE9", "-1e400",     "\x01"};
    for (int round = 0; round < 150; ++round) {
        std::string file;
        for (std::size_t i = rng() % 60; i > 0; --i) {
            file += pieces[rng() % pieces.size()];
        }
        // A fresh port makes message counts refer to this import only. The base is not reset, so
        // successful imports pile up in one store.
        port = TestUserPort();
        const ImportResult result = importBytes(file);
        // No cancel is scripted, so Cancelled would be wrong. A failure must be a single dialog
        // that reports an import error.
        ASSERT_NE(result.status, ExchangeStatus::Cancelled);
        if (result.status == ExchangeStatus::Failed) {
            ASSERT_EQ(port.messages().size(), 1u) << file;
            ASSERT_NE(port.messages()[0].text.find("Error importing file"), std::string::npos)
                << port.messages()[0].text;
        }
        // After every import, successful or not, no change flags may remain set.
        ASSERT_EQ(store.changeFlags(), 0);
    }
    const std::int32_t rows = store.lastInfoitemId();
    // recount derives the counters again from the base. An unchanged last infoitem id shows that
    // the imports kept the counters consistent.
    store.recount();
    EXPECT_EQ(store.lastInfoitemId(), rows);
}

TEST_F(ImportTest, UnknownKeysOfOneEntityAreCountedOnce) {
    // 7##Town appears twice but makes one Town object, and 8##Town makes a second. That gives 3
    // people plus 2 towns, so 5 links. Each person gets one "lives in" infoitem, so 3 infoitems.
    importBytes("Person\n~id\tlives in\n1\t7##Town\n2\t7##Town\n3\t8##Town\n");
    EXPECT_EQ(store.lastLinkId(), 5); // three people, two towns
    EXPECT_EQ(store.lastInfoitemId(), 3);
}

TEST_F(ImportTest, ReportsSuccessAndShowsTheImportedInfoitems) {
    std::vector<ShownInfoitem> shown;
    std::size_t messagesWhenShown = 0;
    settings.importFile = (dir / "import.txt").string();
    // There are four non-empty values: Madrid's name, size 5, Rome's name, and Madrid's name in
    // the third row. Empty size cells add nothing, so result.infoitems is 4.
    writeFile(settings.importFile, "City\n~id\tname\tsize\n1\tMadrid\t5\n2\tRome\t\n1\tMadrid\t\n");
    const ImportResult result = importText(store, settings, words, format, port, &observer, moment,
                                           "base", [&](const std::vector<ShownInfoitem>& items) {
                                               shown = items;
                                               messagesWhenShown = port.messages().size();
                                           });
    ASSERT_EQ(result.status, ExchangeStatus::Succeeded);
    // The third row states Madrid's name again, for a new object.
    EXPECT_EQ(result.imported, (std::vector<ShownInfoitem>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    EXPECT_EQ(shown, result.imported);
    EXPECT_EQ(result.infoitems, 4u);
    EXPECT_EQ(messagesWhenShown, 0u);
    // Generating views is the last status after a successful import with showImported on.
    EXPECT_EQ(port.statusMessages().back(), message(MessageId::ImportGeneratingViews));
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_EQ(port.messages()[0].text, message(MessageId::ImportSuccessful, {"base"}));
    EXPECT_EQ(port.messages()[0].icon, Icon::Information);
    EXPECT_EQ(port.progressCaptions(),
              std::vector<std::string>{message(MessageId::ImportingProgress)});
    // The observer gets one event per imported infoitem, and each infoitem carries the moment
    // passed to importText as its system moment.
    EXPECT_EQ(observer.events.size(), 4u);
    EXPECT_EQ(store.readInfoitem(1)->systemMoment, moment);

    resetBase();
    // With showImported off, nothing is listed and the generating-views status is not the last
    // one.
    settings.showImported = false;
    const ImportResult hidden = importBytes("City\n~id\tname\n1\tMadrid\n");
    EXPECT_TRUE(hidden.imported.empty());
    EXPECT_TRUE(port.statusMessages().empty() ||
                port.statusMessages().back() != message(MessageId::ImportGeneratingViews));
}

TEST_F(ImportTest, TruncationIsToldAfterSuccessWithThePhraseThatFindsIt) {
    // The 300-byte cell is cut, and the truncation comes as a second, exclamation dialog after the
    // success dialog. Its arguments are words for the phrase that finds the cut cells.
    const ImportResult result = importBytes("T\n~id\tnote\n1\t" + std::string(300, 'b') + "\n");
    EXPECT_TRUE(result.truncated);
    ASSERT_EQ(port.messages().size(), 2u);
    EXPECT_EQ(port.messages()[0].text, message(MessageId::ImportSuccessful, {"base"}));
    EXPECT_EQ(port.messages()[1].text,
              message(MessageId::ImportCellsTruncated, {"a", "*", "wh", "*", "s", "!", "*"}));
    EXPECT_EQ(port.messages()[1].icon, Icon::Exclamation);
    // A title exported between delimiters is counted without them.
    resetBase();
    // The 255 characters inside the delimiters fit, because the delimiters are not counted, so
    // nothing is cut.
    EXPECT_FALSE(importBytes("T\n~id\tnote\n1\t\"" + std::string(255, 'c') + "\"\n").truncated);
}

TEST_F(ImportTest, UnsavedChangesAreCommittedAndTheImportIsDurable) {
    // Eve's infoitem is committed but not yet written to the file, so the base has unsaved changes
    // when the import starts.
    state(object("Person"), "name", text("Eve"));
    commit();
    ASSERT_TRUE(store.hasUnsavedChanges());
    importBytes("City\n~id\tname\n1\tMadrid\n");
    EXPECT_FALSE(store.hasUnsavedChanges());
    const std::string base = dumpBase(*store.database());
    // Reopening from the file finds both Eve's name and Madrid's, 2 infoitems. So the import saved
    // the earlier changes along with its own.
    store.close(); // discards nothing
    ASSERT_TRUE(store.open(file, port).opened);
    EXPECT_EQ(dumpBase(*store.database()), base);
    EXPECT_EQ(store.lastInfoitemId(), 2);
}

TEST_F(ImportTest, CancelKeepsWhatWasCreated) {
    const std::string file = "City\n~id\tname\n1\tMadrid\n2\tRome\n3\tOslo\n";
    struct Case {
        int cancelAtStep; // objects take steps 1-3, cells 4-6
        std::int32_t links;
        std::int32_t rows;
    };
    // Cancelling at step 2 keeps 2 City objects and no infoitems. Cancelling at step 5 keeps all 3
    // objects and 2 infoitems.
    for (const Case c : {Case{2, 2, 0}, Case{5, 3, 2}}) {
        SCOPED_TRACE(c.cancelAtStep);
        resetBase();
        port.scriptCancelAtStep(c.cancelAtStep);
        const ImportResult result = importBytes(file);
        // A cancel lists nothing as imported and reports one exclamation dialog, while everything
        // created so far stays committed.
        EXPECT_EQ(result.status, ExchangeStatus::Cancelled);
        EXPECT_TRUE(result.imported.empty());
        ASSERT_EQ(port.messages().size(), 1u);
        EXPECT_EQ(port.messages()[0].text, message(MessageId::ImportUnsuccessful, {"base"}));
        EXPECT_EQ(port.messages()[0].icon, Icon::Exclamation);
        EXPECT_EQ(store.changeFlags(), 0);
        EXPECT_FALSE(store.hasUnsavedChanges());
        EXPECT_EQ(store.lastLinkId(), c.links);
        EXPECT_EQ(store.lastInfoitemId(), c.rows);
        if (c.rows > 0) { // a base without rows is not kept at close
            const std::string base = dumpBase(*store.database());
            store.close();
            // Reopening shows that the kept part reached the file, not only memory.
            ASSERT_TRUE(store.open(this->file, port).opened);
            EXPECT_EQ(dumpBase(*store.database()), base);
        }
    }
}

// A file that cannot be read, a structural error or a refused change leaves the file
// of the base byte for byte as it was, and its unsaved changes unsaved.
TEST_F(ImportTest, AFailedImportLeavesTheBaseAsItWas) {
    // Eve is written to the file with commitOuter. Max is only committed, so he is the unsaved
    // change that a failed import must leave unsaved.
    state(object("Person"), "name", text("Eve"));
    commit();
    store.commitOuter();
    state(object("Person"), "name", text("Max"));
    commit();
    const std::string name = (dir / "import.txt").string();
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        const char* what;
        std::string file; // the file's bytes
        std::string message;
        // An empty importFile means the file just written, a changeMoment of 0 means moment + 1,
        // and the separator stays a tab unless a case overrides it.
        std::string importFile = {};
        std::int32_t changeMoment = 0;
        std::string separator = "\t";
    };
    const std::vector<Case> cases = {
        {"row with too many cells", "City\n~id\tname\n1\tMadrid\n2\tRome\tx\n",
         message(MessageId::ImportRowCellCount, {name, "4", "3", "City", "2"})},
        {"row with too few cells", "A\n~id\tn\n1\tx\n\n\nCity\n~id\tname\tsize\n1\t2\n",
         message(MessageId::ImportRowCellCount, {name, "8", "2", "City", "3"})},
        {"table without columns", "City\n\n",
         message(MessageId::ImportTableWithoutColumns, {name, "2", "City"})},
        {"table without columns at the end", "A\n~id\tn\n1\tx\n\n\nCity",
         message(MessageId::ImportTableWithoutColumns, {name, "7", "City"})},
        {"table without data", "City\n~id\tname\r\n\r\n",
         message(MessageId::ImportTableWithoutData, {name, "3", "City"})},
        {"table without data at the end", "City\n~id\tname\n",
         message(MessageId::ImportTableWithoutData, {name, "3", "City"})},
        {"separator after the table name", "\n\"City\"\t\n~id\tname\n",
         message(MessageId::ImportSeparatorAfterTableName, {name, "2", "City"})},
        // Table names are shown as their entities will be titled.
        {"delimited name, row with too many cells", "\"City\"\n~id\tname\n1\tMadrid\tx\n",
         message(MessageId::ImportRowCellCount, {name, "3", "3", "City", "2"})},
        {"delimited name, table without columns", "\"City\"\n\n",
         message(MessageId::ImportTableWithoutColumns, {name, "2", "City"})},
        {"delimited name, table without data", "\" City \"\n~id\tname\n",
         message(MessageId::ImportTableWithoutData, {name, "3", "City"})},
        {"missing file", "", message(MessageId::CantOpenFile, {(dir / "none.txt").string()}),
         (dir / "none.txt").string()},
        {"folder", "", message(MessageId::CantReadFile, {(dir / "folder").string()}),
         (dir / "folder").string()},
        {"clock before the last change",
         "City\n~id\tname\n1\tMadrid\n",
         message(MessageId::ClockBeforeLastChange,
                 {formatMoment(moment - 1, kPrecisionSecond, format)}),
         {},
         moment - 5},
        // What an export without separator writes: each line would be one cell, and
        // the header line one attribute.
        {"no column separator",
         "person\n~idnametown   job\n1 Ann Ribadeo\n",
         std::string(ui_text::kImportNeedsSeparator),
         {},
         0,
         ""},
    };
    // These snapshots are taken once, before any case; every failure must leave both the file
    // bytes and the dumped base exactly equal to them.
    const std::string fileBytes = readFile(file);
    const std::string base = dumpBase(*store.database());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port = TestUserPort();
        writeFile(name, c.file);
        settings.importFile = c.importFile.empty() ? name : c.importFile;
        settings.columnSeparator = c.separator;
        const ImportResult result =
            importText(store, settings, words, format, port, &observer,
                       c.changeMoment != 0 ? c.changeMoment : moment + 1, "base");
        EXPECT_EQ(result.status, ExchangeStatus::Failed);
        ASSERT_EQ(port.messages().size(), 1u);
        EXPECT_EQ(port.messages()[0].text, c.message);
        EXPECT_EQ(port.messages()[0].icon, Icon::Error);
        // A failure shows no progress caption, so the import ends before any progress starts.
        EXPECT_TRUE(port.progressCaptions().empty());
        EXPECT_EQ(readFile(file), fileBytes);
        EXPECT_EQ(dumpBase(*store.database()), base);
        EXPECT_TRUE(store.hasUnsavedChanges());
        EXPECT_EQ(store.changeFlags(), 0);
    }
}

} // namespace
} // namespace tavlo::test
