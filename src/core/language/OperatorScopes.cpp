// Finding the analyses of each sentence: the operands of its operators and the word
// orders of the simple sentences they leave.
//
// The operators of an analysis form a tree: a sentence is a run of items, an item is
// a word or an operator with a run of items on each side. Every simple sentence keeps
// one operand of each operator it meets, and the word orders read it one word at a
// time looking only at the kinds of the words. So what a run of items does to the
// simple sentences passing through it depends only on the run and on the reading
// states the sentences enter it with: a chart over word ranges, keyed by the entry
// states, holds the sets of states each range can leave, and the trees are then
// built only where the chart says they lead to an analysis. The work grows with the
// analyses found, not with the extents tried.

#include "language/Analyser.h"
#include "language/BracePairs.h"
#include "language/SentenceGrammar.h"
#include "model/UserPort.h"
#include "resources/Messages.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace tavlo {

namespace {

// How often the analysis lets the user cancel, in chart entries or trees built.
constexpr long kStepInterval = 4096;

// The reading states of the two word orders after some words: the kinds read so
// far, interned, with what each order makes of them.
class ReadingStates {
public:
    static constexpr int kStart = 0;
    static constexpr int kDead = -1;

    ReadingStates() { states_.push_back({}); }

    // The state after reading a word of `kind` in `state`; kDead when neither order
    // can go on. `stopped` tells whether an order stopped at this word.
    int feed(int state, TokenKind kind, bool& stopped) {
        const auto key = std::make_pair(state, kind);
        if (const auto it = next_.find(key); it != next_.end()) {
            stopped = it->second.stopped;
            return it->second.state;
        }
        State after;
        after.kinds = states_[state].kinds;
        after.kinds.push_back(kind);
        after.whose = advance(states_[state].whose, after.kinds, false);
        after.the = advance(states_[state].the, after.kinds, true);
        stopped = (after.whose == OrderFit::Stopped && states_[state].whose != OrderFit::Stopped) ||
                  (after.the == OrderFit::Stopped && states_[state].the != OrderFit::Stopped);
        int id = kDead;
        if (after.whose != OrderFit::Stopped || after.the != OrderFit::Stopped) {
            id = static_cast<int>(states_.size());
            states_.push_back(std::move(after));
        }
        next_.emplace(key, Step{id, stopped});
        return id;
    }

    bool complete(int state) const {
        return states_[state].whose == OrderFit::Fits || states_[state].the == OrderFit::Fits;
    }

private:
    struct State {
        std::vector<TokenKind> kinds;
        OrderFit whose = OrderFit::Incomplete;
        OrderFit the = OrderFit::Incomplete;
    };
    struct Step {
        int state;
        bool stopped;
    };

    static OrderFit advance(OrderFit before, const std::vector<TokenKind>& kinds, bool theOrder) {
        return before == OrderFit::Stopped ? before : fitOrder(kinds, theOrder);
    }

    std::vector<State> states_;
    std::map<std::pair<int, TokenKind>, Step> next_;
};

// Reading states, ascending and without repeats: those of the simple sentences that
// enter or leave a range.
using StateSet = std::vector<int>;

StateSet united(const StateSet& a, const StateSet& b) {
    StateSet out;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

// Where a scope stands among the ranked analyses: operators from left to right; for
// each, the left operand from the narrowest to the widest and then the right operand
// likewise. So "red or blue" is read as two data before it is read as two sentences.
bool rankedBefore(const std::vector<OperatorScope>& a, const std::vector<OperatorScope>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].leftFirst != b[i].leftFirst) {
            return a[i].leftFirst > b[i].leftFirst;
        }
        if (a[i].rightLast != b[i].rightLast) {
            return a[i].rightLast < b[i].rightLast;
        }
    }
    return false;
}

bool associative(TokenKind kind) {
    return kind == TokenKind::And || kind == TokenKind::Or;
}

