// The and, or and except of two operands' results.
//
// Both lists are ordered by the concept on the join side, the side the two operands
// have in common. A request whose side is still unknown is open there: it sorts
// first and matches every concept.

#include "language/ExecutionSteps.h"

#include <algorithm>
#include <limits>

namespace tavlo::execution {

std::int32_t conceptOn(const Entry& entry, JoinSide side) {
    for (const Item& item : entry.items) {
        const std::int32_t value =
            side == JoinSide::Data ? item.dataConcept() : item.objectConcept();
        if (value != 0) {
            return value;
        }
    }
    return 0;
}

namespace {

// The order of concepts on a side: open first, then by id, a text before the link
// of the same number. Equal ranks are equal concepts.
std::int64_t rank(std::int32_t value) {
    if (value == 0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    const std::int64_t id = value < 0 ? -static_cast<std::int64_t>(value) : value;
    return id * 2 + (value < 0 ? 1 : 0);
}

std::int64_t rankOn(const Entry& entry, JoinSide side) {
    return rank(conceptOn(entry, side));
}

// Entries of one concept keep their order.
void sortBySide(ResultList& list, JoinSide side) {
    std::stable_sort(list.begin(), list.end(), [side](const Entry& a, const Entry& b) {
        return rankOn(a, side) < rankOn(b, side);
    });
}

// The entries of a sorted list that go with a concept on the side: the open ones
// (which match every concept) and the run of that concept's own (all of the
// others for an open concept).
struct Partners {
    ResultList::const_iterator openEnd;
    ResultList::const_iterator first;
    ResultList::const_iterator last;
};

// Compares an entry's concept on a side with a rank, either way round.
struct ByRank {
    JoinSide side;
    bool operator()(const Entry& e, std::int64_t r) const { return rankOn(e, side) < r; }
    bool operator()(std::int64_t r, const Entry& e) const { return r < rankOn(e, side); }
};

Partners partnersOf(const ResultList& sorted, std::int32_t value, JoinSide side) {
    const auto openEnd = std::upper_bound(sorted.begin(), sorted.end(), rank(0), ByRank{side});
    if (value == 0) {
        return {openEnd, openEnd, sorted.end()};
    }
    const auto [first, last] = std::equal_range(openEnd, sorted.end(), rank(value), ByRank{side});
    return {openEnd, first, last};
}

// Each left entry with each right entry that has its concept on the join side (a
// merge join over the sorted lists); a left entry without a partner is dropped. A
// pair holds the infoitems of both.
ResultList andJoin(const ResultList& left, const ResultList& right, JoinSide side) {
    ResultList out;
    const auto pairWith = [&](const Entry& l, ResultList::const_iterator from,
                              ResultList::const_iterator to) {
        for (auto r = from; r != to; ++r) {
            Entry pair = l;
            pair.items.insert(pair.items.end(), r->items.begin(), r->items.end());
            out.push_back(std::move(pair));
        }
    };
    for (const Entry& l : left) {
        const Partners p = partnersOf(right, conceptOn(l, side), side);
        pairWith(l, right.begin(), p.openEnd);
        pairWith(l, p.first, p.last);
    }
    return out;
}

// Both lists merged in join-side order; on equal concepts the left entry first.
ResultList orMerge(ResultList left, ResultList right, JoinSide side) {
    left.insert(left.end(), std::make_move_iterator(right.begin()),
                std::make_move_iterator(right.end()));
    sortBySide(left, side);
    return left;
}

// The left entries whose concept on the join side no right entry has; a right
// entry open there takes every left entry away.
ResultList exceptOf(const ResultList& left, const ResultList& right, JoinSide side) {
    ResultList out;
    for (const Entry& l : left) {
        const Partners p = partnersOf(right, conceptOn(l, side), side);
        if (p.openEnd == right.begin() && p.first == p.last) {
            out.push_back(l);
        }
    }
    return out;
}

} // namespace

ResultList combine(TokenKind op, JoinSide side, ResultList left, ResultList right) {
    // Two operands that share no side can still be listed together, by their objects.
    const JoinSide order = side == JoinSide::None ? JoinSide::Object : side;
    sortBySide(left, order);
    sortBySide(right, order);
    switch (op) {
    case TokenKind::And:
        return andJoin(left, right, order);
    case TokenKind::Except:
        return exceptOf(left, right, order);
    default:
        return orMerge(std::move(left), std::move(right), order);
    }
}

} // namespace tavlo::execution
