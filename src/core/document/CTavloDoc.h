#pragma once

#include "document/DocumentView.h"
#include "document/History.h"
#include "language/PhraseExecutor.h"
#include "language/PhraseOutcome.h"
#include "model/Keywords.h"
#include "model/Moment.h"
#include "storage/CIbStore.h"
#include "storage/StoreObservers.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class Clock;
class UserPort;
struct MomentFormat;

namespace storage {
class StorageError;
}

// Asks the user for the password of an information base: the typed text, or
// nothing when the user cancelled.
using PasswordRequest = std::function<std::optional<std::string>()>;

// The control file kept beside an open information base: the file name with its
// first character replaced by "~" and its last by "c" (plan.tvl: ~lan.tvc). When
// that would name the base itself (a base called ~lan.tvc), "~" is put in front of
// the whole name instead, so the two never coincide. Two bases of one folder may map
// to the same name (plan.tvl, alan.tvl): an open document whose control file is
// held by another one keeps its own under that name followed by a number. A file at
// that name is replaced only when it is a control database left by an earlier run;
// anything else there (another base, a file of another program) makes the base
// refuse to open or to be made, with a message that names the file.
std::filesystem::path controlFilePath(const std::filesystem::path& base);

// The clock reading as a change moment (seconds, within the range rows can hold).
std::int32_t clockMoment(const Clock& clock);

// The question asked before a modified document is closed, with the document's
// title for %1. It belongs to the document frame, not to the program's table of
// numbered messages.
inline constexpr std::string_view kSaveChangesQuestion = "Save changes to %1?";

// An infoitem selected on its own: its id, node (link id) and leaf (as stored).
struct SelectedInfoitem {
    std::int32_t id = 0;
    std::int32_t node = 0;
    std::int32_t leaf = 0;
    friend bool operator==(const SelectedInfoitem&, const SelectedInfoitem&) = default;
};

// The document of one open information base. It owns the information base store,
// the control store (the control database, which holds the user's password, kept in
// a file beside the base while it is open) and the history of the information base
// store; it holds the selection that all its views share and tells its views what
// changed through hints.
//
// Everything it must ask or say goes through the user port given at construction;
// the clock, the moment format and the special words are the program's, by
// reference, and must outlive the document. Commands catch the storage errors they
// meet, show them and leave the base as it was; any other exception that reaches a
// command is logged and shown as an internal error, again leaving the base as it
// was. Commands never throw.
// The place a concept takes in an infoitem.
enum class ConceptRole { Object, Attribute, Datum };

class CTavloDoc : public RowChangeObserver {
public:
    CTavloDoc(UserPort& port, const Clock& clock, const MomentFormat& format,
              const SpecialWords& words);
    ~CTavloDoc() override; // closes the document (see close())

    CTavloDoc(const CTavloDoc&) = delete;
    CTavloDoc& operator=(const CTavloDoc&) = delete;

    // The document's number within the running program, never reused: what a copied
    // concept names its base by.
    std::int64_t identity() const { return identity_; }

    // --- The file -------------------------------------------------------------

    // Creates a new information base at `path`, replacing a file already there and a
    // stale control file. A base another document or program holds open is left
    // alone ("Can't open IB." with the in-use reason). False (and no document) on
    // failure, which is shown.
    bool newDocument(const std::filesystem::path& path);

    // Opens the information base at `path` (with the store's conversion questions),
    // brings out its control database and, when it has a password, asks for it
    // through `requestPassword`: a wrong one is told ("Invalid password.") and fails,
    // like a cancelled request. A failed open leaves the document closed.
    bool open(const std::filesystem::path& path, const PasswordRequest& requestPassword);

    // Saves the information base at the clock's moment. A base taken back to before
    // its last save is saved only when the user confirms it; otherwise "Process
    // canceled." is posted and false returned. False also when the save failed.
    bool save();

    // Before closing: when there are unsaved changes, asks whether to save them.
    // True when the document may close (saved, or not wanted); false on Cancel or
    // when the wanted save failed.
    bool saveModified();

