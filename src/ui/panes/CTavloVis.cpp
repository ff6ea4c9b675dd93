/*
 * Hosts one view of a document in three modes, each with its own panes: spoken (a CViga header
 * over a CVisPared body), table (CFriso over CVisMuro) and card (CVisTarjeta alone). All panes are
 * children of this widget and share model_; only the current mode's panes are shown. User commands
 * enter through runCommand(), which opens the editor, runs the commands common to all modes, or
 * passes on to the table, card or spoken handling, and each path ends by refreshing panes.
 * Document changes arrive as hints in update(Hint), and the view stays registered with the
 * document from construction until detach().
 */
#include "panes/CTavloVis.h"

#include "dialogs/CardPrintOptionsDialog.h"
#include "dialogs/SetNameDialog.h"
#include "document/CTavloDoc.h"
#include "model/InfoitemCell.h"
#include "model/InternalError.h"
#include "model/UserPort.h"
#include "panes/CFriso.h"
#include "panes/CViga.h"
#include "panes/CVisMuro.h"
#include "panes/CVisPared.h"
#include "panes/CVisTarjeta.h"
#include "panes/ViewHost.h"
#include "resources/UiTexts.h"
#include "settings/PrintSettings.h"
#include "storage/Engine.h"
#include "views/TextMeasurer.h"
#include "widgets/ConceptClipboard.h"
#include "widgets/DialogRunner.h"
#include "widgets/QtText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QResizeEvent>
#include <algorithm>

namespace tavlo {

namespace {

// Text widths and line heights in the view's real fonts.
class FontMeasurer : public TextMeasurer {
public:
    // Takes the host's fonts and line heights at construction, so a FontMeasurer made for each
    // operation measures with the fonts in use at that moment. The Body role uses the body font
    // and every other role uses the bar font.
    explicit FontMeasurer(const ViewHost& host)
        : bar_(host.barFont()), body_(host.bodyFont()), barLine_(host.barLineHeight()),
          bodyLine_(host.bodyLineHeight()) {}
    int width(std::string_view text, FontRole role) const override {
        return (role == FontRole::Body ? body_ : bar_).horizontalAdvance(qt(text));
    }
    int lineHeight(FontRole role) const override {
        return role == FontRole::Body ? bodyLine_ : barLine_;
    }

private:
    QFontMetrics bar_;
    QFontMetrics body_;
    int barLine_;
    int bodyLine_;
};

} // namespace

// Each header follows its body's horizontal scrolling through the offset signals. The view joins
// the document's views at once and is then laid out for its first size.
CTavloVis::CTavloVis(CTavloDoc& document, ViewHost& host, QWidget* parent)
    : QWidget(parent), document_(document), host_(host), cardPane_(new CVisTarjeta(*this, this)),
      tableHeader_(new CFriso(*this, this)), tableBody_(new CVisMuro(*this, this)),
      header_(new CViga(*this, this)), body_(new CVisPared(*this, this)) {
    setFocusPolicy(Qt::StrongFocus);
    setProperty("helpPage", QStringLiteral("views.html"));
    connect(body_, &CVisPared::horizontalOffsetChanged, header_, &CViga::setOffset);
    connect(tableBody_, &CVisMuro::horizontalOffsetChanged, tableHeader_, &CFriso::setOffset);
    document_.addView(this);
    layoutPanes();
}

CTavloVis::~CTavloVis() {
    detach();
}

// attached_ makes the removal from the document happen at most once, so the destructor's own call
// does nothing after an earlier detach().
void CTavloVis::detach() {
    if (attached_) {
        attached_ = false;
        document_.removeView(this);
    }
}

void CTavloVis::layoutPanes() {
    // An open editor is cancelled first, since the panes are about to move and resize.
    cancelEditor();
    const int bar = host_.barLineHeight();
    const int w = width();
    const int h = height();
    // The spoken header takes one bar line and the table header two, one per row; the bodies fill
    // the rest and never get a negative height. With a bar line of 20 and a height of 300, the
    // spoken body is 280 high at y 20 and the table body is 260 high at y 40.
    header_->setGeometry(0, 0, w, bar);
    body_->setGeometry(0, bar, w, std::max(0, h - bar));
    tableHeader_->setGeometry(0, 0, w, 2 * bar);
    tableBody_->setGeometry(0, 2 * bar, w, std::max(0, h - 2 * bar));
    cardPane_->setGeometry(0, 0, w, h);
    // Fonts are applied again here so that a font change handled through layoutPanes() reaches
    // every pane before its scroll bars are recomputed.
    body_->setFont(host_.bodyFont());
    header_->setFont(host_.barFont());
    tableBody_->setFont(host_.bodyFont());
    tableHeader_->setFont(host_.barFont());
    body_->refreshScrollBars();
    tableBody_->refreshScrollBars();
    cardPane_->refreshScrollBars();
}

void CTavloVis::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanes();
}

