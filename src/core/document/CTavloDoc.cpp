// The document's file: new, open, save, close, the history commands and the views.

#include "document/CTavloDoc.h"

#include "document/ControlFile.h"
#include "model/Clock.h"
#include "model/InternalError.h"
#include "model/UserPort.h"
#include "model/Utf8.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "storage/ChangeGroupGuard.h"
#include "storage/Engine.h"
#include "storage/OpenFailure.h"
#include "storage/Schema.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace tavlo {

namespace fs = std::filesystem;

namespace {

// The name with its last character replaced by "c".
std::string withLastCharacterC(const std::string& name) {
    std::size_t last = 0;
    for (std::size_t pos = 0; pos < name.size();) {
        last = pos;
        utf8::next(name, pos);
    }
    return name.substr(0, last) + "c";
}

// Sets the modification time of a file (its access time is left alone).
void setModificationTime(const fs::path& path, std::int32_t moment) {
    struct timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = moment;
    times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A file the system refuses to remove or protect fails the command like a file the
// engine cannot open: the user reads the system's reason.
[[noreturn]] void throwAsStorageError(const fs::filesystem_error& error) {
    throw storage::StorageError(storage::StorageError::Kind::CannotOpen, error.what());
}

// A file (not a folder) at `path`, which a new document replaces.
void removeExistingFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::exists(status) && !fs::is_directory(status)) {
        try {
            fs::remove(path);
        } catch (const fs::filesystem_error& error) {
            throwAsStorageError(error);
        }
    }
}

// Whether another connection (another document, another program) holds the database
// file at `path`. The probing connection is let go at once; a missing file, or one
// that is no database, is held by no one.
bool heldByAnother(const fs::path& path) {
    try {
        storage::Database::open(path, storage::kTavloApplicationId);
    } catch (const storage::StorageError& error) {
        return error.kind() == storage::StorageError::Kind::InUse;
    }
    return false;
}

// Where the control database of `base` is kept: the standard name, unless another
// open base whose name maps to the same one holds it; then the standard name
// followed by the first number whose name is free or holds a control database left
// by an earlier run. Nothing when the standard name holds a file that is not a
// control database: that file is not ours to replace.
std::optional<fs::path> freeControlFilePath(const fs::path& base) {
    fs::path standard = controlFilePath(base);
    switch (controlFileState(standard)) {
    case ControlFileState::Missing:
    case ControlFileState::Ours:
        return standard;
    case ControlFileState::Foreign:
        return std::nullopt;
    case ControlFileState::HeldByAnother:
        break;
    }
    for (unsigned number = 1;; ++number) {
        fs::path candidate = standard;
        candidate += std::to_string(number);
        const ControlFileState state = controlFileState(candidate);
        if (state == ControlFileState::Missing || state == ControlFileState::Ours) {
            return candidate;
        }
    }
}

// Creates the control database of a base whose file holds none yet. It is made
// readable by its owner only before anything is written into it. A file that cannot
// be made there is told by its name and folder: the user asked for the base, and
// would not know which file the engine's own words are about.
void createControlDatabase(CIbStore& store, const fs::path& path) {
    try {
        removeExistingFile(path);
        store.create(path);
        try {
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::replace);
        } catch (const fs::filesystem_error& error) {
            throwAsStorageError(error);
        }
    } catch (const storage::StorageError& error) {
        if (error.kind() != storage::StorageError::Kind::CannotOpen) {
            throw;
        }
        const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
        throw storage::StorageError(
            error.kind(), formatMessage(ui_text::kControlFileNotCreated,
                                        {path.filename().string(), folder.string(), error.what()}));
    }
}

} // namespace

fs::path controlFilePath(const fs::path& base) {
    const std::string name = base.filename().string();
    if (name.empty()) {
        return {};
    }
    std::size_t pos = 0;
    utf8::next(name, pos);
    std::string control = withLastCharacterC("~" + name.substr(pos));
    if (control == name) {
        control = "~" + withLastCharacterC(name);
    }
    return base.parent_path() / control;
}

std::int32_t clockMoment(const Clock& clock) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(clock.now(), 0, kForEver - 1));
}

std::int64_t CTavloDoc::nextIdentity() {
    static std::atomic<std::int64_t> last{0};
    return ++last;
}

CTavloDoc::CTavloDoc(UserPort& port, const Clock& clock, const MomentFormat& format,
                     const SpecialWords& words)
    : port_(port), clock_(clock), format_(format), words_(words), history_(ibStore_) {}

