#include "views/SpokenSearch.h"

#include "model/Keywords.h"
#include "model/NumberInterval.h"
#include "model/Tense.h"
#include "model/TextFold.h"
#include "model/TextPattern.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "views/RepeatedParts.h"
#include "views/SpokenColumns.h"
#include "views/SpokenLine.h"
#include "views/ViewModel.h"

#include <array>
#include <optional>

namespace tavlo {

namespace {

// The narrowest part that shows the focus.
constexpr int kFocusWidth = 7;

// What the box's text names; it decides what matches and what a search that found
// nothing says.
enum class Sought { Concept, Object, Quantity, Text };

// Whether a part matches what is sought. Everything that does not depend on the
// part (the pattern, its folding, the tense words) is worked out once per step.
class PartMatcher {
public:
    PartMatcher(const SearchRequest& request, const std::string& text, const PartWording& wording)
        : wording_(wording), concept_(request.reference), fold_(!request.options.matchCase) {
        if (!concept_.empty()) {
            sought_ = Sought::Concept;
            return;
        }
        const SpecialWords& words = wording.words;
        if (std::optional<LeadingNumber> number = splitLeadingNumber(text, words)) {
            sought_ = number->number.isUnknown() ? Sought::Object : Sought::Quantity;
            number_ = number->number;
            pattern_ = TextPattern::parse(fold_ ? foldText(number->rest) : number->rest, words);
            return;
        }
        sought_ = Sought::Text;
        pattern_ = TextPattern::parse(fold_ ? foldText(text) : text, words);
        for (Tense tense : {Tense::Was, Tense::Is, Tense::WillBe}) {
            tenseFits_[static_cast<std::size_t>(tense)] = fits(tenseWord(tense, words));
        }
    }

    Sought sought() const { return sought_; }

    bool matches(const InfoitemCell& cell, PartCode code, std::int64_t document) {
        switch (sought_) {
        case Sought::Concept:
            return document == concept_.document &&
                   (code == kFirstSide || code == kSecondSide || code == kAttributePart) &&
                   conceptOfPart(cell, code) == concept_.number;
        case Sought::Object:
        case Sought::Quantity:
            return matchesLink(cell, code);
        case Sought::Text:
            return matchesText(cell, code);
        }
        return false;
    }

private:
    bool fits(std::string_view text) const { return pattern_.matches(text, fold_); }

    // A side that is an object or a quantity, with a number in the sought interval
    // and a unit (or entity) text that fits the words after the number.
    bool matchesLink(const InfoitemCell& cell, PartCode code) const {
        if ((code != kFirstSide && code != kSecondSide) || !showsLink(cell, code)) {
            return false;
        }
        const bool node = showsNode(cell, code);
        const NumberInterval& number = node ? cell.nodeNumber : cell.leafNumber;
        const double stored = number.isUnknown() ? NumberInterval::kInfinity : number.low();
        return number.hasValue() && number_.matches(stored) &&
               fits(node ? cell.nodeEntityText : cell.leafText);
    }

    // The words of the part as shown. The attribute phrase also matches by the
    // attribute alone, which is what a user looking for an attribute types.
    bool matchesText(const InfoitemCell& cell, PartCode code) const {
        const SpecialWords& words = wording_.words;
        const InfoitemRow& row = cell.record;
        switch (code) {
        case kTensePart:
            return tenseFits_[static_cast<std::size_t>(
                tenseOf(row.initialMoment, row.finalMoment, wording_.present))];
        case kAttributePart:
            return fits(cell.attributeText) ||
                   fits(partText(cell, code, words, wording_.format, wording_.present));
        case kFromPart:
        case kToPart:
        case kFirstSide:
        case kSecondSide:
            return fits(partText(cell, code, words, wording_.format, wording_.present));
        }
        return false;
    }

    const PartWording& wording_;
    ConceptReference concept_;
    bool fold_;
    Sought sought_ = Sought::Text;
    NumberInterval number_;
    TextPattern pattern_;
    std::array<bool, 3> tenseFits_{};
};

std::string_view notFoundText(Sought sought) {
    switch (sought) {
    case Sought::Concept:
        return ui_text::kSearchConceptNotFound;
    case Sought::Object:
        return ui_text::kSearchObjectNotFound;
    case Sought::Quantity:
        return ui_text::kSearchQuantityNotFound;
    case Sought::Text:
        break;
    }
    return ui_text::kSearchTextNotFound;
}

// A place on the way round: a view of the list, a line and a part position in it.
struct Cursor {
    std::size_t view = 0;
    int line = 0;
    int position = 0;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

// Moves from place to place in the order of the search: part by part through a
// line, then line by line, then on to the next view of the list (taken as a ring).
// With a column, only that cell number and part of each line is visited.
class Walker {
public:
    Walker(const std::vector<SearchTarget>& views, bool forward, std::optional<PartPlace> column)
        : views_(views), forward_(forward), column_(column) {}

    // Moves to the next place; returns whether the move passed an end of a view.
    bool advance(Cursor& at) const {
        bool passed = false;
        if (!column_) {
            at.position += forward_ ? 1 : -1;
        } else {
            at.position = 0; // the line's one place is done
        }
        while (!holds(at)) {
            at.line += forward_ ? 1 : -1;
            if (at.line < 1 || at.line > lines(at.view).lineCount()) {
                passed = true;
                at.view = (at.view + 1) % views_.size();
                at.line = forward_ ? 1 : lines(at.view).lineCount();
            }
            at.position = firstPosition(at);
        }
        return passed;
    }

