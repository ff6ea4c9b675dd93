#include "widgets/MacroKeys.h"

#include "resources/UiTexts.h"
#include "settings/MacroTable.h"
#include "widgets/QtText.h"

#include <QApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLocale>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <limits>

// Qt's entry for a key press that goes first to the shortcuts, as a key from the
// window system does: the focus widget may claim the key (shortcut override), else
// a matching shortcut of an action, a menu title or a button runs. Qt exports it
// for its test library, which types keys into widgets through it; a macro's keys
// must run commands the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k,
                                               Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);
QT_END_NAMESPACE

namespace tavlo {

namespace kn = key_number;
static_assert(kn::kEscape == Qt::Key_Escape && kn::kTab == Qt::Key_Tab &&
              kn::kBacktab == Qt::Key_Backtab && kn::kBackspace == Qt::Key_Backspace &&
              kn::kReturn == Qt::Key_Return && kn::kEnter == Qt::Key_Enter &&
              kn::kInsert == Qt::Key_Insert && kn::kDelete == Qt::Key_Delete);
static_assert(kn::kHome == Qt::Key_Home && kn::kEnd == Qt::Key_End && kn::kLeft == Qt::Key_Left &&
              kn::kUp == Qt::Key_Up && kn::kRight == Qt::Key_Right && kn::kDown == Qt::Key_Down &&
              kn::kPageUp == Qt::Key_PageUp && kn::kPageDown == Qt::Key_PageDown);
static_assert(kn::kShift == Qt::Key_Shift && kn::kControl == Qt::Key_Control &&
              kn::kAlt == Qt::Key_Alt && kn::kAltGr == Qt::Key_AltGr && kn::kF1 == Qt::Key_F1 &&
              kn::kF24 == Qt::Key_F24);
static_assert(kn::kDeadGrave == Qt::Key_Dead_Grave && kn::kDeadAcute == Qt::Key_Dead_Acute &&
              kn::kDeadCircumflex == Qt::Key_Dead_Circumflex &&
              kn::kDeadDiaeresis == Qt::Key_Dead_Diaeresis);
static_assert(Qt::Key_A == 'A' && Qt::Key_0 == '0' && Qt::Key_Ntilde == 0xD1);

namespace {

bool isKeyEvent(const QEvent& event) {
    return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease ||
           event.type() == QEvent::ShortcutOverride;
}

QWidget* focusIn(QWidget* window) {
    return window->focusWidget() != nullptr ? window->focusWidget() : window;
}

// Where a typed key goes: as the window system's keys, to the widget that grabbed
// the keyboard, an open popup menu, or the widget with the focus. A modal dialog
// that a key of the macro opened takes the keys at once, although the window
// system makes it the active window only a moment later.
QWidget* keyTarget() {
    if (QWidget* grabber = QWidget::keyboardGrabber()) {
        return grabber;
    }
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return focusIn(popup);
    }
    QWidget* focus = QApplication::focusWidget();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (focus == nullptr || focus->window() != modal) {
            return focusIn(modal);
        }
    }
    if (focus != nullptr) {
        return focus;
    }
    return QApplication::activeWindow();
}

} // namespace

MacroKeys::MacroKeys(const MacroTable& table, QObject* parent)
    : QObject(parent), table_(table), layout_(currentLayout()) {}

KeyboardLayout MacroKeys::currentLayout() {
    switch (QGuiApplication::inputMethod()->locale().language()) {
    case QLocale::Spanish:
    case QLocale::Catalan:
    case QLocale::Galician:
    case QLocale::Basque:
        return KeyboardLayout::Spanish;
    default:
        return KeyboardLayout::Us;
    }
}

void MacroKeys::startRecording() {
    recorder_ = MacroRecorder();
    overriddenKey_ = 0;
    recording_ = true;
}

std::vector<std::int32_t> MacroKeys::finishRecording() {
    recording_ = false;
    return recorder_.finished();
}

bool MacroKeys::eventFilter(QObject* watched, QEvent* event) {
    // A key event reaches the window first and then its widgets: only the widgets
    // count, and each event once.
    if (!isKeyEvent(*event) || !watched->isWidgetType() || isPropagation(watched, event)) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (!typing_ && playMacroKey(*key)) {
        return true;
    }
    if (recording_) {
        record(*key);
    }
    return false;
}

bool MacroKeys::isPropagation(QObject* watched, const QEvent* event) {
    const bool propagated =
        event == lastEvent_ && lastReceiver_ != nullptr && watched == lastReceiver_->parent();
    lastEvent_ = event;
    lastReceiver_ = watched;
    return propagated;
}

