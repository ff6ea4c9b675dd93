#pragma once

#include "document/DocumentView.h"
#include "language/PhraseOutcome.h"
#include "views/ConceptHistory.h"
#include "views/ViewModel.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

namespace tavlo {

class CFriso;
class CellEditor;
class CTavloDoc;
class CViga;
class CVisMuro;
class CVisPared;
class CVisTarjeta;
class ViewHost;

// A view of an information base: its own list of shown infoitems as spoken lines
// with their focus and column widths, shown in one of three modes (spoken,
// table, card). It owns the five panes of the modes, reacts to the document's
// hints and runs the phrases of the phrase bar against its document.
class CTavloVis : public QWidget, public DocumentView {
    Q_OBJECT
public:
    CTavloVis(CTavloDoc& document, ViewHost& host, QWidget* parent = nullptr);
    ~CTavloVis() override;

    CTavloDoc& document() { return document_; }
    // Leaves the document's list of views (before the document goes).
    void detach();
    ViewHost& host() { return host_; }
    ViewMode mode() const { return model_.mode(); }
    // Switches the mode; the panes of the new one are shown.
    void setMode(ViewMode mode, bool focusFollows = false);

    const SpokenLines& lines() const { return model_.lines(); }
    SpokenLines& lines() { return model_.lines(); }
    const SpokenColumns& columns() const { return model_.columns(); }
    SpokenColumns& columns() { return model_.columns(); }

    // The phrase bar's Tell me: the document runs the phrase and the results are
    // shown. Returns the error range and message for the phrase bar.
    struct PhraseResult {
        CharRange range{-1, -1};
        QString message;
    };
    PhraseResult runPhrase(const QString& phrase, bool matchCase);

    // Shows infoitems as new lines, in place of all lines or after them. Returns
    // false when the user cancelled (the previous lines are then back).
    bool showInfoitems(const std::vector<std::vector<ShownInfoitem>>& lines, bool cleanUp);

    // Empties the view; the information base is not changed.
    void cleanView();

    // What panes 1 and 2 of the status bar say for this view.
    // In table mode a grouping left unknown by a partial update is settled first,
    // so that the text can say whether the tables are still grouped.
    QString positionText();
    QString kindText() const;

    CViga* spokenHeader() const { return header_; }
    CVisPared* spokenBody() const { return body_; }
    CFriso* tableHeader() const { return tableHeader_; }
    CVisMuro* tableBody() const { return tableBody_; }
    const TableModel& table() const { return model_.table(); }
    TableModel& table() { return model_.table(); }
    // What the parts and cells are written with now.
    PartWording partWording() const { return wording(); }
    CVisTarjeta* cardPane() const { return cardPane_; }
    const CardLayout& card() const { return model_.card(); }
    CardLayout& card() { return model_.card(); }
    // The view's state as the core keeps it (what copying and printing read).
    const ViewModel& model() const { return model_; }
    // Copy view: the view in spoken or table mode on the clipboard as rich text and
    // plain text; nothing changes on the clipboard when the user cancels.
    void copyView();

    // The view's commands: whether each may run now (with the keyboard focus where
    // it is), and running one from a key or a menu. Show information and searching
    // belong to the main window, which knows every view.
    FocusPane focusPane() const;
    bool isEnabled(ViewCommand command) const;
    bool isEnabled(ViewCommand command, FocusPane from) const;
    // `from` names the pane whose key or menu asked, when one did.
    void runCommand(ViewCommand command, std::optional<FocusPane> from = std::nullopt);
    bool howOld() const { return model_.howOld(); }
    // The concept the focus of the active mode is on (a spoken part, a table cell's
    // datum), named as the view shows it, with its reference.
    std::optional<ConceptEntry> focusedConcept() const;
    // The "How old" tooltip over a part.
    QString howOldText(int line, int cell, PartCode part) const;

    // Toggle: selects or deselects what the spoken focus is on (its side's concept,
    // else its infoitem) and says what is selected now. Deselect all empties the
    // document's selection.
    bool canToggle() const { return model_.canToggle(); }
    void toggle();
    void deselectAll();

    // Space on a spoken header item: sorts by that part (Shift: descending, Ctrl:
    // as a further key) and repaints.
    void sortBy(int column, PartCode part, bool descending, bool addUp);
    // Shift+Up / Shift+Down in the spoken body.
    void exchangeLine(bool up);
    // Ctrl+Left / Ctrl+Right: widens or narrows a part of a spoken column, keeping the
    // focus where it can be shown.
    void changeWidth(int column, PartCode part, int change);
    const SpokenSortOrder& sortOrder() const { return model_.sortOrder(); }