    const SpokenLines& lines(std::size_t view) const { return *views_[view].lines; }

private:
    bool holds(const Cursor& at) const {
        const SpokenLine* line = lines(at.view).line(at.line);
        return line != nullptr && at.position >= 1 && at.position <= line->cellCount() * 6;
    }

    // Where a search entering a line starts in it.
    int firstPosition(const Cursor& at) const {
        const SpokenLine* line = lines(at.view).line(at.line);
        if (line == nullptr) {
            return 0;
        }
        if (column_) {
            return positionOfPart(*line, column_->cell, column_->code);
        }
        return forward_ ? 1 : line->cellCount() * 6;
    }

    const std::vector<SearchTarget>& views_;
    bool forward_;
    std::optional<PartPlace> column_;
};

// How many places the views have: a bound on the moves of one step, so that a
// step ends even when the place it started from cannot be reached again.
std::size_t placeCount(const std::vector<SearchTarget>& views) {
    std::size_t count = 0;
    for (const SearchTarget& view : views) {
        for (const SpokenLine& line : view.lines->lines()) {
            count += line.cells.size() * 6 + 1;
        }
    }
    return count;
}

// Where a place of a view of the list is on the way round; position 0 (never
// reached) when the view is not in the list or the place is gone.
Cursor cursorAt(const std::vector<SearchTarget>& views, const SearchPlace& place) {
    for (std::size_t v = 0; v < views.size(); ++v) {
        if (views[v].lines == place.view) {
            const SpokenLine* line = views[v].lines->line(place.line);
            return {v, place.line,
                    line != nullptr ? positionOfPart(*line, place.cell, place.part) : 0};
        }
    }
    return {};
}

// Puts the focus of a view on a hit. A part too narrow to show the focus is widened
// until it can; the returned text says so for the status bar.
std::string focusOnHit(const SearchTarget& view, int line, const PartPlace& place) {
    view.lines->setFocus({line, place.cell, place.code});
    SpokenColumns& columns = *view.columns;
    if (columns.width(place.cell - 1, place.code) >= kFocusWidth) {
        return {};
    }
    columns.setWidth(place.cell - 1, place.code, kFocusWidth);
    return std::string(ui_text::kColumnWiderForFocus);
}

} // namespace

SearchTarget SearchTarget::of(ViewModel& model, std::int64_t document) {
    return SearchTarget{&model.lines(), &model.columns(), document};
}

void SpokenSearch::reset() {
    active_ = false;
    hits_ = 0;
    start_ = {};
    lastHit_ = {};
}

bool SpokenSearch::continuesCycle(const SearchRequest& request,
                                  const std::vector<SearchTarget>& views,
                                  const SearchPlace& focus) const {
    return active_ && request == last_ && focus == lastHit_ && cursorAt(views, start_).position > 0;
}

SearchOutcome SpokenSearch::step(const SearchRequest& typed, const std::vector<SearchTarget>& views,
                                 const PartWording& wording) {
    SearchRequest request = typed;
    request.text = cleanPhrase(typed.text, wording.words);
    if (views.empty() || !views.front().lines->focus().isSet() ||
        (request.text.empty() && request.reference.empty())) {
        return {};
    }
    const SpokenLines& current = *views.front().lines;
    const SpokenFocus focus = current.focus();
    const SpokenLine* focusLine = current.line(focus.line);
    const int focusPosition =
        focusLine != nullptr ? positionOfPart(*focusLine, focus.cell, focus.part) : 0;
    if (focusPosition == 0) {
        return {}; // the focus is on no part: there is nowhere to go round from
    }
    const SearchPlace here{&current, focus.line, focus.cell, focus.part};
    if (!continuesCycle(request, views, here)) {
        reset();
        active_ = true;
        start_ = here;
    }
    last_ = request;

    std::optional<PartPlace> column;
    if (request.options.sameColumn) {
        column = PartPlace{focus.cell, focus.part};
    }
    const Walker walker(views, request.forward, column);
    Cursor at{0, focus.line, focusPosition};
    const Cursor start = cursorAt(views, start_);
    PartMatcher matcher(request, request.text, wording);
    bool passedEnd = false;
    const std::size_t bound = placeCount(views);
    for (std::size_t moves = 0;; ++moves) {
        passedEnd = walker.advance(at) || passedEnd;
        const bool backAtStart = at == start || moves > bound;
        const SearchTarget& view = views[at.view];
        const SpokenLine& line = *view.lines->line(at.line);
        const PartPlace place = partAtPosition(line, at.position);
        const bool usable = cellUsable(line, place.cell) &&
                            !(request.options.onePerBox &&
                              repeatsLineAbove(*view.lines, at.line, place.cell, place.code));
        if (usable && matcher.matches(*line.cell(place.cell), place.code, view.document)) {
            ++hits_;
            SearchOutcome outcome;
            outcome.hitView = static_cast<int>(at.view);
            outcome.status = (passedEnd ? message(MessageId::PassedViewEnd) : std::string()) +
                             focusOnHit(view, at.line, place) +
                             message(MessageId::FoundCount, {std::to_string(hits_)});
            if (backAtStart) {
                finishCycle(outcome, {});
            } else {
                lastHit_ = {view.lines, at.line, place.cell, place.code};
            }
            return outcome;
        }
        if (backAtStart) {
            SearchOutcome outcome;
            finishCycle(outcome, formatMessage(notFoundText(matcher.sought()), {request.text}));
            return outcome;
        }
    }
}

void SpokenSearch::finishCycle(SearchOutcome& outcome, const std::string& notFound) {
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
