#pragma once

#include "app/CTavloApp.h"
#include "app/CVentaHij.h"
#include "app/CVentaPri.h"
#include "document/CTavloDoc.h"
#include "model/InfoitemCell.h"
#include "model/NumberInterval.h"
#include "panes/CTavloVis.h"
#include "storage/CIbStore.h"
#include "support/RefusalText.h"
#include "support/TestEnvironment.h"
#include "widgets/PhraseBar.h"
#include "widgets/StatusLine.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace tavlo::test {

// A dialog the program ran: its caption, and for message boxes their text.
struct ShownDialog {
    QString title;
    QString text;
};

// A running program in its own settings folder with a settable clock. Every modal
// dialog is recorded and answered from `answers` (then by accepting it; message
// boxes with Ok); file dialogs are answered from `files`.
class UiTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kStart = 1'700'000'000; // 2023-11-14 23:13:20 in Madrid

    // Writes a settings file that needs no correction, so that start-up shows only
    // the welcome dialog.
    void writeCompleteSettings() {
        Settings settings;
        settings.firstRunDone = true;
        Profile profile(dir / "Tavlo.ini");
        ASSERT_TRUE(saveSettings(profile, settings));
        ASSERT_TRUE(saveFirstRunDone(profile));
    }

    CTavloApp::Options makeOptions() {
        CTavloApp::Options options;
        options.configFolder = dir.path();
        options.clock = &clock;
        options.listenForOtherStarts = false;
        options.dialogs.exec = [this](QDialog& dialog) { return respond(dialog); };
        options.dialogs.chooseFile = [this](QWidget*, const FileChoice& choice) {
            fileChoices.push_back(choice);
            if (files.empty()) {
                return QString();
            }
            QString file = files.front();
            files.pop_front();
            return file;
        };
        return options;
    }

    void start(const QStringList& commandLine = {}) {
        app = std::make_unique<CTavloApp>(makeOptions());
        ASSERT_TRUE(app->start(commandLine));
        // Keys reach widgets, and shortcuts their window, only in the active window.
        app->mainFrame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app->mainFrame()));
        QApplication::processEvents();
    }

    int respond(QDialog& dialog) {
        ShownDialog shown{dialog.windowTitle(), {}};
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            shown.text = box->text();
        }
        dialogs.push_back(shown);
        if (!handlers.empty()) {
            auto handler = std::move(handlers.front());
            handlers.pop_front();
            return handler(dialog);
        }
        return qobject_cast<QMessageBox*>(&dialog) != nullptr ? int(QMessageBox::Ok)
                                                              : int(QDialog::Accepted);
    }

    // The texts of the message boxes shown, in order.
    std::vector<QString> messageTexts() const {
        std::vector<QString> texts;
        for (const ShownDialog& shown : dialogs) {
            if (!shown.text.isEmpty()) {
                texts.push_back(shown.text);
            }
        }
        return texts;
    }

    // A progress window hands the activation back to the main window through the
    // window system, so it comes back a moment later; keys wait for it.
    bool waitUntilFrameActive() {
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == &frame(); });
    }

    CVentaPri& frame() { return *app->mainFrame(); }
    PhraseBar& bar() { return *frame().phraseBar(); }
    QString statusText() { return frame().statusLine()->shownText(); }

    // States that the person object has `attribute` `datum`, through the store as one
    // change group, then moves the clock a second on; returns the infoitem.
    std::int32_t stateFact(CTavloDoc& document, const std::string& attribute,
                           const std::string& datum) {
        CIbStore& store = document.infoBase();
        const SpecialWords& words = app->settings().specialWords;
        const std::int32_t node =
            store.findOrAddLink(NumberInterval::kInfinity, store.findOrAddText("person", words));
        const std::int32_t id =
            store.addInfoitem(&document, node, store.findOrAddText(attribute, words),
                              store.findOrAddText(datum, words), 0, 2147483647, clockMoment(clock));
        EXPECT_EQ(
            refusalText(store.endChangeGroup(app->port(), app->settings().momentFormat, &document)),
            "");
        clock.advance(1);
        return id;
    }

    // Starts the program with settings that need no correction and creates a base
    // through File > New; nullptr when either failed.
    CTavloDoc* startWithNewBase() {
        writeCompleteSettings();
        start();
        return HasFatalFailure() ? nullptr : createBase();
    }

    // Creates a base through File > New.
    CTavloDoc* createBase(const QString& name = QStringLiteral("plan")) {
        files.push_back(QString::fromStdString((dir / name.toStdString()).string()));
        CTavloDoc* document = app->newDocument();
        QApplication::processEvents();
        return document;
    }

    // The lines a view shows, each as its parts' words joined by spaces (the cells
    // of a line joined by " | ").
    static std::vector<QString> spokenLines(const CTavloVis& view) {
        std::vector<QString> texts;
        for (const SpokenLine& line : view.lines().lines()) {
            QStringList cells;
            for (const InfoitemCell& cell : line.cells) {
                QStringList words;
                for (PartCode code : partLayout(cell.order)) {
                    const QString part = view.partText(cell, code);
                    if (!part.isEmpty()) {
                        words << part;
                    }
                }
                cells << words.join(QLatin1Char(' '));
            }
            texts.push_back(cells.join(QStringLiteral(" | ")));
        }
        return texts;
    }

    TempDir dir;
    ManualClock clock{kStart};
    std::unique_ptr<CTavloApp> app;
    std::vector<ShownDialog> dialogs;
    std::deque<std::function<int(QDialog&)>> handlers;
    std::deque<QString> files;
    std::vector<FileChoice> fileChoices;
};

} // namespace tavlo::test
