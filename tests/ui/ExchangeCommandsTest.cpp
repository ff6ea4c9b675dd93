/*
 * Tests the Export and Import commands end to end through ExchangeDialog. SetUp opens a new base,
 * plan.tvl, and tell states facts by running phrases in the frame, failing if a phrase leaves a
 * status message. answerExchangeDialog queues a handler that fills the next exchange dialog and
 * presses Start, optionally copying the settings it showed first. The checks compare the written
 * file with what exportText writes directly, follow the settings kept in app->settings().exchange
 * through shutdown into the settings file, and check which lines the view shows after an import
 * and whether the base still counts as unsaved.
 */
#include "UiTestSupport.h"
#include "dialogs/ExchangeDialog.h"
#include "exchange/TextExport.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "support/TestUserPort.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>

namespace tavlo::test {
namespace {

// Converts a UTF-8 std::string from the message tables into a QString for comparison with shown
// texts.
QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

class ExchangeCommandsTest : public UiTest {
protected:
    void SetUp() override {
        // startWithNewBase leaves one file choice, New's, in fileChoices, which later counts
        // include.
        document = startWithNewBase();
        ASSERT_NE(document, nullptr);
        dialogs.clear();
    }

    // A phrase counts as refused when it leaves a message on the status line; that message is
    // added to the failure output.
    void tell(const QString& phrase) {
        frame().runPhrase(phrase);
        ASSERT_FALSE(frame().statusLine()->showingMessage())
            << phrase.toStdString() << ": " << statusText().toStdString();
    }

    // Answers the next Export or Import dialog by filling it through `fill` and
    // pressing Start; `shown` receives a copy of what the dialog showed at first.
    void answerExchangeDialog(std::function<void(ExchangeDialog&)> fill,
                              ExchangeSettings* shown = nullptr) {
        // shown is captured as a pointer, so the object it names must outlive the command that
        // opens the dialog.
        handlers.push_back([fill = std::move(fill), shown](QDialog& dialog) {
            auto* exchange = dynamic_cast<ExchangeDialog*>(&dialog);
            EXPECT_NE(exchange, nullptr) << dialog.windowTitle().toStdString();
            // A dialog of another type fails the test and is rejected, so the command does not go
            // on with settings nobody filled.
            if (exchange == nullptr) {
                return int(QDialog::Rejected);
            }
            // The copy is taken before fill runs, so it holds the dialog's initial state.
            if (shown != nullptr) {
                *shown = exchange->settings();
            }
            fill(*exchange);
            return int(QDialog::Accepted);
        });
    }

