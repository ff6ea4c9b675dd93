/*
 * Tests runCli end to end on a saved fixture base. Each run parses the options, sends usage errors
 * to reportUsageError, and runs the session in a CliEnvironment made of string streams, the test
 * clock, a sleep that only advances that clock, and a password hook that counts its calls. The
 * checks cover exit status, standard output, standard error and often the file's bytes, which a
 * failed or refused run must leave as they were. Runs are not interactive unless asked, so the
 * first failing line ends the run.
 */
#include "cli/CliSession.h"

#include "core/document/DocumentTestSupport.h"
#include "model/InfoitemCell.h"
#include "model/PresentMoment.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace tavlo::test {
namespace {

namespace fs = std::filesystem;

// A saved base with two changes:
//   kStart        person 1 name Ann (row 1), person 2 name Bob (row 2)
//   kStart + 100  person 1 friend person 2 (row 3)
// saved at kStart + 200 (so its last saved change is at kStart + 100); the runs start
// at kStart + 1000.
class CliSessionTest : public DocumentTest {
protected:
    // The second of the fixture's last saved change; runs set the clock here or below it to test
    // waiting and refusal.
    static constexpr std::int32_t kLastChange = kStart + 100;

    struct Result {
        int status = 0;
        std::string out;
        std::string err;
    };

    // Builds two groups, one per moment, saves, and closes the document so each run opens the file
    // on its own; the clock then moves well past the save.
    void SetUp() override {
        auto doc = newDocument();
        fact(*doc, "person", "name", "Ann");
        // Ann's node is taken from row 1, the infoitem that the fact call stored, so later
        // statements can refer to her.
        const std::int32_t ann = doc->infoBase().readInfoitem(1)->node;
        const std::int32_t bob = object(*doc, "person");
        state(*doc, bob, "name", text(*doc, "Bob"));
        ASSERT_EQ(endGroup(*doc), "");
        clock.set(kStart + 100);
        state(*doc, ann, "friend", -bob);
        ASSERT_EQ(endGroup(*doc), "");
        clock.set(kStart + 200);
        ASSERT_TRUE(doc->save());
        doc->close();
        clock.set(kStart + 1000);
    }

    // Runs tavlo-cli with `args` (the settings folder is the test's own, empty).
    Result run(std::vector<std::string> args, const std::string& input = "",
               bool interactive = false) {
        // Put first, the test's empty settings folder keeps each run from reading settings stored
        // elsewhere.
        args.insert(args.begin(), {"--config-dir", (dir / "config").string()});
        Result result;
        std::ostringstream out;
        std::ostringstream err;
        const auto parsed = parseCliOptions(args);
        // A refused command line never reaches runCli; reportUsageError both writes the message
        // and returns the exit status.
        if (parsed.refusal) {
            result.status = reportUsageError(*parsed.refusal, err);
            result.err = err.str();
            return result;
        }
        std::istringstream in(input);
        CliEnvironment env(in, out, err, clock);
        env.interactive = interactive;
        // No real wait: each sleep advances the test clock by one and is counted, so tests can see
        // that a run waited.
        env.sleep = [this](std::chrono::milliseconds) {
            clock.advance(1);
            ++sleeps;
        };
        // An empty optional here stands for a missing terminal; every request is counted whether
        // or not it yields a password.
        env.readPassword = [this] {
            ++passwordAsks;
            return terminalPassword;
        };
        result.status = runCli(parsed.options, env);
        result.out = out.str();
        result.err = err.str();
        return result;
    }
    // Runs `lines` against the fixture's base, answering Yes (an undo of a saved
    // change is saved only after a question).
    Result runLines(const std::vector<std::string>& lines,
                    std::vector<std::string> args = {"--yes"}) {
        // The base comes after the options and before the lines, which become further arguments,
        // each run as one line.
        args.push_back(file.string());
        args.insert(args.end(), lines.begin(), lines.end());
        return run(args);
    }
    // Reads the base's current state in a separate run.
    std::string summary() { return runLines({":summary", ":quit"}).out; }

