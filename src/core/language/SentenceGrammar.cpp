/*
 * Matches the tokens of a simple sentence against the two word orders. An OrderReader walks the
 * tokens once, left to right, without going back: it takes each optional part whenever its kind
 * comes next, stores each matched token's position under its role, and records where the first
 * mismatch happened. analyseSimpleSentence runs a fresh reader for each order, fitOrder runs one
 * order over bare kinds, and misreadMoment looks before a failure for a moment that was misread.
 */
#include "language/SentenceGrammar.h"

#include <algorithm>

namespace tavlo {

namespace {

using K = TokenKind;
using R = SentenceRoles;
using Role = SentenceRoles::Role;

// Reads one word order over the tokens of a simple sentence, filling the roles and
// remembering where it stopped fitting.
class OrderReader {
public:
    // Both vectors are held by reference and must outlive the reader; they are read in step, so
    // kinds_[i] is the kind at positions_[i].
    OrderReader(const std::vector<TokenKind>& kinds, const std::vector<int>& positions)
        : kinds_(kinds), positions_(positions) {}

    bool readWhoseOrder() {
        return object() && attribute(K::Whose) && time(false) && verb() && time(false) && data() &&
               atEnd();
    }
    bool readTheOrder() {
        return data() && optional(K::That, R::ThatWord) && time(true) && verb() && time(false) &&
               attribute(K::The) && optional(K::Of, R::OfWord) && object() && atEnd();
    }

    const SentenceRoles& roles() const { return roles_; }
    int failure() const { return failure_; }
    // Whether the order stopped because the words ran out, not at a word.
    bool ranOut() const { return ranOut_; }

private:
    bool is(K kind) const { return next_ < kinds_.size() && kinds_[next_] == kind; }
    void take(Role role) { roles_[role] = positions_[next_++]; }
    // ranOut_ lets fitOrder tell a sentence that wants more words from one that stopped at a word;
    // when the words have run out, the last position is blamed.
    bool stop() {
        ranOut_ = next_ >= positions_.size();
        failure_ = ranOut_ ? positions_.back() : positions_[next_];
        return false;
    }
    bool require(K kind, Role role) {
        if (!is(kind)) {
            return stop();
        }
        take(role);
        return true;
    }
    bool optional(K kind, Role role) {
        if (is(kind)) {
            take(role);
        }
        return true;
    }
    bool atEnd() { return next_ == positions_.size() || stop(); }

    bool object() {
        return require(K::Number, R::ObjectNumber) && optional(K::New, R::ObjectNew) &&
               require(K::PlainWord, R::ObjectWord) && optional(K::Alias, R::ObjectAlias);
    }
    bool attribute(K intro) {
        return require(intro, R::AttributeIntro) && optional(K::New, R::AttributeNew) &&
               require(K::PlainWord, R::AttributeWord) && optional(K::Alias, R::AttributeAlias);
    }
    bool verb() {
        if (next_ < kinds_.size() && isVerb(kinds_[next_])) {
            take(R::Verb);
            return true;
        }
        return stop();
    }
    // Whatever is not any-data, a plain word or a moment must start the number form, and its
    // require call records the failure.
    bool data() {
        if (is(K::AnyData)) {
            take(R::DataAny);
        } else if (is(K::PlainWord) || is(K::Moment)) {
            // A moment stands for the title written with it (a date as a datum).
            take(R::DataWord);
        } else if (!(require(K::Number, R::DataNumber) && optional(K::New, R::DataNew) &&
                     require(K::PlainWord, R::DataWord))) {
            return false;
        }
        return optional(K::Alias, R::DataAlias);
    }
    // A time part may stand before and after the verb, but one sentence has one from
    // and one to: a second one cannot say anything and does not fit.
    bool time(bool momentRequired) {
        for (int part = 0; part < 2; ++part) {
            const bool from = is(K::From);
            if (!from && !is(K::To)) {
                return true;
            }
            const Role word = from ? R::FromWord : R::ToWord;
            // Roles persist across both time calls, so a second from or to, before or after the
            // verb (from, verb, from), finds its role already filled and stops the order.
            if (roles_[word] != 0) {
                return stop();
            }
            take(word);
            if (is(K::Moment)) {
                take(from ? R::FromMoment : R::ToMoment);
            } else if (momentRequired) {
                return stop();
            }
        }
        return true;
    }

    const std::vector<TokenKind>& kinds_;
    const std::vector<int>& positions_;
    std::size_t next_ = 0;
    SentenceRoles roles_;
    int failure_ = 0;
    bool ranOut_ = false;
};

} // namespace

GrammarResult analyseSimpleSentence(const PhraseAnalysis& analysis,
                                    const std::vector<int>& positions) {
    std::vector<TokenKind> kinds;
    kinds.reserve(positions.size());
    for (int p : positions) {
        kinds.push_back(analysis.kind(p));
    }
    GrammarResult result;
    OrderReader whose(kinds, positions);
    // The two orders are tried independently, so one sentence can yield two sets of roles.
    if (whose.readWhoseOrder()) {
        result.roles.push_back(whose.roles());
    }
    OrderReader the(kinds, positions);
    if (the.readTheOrder()) {
        result.roles.push_back(the.roles());
    }
    // A reader that fits never calls stop and keeps failure 0, so this is the furthest point
    // reached by an order that did not fit.
    result.failure = std::max(whose.failure(), the.failure());
    return result;
}

OrderFit fitOrder(const std::vector<TokenKind>& kinds, bool theOrder) {
    // The kinds are numbered 1 to n as a whole sentence. For example, the kinds Number, PlainWord
    // in the whose order fit the object, then run out where whose is wanted, which gives
    // Incomplete.
    std::vector<int> positions(kinds.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        positions[i] = static_cast<int>(i) + 1;
    }
    OrderReader reader(kinds, positions);
    if (theOrder ? reader.readTheOrder() : reader.readWhoseOrder()) {
        return OrderFit::Fits;
    }
    return reader.ranOut() ? OrderFit::Incomplete : OrderFit::Stopped;
}

int misreadMoment(const PhraseAnalysis& analysis, SentenceSpan span, int failure,
                  std::string_view delimiter) {
    // A word that contains the delimiter was quoted and so was not meant as a moment; otherwise
    // any ASCII digit marks it as one.
    const auto meantAsMoment = [&](const std::string& word) {
        return (delimiter.empty() || word.find(delimiter) == std::string::npos) &&
               std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // p is 1-based, so words[p] is the word at position p + 1, the one after the from or to. With
    // span 1..6 and failure 5, p runs from 1 to 4.
    for (int p = span.first; p < std::min(failure, span.last); ++p) {
        const TokenKind kind = analysis.kind(p);
        if ((kind == K::From || kind == K::To) && analysis.kind(p + 1) == K::PlainWord &&
            meantAsMoment(analysis.words[p])) {
            return p + 1;
        }
    }
    return 0;
}

} // namespace tavlo
