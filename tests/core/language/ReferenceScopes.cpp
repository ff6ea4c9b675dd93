// The enumeration of operator scopes as it was before the chart: it tries every
// extent of every operator and keeps the combinations whose simple sentences all
// fit a word order. Slow, but plain; the analyser's results are compared with it.

#include "ReferenceScopes.h"

#include "language/SentenceGrammar.h"

#include <algorithm>
#include <map>
#include <set>

namespace tavlo::test {

namespace {

// How often the enumeration lets the user cancel, in combinations visited.
constexpr long kStepInterval = 4096;

// Two operators' scopes fit together when their extents do not overlap or one
// extent lies wholly inside an operand of the other: the operators then form a tree,
// and every operand is a run of consecutive words. `a` stands left of `b`.
bool compatible(const OperatorScope& a, const OperatorScope& b) {
    const bool disjoint = a.rightLast < b.leftFirst;
    const bool bInsideRightOfA = b.leftFirst > a.op && b.rightLast <= a.rightLast;
    const bool aInsideLeftOfB = b.leftFirst <= a.leftFirst && a.rightLast < b.op;
    return disjoint || bInsideRightOfA || aInsideLeftOfB;
}

std::vector<int> without(const std::vector<int>& positions, int op, int first, int last) {
    std::vector<int> out;
    for (int p : positions) {
        if (p != op && (p < first || p > last)) {
            out.push_back(p);
        }
    }
    return out;
}

// Enumerates the scopes of the operators of one sentence and keeps every
// combination whose simple sentences all fit a word order.
//
// Order: operators from left to right; for each, the left operand grows from the
// one word before the operator towards the sentence start, and for each left
// operand the right operand grows from the one word after it towards the sentence
// end. So the combinations with the narrowest operands of the leftmost operators
// come first, and that is the order in which the user is offered them: "red or
// blue" is read as two data before it is read as two sentences.
class ScopeEnumerator {
public:
    ScopeEnumerator(const PhraseAnalysis& analysis, SentenceSpan span, ProgressWindow& progress)
        : analysis_(analysis), span_(span), progress_(progress) {
        for (int p = span.first; p <= span.last; ++p) {
            if (isOperator(analysis.kind(p))) {
                ops_.push_back(p);
            }
        }
    }

    // False when the user cancelled.
    bool run() {
        if (progress_.step(0)) {
            return false;
        }
        return choose(0);
    }

    std::vector<SentenceAnalysis> takeAnalyses() { return std::move(found_); }
    int furthestFailure() const { return furthest_; }

private:
    void noteFailure(int position) { furthest_ = std::max(furthest_, position); }

    // An operand that begins with an alias, or is directly followed by one, would
    // give the alias to one operand only; such scopes are not admitted.
    bool aliasSplits(const OperatorScope& s) {
        for (int p : {s.leftFirst, s.op + 1, s.rightLast + 1}) {
            if (p <= span_.last && analysis_.kind(p) == TokenKind::Alias) {
                noteFailure(p);
                return true;
            }
        }
        return false;
    }

    bool choose(std::size_t j) {
        if (j == ops_.size()) {
            evaluate();
            return ++visited_ % kStepInterval != 0 || !progress_.step(0);
        }
        const int op = ops_[j];
        for (int first = op - 1; first >= span_.first; --first) {
            for (int last = op + 1; last <= span_.last; ++last) {
                const OperatorScope scope{op, first, last};
                const bool fits = std::all_of(scopes_.begin(), scopes_.end(),
                                              [&](const auto& s) { return compatible(s, scope); });
                if (!fits || aliasSplits(scope)) {
                    continue;
                }
                scopes_.push_back(scope);
                const bool goOn = !operandsBalance(j) || choose(j + 1);
                scopes_.pop_back();
                if (!goOn) {
                    return false;
                }
            }
            if (j == 0 && progress_.step(1)) {
                return false;
            }
        }
        return true;
    }

    // Every simple sentence holds exactly one verb and one whose or the word. So both
    // operands of an operator must keep the same number of them (at most one) in each
    // of their simple sentences: a cheap test that cuts the enumeration down long
    // before the word orders are tried.
    struct Once {
        int verbs = 0;
        int intros = 0;
        friend bool operator==(const Once&, const Once&) = default;
    };