    static bool contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    int sleeps = 0;
    int passwordAsks = 0;
    std::optional<std::string> terminalPassword;
    // The friend attribute's data entity is a person, so it nests under friend.
    const std::string fullSummary = "person\n  name\n  friend\n    person\n";
};

// Each ShownInfoitem pairs a row with a layout: with 1 the object comes first, with 0 the data
// does. The cells of one line are joined with " | ".
TEST_F(CliSessionTest, EachCellIsWrittenInItsLayoutOrderAndTheCellsOfALineJoined) {
    auto doc = openDocument();
    PresentMoment present;
    present.setFromClock(clock, format);
    const auto line = [&](std::vector<ShownInfoitem> shown) {
        return resultLineText(*doc, shown, present.moment());
    };
    EXPECT_EQ(line({{1, 1}}), "a person wh name s Ann");
    EXPECT_EQ(line({{1, 0}}), "Ann s th name a person");
    // Cells are written in the order given, not in row order.
    EXPECT_EQ(line({{3, 1}, {2, 0}}), "a person wh friend s a person | Bob s th name a person");
    // A row that is not stored has no cell.
    EXPECT_EQ(line({{99, 1}, {2, 1}}), "a person wh name s Bob");
    EXPECT_EQ(line({}), "");
}

TEST_F(CliSessionTest, TheSummaryIsATreeOfEntitiesAttributesAndDataEntities) {
    const Result result = runLines({":summary"});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.out, fullSummary);
    EXPECT_EQ(result.err, "");
}