QWidget* CTavloVis::bodyPane(ViewMode mode) const {
    switch (mode) {
    case ViewMode::Spoken:
        return body_;
    case ViewMode::Table:
        return tableBody_;
    case ViewMode::Card:
        return cardPane_;
    }
    // Reached only with a value outside the three modes, which falls back to the spoken body.
    return body_;
}

std::vector<QWidget*> CTavloVis::panesOf(ViewMode mode) const {
    switch (mode) {
    case ViewMode::Spoken:
        return {header_, body_};
    case ViewMode::Table:
        return {tableHeader_, tableBody_};
    case ViewMode::Card:
        return {cardPane_};
    }
    return {};
}

void CTavloVis::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The view passes the keyboard focus on: to the body of its mode while it shows
    // lines, else to the phrase bar. Neither hands it back, so this never bounces.
    QWidget* body = bodyPane(mode());
    // Spoken mode counts as showing lines when it has lines; the other modes count as showing when
    // the table is not empty.
    const bool shows = mode() == ViewMode::Spoken ? !lines().empty() : !table().empty();
    if (shows && body->isVisibleTo(this)) {
        body->setFocus(event->reason());
    } else {
        host_.focusPhraseBar();
    }
}

void CTavloVis::setMode(ViewMode mode, bool focusFollows) {
    // Asking for the current mode again changes nothing, not even the status line.
    if (mode == model_.mode()) {
        return;
    }
    QWidget* focused = QApplication::focusWidget();
    // Whether the focus is in the view is read before anything changes, since the panes about to
    // hide may hold it.
    const bool focusInView = focused != nullptr && (focused == this || isAncestorOf(focused));
    const ViewMode old = model_.mode();
    cancelEditor();
    model_.setMode(mode);
    host_.port().postStatusMessage({});
    // The new panes are shown and take the keyboard focus before the old ones are
    // hidden: a hidden widget must not keep the focus, and letting Qt find another
    // home for it would walk the focus chain through panes that are going away.
    for (QWidget* pane : panesOf(mode)) {
        pane->show();
    }
    if (focusInView) {
        // Without lines the focus would otherwise be left on a hidden pane; it stays
        // in the view, on the new body.
        bodyPane(mode)->setFocus(Qt::OtherFocusReason);
    }
    for (ViewMode other : {ViewMode::Spoken, ViewMode::Table, ViewMode::Card}) {
        if (other != mode) {
            for (QWidget* pane : panesOf(other)) {
                pane->hide();
            }
        }
    }
    // With no lines or an empty table there is nothing to carry the focus to or to refresh, so the
    // call ends after the panes are swapped.
    if (lines().empty() || table().empty()) {
        return;
    }
    // When the focus is to follow but the model cannot carry it from the old mode's position to
    // the new one, the status line says so. The panes are refreshed either way.
    if (focusFollows && !model_.carryFocus(old, mode)) {
        host_.port().postStatusMessage(ui_text::kFocusNotOnData);
    }
    refreshPanes();
    body_->ensureFocusVisible();
    tableBody_->ensureFocusVisible();
    cardPane_->ensureFocusVisible();
}

QString CTavloVis::partText(const InfoitemCell& cell, PartCode code) const {
    return qt(tavlo::partText(cell, code, host_.specialWords(), host_.momentFormat(),
                              host_.presentMoment()));
}

PartWording CTavloVis::wording() const {
    // Bundles the host's special words, moment format and present moment, on which the texts of
    // infoitem parts depend.
    return {host_.specialWords(), host_.momentFormat(), host_.presentMoment()};
}

void CTavloVis::remeasureAll() {
    // Every width is measured again with the current fonts and wording, and then all panes are
    // refreshed.
    model_.remeasureAll(FontMeasurer(host_), wording());
    refreshPanes();
}