    // Closes the document: a changed control database is saved and put back into
    // the file, the control file is deleted, the information base is closed (unsaved
    // changes are discarded and a base without infoitem rows is deleted), the file's
    // modification time is set to its last saved change, and the selection is
    // emptied. Does nothing more when already closed.
    void close();

    bool isOpen() const { return ibStore_.isOpen(); }
    const std::filesystem::path& pathName() const { return path_; }
    // The document's title: its file name.
    std::string title() const { return path_.filename().string(); }
    // Where this document keeps its control database while it is open.
    const std::filesystem::path& controlPathName() const { return controlPath_; }

    bool isModified() const { return modified_; }
    void setModifiedFlag(bool modified) { modified_ = modified; }
    // The Save command is enabled exactly when there are unsaved changes.
    bool canSave() const { return isOpen() && ibStore_.hasUnsavedChanges(); }

    // --- History ---------------------------------------------------------------

    bool canUndo() const { return isOpen() && history_.canUndo(); }
    bool canRedo() const { return isOpen() && history_.canRedo(); }
    // Take the base back by one change / forward by one undone change, tell the
    // views, give `activeView` (may be nullptr) the rows made alive that it does not
    // show, and post where the base now stands.
    void undo(DocumentView* activeView);
    void redo(DocumentView* activeView);

    // --- Phrases ---------------------------------------------------------------

    // Runs a phrase typed in the phrase bar: analyses it (the user chooses among
    // the analyses through the port), binds its words to the base's concepts with or
    // without matching case and vowel marks, and executes its sentences at
    // `present`; new infoitems are stated at the clock's moment as one change. On
    // any error the base is left unchanged. A phrase without words gives nothing.
    // `pinned` words name that concept whatever else they could name.
    PhraseOutcome tellMe(std::string_view phrase, const Moment& present, bool matchCase,
                         const std::optional<PinnedWords>& pinned = std::nullopt);

    // --- Password ------------------------------------------------------------

    // The id of the alive password infoitem of the control database, or 0.
    std::int32_t readPasswordInfoitem();
    bool hasPassword() { return readPasswordInfoitem() != 0; }
    // Adds the password infoitem for `password` at `moment` (in the change group of
    // the control store, which the caller ends). Only a salted slow hash of the
    // password is stored. Refuses, writing nothing, when the hash cannot be made.
    std::optional<Refusal> writePassword(std::string_view password, std::int32_t moment);
    // The Password command with what the user typed in its three fields: checks
    // the current password, sets, changes or deletes the password, and tells the
    // user the result.
    void changePassword(std::string_view current, std::string_view newPassword,
                        std::string_view retyped);

    // --- Selection ---------------------------------------------------------------

    void selectConcept(std::int32_t number);
    void deselectConcept(std::int32_t number);
    // An infoitem already selected through one of its sides is not selected again
    // (the user is told so in the status bar).
    void selectInfoitem(const SelectedInfoitem& infoitem);
    void deselectInfoitem(std::int32_t id);
    // Empties the selection and tells the views what to repaint.
    void deselectAll();

    const std::vector<std::int32_t>& selectedConcepts() const { return concepts_; }
    const std::vector<RowSide>& infoitemsSelectedThroughSides() const { return throughSides_; }
    const std::vector<SelectedInfoitem>& selectedInfoitems() const { return infoitems_; }
    bool isConceptSelected(std::int32_t number) const;
    // Selected on its own or through a side.
    bool isInfoitemSelected(std::int32_t id) const;
    bool hasSelection() const { return !concepts_.empty() || !infoitems_.empty(); }

    // What the status bar says about the selection; empty until it first changes.
    const std::string& selectionStatusText() const { return statusText_; }

    // Ends every selected infoitem at the clock's moment as one change. On success
    // the views are told and the selection emptied; a refused change is posted to
    // the status bar and leaves base and selection as they were.
    bool destroySelected();

    // --- Concepts ------------------------------------------------------------------