// By default "a person" finds only the friend row; with --object --data it also finds the two name
// rows, where the person is the object.
TEST_F(CliSessionTest, ShowPrintsTheInfoitemsAboutWhatTheTextNamesInTheRolesGiven) {
    struct Case {
        std::string line;
        std::string out;
    };
    const std::vector<Case> cases{
        {":show Ann", "a person wh name s Ann\n"},
        {":show a person", "a person wh friend s a person\n"},
        {":show --attribute   friend", "a person wh friend s a person\n"},
        // The friend row is found in both roles and printed once.
        {":show --object --data a person",
         "a person wh name s Ann\na person wh name s Bob\na person wh friend s a person\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Result result = runLines({c.line});
        EXPECT_EQ(result.status, kExitSuccess);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
    }
}

// Every line error is the message, the line echoed after four spaces, and carets under the part at
// fault; for ":show Carl" they fall under the four characters of Carl.
TEST_F(CliSessionTest, ShowTellsWhatItDidNotFind) {
    struct Case {
        std::string line;
        std::string error;
    };
    const std::vector<Case> cases{
        {":show Carl",
         "error: Carl\n  Text (attribute or title) not found in the IB.\n    :show Carl\n"
         "          ^^^^\n"},
        {":show --object 5 kg",
         "error: 5 kg\n  Text (quantity) not found in the IB.\n    :show --object 5 kg\n"
         "                   ^^^^\n"},
        {":show --all Ann",
         "error: unknown option '--all' of ':show'\n    :show --all Ann\n          ^^^^^\n"},
        {":show --data", "error: ':show' needs a text\n    :show --data\n    ^^^^^\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Result result = runLines({c.line});
        EXPECT_EQ(result.status, kExitLineFailed);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.error);
    }
}

// With appending on, the second :show adds its result to the view and prints only that, so the Ann
// line appears twice, once per :show.
TEST_F(CliSessionTest, AppendingPrintsOnlyTheNewResultsAndTakesOnOrOff) {
    const Result appended = runLines({":append on", ":show Ann", ":show Ann", ":append off"});
    EXPECT_EQ(appended.status, kExitSuccess);
    EXPECT_EQ(appended.out, "a person wh name s Ann\na person wh name s Ann\n");

    const Result wrong = runLines({":append yes"});
    EXPECT_EQ(wrong.status, kExitLineFailed);
    EXPECT_EQ(wrong.err,
              "error: ':append' takes 'on' or 'off', or LINE[.CELL] PART TEXT to append to a "
              "part\n    :append yes\n            ^^^\n");
}

TEST_F(CliSessionTest, EditingCommandsChangeThePrintedLinesAndPrintTheViewAgain) {
    const Result result =
        runLines({"a person wh name s ?", ":rectify 2 data Bea", ":evolve 2 fr 2020/01/01 Eva",
                  ":append 1 object wh n town s Lugo", ":insert a n dog wh n name s Rex"});
    EXPECT_EQ(result.status, kExitSuccess) << result.err;
    const std::string ann = "a person wh name s Ann\n";
    const std::string evolved =
        "a person wh name w to 2019/12/31-Tue Bea | a person wh name s fr 2020/01/01-Wed Eva\n";
    const std::string lugo = "a person wh town s Lugo\n";
    EXPECT_EQ(result.out, ann + "a person wh name s Bob\n" +     // the phrase
                              ann + "a person wh name s Bea\n" + // Bob is Bea
                              ann + evolved +                    // Eva since 2020
                              ann + evolved + lugo +             // Ann's town
                              ann + evolved + lugo + "a dog wh name s Rex\n");

    // The word for to begins an interval, not the name of a part.
    const Result until = runLines({"a person wh name s ?", ":evolve 1 to 2019/12/31 Eva"});
    EXPECT_EQ(until.status, kExitSuccess) << until.err;
    EXPECT_TRUE(contains(until.out, "a person wh name w to 2019/12/31-Tue Eva")) << until.out;

    struct Case {
        std::vector<std::string> lines;
        std::string error;
    };
    const Case cases[] = {
        {{"a person wh name s ?", ":rectify 2 data a cat"},
         "status: No word matches 'cat'.\n    :rectify 2 data a cat\n"},
        {{"a person wh name s ?", ":rectify 3 data Eve"},
         "error: '3' is not a place of the view: lines are 1 to 2, cells are counted on their "
         "line\n    :rectify 3 data Eve\n             ^\n"},
        {{"a person wh name s ?", ":rectify 1 name Eve"},
         "error: 'name' is not a part: object, attribute, data, from or to\n"
         "    :rectify 1 name Eve\n               ^^^^\n"},
        {{"a person wh name s ?", ":append 1 to wh n town s Lugo"},
         "error: ':append' cannot append to the to of that infoitem\n"
         "    :append 1 to wh n town s Lugo\n              ^^\n"},
    };
    // Taken once, since no refused case may change the file.
    const std::string before = readFile(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        const Result refused = runLines(c.lines);
        EXPECT_EQ(refused.status, kExitLineFailed);
        EXPECT_TRUE(refused.err.ends_with(c.error)) << refused.err;
        EXPECT_EQ(readFile(file), before);
    }
}

// Copies the spoken view as RTF and as text, then the table view as text, all with the fonts given
// as options.
TEST_F(CliSessionTest, CopyWritesTheViewInItsModeAsRichTextOrPlainText) {
    const std::string rtf = (dir / "view.rtf").string();
    const std::string spoken = (dir / "view.txt").string();
    const std::string table = (dir / "table.txt").string();
    const Result result =
        runLines({"a person wh name s ?", ":copy rtf " + rtf, ":copy text " + spoken, ":mode table",
                  "a person wh name s ?", ":copy text " + table},
                 {"--yes", "--bar-font", "Serif Ñ,11,bold", "--body-font", "Mono,9"});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    // The fonts of the options, non-ASCII names escaped; spoken mode's header row,
    // then one row per line.
    const std::string document = readFile(rtf);
    EXPECT_TRUE(document.starts_with("{\\rtf1\\ansi {\\fonttbl{\\f0 Serif \\u209?;}{\\f1 Mono;}}"))
        << document;
    // RTF sizes are in half points: the bar font's 11 points become \fs22 and the body font's 9
    // points \fs18; "bold" adds \b.
    EXPECT_TRUE(contains(document, "{\\f0\\fs22\\b\\trowd")) << document;
    EXPECT_TRUE(contains(document, "{\\f1\\fs18 \\trowd")) << document;
    const std::string lines = readFile(spoken);
    // The phrase's view has two lines; the third newline ends the header row.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3) << lines;
    EXPECT_TRUE(contains(lines, "\tBob\t")) << lines;
    // Table mode's text is what the view prints.
    const std::string tables = "person\t\r\nname\tfr\tto\t\r\nBob\t\t\t\r\nAnn\t\t\t\r\n";
    // Table rows end in a tab and then "\r\n".
    EXPECT_EQ(readFile(table), tables);
    EXPECT_TRUE(result.out.ends_with(tables));

    struct Case {
        std::vector<std::string> lines;
        std::string error;
    };
    const std::string missing = (dir / "no" / "such.rtf").string();
    const std::vector<Case> cases{
        {{"a person wh name s ?", ":copy"},
         "error: ':copy' takes 'rtf' or 'text' and a file\n    :copy\n    ^^^^^\n"},
        {{"a person wh name s ?", ":copy pdf x"},
         "error: ':copy' takes 'rtf' or 'text' and a file\n    :copy pdf x\n          ^^^^^\n"},
        {{":copy text x"},
         "error: ':copy' needs a view with lines (or tables in table mode)\n    :copy text x\n    "
         "^^^^^\n"},
        {{"a person wh name s ?", ":copy rtf " + missing},
         "error: can't write the file '" + missing + "'\n    :copy rtf " + missing + "\n    " +
             std::string(10, ' ') + std::string(missing.size(), '^') + "\n"},
    };
    for (const Case& c : cases) {
        const Result failed = runLines(c.lines);
        EXPECT_EQ(failed.status, kExitLineFailed);
        EXPECT_TRUE(failed.err.ends_with(c.error)) << failed.err;
    }
    // A font without its size is a usage error, found before any line runs.
    const Result badFont = runLines({}, {"--bar-font", "Serif"});
    EXPECT_EQ(badFont.status, kExitUsage);
    EXPECT_TRUE(
        contains(badFont.err, "--bar-font takes NAME,POINTS or NAME,POINTS,bold, not 'Serif'"))
        << badFont.err;
}

// After ":mode table", every phrase and table command prints the tables again. ":total 1" adds a
// count row for each name, and ":sort -1" keeps Bob first. ":sort +1 4" puts Ann first.
TEST_F(CliSessionTest, InTableModeTheViewIsPrintedAsTablesAfterEachPhraseAndTableCommand) {
    const std::string names = "person\t\r\nname\tfr\tto\t\r\n";
    const std::string friends = "person\t\r\nname\tfr\tto\tfriend\tfr\tto\t\r\n";
    const std::string joined = "Bob\t\t\t\t\t\t\r\nAnn\t\t\ta person\t\t\t\r\n";
    const std::string totals = "1 Ann\t\t\t\t\t\t\r\n1 Bob\t\t\t\t\t\t\r\n";
    const Result result =
        runLines({":mode table", "a person wh name s ?", ":append on", "a person wh friend s ?",
                  ":group", ":total 1", ":sort -1", ":sort +1 4"});
    EXPECT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(result.out, names + "Bob\t\t\t\r\nAnn\t\t\t\r\n" + // the names
                              friends + joined +                 // Ann's friend joins them
                              friends + joined +                 // grouped afresh
                              friends + joined + totals +        // the names counted
                              friends + joined + totals +        // Bob first
                              friends + "Ann\t\t\ta person\t\t\t\r\nBob\t\t\t\t\t\t\r\n" +
                              totals); // Ann first

    struct Case {
        std::vector<std::string> lines;
        std::string error;
    };
    // Only datum columns can be totalled: each part takes three columns (datum, from, to), so they
    // are 1, 4, 7 and so on.
    const std::vector<Case> cases{
        {{"a person wh name s ?", ":group"},
         "error: ':group' works on the view in table mode (':mode table')\n    :group\n    "
         "^^^^^^\n"},
        {{":mode table", ":sort 1"},
         "error: ':sort' needs a view with tables\n    :sort 1\n    "
         "^^^^^\n"},
        {{":mode tables"},
         "error: ':mode' takes 'spoken' or 'table'\n    :mode tables\n    "
         "      ^^^^^^\n"},
        {{":mode table", "a person wh name s ?", ":total 2"},
         "error: column 2 holds no data but moments: totals are taken of the datum columns 1, 4, "
         "7, ...\n    :total 2\n           ^\n"},
        {{":mode table", "a person wh name s ?", ":sort 1 -1"},
         "error: column 1 is given twice\n    :sort 1 -1\n            ^^\n"},
        {{":mode table", "a person wh name s ?", ":sort 4"},
         "error: '4' is not a grid column: the columns are 1 to 3\n    :sort 4\n          ^\n"},
    };
    for (const Case& c : cases) {
        const Result failed = runLines(c.lines);
        EXPECT_EQ(failed.status, kExitLineFailed);
        EXPECT_EQ(failed.err, c.error);
    }
}

// The first run undoes the friend row and saves. The second undoes that saved undo, which brings
// the row back, then redoes it, so the row is gone again.
TEST_F(CliSessionTest, UndoRedoAndSave) {
    Result result = runLines({":undo", ":summary"});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.out, "person\n  name\n");
    EXPECT_TRUE(contains(result.err, "status: IB jumped back to ")) << result.err;
    EXPECT_EQ(summary(), "person\n  name\n") << "the undo was saved at the end";

    result = runLines({":undo", ":redo", ":summary"});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.out, "person\n  name\n") << "redo puts back only what this run undid";
    EXPECT_TRUE(contains(result.err, "status: IB jumped forward to ")) << result.err;

    result = runLines({":redo"});
    EXPECT_EQ(result.status, kExitLineFailed) << "undone changes live only within a run";
    EXPECT_EQ(result.err, "error: there is no undone change to redo\n");

    // What :save saved stays saved, even when a later line fails. (The undo of the
    // first run was saved as the ending of the friend row; undoing that brings the
    // row back.)
    result = runLines({":undo", ":save", ":undo", "wh"});
    EXPECT_EQ(result.status, kExitLineFailed);
    EXPECT_EQ(summary(), fullSummary);
}