FocusPane CTavloVis::focusPane() const {
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) {
        return FocusPane::Elsewhere;
    }
    // Body panes match together with their descendants, while header panes match only themselves;
    // the first match decides.
    if (focused == body_ || body_->isAncestorOf(focused)) {
        return FocusPane::SpokenBody;
    }
    if (focused == header_) {
        return FocusPane::SpokenHeader;
    }
    if (focused == tableHeader_) {
        return FocusPane::TableHeader;
    }
    if (focused == tableBody_ || tableBody_->isAncestorOf(focused)) {
        return FocusPane::TableBody;
    }
    if (focused == cardPane_ || cardPane_->isAncestorOf(focused)) {
        return FocusPane::CardPane;
    }
    // Any other focus owner, such as the phrase bar, counts as Elsewhere.
    return FocusPane::Elsewhere;
}

bool CTavloVis::isEnabled(ViewCommand command) const {
    return isEnabled(command, focusPane());
}

bool CTavloVis::isEnabled(ViewCommand command, FocusPane from) const {
    // Whether a command is enabled depends on the command, the pane it comes from and whether the
    // document has a selection.
    return model_.isEnabled(command, from, document_.hasSelection());
}

void CTavloVis::runCommand(ViewCommand command, std::optional<FocusPane> from) {
    UserPort& port = host_.port();
    // The status line is cleared before the check, so even a disabled command removes an old
    // message.
    port.postStatusMessage({});
    // Without an explicit pane, the pane holding the keyboard focus decides. Menu entries pass
    // their own pane so that they act as if run from it.
    if (!model_.isEnabled(command, from.value_or(focusPane()), document_.hasSelection())) {
        return;
    }
    switch (command) {
    // The four editing commands open the editor in their own editing mode and stop here.
    case ViewCommand::Insert:
        openEditor(EditingMode::Insert);
        return;
    case ViewCommand::Append:
        openEditor(EditingMode::Append);
        return;
    case ViewCommand::Rectify:
        openEditor(EditingMode::Rectify);
        return;
    case ViewCommand::Evolve:
        openEditor(EditingMode::Evolve);
        return;
    default:
        // Any other command ends an open edit as Esc would.
        cancelEditor();
        break;
    }
    // Copying the view and the commands of runFocusCommand() work the same in every mode. What
    // remains goes to the current mode's handler, with spoken mode handled below.
    if (command == ViewCommand::CopyView) {
        copyView();
        return;
    }
    if (runFocusCommand(command)) {
        return;
    }
    if (mode() == ViewMode::Table) {
        runTableCommand(command);
        return;
    }
    if (mode() == ViewMode::Card) {
        runCardCommand(command);
        return;
    }
    switch (command) {
    case ViewCommand::AppendAll:
        appendAll(false);
        return;
    // The model's status, when not empty, goes to the status line. When the last line is hidden,
    // the focus moves to the phrase bar so that it does not stay on an empty body.
    case ViewCommand::Hide: {
        const std::string status = model_.hide();
        if (!status.empty()) {
            port.postStatusMessage(status);
        }
        refreshPanes();
        if (lines().empty()) {
            host_.focusPhraseBar();
        }
        return;
    }
    case ViewCommand::HowOld:
        model_.setHowOld(!model_.howOld());
        return;
    case ViewCommand::ExchangeUp:
    case ViewCommand::ExchangeDown:
        exchangeLine(command == ViewCommand::ExchangeUp);
        return;
    case ViewCommand::Wider:
    case ViewCommand::Narrower:
        // One step is one body character width; the Pixel variants below use one pixel.
        changeFocusedWidth((command == ViewCommand::Wider ? 1 : -1) * host_.bodyCharWidth());
        return;
    case ViewCommand::PixelWider:
    case ViewCommand::PixelNarrower:
        changeFocusedWidth(command == ViewCommand::PixelWider ? 1 : -1);
        return;
    case ViewCommand::Refresh:
        model_.refresh();
        refreshPanes();
        return;
    // Commands handled before this point, or meant only for table or card mode, do nothing in
    // spoken mode.
    case ViewCommand::Toggle:
    case ViewCommand::DeselectAll:
    case ViewCommand::Destroy:
    case ViewCommand::CopyConcept:
    case ViewCommand::PasteConcept:
    case ViewCommand::CleanView:
    case ViewCommand::ShowInformation:
    case ViewCommand::Find:
    case ViewCommand::FindNext:
    case ViewCommand::FindPrevious:
    case ViewCommand::Insert:
    case ViewCommand::Append:
    case ViewCommand::Rectify:
    case ViewCommand::Evolve:
    case ViewCommand::CopyView:
    case ViewCommand::TotalColumn:
    case ViewCommand::ExchangeLeft:
    case ViewCommand::ExchangeRight:
    case ViewCommand::GroupTable:
    case ViewCommand::UndoLayout:
    case ViewCommand::RedoLayout:
    case ViewCommand::ToggleBox:
    case ViewCommand::ModifyText:
    case ViewCommand::Borders:
    case ViewCommand::PrintOptions:
    case ViewCommand::PixelUp:
    case ViewCommand::PixelDown:
    case ViewCommand::PixelLeft:
    case ViewCommand::PixelRight:
        return;
    }
}

