#include "core/exchange/ExchangeTestSupport.h"

#include <filesystem>

namespace tavlo::test {
namespace {

// Two cities and two people: a city without infoitems between the other two, a
// quantity with unit and one without, references to objects, an object with two
// values in two columns, validity bounds on either side, a title with spaces and
// braces, and an ended row that is not exported.
class ExportTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        for (const char* title :
             {"City", "Person", "name", "population", "lives in", "nickname", "age", "note"}) {
            text(title);
        }
        const std::int32_t madrid = object("City");
        object("City"); // numbered, never informed
        const std::int32_t paris = object("City");
        const std::int32_t ann = object("Person");
        const std::int32_t bob = object("Person");
        state(madrid, "name", text("Madrid"));
        state(madrid, "population", quantity(3200000, "inhabitants"));
        state(paris, "name", text("Paris"));
        state(paris, "population", quantity(2100000.5, "inhabitants"), day(2020, 1, 1),
              day(2021, 1, 1));
        state(ann, "name", text("Ann"));
        state(ann, "lives in", -madrid, kSinceAlways, day(2019, 1, 1));
        state(ann, "lives in", -paris, day(2019, 1, 1));
        state(ann, "nickname", text("Annie"));
        state(ann, "nickname", text("An"));
        state(ann, "age", quantity(30, ""));
        state(bob, "name", text("Bob Smith"));
        state(bob, "note", text("{draft} ok"));
        const std::int32_t ended = state(bob, "age", quantity(41, ""));
        commit();
        store.endInfoitem(nullptr, ended, moment);
        commit();
        settings.columnSeparator = "\t";
        settings.textDelimiter = "\"";
    }
};

TEST_F(ExportTest, WritesTheTablesByteForByte) {
    struct Case {
        const char* fixture;
        std::string separator;
        std::string delimiter;
        bool fill;
    };
    const Case cases[] = {
        {"export-fill-tab.txt", "\t", "\"", true},
        {"export-plain.txt", ";", "", false},
        {"export-fill-comma.txt", ",", "'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        settings.columnSeparator = c.separator;
        settings.textDelimiter = c.delimiter;
        settings.fill = c.fill;
        EXPECT_EQ(exportBytes(), readFile(testData(std::string("exchange/") + c.fixture)));
        EXPECT_EQ(lastMessage(), message(MessageId::ExportSuccessful, {settings.exportFile}));
    }
}

TEST_F(ExportTest, LeavesTheBaseAndTheWordsAsTheyWere) {
    store.commitOuter();
    const std::string base = dumpBase(*store.database());
    const SpecialWords before = words;
    exportBytes();
    EXPECT_EQ(dumpBase(*store.database()), base);
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(store.changeFlags(), 0);
    EXPECT_EQ(words, before);
}

TEST_F(ExportTest, CancelKeepsTheTablesWrittenSoFar) {
    const std::string whole = exportBytes();
    const std::string firstTable = whole.substr(0, whole.find("\n\n\n") + 3);
    // The four rows of the cities are read; the first row of a person cancels.
    port.scriptCancelAtStep(port.stepsTaken() + 5);
    EXPECT_EQ(exportBytes(ExchangeStatus::Cancelled), firstTable);
    EXPECT_EQ(port.messages().back().text, message(MessageId::ExportUnsuccessful));
    EXPECT_EQ(port.messages().back().icon, Icon::Exclamation);
}

TEST_F(ExportTest, AFileThatCannotBeCreatedIsReported) {
    settings.exportFile = (dir / "missing" / "export.txt").string();
    const ExportResult result = exportText(store, settings, words, format, port);
    EXPECT_EQ(result.status, ExchangeStatus::Failed);
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_EQ(port.messages()[0].text, message(MessageId::CantCreateFile, {settings.exportFile}));
    EXPECT_EQ(port.messages()[0].icon, Icon::Error);
    EXPECT_TRUE(port.progressCaptions().empty());
}

// A file named without its folder is written in the working folder, and the success
// names it whole so that the user can find it.
TEST_F(ExportTest, SuccessNamesTheWholePathOfTheFile) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    settings.exportFile = "./sub/../tables.txt";
    std::filesystem::create_directory(dir / "sub");
    const ExportResult result = exportText(store, settings, words, format, port);
    std::filesystem::current_path(before);
    EXPECT_EQ(result.status, ExchangeStatus::Succeeded);
    ASSERT_EQ(port.messages().size(), 1u);
    EXPECT_EQ(port.messages()[0].text,
              message(MessageId::ExportSuccessful, {(dir / "tables.txt").string()}));
}

TEST_F(ExchangeTest, AnEmptyBaseExportsAnEmptyFile) {
    EXPECT_EQ(exportBytes(), "");
}

} // namespace
} // namespace tavlo::test