// Each case begins with :undo, so the run holds an unsaved change that the failure must keep out
// of the file.
TEST_F(CliSessionTest, AFailedLineLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string error;
    };
    const Case cases[] = {
        {"a phrase not understood",
         {":undo", "wh", ":summary"},
         "error: Can't understand something after this word.\n    wh\n    ^^\n"},
        {"an unknown command",
         {":undo", ":frob x"},
         "error: unknown command ':frob'\n    :frob x\n    ^^^^^\n"},
        {"a command that takes nothing",
         {":undo", ":save now"},
         "error: ':save' takes nothing after it\n    :save now\n          ^^^\n"},
        {"an export file that cannot be made",
         {":undo", ":export /nonexistent/out.txt"},
         "error: Can't create file '/nonexistent/out.txt'.\n"},
        {"import without a file",
         {":undo", ":import"},
         "error: ':import' needs a file\n    :import\n    ^^^^^^^\n"},
        {"a present moment that is none",
         {":undo", ":present  2024/02/30 "},
         "error: It was not a moment format or a real date-time.\n"
         "    :present  2024/02/30 \n"
         "              ^^^^^^^^^^\n"},
        {"nothing left to undo",
         {":undo", ":undo", ":undo"},
         "error: there is no change to undo\n"},
    };
    const std::string before = readFile(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = runLines(c.lines);
        EXPECT_EQ(result.status, kExitLineFailed);
        EXPECT_EQ(result.out, "") << "the run stops at the failed line";
        EXPECT_TRUE(result.err.ends_with(c.error)) << result.err;
        EXPECT_EQ(readFile(file), before);
    }

    // Lines read from the input stop at the first failure too.
    const Result result = run({file.string()}, ":undo\r\n\n   \nwh\n:summary\n");
    EXPECT_EQ(result.status, kExitLineFailed);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(readFile(file), before);
}