// Returns true when the command was one that this method runs, so runCommand() goes no further.
bool CTavloVis::runFocusCommand(ViewCommand command) {
    switch (command) {
    case ViewCommand::Toggle:
        toggle();
        return true;
    case ViewCommand::DeselectAll:
        deselectAll();
        return true;
    case ViewCommand::Destroy:
        model_.destroy(document_);
        return true;
    case ViewCommand::CopyConcept:
        copyConcept();
        return true;
    case ViewCommand::PasteConcept:
        pasteConcept();
        return true;
    case ViewCommand::CleanView:
        cleanView();
        return true;
    default:
        return false;
    }
}

void CTavloVis::pasteConcept() {
    // On an empty grid cell or value box a new infoitem is recorded: it is shown, and
    // the focus goes to where it shows.
    std::int32_t recorded = 0;
    // Nothing follows when the paste fails, records nothing (recorded stays 0), or the new
    // infoitem cannot be shown. Showing it keeps the current lines, since clean-up is off.
    if (!model_.pasteConcept(document_, concept_clipboard::read(), &recorded) || recorded == 0 ||
        !showInfoitems({{ShownInfoitem{recorded, 1}}}, false)) {
        return;
    }
    // Spoken mode needs nothing more here, because showInfoitems() already gives its body the
    // focus when lines exist.
    if (mode() == ViewMode::Table) {
        model_.table().focusInfoitem(recorded, SubColumn::Datum);
        afterTableChange({});
        tableBody_->setFocus();
    } else if (mode() == ViewMode::Card) {
        model_.card().focusInfoitem(model_.table(), recorded, SubColumn::Datum);
        afterCardChange();
        cardPane_->setFocus();
    }
}

// Any exception from appending is reported through showFailure() instead of escaping. The card
// pane brings its focus into sight afterwards in every case.
void CTavloVis::appendAll(bool objectSide) {
    try {
        if (model_.appendAll(document_.infoBase(), host_.port(), FontMeasurer(host_), wording(),
                             objectSide)) {
            refreshPanes();
            tableBody_->ensureFocusVisible();
        }
    } catch (const std::exception& error) {
        showFailure(error);
    }
    if (mode() == ViewMode::Card) {
        cardPane_->ensureFocusVisible();
    }
}

// For callers acting from a given pane: the status is cleared, and the command must be enabled as
// if run from that pane.
void CTavloVis::appendAllFrom(FocusPane from, bool object) {
    host_.port().postStatusMessage({});
    if (isEnabled(ViewCommand::AppendAll, from)) {
        appendAll(object);
    }
}