    // The number names a concept of this base: a text or a link it has made.
    bool isConceptOfBase(std::int32_t number) const;
    // Rectifies an alive infoitem so that its object, attribute or datum is the
    // concept `number`, as one change; the views are told of the replacement. False
    // when nothing changed: a number that is no concept of the base, a concept that
    // cannot take that role, the same concept, or a refused or failed change (which
    // is shown).
    bool replaceConcept(std::int32_t infoitem, ConceptRole role, std::int32_t number);
    // Ends an alive infoitem and writes what replaces it as one change: `write` gets
    // the row as stored and the change moment, may add concepts, and returns the ids
    // of the new rows (nothing: nothing is written). The views are told that the
    // infoitem became them. False when nothing was written: the infoitem is no
    // longer alive, `write` gave nothing, or the change was refused or failed (and
    // shown).
    bool replaceInfoitem(
        std::int32_t infoitem,
        const std::function<std::vector<std::int32_t>(const InfoitemRow&, std::int32_t)>& write);
    // Records, as one change valid for ever, that the object `node` (a link id; 0
    // for a new object of `nodeEntity`) has the concept `number` as datum of the
    // attribute `stem`. Returns the new infoitem, or 0 when nothing was recorded
    // (a refused or failed change is shown).
    std::int32_t recordInfoitem(std::int32_t node, std::int32_t nodeEntity, std::int32_t stem,
                                std::int32_t number);

    // --- Views -------------------------------------------------------------------

    void addView(DocumentView* view);
    void removeView(DocumentView* view);
    const std::vector<DocumentView*>& views() const { return views_; }
    // Delivers the hint to every view but `sender`.
    void updateAllViews(const Hint& hint, DocumentView* sender = nullptr);

    // --- Parts ---------------------------------------------------------------------

    CIbStore& infoBase() { return ibStore_; }
    CIbStore& controlStore() { return controlStore_; }
    History& history() { return history_; }
    UserPort& port() { return port_; }
    const Clock& clock() const { return clock_; }
    const MomentFormat& momentFormat() const { return format_; }
    const SpecialWords& specialWords() const { return words_; }

    // --- RowChangeObserver (rows of the information base store) -------------------

    void rowChanged(int kind, std::int32_t id, std::int32_t node, std::int32_t leaf) override;
    void infoitemsReplaced(const std::vector<std::pair<std::int32_t, std::int32_t>>& ids) override;
    void rowsNoLongerStored(std::int32_t fromId) override;
    void structureSummaryChanged() override;

private:
    static std::int64_t nextIdentity();
    void closeInPlaceEditors();
    void reportHistoryOutcome(const History::Outcome& outcome, DocumentView* activeView);
    void showStorageError(const storage::StorageError& error);
    // Shows a failure a command met: the engine's as it is, any other as an internal
    // error (logged to standard error).
    void showFailure(const std::exception& error);
    // Undo (back) or redo, with the failures shown.
    void travelInHistory(DocumentView* activeView, bool back);
    // The base cannot be opened or made: a file that is not its control database
    // has the name the control database needs.
    void showControlFileInTheWay(const std::filesystem::path& base);
    bool passwordMatches(std::int32_t passwordInfoitem, std::string_view typed);
    void clearSelection();
    void refreshStatusText();

    const std::int64_t identity_ = nextIdentity();
    UserPort& port_;
    const Clock& clock_;
    const MomentFormat& format_;
    const SpecialWords& words_;
    // The control database is written with the default special words, so that the
    // user's text delimiter never alters what it holds.
    const SpecialWords controlWords_;

    CIbStore ibStore_;
    CIbStore controlStore_;
    History history_; // after the store it attaches to, so it goes first

    std::filesystem::path path_;
    std::filesystem::path controlPath_;
    bool modified_ = false;
    std::vector<DocumentView*> views_;

    std::vector<std::int32_t> concepts_;      // by number
    std::vector<RowSide> throughSides_;       // by id
    std::vector<SelectedInfoitem> infoitems_; // by id
    std::string statusText_;
};

} // namespace tavlo