// The operator trees of one sentence that lead to an analysis, found through a chart.
//
// Rules a tree keeps besides the word orders:
// - no operand begins with an alias or is directly followed by one (the alias would
//   belong to one operand only);
// - with braces: no operand or operator crosses a pair, and every pair encloses
//   exactly an operand, an operator with its operands, or the whole sentence;
// - an and or an or whose right operand is exactly another of the same kind is left
//   out unless braces enclose that operand: the chain means the same however it is
//   grouped, and it is offered once, grouped from the left.
class ScopeChart {
public:
    ScopeChart(const PhraseAnalysis& analysis, SentenceSpan span, std::vector<BracePair> pairs,
               ProgressWindow& progress)
        : analysis_(analysis), span_(span), pairs_(std::move(pairs)), progress_(progress) {
        for (int p = span.first; p <= span.last; ++p) {
            if (isOperator(analysis.kind(p))) {
                ops_.push_back(p);
            }
        }
    }

    // Only the trees in which the operator at `op` has exactly this extent.
    void fixExtent(int op, int first, int last) {
        fixed_[op] = {first, last};
        items_.clear();
        runs_.clear();
    }
    void releaseExtent(int op) {
        fixed_.erase(op);
        items_.clear();
        runs_.clear();
    }

    const std::vector<int>& operators() const { return ops_; }

    // Calls `found` with the scopes of each tree, in the order of the operators; stops
    // when it returns false. False when the user cancelled.
    bool trees(const std::function<bool(const std::vector<OperatorScope>&)>& found) {
        found_ = &found;
        // Nothing that braces may enclose begins or ends with an operator.
        if (std::any_of(pairs_.begin(), pairs_.end(), [this](const BracePair& p) {
                return isOperator(analysis_.kind(p.first)) || isOperator(analysis_.kind(p.last));
            })) {
            return true;
        }
        bool goOn = true;
        for (const StateSet& exit :
             run(span_.first, span_.last, {ReadingStates::kStart}, true, std::nullopt)) {
            if (cancelled_ || !goOn) {
                break;
            }
            if (!std::all_of(exit.begin(), exit.end(),
                             [this](int s) { return states_.complete(s); })) {
                // A simple sentence ended before its word order was complete.
                noteFailure(span_.last);
                continue;
            }
            goOn = buildRun(span_.first, span_.last, {ReadingStates::kStart}, true, std::nullopt,
                            exit, [this] { return emit(); });
        }
        return !cancelled_;
    }

    int furthestFailure() const { return furthest_; }

private:
    using Forbidden = std::optional<TokenKind>;
    using Next = std::function<bool()>;

    void noteFailure(int position) { furthest_ = std::max(furthest_, position); }

    void tick() {
        if (!cancelled_ && ++work_ % kStepInterval == 0 && progress_.step(0)) {
            cancelled_ = true;
        }
    }

    bool braced(int first, int last) const {
        return std::any_of(pairs_.begin(), pairs_.end(),
                           [&](const BracePair& p) { return p.first == first && p.last == last; });
    }

    // Whether the operator at `op` may take the operands first..op-1 and op+1..last.
    bool admissible(int op, int first, int last) {
        if (const auto it = fixed_.find(op);
            it != fixed_.end() && it->second != std::make_pair(first, last)) {
            return false;
        }
        for (int p : {first, op + 1, last + 1}) {
            if (p <= span_.last && analysis_.kind(p) == TokenKind::Alias) {
                noteFailure(p);
                return false;
            }
        }
        const auto crosses = [](const BracePair& pair, int a, int b) {
            return (pair.first < a && a <= pair.last && pair.last < b) ||
                   (a < pair.first && pair.first <= b && b < pair.last);
        };
        return std::none_of(pairs_.begin(), pairs_.end(), [&](const BracePair& pair) {
            return crosses(pair, first, last) || crosses(pair, first, op - 1) ||
                   crosses(pair, op + 1, last);
        });
    }