void CTavloVis::runTableCommand(ViewCommand command) {
    TableModel& table = model_.table();
    const FontMeasurer measure(host_);
    switch (command) {
    case ViewCommand::AppendAll:
        // Holding Shift while the command runs appends on the object side.
        appendAll(QApplication::keyboardModifiers() & Qt::ShiftModifier);
        return;
    case ViewCommand::Hide:
        table.hide();
        // The cards are rebuilt from the table after it hides a line. The same happens after a
        // refresh, a grouping or a sort, but not after exchanges or width changes.
        model_.rebuildCards(measure);
        afterTableChange({});
        return;
    case ViewCommand::ExchangeUp:
    case ViewCommand::ExchangeDown:
        table.exchangeLine(command == ViewCommand::ExchangeUp);
        afterTableChange({});
        return;
    case ViewCommand::ExchangeLeft:
    case ViewCommand::ExchangeRight:
        table.exchangeColumn(command == ViewCommand::ExchangeLeft);
        afterTableChange({});
        return;
    case ViewCommand::Wider:
    case ViewCommand::Narrower:
        // The new width is the focused column's current width plus or minus one body character;
        // one pixel for the Pixel variants.
        changeTableWidth(table.focus().column,
                         (command == ViewCommand::Wider ? 1 : -1) * host_.bodyCharWidth());
        return;
    case ViewCommand::PixelWider:
    case ViewCommand::PixelNarrower:
        changeTableWidth(table.focus().column, command == ViewCommand::PixelWider ? 1 : -1);
        return;
    case ViewCommand::TotalColumn:
        table.toggleTotal(measure);
        afterTableChange({});
        return;
    case ViewCommand::Refresh:
        table.refresh();
        model_.rebuildCards(measure);
        afterTableChange({});
        return;
    case ViewCommand::GroupTable: {
        // The body gives the keyboard focus to the phrase bar while the tables are
        // made, and takes it back.
        const bool hadFocus = tableBody_->hasFocus();
        if (hadFocus) {
            host_.focusPhraseBar();
        }
        // A failure while grouping is shown, and the cards, panes and focus are still brought back
        // as they would be after success.
        try {
            table.groupTable(lines().lines(), measure, wording(), &host_.port());
        } catch (const std::exception& error) {
            showFailure(error);
        }
        model_.rebuildCards(measure);
        afterTableChange({});
        if (hadFocus) {
            tableBody_->setFocus();
        }
        return;
    }
    default:
        return;
    }
}

void CTavloVis::runCardCommand(ViewCommand command) {
    const FontMeasurer measure(host_);
    switch (command) {
    case ViewCommand::AppendAll:
        appendAll(QApplication::keyboardModifiers() & Qt::ShiftModifier);
        return;
    case ViewCommand::Hide:
        // Hiding a card value changes the table as well, so both the table and the card panes are
        // brought up to date.
        model_.hideCardValue(measure);
        afterTableChange({});
        afterCardChange();
        return;
    case ViewCommand::Refresh:
    case ViewCommand::GroupTable:
        // Refresh and grouping work on the table as in table mode, and then the card pane is
        // brought up to date.
        runTableCommand(command);
        afterCardChange();
        return;
    case ViewCommand::ToggleBox:
        // The card pane repaints only when toggleSelected() reports a change.
        if (model_.card().toggleSelected()) {
            cardPane_->viewport()->update();
        }
        return;
    case ViewCommand::Borders:
        model_.card().setBorders(!model_.card().borders());
        cardPane_->viewport()->update();
        return;
    case ViewCommand::ModifyText:
        modifyCardText();
        return;
    case ViewCommand::PrintOptions:
        runCardPrintOptions();
        return;
    default:
        runCardLayoutCommand(command);
        return;
    }
}

void CTavloVis::runCardLayoutCommand(ViewCommand command) {
    CardLayout& card = model_.card();
    const int character = host_.bodyCharWidth();
    CardRepaint repaint;
    switch (command) {
    case ViewCommand::UndoLayout:
    case ViewCommand::RedoLayout:
        // Undo and redo take the table. After a successful step the table header is repainted, as
        // it is after a card text change.
        if (command == ViewCommand::UndoLayout ? card.undo(model_.table())
                                               : card.redo(model_.table())) {
            tableHeader_->update();
            afterCardChange();
        }
        return;
    case ViewCommand::PixelUp:
        // Each move or width change returns a CardRepaint that tells the pane what to repaint; the
        // focus is then brought into view.
        repaint = card.moveBy(0, -1);
        break;
    case ViewCommand::PixelDown:
        repaint = card.moveBy(0, 1);
        break;
    case ViewCommand::PixelLeft:
        repaint = card.moveBy(-1, 0);
        break;
    case ViewCommand::PixelRight:
        repaint = card.moveBy(1, 0);
        break;
    case ViewCommand::Wider:
    case ViewCommand::Narrower:
        repaint = card.widenBy(command == ViewCommand::Wider ? character : -character);
        break;
    case ViewCommand::PixelWider:
    case ViewCommand::PixelNarrower:
        repaint = card.widenBy(command == ViewCommand::PixelWider ? 1 : -1);
        break;
    default:
        return;
    }
    cardPane_->repaint(repaint);
    cardPane_->ensureFocusVisible();
}