TEST_F(CliSessionTest, NoSaveKeepsTheFileAsItWas) {
    const std::string before = readFile(file);
    // The run succeeds but says that nothing was saved.
    const Result result = run({"--no-save", file.string(), ":undo"});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_TRUE(contains(result.err, "status: the changes of this run were not saved (--no-save)"))
        << result.err;
    EXPECT_EQ(readFile(file), before);
}

TEST_F(CliSessionTest, TheErrorRangeIsMarkedUnderThePhrase) {
    // Characters, not bytes, and control characters shown as blanks.
    Result result = runLines({"ñandú\twh x s ;"});
    EXPECT_EQ(result.status, kExitLineFailed);
    EXPECT_EQ(result.err, "error: Separator without next sentence.\n"
                          "    ñandú wh x s ;\n"
                          "                 ^\n");

    struct Case {
        std::string text;
        CharRange range;
        std::string expected;
    };
    // Ranges are 1-based and inclusive, in characters. caretLine writes no four-space indent of
    // its own: {5, 7} of "abc def" gives four blanks, then three carets under "def".
    const Case cases[] = {
        {"abc def", {5, 7}, "    ^^^"},
        {"ñu x", {4, 4}, "   ^"},
        {"abc", {2, 9}, " ^^"}, // cut at the end of the text
        {"abc", {-1, -1}, ""},  // marks nothing
        {"abc", {4, 4}, ""},    // past the end
        {"abc", {3, 2}, ""},    // backwards
        {"", {1, 1}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(caretLine(c.text, c.range), c.expected) << c.text;
    }
}

// Every problem with the base or its path ends with kExitFile, and a bad option value with
// kExitUsage.
TEST_F(CliSessionTest, TheFileDecidesTheExitStatus) {
    const std::string before = readFile(file);
    Result result = run({(dir / "missing.tvl").string(), ":summary"});
    EXPECT_EQ(result.status, kExitFile);
    EXPECT_TRUE(result.err.starts_with("error: Can't open IB.\n")) << result.err;

    result = run({dir.path().string()});
    EXPECT_EQ(result.status, kExitFile) << "a folder is no base";

    result = run({"--new", file.string(), ":summary"});
    EXPECT_EQ(result.status, kExitFile);
    EXPECT_EQ(result.err,
              "error: " + file.string() + " exists already; give --force to replace it\n");
    EXPECT_EQ(readFile(file), before);

    result = run({"--new", (dir / "no" / "such" / "folder.tvl").string()});
    EXPECT_EQ(result.status, kExitFile);

    // A new base in which nothing was stated is not kept, yet the run succeeds.
    const fs::path fresh = dir / "fresh.tvl";
    result = run({"--new", fresh.string(), ":summary"});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "status: " + fresh.string() + " holds no infoitem, so it was not kept\n");
    EXPECT_FALSE(fs::exists(fresh));

    // --force replaces the base at once, as New does.
    result = run({"--new", "--force", file.string(), ":summary"});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_FALSE(fs::exists(file));

    result = run({"--present", "someday", (dir / "x.tvl").string()});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.err, "error: --present: It was not a moment format or a real date-time.\n");
    result = run({"--bogus", file.string()});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_TRUE(result.err.starts_with("error: unknown option '--bogus'\nUsage: tavlo-cli"));
}