    CTavloDoc* document = nullptr;
};

TEST_F(ExchangeCommandsTest, CommandsNeedAnOpenBase) {
    frame().updateCommands();
    EXPECT_TRUE(frame().command(QStringLiteral("Export"))->isEnabled());
    EXPECT_TRUE(frame().command(QStringLiteral("Import"))->isEnabled());
    // Closing the only base disables both commands.
    ASSERT_TRUE(app->closeDocument(*document));
    QApplication::processEvents();
    frame().updateCommands();
    EXPECT_FALSE(frame().command(QStringLiteral("Export"))->isEnabled());
    EXPECT_FALSE(frame().command(QStringLiteral("Import"))->isEnabled());
}

TEST_F(ExchangeCommandsTest, ExportWritesWhatTheCoreWritesAndKeepsTheDialogsSettings) {
    // States two persons: the first with name Ann and town Ribadeo, the second with name Bob only,
    // so Bob's town cell comes out empty.
    tell(QStringLiteral("a n person =p wh n name s Ann ; a person =p wh n town s Ribadeo"));
    tell(QStringLiteral("a n person wh name s Bob"));
    const QString target = QString::fromStdString((dir / "out.txt").string());

    // First run: the dialog shows the defaults; the browse button proposes the
    // base's name with "txt" and asks for a file to save.
    ExchangeSettings shown;
    answerExchangeDialog(
        [&](ExchangeDialog& dialog) {
            EXPECT_TRUE(dialog.tabButton()->isChecked());
            EXPECT_FALSE(dialog.otherButton()->isChecked());
            EXPECT_EQ(dialog.delimiterEdit()->text(), QStringLiteral("\""));
            EXPECT_EQ(dialog.showBox(), nullptr);
            // The queued path answers the file choice chooseFile opens; the edits after it set the
            // settings to be kept.
            files.push_back(target);
            dialog.chooseFile();
            dialog.tabButton()->setChecked(true);
            EXPECT_FALSE(dialog.separatorEdit()->isEnabled());
            dialog.delimiterEdit()->setText(QStringLiteral("\""));
            dialog.fillBox()->setChecked(false);
        },
        &shown);
    frame().command(QStringLiteral("Export"))->trigger();

    EXPECT_EQ(shown, ExchangeSettings{});
    // One choice comes from New in SetUp, the second from the browse button.
    ASSERT_EQ(fileChoices.size(), 2u); // New, then the browse button
    const FileChoice& choice = fileChoices[1];
    EXPECT_EQ(choice.kind, FileChoice::Kind::Save);
    EXPECT_EQ(choice.caption, qt(message(MessageId::ExportSelectCaption)));
    EXPECT_EQ(choice.defaultSuffix, QStringLiteral("txt"));
    // The proposed start path is the base's path with txt in place of tvl: plan.tvl gives
    // plan.txt.
    EXPECT_EQ(choice.startPath, QString::fromStdString((dir / "plan.txt").string()));
    EXPECT_TRUE(choice.filter.contains(QStringLiteral("*.txt")));

    const ExchangeSettings& kept = app->settings().exchange;
    EXPECT_EQ(kept.exportFile, target.toStdString());
    EXPECT_EQ(kept.columnSeparator, "\t");
    EXPECT_EQ(kept.textDelimiter, "\"");
    EXPECT_FALSE(kept.fill);
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(messageTexts()[0], qt(message(MessageId::ExportSuccessful, {target.toStdString()})));

    // The file is exactly what the exchange writes with those settings.
    ExchangeSettings again = kept;
    again.exportFile = (dir / "again.txt").string();
    TestUserPort port;
    ASSERT_EQ(exportText(document->infoBase(), again, app->settings().specialWords,
                         app->settings().momentFormat, port)
                  .status,
              ExchangeStatus::Succeeded);
    const std::string written = readFile(target.toStdString());
    EXPECT_EQ(written, readFile(again.exportFile));
    // Entity name, then the header with ~id, then one row per item; Bob's missing town leaves the
    // tab followed by nothing, and the table ends with blank lines.
    EXPECT_EQ(written, "\"person\"\n\"~id\"\t\"name\"\t\"town\"\n1\t\"Ann\"\t\"Ribadeo\"\n"
                       "2\t\"Bob\"\t\n\n\n");

    // The next dialog opens with what was kept, and the settings reach the file at
    // exit.
    answerExchangeDialog([](ExchangeDialog& dialog) {
        EXPECT_TRUE(dialog.tabButton()->isChecked());
        EXPECT_FALSE(dialog.fillBox()->isChecked());
    });
    frame().command(QStringLiteral("Export"))->trigger();
    // shutdown writes the kept exchange settings to Tavlo.ini, where loadSettings reads them back
    // equal.
    ASSERT_TRUE(app->shutdown());
    EXPECT_EQ(loadSettings(Profile(dir / "Tavlo.ini")).settings.exchange, kept);
}

// A new user who only names the files: the table written with the dialogs' defaults
// comes back into another base as the same facts, not as one attribute named after
// the header line.
TEST_F(ExchangeCommandsTest, DefaultSettingsExportTablesThatImportBack) {
    tell(QStringLiteral("a n person =p wh n name s Ann ; a person =p wh n town s Ribadeo"));
    tell(QStringLiteral("a n person wh name s Bob"));
    tell(QStringLiteral("a person wh name s ?"));
    const std::string table = (dir / "people.txt").string();
    // Only the file name is set; every other option stays at its default.
    answerExchangeDialog(
        [&](ExchangeDialog& dialog) { dialog.fileEdit()->setText(QString::fromStdString(table)); });
    frame().command(QStringLiteral("Export"))->trigger();
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(messageTexts()[0], qt(message(MessageId::ExportSuccessful, {table})));

    // The new base becomes the active one, so Import goes into other.tvl; dialogs is cleared so
    // only the import's dialogs count.
    CTavloDoc* other = createBase(QStringLiteral("other"));
    ASSERT_NE(other, nullptr);
    dialogs.clear();
    answerExchangeDialog(
        [&](ExchangeDialog& dialog) { dialog.fileEdit()->setText(QString::fromStdString(table)); });
    frame().command(QStringLiteral("Import"))->trigger();
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(messageTexts()[0], qt(message(MessageId::ImportSuccessful, {"other.tvl"})));
    // Ann and Bob come back as names, and asking for name and town pairs Ann with Ribadeo only, as
    // in the first base.
    tell(QStringLiteral("a person wh name s ?"));
    const std::vector<QString> names = {QStringLiteral("a person wh name s Ann"),
                                        QStringLiteral("a person wh name s Bob")};
    EXPECT_EQ(spokenLines(*frame().activeView()), names);
    tell(QStringLiteral("a person wh name s ? and wh town s ?"));
    const std::vector<QString> paired = {
        QStringLiteral("a person wh name s Ann | a person wh town s Ribadeo")};
    EXPECT_EQ(spokenLines(*frame().activeView()), paired);
}

// Import refuses a table without column separator (it would read each line as one
// cell), while Export still writes such fixed-width tables for printing.
TEST_F(ExchangeCommandsTest, AnEmptySeparatorExportsButDoesNotImport) {
    tell(QStringLiteral("a n person wh n name s Ann"));
    const std::string table = (dir / "print.txt").string();
    const auto noSeparator = [&](ExchangeDialog& dialog) {
        dialog.fileEdit()->setText(QString::fromStdString(table));
        dialog.otherButton()->setChecked(true);
        dialog.separatorEdit()->clear();
        dialog.delimiterEdit()->clear();
    };
    answerExchangeDialog(noSeparator);
    frame().command(QStringLiteral("Export"))->trigger();
    // Without separator or delimiter each column is padded to its widest text: "~id" is three wide
    // so id 1 is written as "  1", and "name" is four wide so "Ann" gets one trailing space.
    EXPECT_EQ(readFile(table), "person\n~idname\n  1Ann \n\n\n");

    answerExchangeDialog(noSeparator);
    dialogs.clear();
    const std::vector<QString> before = spokenLines(*frame().activeView());
    // The import is refused with kImportNeedsSeparator before anything is read: the view's lines
    // stay, and the summary gains no attribute named after the joined header "~idname".
    frame().command(QStringLiteral("Import"))->trigger();
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(messageTexts()[0], qt(std::string(ui_text::kImportNeedsSeparator)));
    EXPECT_EQ(spokenLines(*frame().activeView()), before);
    EXPECT_TRUE(
        frame().summaryTree()->findItems(QStringLiteral("~idname"), Qt::MatchRecursive).isEmpty());
}

TEST_F(ExchangeCommandsTest, CancelledDialogExportsNothing) {
    tell(QStringLiteral("a n person wh n name s Ann"));
    handlers.push_back([](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<ExchangeDialog*>(&dialog), nullptr);
        return int(QDialog::Rejected);
    });
    dialogs.clear();
    // The dialog is rejected, so exactly one dialog opens and the exchange settings stay at their
    // defaults.
    frame().command(QStringLiteral("Export"))->trigger();
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(app->settings().exchange, ExchangeSettings{});
}

TEST_F(ExchangeCommandsTest, ImportShowsTheImportedLinesAndCountsAsSaved) {
    tell(QStringLiteral("a n car wh n colour s red"));
    frame().updateCommands();
    // The car fact leaves an unsaved change, so the import is checked against a base that already
    // needs saving.
    ASSERT_TRUE(frame().command(QStringLiteral("Save"))->isEnabled());
    const std::string source = (dir / "people.txt").string();
    writeFile(source, "person\n~id;name;town\n1;Ann;Ribadeo\n2;Bob;Lugo\n");
    frame().setSummaryShown(true);

    // The import dialog has no fill box, starts with "show imported" on and "!" as truncation
    // mark, and here reads ';' as separator.
    answerExchangeDialog([&](ExchangeDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import"));
        EXPECT_EQ(dialog.fillBox(), nullptr);
        EXPECT_TRUE(dialog.showBox()->isChecked());
        EXPECT_EQ(dialog.truncationEdit()->text(), QStringLiteral("!"));
        dialog.fileEdit()->setText(QString::fromStdString(source));
        dialog.otherButton()->setChecked(true);
        dialog.separatorEdit()->setText(QStringLiteral(";"));
    });
    frame().command(QStringLiteral("Import"))->trigger();

    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(messageTexts()[0], qt(message(MessageId::ImportSuccessful, {"plan.tvl"})));
    const std::vector<QString> expected = {
        QStringLiteral("a person wh name s Ann"), QStringLiteral("a person wh town s Ribadeo"),
        QStringLiteral("a person wh name s Bob"), QStringLiteral("a person wh town s Lugo")};
    // Each imported row yields its name line, then its town line, in file order.
    EXPECT_EQ(spokenLines(*frame().activeView()), expected);
    // The import wrote straight to the file: nothing is left to save, and the
    // summary names the new entity.
    EXPECT_FALSE(frame().command(QStringLiteral("Save"))->isEnabled());
    EXPECT_FALSE(document->canSave());
    EXPECT_FALSE(
        frame().summaryTree()->findItems(QStringLiteral("person"), Qt::MatchExactly).isEmpty());
    EXPECT_EQ(app->settings().exchange.importFile, source);

    // Without "show imported" the view keeps its lines.
    writeFile(source, "person\n~id;name\n1;Cid\n");
    // With "show imported" off, Cid is imported but the view keeps the previous four lines, and
    // the off state is kept in the settings.
    answerExchangeDialog([](ExchangeDialog& dialog) { dialog.showBox()->setChecked(false); });
    frame().command(QStringLiteral("Import"))->trigger();
    EXPECT_EQ(spokenLines(*frame().activeView()), expected);
    EXPECT_FALSE(app->settings().exchange.showImported);
}

TEST_F(ExchangeCommandsTest, AFaultyFileLeavesBaseAndViewAsTheyWere) {
    tell(QStringLiteral("a n car wh n colour s red"));
    const std::vector<QString> before = spokenLines(*frame().activeView());
    const std::string source = (dir / "bad.txt").string();
    // The data row has three cells where the header has two, so the import stops with
    // ImportRowCellCount naming the file, entity and counts.
    writeFile(source, "person\n~id;name\n1;Ann;extra\n");
    answerExchangeDialog([&](ExchangeDialog& dialog) {
        dialog.fileEdit()->setText(QString::fromStdString(source));
        dialog.otherButton()->setChecked(true);
        dialog.separatorEdit()->setText(QStringLiteral(";"));
    });
    frame().command(QStringLiteral("Import"))->trigger();
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(messageTexts()[0],
              qt(message(MessageId::ImportRowCellCount, {source, "3", "3", "person", "2"})));
    EXPECT_EQ(spokenLines(*frame().activeView()), before);
    frame().updateCommands();
    // A failed import writes nothing, so the car fact is still unsaved.
    EXPECT_TRUE(frame().command(QStringLiteral("Save"))->isEnabled()); // still unsaved
}

} // namespace
} // namespace tavlo::test