// For drags, continuing is passed on to moveBy() with each step, and the result tells whether
// anything moved.
bool CTavloVis::dragCardBoxes(int dx, int dy, bool continuing) {
    const CardRepaint repaint = model_.card().moveBy(dx, dy, continuing);
    cardPane_->repaint(repaint);
    return repaint.changed;
}

// Common ending of card changes: scroll bars, the focus in sight, a repaint, and then focusChanged
// for listeners.
void CTavloVis::afterCardChange() {
    cardPane_->refreshScrollBars();
    cardPane_->ensureFocusVisible();
    cardPane_->viewport()->update();
    emit focusChanged();
}

void CTavloVis::setCardFocus(const CardFocus& focus) {
    model_.card().setFocus(model_.table(), focus);
    cardPane_->ensureFocusVisible();
    cardPane_->viewport()->update();
    emit focusChanged();
}

void CTavloVis::cardPage(bool down) {
    UserPort& port = host_.port();
    port.postStatusMessage({});
    CardLayout& card = model_.card();
    // Paging may return a status text, which is posted only when not empty. The table body's
    // scroll bars are refreshed too, since paging works on the table.
    const std::string status = down ? card.pageDown(model_.table()) : card.pageUp(model_.table());
    if (!status.empty()) {
        port.postStatusMessage(status);
    }
    tableBody_->refreshScrollBars();
    afterCardChange();
}

void CTavloVis::modifyCardText() {
    CardLayout& card = model_.card();
    // The dialog starts from the focused box's text; anything but acceptance leaves everything as
    // it was.
    SetNameDialog dialog(qt(card.focusedText()), this);
    if (host_.dialogs().run(dialog) != QDialog::Accepted) {
        return;
    }
    // The card and the table header update only when setText() reports a change.
    if (card.setText(model_.table(), dialog.name().toStdString(), FontMeasurer(host_))) {
        tableHeader_->update();
        afterCardChange();
    }
}

void CTavloVis::runCardPrintOptions() {
    CardLayout& card = model_.card();
    PrintSettings& print = host_.printSettings();
    // The dialog starts from the card's header-and-footer flag and from the print settings' labels
    // per row and per column; only an accepted dialog writes them back.
    CardPrintOptionsDialog dialog(host_.port(), card.noHeaderOrFooter(), print.labelsPerRow,
                                  print.labelsPerColumn, this);
    if (host_.dialogs().run(dialog) != QDialog::Accepted) {
        return;
    }
    card.setNoHeaderOrFooter(dialog.noHeaderOrFooter());
    print.labelsPerRow = dialog.labelsPerRow();
    print.labelsPerColumn = dialog.labelsPerColumn();
}

// Common ending of table changes: an optional status, scroll bars, the focus in sight, a header
// repaint and focusChanged. The table setters below pass on the status text the table returns.
void CTavloVis::afterTableChange(const std::string& status) {
    if (!status.empty()) {
        host_.port().postStatusMessage(status);
    }
    tableBody_->refreshScrollBars();
    tableBody_->ensureFocusVisible();
    tableHeader_->update();
    emit focusChanged();
}

void CTavloVis::setTableFocus(int line, int column) {
    afterTableChange(model_.table().setFocus(line, column));
}

void CTavloVis::tableFocusDown() {
    afterTableChange(model_.table().focusDown());
}

void CTavloVis::changeTableWidth(int column, int change) {
    TableModel& table = model_.table();
    // The new width is the current one plus change, so a negative change narrows the column.
    afterTableChange(table.setWidth(column, table.width(column) + change));
}

void CTavloVis::sortTable(int column, bool descending, bool addUp) {
    host_.port().postStatusMessage({});
    model_.table().sortBy(column, descending, addUp, wording());
    model_.rebuildCards(FontMeasurer(host_));
    afterTableChange({});
}

void CTavloVis::copyConceptFrom(FocusPane from, bool object) {
    host_.port().postStatusMessage({});
    if (isEnabled(ViewCommand::CopyConcept, from)) {
        copyConcept(object);
    }
}

void CTavloVis::showFailure(const std::exception& error) {
    // Storage errors are shown with their own message as errors; every other exception goes to
    // showInternalError().
    if (const auto* storage = dynamic_cast<const storage::StorageError*>(&error)) {
        host_.port().showMessage(storage->what(), Icon::Error);
    } else {
        showInternalError(host_.port(), error);
    }
}