// The present is shown as a day with its weekday; the time of day given with --present is not
// shown.
TEST_F(CliSessionTest, ThePresentMomentCanBeGivenAndShown) {
    Result result = run({"--present", "2024/03/15-10:30", file.string(), ":present"});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.err, "status: Present: 2024/03/15-Fri\n");

    result = runLines({":present 2024/03/16", ":present"});
    EXPECT_EQ(result.err, "status: Present: 2024/03/16-Sat\n");

    // By default, the clock's day.
    result = runLines({":present"});
    EXPECT_EQ(result.err, "status: Present: 2023/11/14-Tue\n");
}

TEST_F(CliSessionTest, APasswordIsTakenFromTheCommandLineOrTheTerminal) {
    {
        // The document is opened in its own block so it is closed again before the runs open the
        // file.
        auto doc = openDocument();
        doc->changePassword("", "secret", "secret");
    }
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::optional<std::string> typed;
        int status;
        int asks;
        std::string err;
    };
    // A wrong --password fails without asking the terminal, though one could answer; with no
    // --password the terminal is asked once, and when there is none the run fails with kExitFile.
    const Case cases[] = {
        {"given", {"--password", "secret"}, std::nullopt, kExitSuccess, 0, ""},
        {"given wrong",
         {"--password", "Secret"},
         "secret",
         kExitFile,
         0,
         "error: Invalid password.\n"},
        {"typed", {}, "secret", kExitSuccess, 1, ""},
        {"no terminal",
         {},
         std::nullopt,
         kExitFile,
         1,
         "error: " + file.string() +
             " is protected with a password: give it with --password or type it on a terminal\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        passwordAsks = 0;
        terminalPassword = c.typed;
        std::vector<std::string> args = c.options;
        args.push_back(file.string());
        args.push_back(":summary");
        const Result result = run(args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(passwordAsks, c.asks);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, c.status == kExitSuccess ? fullSummary : "");
    }
}

// With the clock in the second of the last saved change, saving waits (here, advances the clock)
// until the next second, and no warning about the clock being earlier is written.
TEST_F(CliSessionTest, ARunInTheSecondOfTheLastSaveWaitsForTheNextSecond) {
    clock.set(kLastChange);
    Result result = runLines({":undo"});
    EXPECT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_GT(sleeps, 0);
    EXPECT_FALSE(contains(result.err, "before the last time")) << result.err;

    // A second run in the second the first one saved in waits again.
    sleeps = 0;
    const std::string before = readFile(file);
    result = runLines({":undo"});
    EXPECT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_GT(sleeps, 0);
    EXPECT_NE(readFile(file), before);
}

// A clock 100 behind the last change is refused at once: no sleep, a status and an error, and the
// file untouched.
TEST_F(CliSessionTest, AClockWellBehindTheLastSaveIsRefusedNotWaitedFor) {
    clock.set(kLastChange - 100);
    const std::string before = readFile(file);
    const Result result = runLines({":undo"});
    EXPECT_EQ(result.status, kExitLineFailed);
    EXPECT_EQ(sleeps, 0);
    EXPECT_TRUE(contains(result.err, "status: Now it is before the last change made"))
        << result.err;
    EXPECT_TRUE(result.err.ends_with("error: the changes were not saved\n")) << result.err;
    EXPECT_EQ(readFile(file), before);
}

TEST_F(CliSessionTest, UndoingASavedChangeIsSavedOnlyWhenTheQuestionIsAnsweredYes) {
    const std::string before = readFile(file);
    // Without --yes, the port answers No, so the save is cancelled and the line counts as failed.
    const Result result = runLines({":undo"}, {});
    EXPECT_EQ(result.status, kExitLineFailed);
    EXPECT_TRUE(result.err.ends_with("question: You have requested saving with a date-time prior "
                                     "to that of the last change saved.\n"
                                     "  The history between both date-times won't be forgotten. \n"
                                     "  Continue?\n"
                                     "answer: No\n"
                                     "status: Process canceled.\n"
                                     "error: the changes were not saved\n"))
        << result.err;
    EXPECT_EQ(readFile(file), before);
}