CTavloDoc::~CTavloDoc() {
    try {
        close();
    } catch (...) {
        // Closing shows its own failures; nothing may escape a destructor.
    }
}

void CTavloDoc::showStorageError(const storage::StorageError& error) {
    port_.showMessage(error.what(), Icon::Error);
}

void CTavloDoc::showFailure(const std::exception& error) {
    if (const auto* storageError = dynamic_cast<const storage::StorageError*>(&error)) {
        showStorageError(*storageError);
    } else {
        showInternalError(port_, error);
    }
}

void CTavloDoc::showControlFileInTheWay(const fs::path& base) {
    port_.showMessage(
        message(MessageId::CantOpenIb) + "\n\n" +
            formatMessage(ui_text::kControlFileInTheWay, {controlFilePath(base).string()}),
        Icon::Error);
}

bool CTavloDoc::newDocument(const fs::path& path) {
    close();
    port_.postStatusMessage("");
    try {
        // A base another document or program has open is not pulled from under it.
        if (heldByAnother(path)) {
            port_.showMessage(openFailureMessage(OpenFailure::InUse, {}), Icon::Error);
            return false;
        }
        const std::optional<fs::path> control = freeControlFilePath(path);
        if (!control) {
            showControlFileInTheWay(path);
            return false;
        }
        removeExistingFile(path);
        path_ = path;
        ibStore_.create(path);
        controlPath_ = *control;
        createControlDatabase(controlStore_, controlPath_);
    } catch (const std::exception& error) {
        showFailure(error);
        close();
        return false;
    }
    modified_ = false;
    return true;
}

