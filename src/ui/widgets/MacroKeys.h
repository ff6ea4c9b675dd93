#pragma once

#include "settings/MacroRecording.h"
#include "settings/VirtualKeys.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class QKeyEvent;

namespace tavlo {

class MacroTable;

// The keyboard side of macros, as an application-wide event filter.
//
// Playing: a press of F2 to F12 (with Shift and Ctrl, never with Alt) whose key has a
// macro in the table is taken away from the program, with its release, and the
// macro's keys are typed instead: each one a key event sent to the widget that has
// the keyboard when its turn comes (so a macro may go on typing in a dialog that one
// of its keys opened). A key that is some command's shortcut runs that command, as a
// typed one would. A key typed by a macro never plays another macro.
//
// Recording: while on, every key event the program gets is turned into its
// virtual-key codes and given to a MacroRecorder; the keys a macro types are
// recorded, not the function key that played it.
class MacroKeys : public QObject {
    Q_OBJECT
public:
    // The table is the program's; it is read at every key press.
    MacroKeys(const MacroTable& table, QObject* parent = nullptr);

    // Tells the user something (keys a macro could not type); empty: nobody is told.
    std::function<void(const QString&)> postStatus;

    void startRecording();
    // Ends the recording and gives its sequence.
    std::vector<std::int32_t> finishRecording();
    bool recording() const { return recording_; }
    // Keys of played macros still waiting for their turn.
    bool playing() const { return !queue_.empty(); }

    // Types a sequence of virtual-key codes while Shift and Ctrl are held as given.
    void play(const std::vector<std::int32_t>& sequence, bool shift, bool ctrl);

    // The layout whose characters the codes stand for: the Spanish one when the
    // keyboard's language is one of Spain's, else the US one.
    static KeyboardLayout currentLayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Qt gives a key event a widget ignores to its parent: the same event again.
    bool isPropagation(QObject* watched, const QEvent* event);
    bool playMacroKey(QKeyEvent& key);
    void record(const QKeyEvent& key);
    void scheduleStep();
    void step();
    void deliver(std::int32_t event);

    const MacroTable& table_;
    KeyboardLayout layout_;

    const QEvent* lastEvent_ = nullptr;
    QPointer<QObject> lastReceiver_;

    bool recording_ = false;
    MacroRecorder recorder_;
    // The key of a shortcut override recorded as a press: its key press, if one
    // follows, is the same press.
    int overriddenKey_ = 0;

    int swallowedRelease_ = 0; // the function key whose press played a macro
    std::deque<std::int32_t> queue_;
    HeldModifiers held_;
    bool stepScheduled_ = false;
    bool typing_ = false;
    std::vector<std::int32_t> skipped_;
};

} // namespace tavlo
