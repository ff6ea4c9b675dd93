// The search of the views: the Find dialog, and the steps of Find next and Find
// previous through the views of the open bases.

#include "app/CTavloApp.h"
#include "app/CVentaHij.h"
#include "app/CVentaPri.h"
#include "dialogs/FindDialog.h"
#include "document/CTavloDoc.h"
#include "panes/CTavloVis.h"
#include "panes/CViga.h"
#include "panes/CVisPared.h"
#include "views/ViewModel.h"
#include "widgets/QtText.h"

#include <QAction>
#include <QMdiArea>
#include <algorithm>

namespace tavlo {

namespace {

// A view is searched in spoken mode through its lines, in table mode through its
// grid cells, in card mode through the value boxes of its cards.
bool searchable(const CTavloVis* view) {
    if (view == nullptr) {
        return false;
    }
    switch (view->mode()) {
    case ViewMode::Spoken:
        return !view->lines().empty();
    case ViewMode::Table:
    case ViewMode::Card:
        return !view->table().empty();
    }
    return false;
}

} // namespace

FindDialog* CTavloApp::findDialog() const {
    return find_;
}

void CTavloApp::openFind() {
    CTavloVis* view = main_ != nullptr ? main_->activeView() : nullptr;
    if (!searchable(view)) {
        return;
    }
    if (find_ == nullptr) {
        find_ = new FindDialog(conceptBoxServices(), main_.get());
        // The dialog's buttons are the main window's commands.
        connect(find_, &FindDialog::stepRequested, this, [this](bool forward) {
            const QString caption =
                forward ? QStringLiteral("Find next") : QStringLiteral("Find previous");
            if (QAction* command = main_->command(caption)) {
                command->trigger();
            }
        });
    }
    if (const std::optional<ConceptEntry> named = view->focusedConcept()) {
        find_->open(qt(named->text), named->reference);
    } else {
        find_->open();
    }
}

void CTavloApp::findStep(bool forward) {
    CTavloVis* current = main_ != nullptr ? main_->activeView() : nullptr;
    if (!searchable(current)) {
        return;
    }
    if (find_ == nullptr || find_->box()->text().trimmed().isEmpty()) {
        openFind();
        return;
    }
    const SearchRequest request = find_->request(forward);

    // The current view alone, or every view with lines: the current one, those after
    // it, then those before it.
    std::vector<CTavloVis*> all;
    for (const std::unique_ptr<CTavloDoc>& document : documents_) {
        for (DocumentView* view : document->views()) {
            if (auto* shown = dynamic_cast<CTavloVis*>(view)) {
                all.push_back(shown);
            }
        }
    }
    std::vector<CTavloVis*> list{current};
    if (request.options.allViews) {
        const auto at = std::find(all.begin(), all.end(), current);
        if (at != all.end()) {
            std::rotate(all.begin(), at, all.end());
        }
        std::copy_if(all.begin(), all.end(), std::back_inserter(list),
                     [&](CTavloVis* view) { return view != current && !view->lines().empty(); });
    }
    // Each view is searched in the mode it is in.
    std::vector<SearchTarget> targets;
    for (CTavloVis* view : list) {
        targets.push_back({view->mode(), &view->lines(), &view->columns(), &view->table(),
                           view->document().identity(), &view->card()});
    }

    const SearchOutcome outcome =
        search_.step(request, targets, {specialWords(), momentFormat(), presentMoment()});
    if (outcome.found()) {
        CTavloVis& hit = *list[static_cast<std::size_t>(outcome.hitView)];
        for (CVentaHij* frame : main_->frames()) {
            if (frame->view() == &hit) {
                main_->mdiArea()->setActiveSubWindow(frame);
            }
        }
        if (hit.mode() == ViewMode::Card) {
            // The card and box of the hit are set already: this shows them.
            hit.setCardFocus(hit.card().focus());
        } else if (hit.mode() == ViewMode::Table) {
            // The grid focus is on the hit already; this repaints, a sub-column
            // having perhaps been widened to show it.
            const TableFocus focus = hit.table().focus();
            hit.setTableFocus(focus.line, focus.column);
        } else {
            hit.setMode(ViewMode::Spoken);
            // A part may have been widened to show the focus.
            hit.spokenBody()->refreshScrollBars();
            hit.spokenBody()->ensureFocusVisible();
            hit.spokenHeader()->update();
        }
        main_->updateCommands();
    }
    if (!outcome.status.empty()) {
        port_.postStatusMessage(outcome.status);
    }
    if (!outcome.box.empty()) {
        port_.showMessage(outcome.box, outcome.icon);
    }
}

} // namespace tavlo
