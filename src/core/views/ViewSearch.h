#pragma once

#include "model/UserPort.h"
#include "views/SearchRequest.h"
#include "views/SearchSurface.h"
#include "views/ViewMode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

class CardLayout;
class SpokenColumns;
class SpokenLines;
class TableModel;
class ViewModel;
struct PartWording;

// A view as the search sees it: the mode it is searched in, its lines with their
// focus and column widths, its table model, and the identity of its document
// (concepts are only found in their own base). A view is known from one call to
// the next by the address of its lines (spoken mode), of its table (table mode) or
// of its card layout (card mode).
struct SearchTarget {
    ViewMode mode = ViewMode::Spoken;
    SpokenLines* lines = nullptr;
    SpokenColumns* columns = nullptr;
    TableModel* table = nullptr;
    std::int64_t document = 0;
    CardLayout* card = nullptr;

    // The view in the mode it is in.
    static SearchTarget of(ViewModel& model, std::int64_t document);
};

// What one step of the search did. When `hitView` is a view's index, its focus was
// put on the hit (the view is to be activated, left in its mode and repainted);
// `status` goes to the status bar when not empty, `box` to a message box with `icon`.
struct SearchOutcome {
    int hitView = -1;
    std::string status;
    std::string box;
    Icon icon = Icon::None;

    bool found() const { return hitView >= 0; }
};

// The search of the views, one per program: it keeps what the last step looked for
// and where, so that repeated steps go round a cycle that ends where it began,
// counting the hits on the way. Each view is searched in its own mode: the parts
// of its spoken cells, or the cells of its grid.
//
// A step goes from the focus of the first view of `views` (the current view) place
// by place, line by line, in the request's direction; past the end of a view it
// goes on in the next view of the list (from its first line forward, from its last
// line backward), the list being taken as a ring. The caller builds the list: the
// current view alone, or with the "all views" option every view with lines, the
// current first, then those after it, then those before it. With "in same column"
// only the column of the current view's focus is tried in each line; views in
// another mode than the current one have no such column and are passed over.
//
// A new cycle begins (no hits, starting at the current focus) when the request
// differs from the previous step's, when the focus is no longer on the last hit, or
// when the place where the cycle began is gone. A step that comes back to that place
// ends the cycle with a message box: the cycle finished with its hit count, or
// nothing found, in the words of the mode of the view the cycle began in.
class ViewSearch {
public:
    // Runs one step. The focus (and the width of a place too narrow to show it) of
    // the view with the hit changes; nothing else does. An empty list, a current view
    // whose focus is on no place (no lines, no grid, card mode), or an empty request
    // do nothing and return an empty outcome.
    SearchOutcome step(const SearchRequest& request, const std::vector<SearchTarget>& views,
                       const PartWording& wording);

    // Forgets the cycle; the next step begins a new one.
    void reset();

    int hitCount() const { return hits_; }

private:
    // Back where the cycle began: the box says how many places were found, or
    // `notFound` when none was; the next step begins a new cycle.
    void finishCycle(SearchOutcome& outcome, const std::string& notFound);

    bool active_ = false;
    SearchRequest last_;
    SearchPlace start_;
    SearchPlace lastHit_;
    int hits_ = 0;
};

} // namespace tavlo