void CTavloVis::changeFocusedWidth(int change) {
    // With the spoken header focused, the header's focused column and code decide which part
    // changes.
    if (focusPane() == FocusPane::SpokenHeader) {
        changeWidth(header_->focusedColumn(), static_cast<PartCode>(header_->focusedCode()),
                    change);
        return;
    }
    const SpokenFocus& focus = lines().focus();
    if (focus.isSet()) {
        // Spoken focus cells count from 1 and columns from 0, so a focus on cell 3 changes column
        // 2. An unset focus changes nothing.
        changeWidth(focus.cell - 1, focus.part, change);
    }
}

// rowObject goes to the model unchanged. With no focused concept, nothing is copied and no status
// is shown.
void CTavloVis::copyConcept(bool rowObject) {
    const std::optional<ViewModel::FocusedConcept> copied =
        model_.focusedConcept(wording(), rowObject);
    if (!copied) {
        return;
    }
    // The clipboard entry pairs the concept number with the document's identity and carries the
    // concept's text.
    concept_clipboard::put({document_.identity(), copied->number}, qt(copied->text));
    host_.port().postStatusMessage(ui_text::kConceptCopied);
}

std::optional<ConceptEntry> CTavloVis::focusedConcept() const {
    std::optional<ViewModel::FocusedConcept> focused = model_.focusedConcept(wording());
    if (!focused) {
        return std::nullopt;
    }
    // The entry carries the concept's text and the same pair of document identity and concept
    // number that copyConcept() puts on the clipboard.
    return ConceptEntry{std::move(focused->text), {document_.identity(), focused->number}};
}

QString CTavloVis::howOldText(int line, int cell, PartCode part) const {
    return qt(model_.howOldText(line, cell, part, host_.momentFormat()));
}

void CTavloVis::toggle() {
    // The selection status is posted only when the model reports a toggle.
    if (model_.toggle(document_)) {
        host_.port().postStatusMessage(document_.selectionStatusText());
    }
}

void CTavloVis::deselectAll() {
    document_.deselectAll();
    host_.port().postStatusMessage(document_.selectionStatusText());
}

void CTavloVis::sortBy(int column, PartCode part, bool descending, bool addUp) {
    host_.port().postStatusMessage({});
    model_.sortBy(column, part, descending, addUp, wording());
    refreshPanes();
    body_->ensureFocusVisible();
}

void CTavloVis::exchangeLine(bool up) {
    if (model_.exchangeLine(up)) {
        refreshPanes();
        body_->ensureFocusVisible();
    }
}

// The new width is the part's current width plus change; the model's status goes to the status
// line when not empty.
void CTavloVis::changeWidth(int column, PartCode part, int change) {
    const std::string status =
        model_.setPartWidth(column, part, model_.columns().width(column, part) + change);
    if (!status.empty()) {
        host_.port().postStatusMessage(status);
    }
    refreshPanes();
    body_->ensureFocusVisible();
}

// Refreshes the panes of every mode, shown or not, and emits focusChanged. The card viewport is
// repainted separately where needed, as cleanView() does.
void CTavloVis::refreshPanes() {
    body_->refreshScrollBars();
    body_->viewport()->update();
    header_->update();
    tableBody_->refreshScrollBars();
    tableHeader_->update();
    cardPane_->refreshScrollBars();
    emit focusChanged();
}

CTavloVis::PhraseResult CTavloVis::runPhrase(const QString& phrase, bool matchCase) {
    PhraseResult result;
    const PhraseOutcome outcome =
        document_.tellMe(phrase.toStdString(), host_.presentMoment(), matchCase);
    // Without an error, a default Refusal supplies the range and message returned below.
    const Refusal refusal = outcome.error.value_or(Refusal());
    if (outcome.notUnderstood) {
        // A text that is no sentence at all asks for information about what it names.
        host_.showInformation(*this, phrase);
        return result;
    }
    // An answer without error and with lines is shown, cleaned up first if the host says so, and
    // an empty result is returned. An error, or an answer without lines, puts the focus on the
    // phrase bar and returns the refusal's range and message.
    if (!outcome.hasError() && !outcome.lines.empty()) {
        showInfoitems(outcome.lines, host_.cleanUpFirst());
        return result;
    }
    host_.focusPhraseBar();
    result.range = refusal.range;
    result.message = qt(refusal.text);
    return result;
}

