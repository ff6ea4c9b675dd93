// Thousands of random keys and commands, taken from the main window's own commands
// and the panes' keys, sent to a view with lines as a hurried user would: the
// program must not crash, hang or let Qt warn.

#include "UiTestSupport.h"
#include "panes/CVisPared.h"
#include "support/RefusalText.h"

#include <QMenu>
#include <QMenuBar>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace tavlo::test {
namespace {

// One thing the monkey can do: a key with modifiers, or a command without keys.
struct Move {
    QString name;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QAction* action = nullptr;
};

QString plainTitle(QString title) {
    return title.remove(QLatin1Char('&'));
}

// Qt's warnings (and worse) are collected while the monkey plays; each one fails
// the test, since each is a fault a user's terminal would show.
std::mutex warningsMutex;
QStringList warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        return;
    }
    // The offscreen platform says so whenever a window's size limits change (the
    // status bar shown or hidden), or a window is brought to the front (the help
    // window, opened from the Find dialog that Find next shows); X11 does support them.
    if (text == QLatin1String("This plugin does not support propagateSizeHints()") ||
        text == QLatin1String("This plugin does not support raise()")) {
        return;
    }
    const std::lock_guard lock(warningsMutex);
    warnings << text;
}

// Aborts the program with the seed when one move takes longer than a user would
// wait: a hang must not stall the test run without saying how to replay it.
class Watchdog {
public:
    Watchdog(unsigned seed) : seed_(seed), thread_([this] { watch(); }) {}
    ~Watchdog() {
        stop_ = true;
        thread_.join();
    }
    void moved(int step) { step_ = step; }

private:
    void watch() {
        int seen = -1;
        auto since = std::chrono::steady_clock::now();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const int now = step_;
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(30)) {
                std::fprintf(stderr, "Monkey hangs at step %d (seed %u)\n", now, seed_);
                std::abort();
            }
        }
    }

    unsigned seed_;
    std::atomic<int> step_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class MonkeyTest : public UiTest {
protected:
    void SetUp() override {
        document = startWithNewBase();
        ASSERT_NE(document, nullptr);
        // Lines of one to three cells with long texts, so that the view scrolls both
        // ways and repeats parts of the lines above.
        for (int person = 0; person < 40; ++person) {
            std::vector<ShownInfoitem> line;
            for (int fact = 0; fact <= person % 3; ++fact) {
                const std::string datum = "a rather long datum number " +
                                          std::to_string(person / 2) + " of fact " +
                                          std::to_string(fact);
                line.push_back(
                    {stateFact(*document, "attribute " + std::to_string(fact), datum), 1});
            }
            facts.push_back(line);
        }
        dialogs.clear();
    }

    // The keys of the panes, and the commands of the Edit, View and Window menus and
    // the Options menu's switches, each by its shortcuts or, without one, triggered.
    // Left out: commands that open a dialog (their captions end in "..."), and
    // closing a view.
    std::vector<Move> moves() {
        std::vector<Move> all;
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                            Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Tab,
                            Qt::Key_Backtab, Qt::Key_Escape, Qt::Key_Space}) {
            for (Qt::KeyboardModifiers modifiers :
                 {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
                  Qt::KeyboardModifiers(Qt::ControlModifier),
                  Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
                all.push_back({QKeySequence(key | modifiers).toString(), key, modifiers});
            }
        }
        const QStringList menus = {QStringLiteral("Edit"), QStringLiteral("View"),
                                   QStringLiteral("Window"), QStringLiteral("Options")};
        for (QAction* menuAction : frame().menuBar()->actions()) {
            if (menuAction->menu() == nullptr || !menus.contains(plainTitle(menuAction->text()))) {
                continue;
            }
            for (QAction* action : menuAction->menu()->actions()) {
                const QString caption = plainTitle(action->text()).section(QLatin1Char('\t'), 0, 0);
                // Commands still to come are shown disabled and do nothing.
                if (action->isSeparator() || action->property("unavailable").toBool() ||
                    caption.endsWith(QStringLiteral("...")) ||
                    caption == QStringLiteral("Close view")) {
                    continue;
                }
                if (action->shortcuts().isEmpty()) {
                    all.push_back({caption, Qt::Key_unknown, {}, action});
                }
                for (const QKeySequence& keys : action->shortcuts()) {
                    const QKeyCombination combination = keys[0];
                    all.push_back(
                        {keys.toString(), combination.key(), combination.keyboardModifiers()});
                }
            }
        }
        return all;
    }

    // Where a key goes: the widget with the keyboard focus, or the main window.
    QWidget* keyTarget() {
        QWidget* focused = QApplication::focusWidget();
        return focused != nullptr ? focused : &frame();
    }

    // A view emptied by Clean view gets its lines back, so that the monkey goes on
    // playing with lines.
    void refillActiveView() {
        CTavloVis* view = frame().activeView();
        if (view != nullptr && view->lines().empty()) {
            view->showInfoitems(facts, true);
            waitUntilFrameActive();
        }
    }

    CTavloDoc* document = nullptr;
    std::vector<std::vector<ShownInfoitem>> facts;
};

TEST_F(MonkeyTest, RandomKeysAndCommandsNeitherCrashNorHangNorWarn) {
    const char* seedText = std::getenv("TAVLO_MONKEY_SEED"); // to replay a failure
    const unsigned seed = seedText != nullptr ? unsigned(std::strtoul(seedText, nullptr, 10)) : 12;
    // Printed before the first move, so that a crash's output says how to replay it.
    std::fprintf(stderr, "Monkey seed %u (TAVLO_MONKEY_SEED replays another)\n", seed);
    SCOPED_TRACE(testing::Message() << "monkey seed " << seed);

    CTavloVis* view = frame().activeView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->showInfoitems(facts, true));
    ASSERT_TRUE(waitUntilFrameActive());
    const std::vector<Move> all = moves();
    ASSERT_GT(all.size(), 60u);

    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, all.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    Watchdog watchdog(seed);
    QString lastMoves;
    constexpr int kMoves = 2000;
    for (int step = 1; step <= kMoves; ++step) {
        watchdog.moved(step);
        refillActiveView();
        QString name;
        if (percent(random) < 3 && frame().activeView() != nullptr) {
            // A click into the body brings the focus back from the phrase bar.
            QWidget* body = frame().activeView()->spokenBody();
            if (body->isVisible()) {
                QTest::mouseClick(frame().activeView()->spokenBody()->viewport(), Qt::LeftButton,
                                  {}, QPoint(20 + step % 300, 5 + step % 90));
                name = QStringLiteral("click");
            }
        } else {
            const Move& move = all[pick(random)];
            name = move.name;
            if (move.action != nullptr) {
                move.action->trigger();
            } else {
                QTest::keyClick(keyTarget(), move.key, move.modifiers);
            }
        }
        QApplication::processEvents();
        lastMoves = (lastMoves + QLatin1Char(' ') + name).right(200);
        const std::lock_guard lock(warningsMutex);
        if (!warnings.isEmpty()) {
            break;
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << "Qt warned: " << qPrintable(warnings.join(u'\n'))
                                    << "\nafter the moves ..." << qPrintable(lastMoves);
}

} // namespace
} // namespace tavlo::test
