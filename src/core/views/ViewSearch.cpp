#include "views/ViewSearch.h"

#include "model/TextFold.h"
#include "resources/Messages.h"
#include "views/SearchMatcher.h"
#include "views/ViewModel.h"

#include <memory>
#include <optional>

namespace tavlo {

namespace {

using Surfaces = std::vector<std::unique_ptr<SearchSurface>>;

Surfaces surfacesOf(const std::vector<SearchTarget>& views) {
    Surfaces surfaces;
    for (const SearchTarget& view : views) {
        switch (view.mode) {
        case ViewMode::Spoken:
            surfaces.push_back(spokenSurface(*view.lines, *view.columns, view.document));
            break;
        case ViewMode::Table:
            surfaces.push_back(tableSurface(*view.table, view.document));
            break;
        case ViewMode::Card:
            surfaces.push_back(view.card != nullptr
                                   ? cardSurface(*view.card, *view.table, view.document)
                                   : emptySurface());
            break;
        }
    }
    return surfaces;
}

// A place on the way round: a view of the list, a line and a place index in it.
struct Cursor {
    std::size_t view = 0;
    int line = 0;
    int index = 0;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

// Moves from place to place in the order of the search: place by place through a
// line, then line by line, then on to the next view of the list (taken as a ring).
// With a column, only that column of each line is visited.
class Walker {
public:
    Walker(const Surfaces& views, bool forward, std::optional<SearchPlace> column)
        : views_(views), forward_(forward), column_(column) {}

    // Moves to the next place; returns whether the move passed an end of a view.
    bool advance(Cursor& at) const {
        bool passed = false;
        if (!column_) {
            at.index += forward_ ? 1 : -1;
        } else {
            at.index = 0; // the line's one place is done
        }
        while (!holds(at)) {
            at.line += forward_ ? 1 : -1;
            if (at.line < 1 || at.line > view(at).lineCount()) {
                passed = true;
                at.view = (at.view + 1) % views_.size();
                at.line = forward_ ? 1 : view(at).lineCount();
            }
            at.index = firstIndex(at);
        }
        return passed;
    }

    const SearchSurface& view(const Cursor& at) const { return *views_[at.view]; }

private:
    bool holds(const Cursor& at) const {
        return at.index >= 1 && at.index <= view(at).placeCount(at.line);
    }

    // Where a search entering a line starts in it.
    int firstIndex(const Cursor& at) const {
        if (column_) {
            return view(at).indexInColumn(at.line, *column_);
        }
        return forward_ ? 1 : view(at).placeCount(at.line);
    }

    const Surfaces& views_;
    bool forward_;
    std::optional<SearchPlace> column_;
};

// How many places the views have: a bound on the moves of one step, so that a
// step ends even when the place it started from cannot be reached again.
std::size_t placeCount(const Surfaces& views) {
    std::size_t count = 0;
    for (const auto& view : views) {
        for (int line = 1; line <= view->lineCount(); ++line) {
            count += static_cast<std::size_t>(view->placeCount(line)) + 1;
        }
    }
    return count;
}

// Where a place is on the way round; index 0 (never reached) when its view is not
// in the list, or not in that mode, or the place is gone.
Cursor cursorAt(const Surfaces& views, const SearchPlace& place) {
    for (std::size_t v = 0; v < views.size(); ++v) {
        if (const int index = views[v]->indexOf(place); index > 0) {
            return {v, place.line, index};
        }
    }
    return {};
}

} // namespace

SearchTarget SearchTarget::of(ViewModel& model, std::int64_t document) {
    return {model.mode(),   &model.lines(), &model.columns(),
            &model.table(), document,       &model.card()};
}

void ViewSearch::reset() {
    active_ = false;
    hits_ = 0;
    start_ = {};
    lastHit_ = {};
}

SearchOutcome ViewSearch::step(const SearchRequest& typed, const std::vector<SearchTarget>& views,
                               const PartWording& wording) {
    SearchRequest request = typed;
    request.text = cleanPhrase(typed.text, wording.words);
    if (views.empty() || (request.text.empty() && request.reference.empty())) {
        return {};
    }
    const Surfaces surfaces = surfacesOf(views);
    const SearchPlace here = surfaces.front()->focus();
    const int focusIndex = surfaces.front()->indexOf(here);
    if (focusIndex == 0) {
        return {}; // the focus is on no place: there is nowhere to go round from
    }
    const bool continues =
        active_ && request == last_ && here == lastHit_ && cursorAt(surfaces, start_).index > 0;
    if (!continues) {
        reset();
        active_ = true;
        start_ = here;
    }
    last_ = request;

    std::optional<SearchPlace> column;
    if (request.options.sameColumn) {
        column = here;
    }
    const Walker walker(surfaces, request.forward, column);
    Cursor at{0, here.line, focusIndex};
    const Cursor start = cursorAt(surfaces, start_);
    const SearchMatcher matcher(request, request.text, wording);
    bool passedEnd = false;
    const std::size_t bound = placeCount(surfaces);
    for (std::size_t moves = 0;; ++moves) {
        passedEnd = walker.advance(at) || passedEnd;
        const bool backAtStart = at == start || moves > bound;
        SearchSurface& view = *surfaces[at.view];
        if (view.usable(at.line, at.index, request.options.onePerBox) &&
            view.matches(at.line, at.index, matcher)) {
            ++hits_;
            SearchOutcome outcome;
            outcome.hitView = static_cast<int>(at.view);
            outcome.status = (passedEnd ? message(MessageId::PassedViewEnd) : std::string()) +
                             view.focusOn(at.line, at.index) +
                             message(MessageId::FoundCount, {std::to_string(hits_)});
            if (backAtStart) {
                finishCycle(outcome, {});
            } else {
                lastHit_ = view.placeAt(at.line, at.index);
            }
            return outcome;
        }
        if (backAtStart) {
            SearchOutcome outcome;
            finishCycle(outcome,
                        formatMessage(notFoundText(matcher.sought(), start_.mode), {request.text}));
            return outcome;
        }
    }
}

void ViewSearch::finishCycle(SearchOutcome& outcome, const std::string& notFound) {
    if (hits_ > 0) {
        outcome.box = message(MessageId::SearchCycleFinished, {std::to_string(hits_)});
        outcome.icon = Icon::Information;
    } else {
        outcome.box = notFound;
        outcome.icon = Icon::Exclamation;
    }
    reset();
}

} // namespace tavlo