bool CTavloVis::showInfoitems(const std::vector<std::vector<ShownInfoitem>>& shown, bool cleanUp) {
    cancelEditor();
    const bool spoken = mode() == ViewMode::Spoken;
    // The focus goes to the phrase bar before the model changes, so no pane holds it while its
    // lines are replaced.
    host_.focusPhraseBar();
    // With clean-up in spoken mode the panes stay hidden while the new lines are built;
    // showPanes() shows them again on every way out.
    if (spoken && cleanUp) {
        header_->hide();
        body_->hide();
    }
    auto showPanes = [&] {
        if (spoken) {
            header_->show();
            body_->show();
        }
        refreshPanes();
    };
    try {
        // A false result from the model is reported with the canceled-views message, and false is
        // returned.
        if (!model_.showInfoitems(shown, cleanUp, document_.infoBase(), host_.port(),
                                  FontMeasurer(host_), wording())) {
            showPanes();
            host_.port().showMessage(ui_text::kGeneratingViewsCanceled, Icon::Exclamation);
            return false;
        }
    } catch (const std::exception& error) {
        showPanes();
        showFailure(error);
        return false;
    }
    showPanes();
    body_->ensureFocusVisible();
    // Only spoken mode takes the focus here, and only when it has lines.
    if (spoken && !lines().empty()) {
        body_->setFocus();
    }
    return true;
}

void CTavloVis::cleanView() {
    cancelEditor();
    // The focus leaves the view before the model is cleared. The card viewport is repainted as
    // well, since refreshPanes() does not do it.
    host_.focusPhraseBar();
    model_.clear();
    refreshPanes();
    cardPane_->viewport()->update();
}

void CTavloVis::addRowsNotShown(const std::vector<InfoitemRow>& rows) {
    // Only rows the view lacks are added, without clean-up; when all of them are already shown
    // nothing happens.
    const std::vector<std::vector<ShownInfoitem>> missing = model_.rowsNotShown(rows);
    if (!missing.empty()) {
        showInfoitems(missing, false);
    }
}

void CTavloVis::update(const Hint& hint) {
    switch (hint.code) {
    // Changes in the present moment, moment format or special words alter texts, so all widths are
    // measured again.
    case HintCode::PresentMomentChanged:
        model_.takeChange(hint, document_.infoBase(), FontMeasurer(host_), wording());
        remeasureAll();
        break;
    case HintCode::MomentFormatChanged:
    case HintCode::SpecialWordsChanged:
        remeasureAll();
        break;
    case HintCode::FontChanged:
        // Card lines take the larger of the two line heights; layoutPanes() then applies the new
        // fonts before remeasuring.
        model_.card().setLineHeight(std::max(host_.barLineHeight(), host_.bodyLineHeight()));
        layoutPanes();
        remeasureAll();
        break;
    // Selection changes need only repaints of the three bodies.
    case HintCode::InfoitemSelection:
    case HintCode::ConceptSelection:
        body_->viewport()->update();
        tableBody_->viewport()->update();
        cardPane_->viewport()->update();
        break;
    case HintCode::InfoitemsChanged:
        model_.takeChange(hint, document_.infoBase(), FontMeasurer(host_), wording());
        remeasureAll();
        break;
    case HintCode::InfoitemsAlive:
        model_.takeChange(hint, document_.infoBase(), FontMeasurer(host_), wording());
        refreshPanes();
        break;
    // Infoitems that are no longer stored go to the model without any repaint here.
    case HintCode::NoLongerStored:
        model_.takeChange(hint, document_.infoBase(), FontMeasurer(host_), wording());
        break;
    }
}

QString CTavloVis::positionText() {
    TableModel& table = model_.table();
    // In table mode an unknown grouping state is evaluated here, when it is first needed.
    if (mode() == ViewMode::Table && table.groupingState() == GroupingState::Unknown) {
        table.evaluateGrouping(lines().lines());
    }
    const std::string text = model_.positionText();
    // An empty text becomes a single space, so the result is never empty; kindText() does the
    // same.
    return text.empty() ? QStringLiteral(" ") : qt(text);
}

QString CTavloVis::kindText() const {
    const std::string text = model_.kindText();
    return text.empty() ? QStringLiteral(" ") : qt(text);
}

} // namespace tavlo