    // Table mode: the focus put on a grid cell (clamped into the grid), Down (a new
    // group below the last table), a sub-column's width, Space on a lower header
    // item.
    void setTableFocus(int line, int column);
    void tableFocusDown();
    void changeTableWidth(int column, int change);
    void sortTable(int column, bool descending, bool addUp);
    // Card mode: the focus put on a box (clamped to the card), Page Up and Page Down,
    // a step of a mouse drag of the focused and selected boxes (`continuing`: not
    // the first step, which alone makes a new layout state).
    void setCardFocus(const CardFocus& focus);
    void cardPage(bool down);
    // False when nothing moved.
    bool dragCardBoxes(int dx, int dy, bool continuing);
    // Ctrl+C and Ctrl+Ins in a body pane (`from`): Copy concept and Append all of the
    // focused concept; in table and card mode `object` (Shift) takes the focused
    // row's or box's object instead of the datum.
    void copyConceptFrom(FocusPane from, bool object);
    void appendAllFrom(FocusPane from, bool object);

    // Measures every part of every line against the column widths.
    void remeasureAll();
    // The text of a part as shown now.
    QString partText(const InfoitemCell& cell, PartCode code) const;

    // Re-lays out after a font change.
    void layoutPanes();

    // The in-place editor, opened by Insert, Append, Rectify and Evolve over the
    // focus of the active mode's body; the same command again while it is open
    // confirms it. An edit started by a key typed in a body goes on with that key in
    // the editor.
    void openEditor(EditingMode mode);
    // The edit a letter or digit typed in a body pane starts, or a double click on a
    // card box: Rectify in spoken mode; in table and card mode Rectify on a stored
    // infoitem, else Append or Insert where they may run, with the caret at the end
    // of the text. False when no edit could start. A typed key then goes on into
    // the editor.
    bool startEdit();
    bool startEditByTyping(const QKeyEvent& event);
    // Runs the editor's text. On success the editor closes; with a navigation key
    // (`key`, and Shift for Tab) the key then moves the focus and the same edit opens
    // again there. Refused, the editor stays open with its text.
    void runEditor(int key = 0, bool shift = false);
    void cancelEditor();
    CellEditor* editor() const { return editor_; }

    // DocumentView
    void update(const Hint& hint) override;
    void addRowsNotShown(const std::vector<InfoitemRow>& rows) override;
    void closeInPlaceEditor() override { cancelEditor(); }

signals:
    void focusChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void refreshPanes();
    // Wider, Narrower and their pixel forms: the header bar's focused item while the
    // bar has the keyboard focus, else the body's focused part.
    void changeFocusedWidth(int change);
    void copyConcept(bool rowObject = false);
    // Append all; in table and card mode `objectSide` (Shift) takes the object's
    // infoitems.
    void appendAll(bool objectSide);
    // Posts a status text the model returned, when there is one, and repaints.
    void afterTableChange(const std::string& status);
    void runTableCommand(ViewCommand command);
    // The commands on the focus that every mode runs alike; false for the others.
    bool runFocusCommand(ViewCommand command);
    void pasteConcept();
    void runCardCommand(ViewCommand command);
    // The card layout's commands that change it: moves, widths, history, names.
    void runCardLayoutCommand(ViewCommand command);
    // Repaints the card pane and the status panes after the layout or its focus
    // changed.
    void afterCardChange();
    void modifyCardText();
    void runCardPrintOptions();
    // Shows a failure a command met: the engine's as it is, any other as an
    // internal error.
    void showFailure(const std::exception& error);
    // The pane of a mode that takes the keyboard focus, and all the panes of a mode.
    QWidget* bodyPane(ViewMode mode) const;
    std::vector<QWidget*> panesOf(ViewMode mode) const;
    PartWording wording() const;
    // Takes the editor away, its text lost, the editing mode back to closed.
    void closeEditorWidget();

    CTavloDoc& document_;
    ViewHost& host_;
    bool attached_ = true;
    ViewModel model_;
    CVisTarjeta* cardPane_;
    CFriso* tableHeader_;
    CVisMuro* tableBody_;
    CViga* header_;
    CVisPared* body_;
    CellEditor* editor_ = nullptr;
};

} // namespace tavlo