bool CTavloDoc::open(const fs::path& path, const PasswordRequest& requestPassword) {
    close();
    const CIbStore::OpenResult opened = ibStore_.open(path, port_);
    if (!opened.opened) {
        return false;
    }
    path_ = path;
    modified_ = false;
    try {
        const std::optional<fs::path> control = freeControlFilePath(path);
        if (!control) {
            showControlFileInTheWay(path);
            close();
            return false;
        }
        controlPath_ = *control;
        if (opened.controlBlobEmpty) {
            createControlDatabase(controlStore_, controlPath_);
            return true;
        }
        if (!ibStore_.extractControlDatabase(controlPath_, port_) ||
            !controlStore_.open(controlPath_, port_).opened) {
            close();
            return false;
        }
        const std::int32_t password = readPasswordInfoitem();
        if (password == 0) {
            return true;
        }
        const std::optional<std::string> typed =
            requestPassword ? requestPassword() : std::optional<std::string>();
        if (!typed) {
            close();
            return false;
        }
        if (!passwordMatches(password, *typed)) {
            port_.showMessage(message(MessageId::InvalidPassword), Icon::Error);
            close();
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        showFailure(error);
        close();
        return false;
    }
}

bool CTavloDoc::save() {
    if (!isOpen()) {
        return false;
    }
    if (ibStore_.lastChangeMoment() < ibStore_.lastSavedChangeMoment()) {
        if (port_.ask(message(MessageId::ConfirmSaveInThePast), Buttons::YesNoCancel,
                      Icon::Question, Answer::Yes) != Answer::Yes) {
            port_.postStatusMessage(message(MessageId::ProcessCanceled));
            return false;
        }
        // What the save states again gets new ids: nothing may stay selected.
        deselectAll();
    }
    closeInPlaceEditors();
    ChangeGroupGuard group(ibStore_);
    try {
        const History::Outcome outcome = history_.save(this, port_, format_, clockMoment(clock_));
        reportHistoryOutcome(outcome, nullptr);
        // What the save left (committed, or cancelled by itself) is not the guard's.
        group.release();
        if (outcome.cancelled) {
            return false;
        }
    } catch (const std::exception& error) {
        group.cancel();
        showFailure(error);
        return false;
    }
    modified_ = false;
    return true;
}

bool CTavloDoc::saveModified() {
    modified_ = canSave();
    if (!modified_) {
        return true;
    }
    const Answer answer = port_.ask(formatMessage(kSaveChangesQuestion, {title()}),
                                    Buttons::YesNoCancel, Icon::Exclamation, Answer::Yes);
    switch (answer) {
    case Answer::Yes:
        return save();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

void CTavloDoc::close() {
    const bool baseOpen = ibStore_.isOpen();
    const std::int32_t controlSaved = controlStore_.lastSavedChangeMoment();
    const std::int32_t baseSaved = ibStore_.lastSavedChangeMoment();
    const fs::path base = path_;
    const fs::path control = controlPath_;

    // The control database goes back into the file whether or not the user saved
    // the information base: a password set stays set.
    if (controlStore_.isOpen()) {
        bool changed = false;
        try {
            controlStore_.cancelChangeGroup();
            if (controlStore_.hasUnsavedChanges()) {
                controlStore_.commitOuter();
                changed = true;
            }
        } catch (const std::exception& error) {
            showFailure(error);
        }
        controlStore_.close();
        if (changed && baseOpen) {
            try {
                ibStore_.embedControlDatabase(control, port_);
            } catch (const std::exception& error) {
                showFailure(error);
            }
        }
    }
    if (!control.empty()) {
        std::error_code ignored;
        fs::remove(control, ignored);
    }

    history_.clear();
    ibStore_.close();
    const std::int32_t lastSaved = std::max(controlSaved, baseSaved);
    std::error_code ec;
    if (baseOpen && lastSaved > 0 && fs::is_regular_file(base, ec)) {
        setModificationTime(base, lastSaved);
    }

    clearSelection();
    statusText_.clear();
    path_.clear();
    controlPath_.clear();
    modified_ = false;
}

void CTavloDoc::closeInPlaceEditors() {
    for (DocumentView* view : views_) {
        view->closeInPlaceEditor();
    }
}

// --- History ---------------------------------------------------------------------

void CTavloDoc::reportHistoryOutcome(const History::Outcome& outcome, DocumentView* activeView) {
    if (outcome.noLongerStoredFrom != 0) {
        updateAllViews(Hint::of(HintCode::NoLongerStored, outcome.noLongerStoredFrom));
    }
    if (!outcome.removedIds.empty()) {
        Hint hint = Hint::of(HintCode::InfoitemsChanged);
        for (const std::int32_t id : outcome.removedIds) {
            hint.changedIds.emplace_back(id, 0);
        }
        updateAllViews(hint);
    }
    if (!outcome.aliveRows.empty()) {
        Hint hint = Hint::of(HintCode::InfoitemsAlive);
        hint.aliveRows = outcome.aliveRows;
        updateAllViews(hint);
        if (activeView != nullptr) {
            activeView->addRowsNotShown(outcome.aliveRows);
        }
    }
    if (!outcome.replacedIds.empty()) {
        Hint hint = Hint::of(HintCode::InfoitemsChanged);
        hint.changedIds = outcome.replacedIds;
        updateAllViews(hint);
    }
    if (!outcome.statusMessage.empty()) {
        port_.postStatusMessage(outcome.statusMessage);
    }
}

void CTavloDoc::undo(DocumentView* activeView) {
    travelInHistory(activeView, true);
}

void CTavloDoc::redo(DocumentView* activeView) {
    travelInHistory(activeView, false);
}

void CTavloDoc::travelInHistory(DocumentView* activeView, bool back) {
    port_.postStatusMessage("");
    closeInPlaceEditors();
    if (back ? !canUndo() : !canRedo()) {
        return;
    }
    ChangeGroupGuard group(ibStore_);
    try {
        // The outcome says where the base now stands ("IB jumped back to ...", or
        // forward).
        reportHistoryOutcome(back ? history_.undo(this, port_, format_)
                                  : history_.redo(this, port_, format_),
                             activeView);
        group.release();
    } catch (const std::exception& error) {
        group.cancel();
        showFailure(error);
    }
}

// --- Views -----------------------------------------------------------------------

void CTavloDoc::addView(DocumentView* view) {
    if (view != nullptr && std::find(views_.begin(), views_.end(), view) == views_.end()) {
        views_.push_back(view);
    }
}

void CTavloDoc::removeView(DocumentView* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void CTavloDoc::updateAllViews(const Hint& hint, DocumentView* sender) {
    // A view may remove itself while it is told; walk a copy.
    const std::vector<DocumentView*> views = views_;
    for (DocumentView* view : views) {
        if (view != sender) {
            view->update(hint);
        }
    }
}

void CTavloDoc::infoitemsReplaced(const std::vector<std::pair<std::int32_t, std::int32_t>>& ids) {
    Hint hint = Hint::of(HintCode::InfoitemsChanged);
    hint.changedIds = ids;
    updateAllViews(hint);
}

void CTavloDoc::rowsNoLongerStored(std::int32_t fromId) {
    updateAllViews(Hint::of(HintCode::NoLongerStored, fromId));
}

void CTavloDoc::structureSummaryChanged() {
    const std::vector<DocumentView*> views = views_;
    for (DocumentView* view : views) {
        view->structureSummaryChanged();
    }
}

} // namespace tavlo
