// Copying, printing and previewing a view: the clipboard's two formats, the pages
// of each mode written to a PDF file, and the preview's expansion factor.

#include "UiTestSupport.h"
#include "print/CPreVis.h"
#include "resources/UiTexts.h"
#include "settings/PrintSettings.h"

#include <QClipboard>
#include <QMimeData>
#include <QPrintPreviewWidget>
#include <QRegularExpression>

namespace tavlo::test {
namespace {

// Seven persons, each a table (and a card) of its own: one spoken line each.
class PrintTest : public UiTest {
protected:
    void SetUp() override {
        document = startWithNewBase();
        ASSERT_NE(document, nullptr);
        view = frame().activeView();
        tell(QStringLiteral("a n person wh n name s Ana"));
        for (const char* name : {"Ben", "Carla", "Dan", "Eva", "Íñigo", "Fay"}) {
            tell(QStringLiteral("a n person wh name s ") + QString::fromUtf8(name));
        }
        tell(QStringLiteral("a person wh name s ?"));
        ASSERT_EQ(view->lines().lineCount(), 7);
        dialogs.clear();
    }

    void tell(const QString& phrase) {
        frame().runPhrase(phrase);
        ASSERT_FALSE(frame().statusLine()->showingMessage())
            << phrase.toStdString() << ": " << statusText().toStdString();
    }

    // Exports the active view through File > Export view as PDF and counts the
    // pages of the file written.
    int exportedPages(const std::string& name) {
        const std::filesystem::path file = dir / name;
        files.push_back(QString::fromStdString(file.string()));
        frame().command(QStringLiteral("Export view as PDF"))->trigger();
        if (!std::filesystem::exists(file)) {
            return 0;
        }
        const QString pdf = QString::fromLatin1(QByteArray::fromStdString(readFile(file)));
        return static_cast<int>(
            pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
    }

    CTavloDoc* document = nullptr;
    CTavloVis* view = nullptr;
};

TEST_F(PrintTest, CopyViewPutsRichTextAndPlainTextOnTheClipboard) {
    QClipboard* clipboard = QApplication::clipboard();
    for (const ViewMode mode : {ViewMode::Spoken, ViewMode::Table}) {
        view->setMode(mode);
        clipboard->clear();
        frame().command(QStringLiteral("Copy view"))->trigger();
        const QMimeData* data = clipboard->mimeData();
        ASSERT_NE(data, nullptr);
        const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
        EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi {\\fonttbl{\\f0 ")) << rtf.left(80).data();
        EXPECT_TRUE(rtf.contains("\\u205?\\u241?igo")) << rtf.data();
        EXPECT_TRUE(data->text().contains(QStringLiteral("Íñigo\t"))) << data->text().toStdString();
        EXPECT_EQ(data->text().count(QStringLiteral("\r\n")), mode == ViewMode::Spoken ? 8 : 9);
    }
    // Card mode has no table to copy.
    view->setMode(ViewMode::Card);
    frame().updateCommands();
    EXPECT_FALSE(frame().command(QStringLiteral("Copy view"))->isEnabled());
}

TEST_F(PrintTest, EachModePrintsItsPagesToAPdfFile) {
    PrintSettings& print = app->printSettings();
    EXPECT_EQ(exportedPages("spoken.pdf"), 1);
    view->setMode(ViewMode::Table);
    EXPECT_EQ(exportedPages("table.pdf"), 1);
    // Seven cards on labels of 2 x 3 take two pages; 4 x 2 take one.
    view->setMode(ViewMode::Card);
    EXPECT_EQ(exportedPages("labels.pdf"), 2);
    print.labelsPerRow = 4;
    print.labelsPerColumn = 2;
    EXPECT_EQ(exportedPages("labels-one-page.pdf"), 1);
    // Ten times the size: the spoken lines need more than one page down and across.
    view->setMode(ViewMode::Spoken);
    print.scale = 1000;
    EXPECT_GT(exportedPages("spoken-large.pdf"), 2);
    EXPECT_TRUE(messageTexts().empty());
    // A file that cannot be written is said so.
    EXPECT_EQ(exportedPages("no/such/folder.pdf"), 0);
    ASSERT_EQ(messageTexts().size(), 1U);
    EXPECT_TRUE(messageTexts()[0].startsWith(QStringLiteral("Can't write the file")));
}

TEST_F(PrintTest, PrintWaitsForTheSaveAndThePreviewReadsItsExpansionFactor) {
    frame().updateCommands();
    QAction* print = frame().command(QStringLiteral("Print"));
    EXPECT_FALSE(print->isEnabled());
    ASSERT_TRUE(document->save());
    frame().updateCommands();
    EXPECT_TRUE(print->isEnabled());

    // A long view at 1000 %, then at 100 % in the preview; a text that is no number
    // puts the stored factor back.
    app->printSettings().scale = 1000;
    int pagesAtFull = 0;
    int pagesAtTenth = 0;
    handlers.push_back([&](QDialog& dialog) {
        auto* preview = qobject_cast<CPreVis*>(&dialog);
        EXPECT_NE(preview, nullptr);
        if (preview == nullptr) {
            return int(QDialog::Rejected);
        }
        preview->pages()->updatePreview();
        pagesAtFull = preview->pageCount();
        EXPECT_EQ(preview->expansionBox()->text(), QStringLiteral("1000"));
        preview->expansionBox()->setText(QStringLiteral("many"));
        preview->applyExpansion();
        EXPECT_EQ(preview->expansionBox()->text(), QStringLiteral("1000"));
        preview->expansionBox()->setText(QStringLiteral("100"));
        preview->applyExpansion();
        pagesAtTenth = preview->pageCount();
        preview->nextPage();
        EXPECT_EQ(preview->currentPage(), std::min(2, pagesAtTenth));
        return int(QDialog::Rejected);
    });
    frame().command(QStringLiteral("Print preview"))->trigger();
    EXPECT_GT(pagesAtFull, pagesAtTenth);
    EXPECT_EQ(pagesAtTenth, 1);
    EXPECT_EQ(app->printSettings().scale, 100);
}

} // namespace
} // namespace tavlo::test