// Interactive runs write the prompt "Tell me: " to the error stream before each line and go on
// after a failure. :quit ends the run before the last :summary, so the summary is printed once.
TEST_F(CliSessionTest, OnATerminalTheSessionGoesOnAfterAFailedLine) {
    const Result result =
        run({"--yes", file.string()}, "wh\n:summary\n:undo\n:quit\n:summary\n", true);
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.out, fullSummary);
    EXPECT_TRUE(result.err.starts_with("Tell me: error: Can't understand something after this "
                                       "word.\n    wh\n    ^^\nTell me: Tell me: "))
        << result.err;
    EXPECT_EQ(summary(), "person\n  name\n") << "the undo was saved at the end";
}

TEST_F(CliSessionTest, ArbitraryBytesAreReadWithoutHarm) {
    // A fixed seed makes the bytes the same on every run.
    std::mt19937 random(7);
    std::string input;
    for (int line = 0; line < 150; ++line) {
        const int length = static_cast<int>(random() % 300);
        for (int i = 0; i < length; ++i) {
            const char c = static_cast<char>(random() % 256);
            // Newlines are replaced so the input splits into exactly 150 random lines.
            input += c == '\n' ? ' ' : c;
        }
        input += '\n';
    }
    // A very long line and a run of unbalanced braces follow the random lines.
    input += std::string(100000, 'x') + "\n";
    input += "{{{{" + std::string(3000, '}') + "\n";
    input += ":summary\n";
    const std::string before = readFile(file);
    // Interactive, so the failing lines do not stop the run and the final :summary still prints.
    const Result result = run({file.string()}, input, true);
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.out, fullSummary);
    EXPECT_EQ(readFile(file), before);
}

// --- Compaction ---------------------------------------------------------------------

TEST_F(CliSessionTest, CompactsAClosedBase) {
    // The rows are read through a document closed before the compaction opens the file.
    const std::string rows = [&] {
        auto doc = openDocument();
        return this->rows(*doc);
    }();
    Result result = run({"--compact", "all", file.string()});
    EXPECT_EQ(result.status, kExitSuccess);
    EXPECT_EQ(result.err, "info: Compacting succesful.\n");
    {
        auto doc = openDocument();
        EXPECT_EQ(this->rows(*doc), rows) << "keeping all history keeps every row as it was";
    }

    // Compacting with "nothing" drops the history, so a single undo removes every row and the
    // summary is empty.
    result = run({"--compact", "nothing", file.string()});
    EXPECT_EQ(result.status, kExitSuccess);
    // With no history left, one undo takes everything away.
    EXPECT_EQ(runLines({":undo", ":summary"}).out, "");
}

TEST_F(CliSessionTest, CompactionRefusesWhatItCannotDo) {
    const std::string before = readFile(file);
    Result result = run({"--compact", "since=someday", file.string()});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.err,
              "error: --compact since=: It is not a moment format or a real date-time.\n");

    // A since= moment still to come is refused as a usage error before the file is opened.
    result = run({"--compact", "since=2030/1/1", file.string()});
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_EQ(result.err,
              "error: --compact since=: " + std::string(ui_text::kCompactionMomentToCome) + "\n");
    EXPECT_EQ(readFile(file), before);

    result = run({"--compact", "all", (dir / "missing.tvl").string()});
    EXPECT_EQ(result.status, kExitFile);
    EXPECT_TRUE(result.err.starts_with("error: Can't open IB.\n")) << result.err;

    // A probe refused by the clock stops before the file is touched.
    clock.set(kLastChange - 100);
    result = run({"--compact", "nothing", file.string()});
    EXPECT_EQ(result.status, kExitLineFailed);
    EXPECT_TRUE(contains(result.err, "error: Now it is before the last change made")) << result.err;
    EXPECT_EQ(readFile(file), before);
}

// With the clock in the second of the last save and the base protected, compaction waits for the
// next second and asks for the password once.
TEST_F(CliSessionTest, CompactionWaitsForTheSecondOfTheLastSaveAndAsksThePasswordOnce) {
    {
        auto doc = openDocument();
        doc->changePassword("", "secret", "secret");
    }
    clock.set(kLastChange);
    terminalPassword = "secret";
    const Result result = run({"--compact", "since=2023/11/14", file.string()});
    EXPECT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(passwordAsks, 1);
    EXPECT_GT(sleeps, 0);
}