bool MacroKeys::playMacroKey(QKeyEvent& key) {
    if (key.type() == QEvent::KeyRelease) {
        if (swallowedRelease_ == 0 || key.key() != swallowedRelease_) {
            return false;
        }
        if (!key.isAutoRepeat()) {
            swallowedRelease_ = 0;
        }
        return true;
    }
    if (key.key() < Qt::Key_F2 || key.key() > Qt::Key_F12) {
        return false;
    }
    const bool shift = (key.modifiers() & Qt::ShiftModifier) != 0;
    const bool ctrl = (key.modifiers() & Qt::ControlModifier) != 0;
    const bool alt = (key.modifiers() & Qt::AltModifier) != 0;
    const auto code = macroCodeOfKey(virtual_key::kF2 + (key.key() - Qt::Key_F2), shift, ctrl, alt);
    const Macro* macro = code ? table_.find(*code) : nullptr;
    if (macro == nullptr || macro->sequence.empty()) {
        return false;
    }
    if (key.type() == QEvent::ShortcutOverride) {
        // Claimed, so that no shortcut of the key (Ctrl+F4 closes a view) runs and
        // the press comes here.
        key.accept();
        return true;
    }
    swallowedRelease_ = key.key();
    play(macro->sequence, shift, ctrl);
    return true;
}

void MacroKeys::record(const QKeyEvent& key) {
    // Where the window system repeats a held key as release and press, the presses
    // alone tell the repetition, as they do for the recorder.
    if (key.type() == QEvent::KeyRelease && key.isAutoRepeat()) {
        return;
    }
    // A press comes as a shortcut override and then, unless a shortcut took it, as
    // a key press: it is recorded at the first, which a shortcut never misses.
    if (key.type() == QEvent::KeyPress && overriddenKey_ == key.key()) {
        overriddenKey_ = 0;
        return;
    }
    overriddenKey_ = key.type() == QEvent::ShortcutOverride ? key.key() : 0;
    const std::vector<std::int32_t> codes =
        virtualKeysOf(key.key(), (key.modifiers() & Qt::KeypadModifier) != 0, layout_);
    if (key.type() == QEvent::KeyRelease) {
        std::for_each(codes.rbegin(), codes.rend(), [this](std::int32_t c) { recorder_.add(-c); });
    } else {
        std::for_each(codes.begin(), codes.end(), [this](std::int32_t c) { recorder_.add(c); });
    }
}

void MacroKeys::play(const std::vector<std::int32_t>& sequence, bool shift, bool ctrl) {
    if (queue_.empty()) {
        held_ = HeldModifiers{shift, ctrl, false};
    }
    for (const std::int32_t event : playbackEvents(sequence, shift, ctrl)) {
        queue_.push_back(event);
    }
    scheduleStep();
}

void MacroKeys::scheduleStep() {
    if (!stepScheduled_) {
        stepScheduled_ = true;
        QTimer::singleShot(0, this, &MacroKeys::step);
    }
}

void MacroKeys::step() {
    stepScheduled_ = false;
    if (queue_.empty()) {
        return;
    }
    const std::int32_t event = queue_.front();
    queue_.pop_front();
    // The next key is due before this one is delivered: if this one opens a modal
    // dialog, the rest are typed into it.
    if (!queue_.empty()) {
        scheduleStep();
    }
    deliver(event);
    if (queue_.empty() && !skipped_.empty()) {
        QStringList codes;
        for (const std::int32_t code : skipped_) {
            codes << QString::number(code);
        }
        skipped_.clear();
        if (postStatus) {
            postStatus(qt(ui_text::kMacroKeysSkipped).arg(codes.join(QStringLiteral(", "))));
        }
    }
}

void MacroKeys::deliver(std::int32_t event) {
    if (event == std::numeric_limits<std::int32_t>::min()) {
        return;
    }
    const bool press = event > 0;
    const std::int32_t code = press ? event : -event;
    // A key event carries the modifiers held before it: Qt shows a Shift press with
    // Shift and its release without.
    const HeldModifiers before = held_;
    if (code == virtual_key::kShift) {
        held_.shift = press;
    } else if (code == virtual_key::kControl) {
        held_.ctrl = press;
    } else if (code == virtual_key::kAlt) {
        held_.alt = press;
    }
    const auto key = keyOfVirtualKey(code, held_, layout_);
    if (!key) {
        if (std::find(skipped_.begin(), skipped_.end(), code) == skipped_.end()) {
            skipped_.push_back(code);
        }
        return;
    }
    QWidget* target = keyTarget();
    if (target == nullptr) {
        return;
    }
    const QString text =
        QString::fromUcs4(key->text.data(), static_cast<qsizetype>(key->text.size()));
    Qt::KeyboardModifiers modifiers;
    // A character of the AltGr level comes without Ctrl and Alt, as the window
    // system gives it.
    const bool altGrCharacter = held_.ctrl && held_.alt && !text.isEmpty();
    modifiers.setFlag(Qt::ShiftModifier, before.shift);
    modifiers.setFlag(Qt::ControlModifier, before.ctrl && !altGrCharacter);
    modifiers.setFlag(Qt::AltModifier, before.alt && !altGrCharacter);
    modifiers.setFlag(Qt::KeypadModifier, key->keypad);

    const bool wasTyping = typing_;
    typing_ = true;
    const QPointer<QWidget> alive(target);
    if (press) {
        if (!qt_sendShortcutOverrideEvent(target, 0, key->keyNumber, modifiers, text, false, 1) &&
            alive != nullptr) {
            QKeyEvent pressEvent(QEvent::KeyPress, key->keyNumber, modifiers, text);
            QCoreApplication::sendEvent(target, &pressEvent);
        }
    } else {
        QKeyEvent release(QEvent::KeyRelease, key->keyNumber, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }
    typing_ = wasTyping;
}

} // namespace tavlo