    // What the words first..last keep in each of their simple sentences, given the
    // scopes chosen so far (all operators inside the range must have one).
    Once kept(int first, int last) const {
        Once once;
        for (int p = first; p <= last;) {
            const OperatorScope* outer = nullptr;
            for (const OperatorScope& s : scopes_) {
                if (s.leftFirst == p && s.rightLast <= last &&
                    (outer == nullptr || s.rightLast > outer->rightLast)) {
                    outer = &s;
                }
            }
            if (outer != nullptr) {
                const Once left = kept(outer->leftFirst, outer->op - 1);
                once.verbs += left.verbs;
                once.intros += left.intros;
                p = outer->rightLast + 1;
                continue;
            }
            const TokenKind kind = analysis_.kind(p);
            once.verbs += isVerb(kind) ? 1 : 0;
            once.intros += kind == TokenKind::Whose || kind == TokenKind::The ? 1 : 0;
            ++p;
        }
        return once;
    }

    // Checks the operators whose right operand the scope of operator j completes: its
    // own when no operator stands in it, and those of earlier operators whose right
    // operand ends after operator j with no later operator in it.
    bool operandsBalance(std::size_t j) const {
        const OperatorScope& own = scopes_.back();
        const Once ownLeft = kept(own.leftFirst, own.op - 1);
        if (ownLeft.verbs > 1 || ownLeft.intros > 1) {
            return false;
        }
        const int nextOp = j + 1 < ops_.size() ? ops_[j + 1] : span_.last + 1;
        for (const OperatorScope& s : scopes_) {
            if (s.rightLast < ops_[j] && s.op != ops_[j]) {
                continue; // completed earlier
            }
            if (s.rightLast >= nextOp) {
                continue; // a later operator is still to come inside it
            }
            const Once left = kept(s.leftFirst, s.op - 1);
            if (left.verbs > 1 || left.intros > 1 || !(left == kept(s.op + 1, s.rightLast))) {
                return false;
            }
        }
        return true;
    }

    // Splits the sentence into simple sentences, outermost operator first, the left
    // operand's sentences before the right operand's.
    void leaves(const std::vector<int>& positions, const std::vector<OperatorScope>& byExtent,
                std::vector<std::vector<int>>& out) const {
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

    const GrammarResult& grammar(const std::vector<int>& positions) {
        auto it = memo_.find(positions);
        if (it == memo_.end()) {
            it = memo_.emplace(positions, analyseSimpleSentence(analysis_, positions)).first;
            noteFailure(it->second.failure);
        }
        return it->second;
    }

    void evaluate() {
        std::vector<OperatorScope> byExtent = scopes_;
        std::sort(byExtent.begin(), byExtent.end(), [](const auto& a, const auto& b) {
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
            if (results.back()->roles.empty()) {
                return;
            }
        }
        // Every choice of one word order per simple sentence is an analysis.
        SentenceAnalysis analysis{scopes_, {}};
        addProducts(analysis, sentences, results, 0);
    }

    void addProducts(SentenceAnalysis& analysis, const std::vector<std::vector<int>>& sentences,
                     const std::vector<const GrammarResult*>& results, std::size_t i) {
        if (i == sentences.size()) {
            if (seen_.insert(analysis).second) {
                found_.push_back(analysis);
            }
            return;
        }
        for (const SentenceRoles& roles : results[i]->roles) {
            analysis.simple.push_back({sentences[i], roles});
            addProducts(analysis, sentences, results, i + 1);
            analysis.simple.pop_back();
        }
    }

    const PhraseAnalysis& analysis_;
    SentenceSpan span_;
    ProgressWindow& progress_;
    std::vector<int> ops_;
    std::vector<OperatorScope> scopes_;
    std::map<std::vector<int>, GrammarResult> memo_;
    std::set<SentenceAnalysis> seen_;
    std::vector<SentenceAnalysis> found_;
    int furthest_ = 0;
    long visited_ = 0;
};

class NoProgress : public ProgressWindow {
public:
    bool step(int) override { return false; }
};

} // namespace

ReferenceResult referenceAnalyses(const PhraseAnalysis& analysis, SentenceSpan span) {
    NoProgress none;
    ScopeEnumerator enumerator(analysis, span, none);
    enumerator.run();
    ReferenceResult result;
    result.furthestFailure = enumerator.furthestFailure();
    result.analyses = enumerator.takeAnalyses();
    return result;
}

} // namespace tavlo::test