// --- Phrases --------------------------------------------------------------------------

TEST_F(CliSessionTest, PhrasesStateAndAskAndTheirLinesArePrinted) {
    // A statement prints its infoitem, and the question finds it; a later run finds it too, so the
    // statement was saved.
    const Result result = runLines({"a n car wh n colour s red", "a car wh colour s ?"});
    EXPECT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(result.out, "a car wh colour s red\na car wh colour s red\n");
    EXPECT_EQ(runLines({"a car wh colour s red"}).out, "a car wh colour s red\n")
        << "the statement was saved";
}

// The second phrase fails after the first was stated and printed, so the first phrase's statement
// is not saved either.
TEST_F(CliSessionTest, AFailedPhraseAfterStatementsLeavesTheFileAsItWas) {
    const std::string before = readFile(file);
    const Result result = runLines({"a n car wh n colour s red", "a car wh colour s blue"});
    EXPECT_EQ(result.status, kExitLineFailed);
    EXPECT_EQ(result.out, "a car wh colour s red\n");
    EXPECT_TRUE(result.err.starts_with("error: ")) << result.err;
    EXPECT_EQ(readFile(file), before);
}

// Both runs start in the second of the last save; each waits before saving, and both cars remain.
TEST_F(CliSessionTest, TwoRunsInOneSecondBothStateTheirFacts) {
    clock.set(kLastChange);
    EXPECT_EQ(runLines({"a n car wh n colour s red"}).status, kExitSuccess);
    EXPECT_EQ(runLines({"a n car wh colour s blue"}).status, kExitSuccess);
    EXPECT_EQ(runLines({"a car wh colour s ?"}).out,
              "a car wh colour s red\na car wh colour s blue\n");
}

TEST_F(CliSessionTest, ExportAndImportGoBothWaysWithTheRunsExchangeSettings) {
    const std::string table = (dir / "out.txt").string();
    // The same --sep and --delim serve both :export and :import in a run.
    const std::vector<std::string> exchange = {"--sep", "tab", "--delim", "\""};
    std::vector<std::string> args = exchange;
    args.insert(args.end(), {file.string(), ":export " + table});
    Result result = run(args);
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    // Ann's friend cell refers to row 2 as "2##person"; each table ends with two blank lines.
    EXPECT_EQ(readFile(table), "\"person\"\n"
                               "\"~id\"\t\"name\"\t\"friend\" \n"
                               "    1\t\"Ann\" \t2##person\n"
                               "    2\t\"Bob\" \t         \n"
                               "\n\n");

    // Into a new base: the imported infoitems are printed, and the base exports alike.
    const std::string other = (dir / "other.tvl").string();
    const std::string again = (dir / "again.txt").string();
    args = exchange;
    args.insert(args.end(), {"--new", other, ":import " + table, ":export " + again});
    result = run(args);
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    // Importing into a new base prints the infoitems it stated, and the base then exports the same
    // text as the table it was built from.
    EXPECT_EQ(result.out, "a person wh name s Ann\na person wh friend s a person\n"
                          "a person wh name s Bob\n");
    EXPECT_EQ(readFile(again), readFile(table));

    args = exchange;
    // --quiet-import prints nothing, and --force replaces the base made by the previous run.
    args.insert(args.end(), {"--quiet-import", "--new", "--force", other, ":import " + table});
    result = run(args);
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    EXPECT_EQ(result.out, "");
}

// Without a separator the export writes fixed-width tables for reading, and the
// import refuses them instead of taking each line as one cell.
TEST_F(CliSessionTest, ImportRefusesAnEmptySeparatorThatExportAccepts) {
    const std::string table = (dir / "out.txt").string();
    Result result = run({"--sep=", "--delim=", file.string(), ":export " + table});
    ASSERT_EQ(result.status, kExitSuccess) << result.err;
    // With no separator, the export writes the table name alone on the first line.
    EXPECT_EQ(readFile(table).substr(0, 7), "person\n");

    const std::string other = (dir / "other.tvl").string();
    // Only the separator is emptied; that alone makes :import refuse.
    result = run({"--sep=", "--new", other, ":import " + table});
    EXPECT_EQ(result.status, kExitLineFailed);
    EXPECT_NE(result.err.find("Can't import without a column separator."), std::string::npos)
        << result.err;
}

} // namespace
} // namespace tavlo::test