    // Whether the braces allow the item first..itemLast as the next one of a run that
    // ends at `last`; `whole` when the run is a whole operand (or the sentence) and
    // the item its first one. A pair that starts with the item must enclose the item
    // when it is an operator, or the whole operand.
    bool bracesAllowItem(int first, int itemLast, int last, bool whole, bool isOperatorItem) const {
        for (const BracePair& pair : pairs_) {
            if (pair.first != first || pair.last < itemLast) {
                continue;
            }
            const bool enclosesItem = pair.last == itemLast && isOperatorItem;
            const bool enclosesOperand = whole && pair.last >= last;
            if (!enclosesItem && !enclosesOperand) {
                return false;
            }
        }
        return true;
    }

    // The word at `p` read by simple sentences entering in `entry`; nothing when one
    // of them can read no further.
    std::optional<StateSet> readWord(int p, const StateSet& entry) {
        StateSet out;
        for (int s : entry) {
            bool stopped = false;
            const int next = states_.feed(s, analysis_.kind(p), stopped);
            if (stopped) {
                noteFailure(p);
            }
            if (next == ReadingStates::kDead) {
                return std::nullopt;
            }
            out.push_back(next);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    Forbidden forbiddenRight(int op) const {
        return associative(analysis_.kind(op)) ? Forbidden(analysis_.kind(op)) : std::nullopt;
    }

    // The exit sets of the items first..last (a word or an operator with its operands).
    const std::vector<StateSet>& item(int first, int last, const StateSet& entry) {
        const auto key = std::make_tuple(first, last, entry);
        if (const auto it = items_.find(key); it != items_.end()) {
            return it->second;
        }
        tick();
        std::vector<StateSet> exits;
        if (first == last && !isOperator(analysis_.kind(first))) {
            if (auto read = readWord(first, entry)) {
                exits.push_back(std::move(*read));
            }
        }
        for (int op = first + 1; op < last && !cancelled_; ++op) {
            if (!isOperator(analysis_.kind(op)) || !admissible(op, first, last)) {
                continue;
            }
            const std::vector<StateSet> lefts = run(first, op - 1, entry, true, std::nullopt);
            if (lefts.empty()) {
                continue;
            }
            const std::vector<StateSet>& rights =
                run(op + 1, last, entry, true, forbiddenRight(op));
            for (const StateSet& left : lefts) {
                for (const StateSet& right : rights) {
                    exits.push_back(united(left, right));
                }
            }
        }
        std::sort(exits.begin(), exits.end());
        exits.erase(std::unique(exits.begin(), exits.end()), exits.end());
        return items_.emplace(key, std::move(exits)).first->second;
    }

    // Whether the first item of a whole operand first..last may be an operator
    // spanning it all: not one whose kind the operand's operator forbids there.
    bool allowedWhole(int first, int last, bool whole, Forbidden forbidden, int op) const {
        return !(whole && forbidden && analysis_.kind(op) == *forbidden && !braced(first, last));
    }

    bool operatorFits(int op, int first, int itemLast, int last, bool whole,
                      Forbidden forbidden) const {
        return itemLast != last || allowedWhole(first, last, whole, forbidden, op);
    }

    // The exit sets of the run of items first..last; `whole` when it is a whole
    // operand or the sentence, `forbidden` the kind of operator that may not span it.
    const std::vector<StateSet>& run(int first, int last, const StateSet& entry, bool whole,
                                     Forbidden forbidden) {
        const auto key = std::make_tuple(first, last, whole, forbidden, entry);
        if (const auto it = runs_.find(key); it != runs_.end()) {
            return it->second;
        }
        tick();
        std::vector<StateSet> exits;
        for (int itemLast = first; itemLast <= last && !cancelled_; ++itemLast) {
            for (const auto& [itemExit, _] :
                 itemOptions(first, itemLast, last, entry, whole, forbidden)) {
                if (itemLast == last) {
                    exits.push_back(itemExit);
                    continue;
                }
                const std::vector<StateSet>& rest =
                    run(itemLast + 1, last, itemExit, false, std::nullopt);
                exits.insert(exits.end(), rest.begin(), rest.end());
            }
        }
        std::sort(exits.begin(), exits.end());
        exits.erase(std::unique(exits.begin(), exits.end()), exits.end());
        return runs_.emplace(key, std::move(exits)).first->second;
    }

    // The exit sets of first..itemLast as the first item of the run first..last, each
    // with whether that item is an operator, as far as the braces and the grouping
    // rule allow them.
    std::vector<std::pair<StateSet, bool>> itemOptions(int first, int itemLast, int last,
                                                       const StateSet& entry, bool whole,
                                                       Forbidden forbidden) {
        std::vector<std::pair<StateSet, bool>> out;
        const bool isWord = first == itemLast;
        if (!bracesAllowItem(first, itemLast, last, whole, !isWord)) {
            return out;
        }
        if (isWord) {
            for (const StateSet& e : item(first, itemLast, entry)) {
                out.emplace_back(e, false);
            }
            return out;
        }
        if (itemLast == last && whole && forbidden && !braced(first, last)) {
            // Only operators of another kind may span the operand: their exits are
            // found operator by operator.
            for (int op = first + 1; op < itemLast; ++op) {
                if (isOperator(analysis_.kind(op)) && analysis_.kind(op) != *forbidden) {
                    for (StateSet& e : operatorExits(op, first, itemLast, entry)) {
                        out.emplace_back(std::move(e), true);
                    }
                }
            }
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
            return out;
        }
        for (const StateSet& e : item(first, itemLast, entry)) {
            out.emplace_back(e, true);
        }
        return out;
    }

    std::vector<StateSet> operatorExits(int op, int first, int last, const StateSet& entry) {
        std::vector<StateSet> exits;
        if (!admissible(op, first, last)) {
            return exits;
        }
        const std::vector<StateSet> lefts = run(first, op - 1, entry, true, std::nullopt);
        if (lefts.empty()) {
            return exits;
        }
        const std::vector<StateSet>& rights = run(op + 1, last, entry, true, forbiddenRight(op));
        for (const StateSet& left : lefts) {
            for (const StateSet& right : rights) {
                exits.push_back(united(left, right));
            }
        }
        return exits;
    }

    // Builds every tree of the run first..last that leaves exactly `exit`, calling
    // `next` for each; false as soon as a call says stop.
    bool buildRun(int first, int last, const StateSet& entry, bool whole, Forbidden forbidden,
                  const StateSet& exit, const Next& next) {
        for (int itemLast = first; itemLast <= last; ++itemLast) {
            for (const auto& [itemExit, isOp] :
                 itemOptions(first, itemLast, last, entry, whole, forbidden)) {
                if (itemLast == last
                        ? itemExit != exit
                        : !contains(run(itemLast + 1, last, itemExit, false, std::nullopt), exit)) {
                    continue;
                }
                const Next rest = [&, itemLast = itemLast, itemExit = itemExit] {
                    return itemLast == last ? next()
                                            : buildRun(itemLast + 1, last, itemExit, false,
                                                       std::nullopt, exit, next);
                };
                if (!isOp) {
                    if (!rest()) {
                        return false;
                    }
                    continue;
                }
                for (int op = first + 1; op < itemLast; ++op) {
                    if (isOperator(analysis_.kind(op)) &&
                        operatorFits(op, first, itemLast, last, whole, forbidden) &&
                        !buildOperator(op, first, itemLast, entry, itemExit, rest)) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    // Builds the trees in which the operator at `op` spans first..last and leaves
    // `exit`; false when a call of `next` said stop.
    bool buildOperator(int op, int first, int last, const StateSet& entry, const StateSet& exit,
                       const Next& next) {
        if (!admissible(op, first, last)) {
            return true;
        }
        const std::vector<StateSet> lefts = run(first, op - 1, entry, true, std::nullopt);
        const std::vector<StateSet> rights = run(op + 1, last, entry, true, forbiddenRight(op));
        for (const StateSet& left : lefts) {
            for (const StateSet& right : rights) {
                if (united(left, right) != exit) {
                    continue;
                }
                scopes_.push_back({op, first, last});
                const bool goOn = buildRun(first, op - 1, entry, true, std::nullopt, left, [&] {
                    return buildRun(op + 1, last, entry, true, forbiddenRight(op), right, next);
                });
                scopes_.pop_back();
                if (!goOn) {
                    return false;
                }
            }
        }
        return true;
    }

    static bool contains(const std::vector<StateSet>& sets, const StateSet& set) {
        return std::binary_search(sets.begin(), sets.end(), set);
    }

    bool emit() {
        tick();
        if (cancelled_) {
            return false;
        }
        std::vector<OperatorScope> scopes = scopes_;
        std::sort(scopes.begin(), scopes.end());
        return (*found_)(scopes);
    }

    const PhraseAnalysis& analysis_;
    SentenceSpan span_;
    std::vector<BracePair> pairs_;
    ProgressWindow& progress_;
    std::vector<int> ops_;
    std::map<int, std::pair<int, int>> fixed_;
    ReadingStates states_;
    std::map<std::tuple<int, int, StateSet>, std::vector<StateSet>> items_;
    std::map<std::tuple<int, int, bool, Forbidden, StateSet>, std::vector<StateSet>> runs_;
    std::vector<OperatorScope> scopes_;
    const std::function<bool(const std::vector<OperatorScope>&)>* found_ = nullptr;
    int furthest_ = 0;
    long work_ = 0;
    bool cancelled_ = false;
};

std::vector<int> without(const std::vector<int>& positions, int op, int first, int last) {
    std::vector<int> out;
    for (int p : positions) {
        if (p != op && (p < first || p > last)) {
            out.push_back(p);
        }
    }
    return out;
}

// Splits the sentence into simple sentences, the widest operator first (the leftmost
// of equally wide ones), the left operand's sentences before the right operand's.
void leaves(const std::vector<int>& positions, const std::vector<OperatorScope>& byExtent,
            std::vector<std::vector<int>>& out) {
    for (const OperatorScope& s : byExtent) {
        if (std::find(positions.begin(), positions.end(), s.op) == positions.end()) {
            continue;
        }
        leaves(without(positions, s.op, s.op + 1, s.rightLast), byExtent, out);
        leaves(without(positions, s.op, s.leftFirst, s.op - 1), byExtent, out);
        return;
    }
    out.push_back(positions);
}

// The analyses of one tree: every choice of one word order per simple sentence.
class AnalysisBuilder {
public:
    AnalysisBuilder(const PhraseAnalysis& analysis, SentenceSpan span)
        : analysis_(analysis), span_(span) {}

    void add(const std::vector<OperatorScope>& scopes, std::vector<SentenceAnalysis>& out) {
        std::vector<OperatorScope> byExtent = scopes;
        std::stable_sort(byExtent.begin(), byExtent.end(), [](const auto& a, const auto& b) {
            return a.rightLast - a.leftFirst > b.rightLast - b.leftFirst;
        });
        std::vector<int> all;
        for (int p = span_.first; p <= span_.last; ++p) {
            all.push_back(p);
        }
        std::vector<std::vector<int>> sentences;
        leaves(all, byExtent, sentences);
        std::vector<const GrammarResult*> results;
        for (const auto& positions : sentences) {
            results.push_back(&grammar(positions));
        }
        SentenceAnalysis analysis{scopes, {}};
        addProducts(analysis, sentences, results, 0, out);
    }

private:
    const GrammarResult& grammar(const std::vector<int>& positions) {
        auto it = memo_.find(positions);
        if (it == memo_.end()) {
            it = memo_.emplace(positions, analyseSimpleSentence(analysis_, positions)).first;
        }
        return it->second;
    }

    static void addProducts(SentenceAnalysis& analysis,
                            const std::vector<std::vector<int>>& sentences,
                            const std::vector<const GrammarResult*>& results, std::size_t i,
                            std::vector<SentenceAnalysis>& out) {
        if (i == sentences.size()) {
            out.push_back(analysis);
            return;
        }
        for (const SentenceRoles& roles : results[i]->roles) {
            analysis.simple.push_back({sentences[i], roles});
            addProducts(analysis, sentences, results, i + 1, out);
            analysis.simple.pop_back();
        }
    }

    const PhraseAnalysis& analysis_;
    SentenceSpan span_;
    std::map<std::vector<int>, GrammarResult> memo_;
};

// The word carrying the first brace that the first analysis, braces aside, contradicts;
// 0 when the sentence has no analysis even without braces. The first analysis is
// found operator by operator: each takes the first extent, in rank order, with which
// some tree still exists.
int braceContradicted(const PhraseAnalysis& analysis, SentenceSpan span,
                      const std::vector<BracePair>& pairs, ProgressWindow& progress, int& furthest,
                      bool& cancelled) {
    ScopeChart chart(analysis, span, {}, progress);
    const auto any = [&chart, &cancelled] {
        bool exists = false;
        cancelled = cancelled || !chart.trees([&exists](const auto&) {
            exists = true;
            return false;
        });
        return exists;
    };
    const bool exists = any();
    furthest = chart.furthestFailure();
    if (!exists || cancelled) {
        return 0;
    }
    SentenceAnalysis first;
    for (int op : chart.operators()) {
        bool fixed = false;
        for (int left = op - 1; left >= span.first && !fixed && !cancelled; --left) {
            for (int right = op + 1; right <= span.last && !fixed && !cancelled; ++right) {
                chart.fixExtent(op, left, right);
                fixed = any();
                if (fixed) {
                    first.scopes.push_back({op, left, right});
                }
            }
        }
    }
    return cancelled ? 0 : firstDisagreement(pairs, first, span);
}

class NoProgress : public ProgressWindow {
public:
    bool step(int) override { return false; }
};

} // namespace

bool Analyser::analyseSentences(PhraseAnalysis& analysis) const {
    const int count = analysis.sentenceCount();
    analysis.analyses.assign(count, {});
    analysis.furthestFailure.assign(count, 0);
    analysis.misplacedBrace.assign(count, 0);

    // The bar advances by the words before each sentence's first operator.
    std::vector<int> advance(count, 0);
    int range = 0;
    for (int k = 0; k < count; ++k) {
        const SentenceSpan span = analysis.sentence(k);
        for (int p = span.first; p <= span.last; ++p) {
            if (isOperator(analysis.kind(p))) {
                advance[k] = p - span.first;
                range += advance[k];
                break;
            }
        }
    }
    std::unique_ptr<ProgressWindow> progress;
    if (range > 0) {
        progress = port_.openProgress(message(MessageId::AnalysingProgress), range, true);
    }
    NoProgress none;
    ProgressWindow& window = progress ? *progress : none;

    bool cancelled = window.step(0);
    for (int k = 0; k < count && !cancelled; ++k) {
        const SentenceSpan span = analysis.sentence(k);
        int unmatched = 0;
        std::vector<BracePair> pairs = bracePairs(analysis, span, unmatched);
        if (unmatched != 0) {
            continue; // the brace check reports it; there is nothing to analyse
        }
        ScopeChart chart(analysis, span, pairs, window);
        std::vector<std::vector<OperatorScope>> trees;
        cancelled = !chart.trees([&trees](const std::vector<OperatorScope>& scopes) {
            trees.push_back(scopes);
            return true;
        });
        analysis.furthestFailure[k] = chart.furthestFailure();
        if (!cancelled && trees.empty() && !pairs.empty()) {
            analysis.misplacedBrace[k] = braceContradicted(analysis, span, pairs, window,
                                                           analysis.furthestFailure[k], cancelled);
        }
        std::stable_sort(trees.begin(), trees.end(), rankedBefore);
        AnalysisBuilder builder(analysis, span);
        for (const auto& scopes : trees) {
            builder.add(scopes, analysis.analyses[k]);
        }
        cancelled = cancelled || (advance[k] > 0 && window.step(advance[k]));
    }
    if (cancelled) {
        progress.reset();
        port_.showMessage(message(MessageId::SplitPhraseSuggestion), Icon::Exclamation);
        analysis.analyses.clear();
        analysis.furthestFailure.clear();
        analysis.misplacedBrace.clear();
        return failWith(analysis, message(MessageId::ProcessCanceled), {-1, -1});
    }
    return true;
}

} // namespace tavlo
