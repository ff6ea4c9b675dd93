// The and, or and except of two operands' results.
//
// Both lists are ordered by the concept on the join side, the side the two operands
// have in common. A request whose side is still unknown is open there: it sorts
// first and matches every concept.

#include "language/ExecutionSteps.h"

#include <algorithm>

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

// Open entries first, then by concept; entries of one concept keep their order.
void sortBySide(ResultList& list, JoinSide side) {
    std::stable_sort(list.begin(), list.end(), [side](const Entry& a, const Entry& b) {
        const std::int32_t ca = conceptOn(a, side);
        const std::int32_t cb = conceptOn(b, side);
        if ((ca == 0) != (cb == 0)) {
            return ca == 0;
        }
        return ca < cb;
    });
}

// The entries of a sorted list with that concept on the side: the open ones (which
// match every concept) and the run of equal ones.
struct Partners {
    ResultList::const_iterator openEnd;
    ResultList::const_iterator first;
    ResultList::const_iterator last;
};

Partners partnersOf(const ResultList& sorted, std::int32_t value, JoinSide side) {
    const auto openEnd = std::find_if(sorted.begin(), sorted.end(),
                                      [&](const Entry& e) { return conceptOn(e, side) != 0; });
    if (value == 0) {
        return {openEnd, openEnd, sorted.end()};
    }
    const auto first = std::lower_bound(openEnd, sorted.end(), value,
                                        [&](const Entry& e, std::int32_t c) {
                                            return conceptOn(e, side) < c;
                                        });
    const auto last = std::upper_bound(first, sorted.end(), value,
                                       [&](std::int32_t c, const Entry& e) {
                                           return c < conceptOn(e, side);
                                       });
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
