/*
 * Keeps the shared concept history newest first, and moves one box's browsing position through it
 * within the history's current count.
 */
#include "views/ConceptHistory.h"

#include <algorithm>

namespace tavlo {

void ConceptHistory::add(const ConceptEntry& entry) {
    if (entry.text.empty()) {
        return;
    }
    // An equal entry rotates to the front and the others keep their order: with A B C, adding C
    // gives C A B.
    const auto it = std::find(entries_.begin(), entries_.end(), entry);
    if (it != entries_.end()) {
        std::rotate(entries_.begin(), it, it + 1);
    } else {
        entries_.insert(entries_.begin(), entry);
    }
}

ConceptEntry ConceptHistory::at(int position) const {
    // Position 0 and any position past the count give the empty entry.
    if (position < 1 || position > count()) {
        return {};
    }
    return entries_[static_cast<std::size_t>(position - 1)];
}

bool ConceptHistoryPosition::older(const ConceptHistory& history) {
    if (position_ >= history.count()) {
        return false;
    }
    ++position_;
    return true;
}

bool ConceptHistoryPosition::newer(const ConceptHistory& history) {
    if (position_ <= 0) {
        return false;
    }
    // The list only grows, so the position is always within it.
    position_ = std::min(position_ - 1, history.count());
    return true;
}

} // namespace tavlo
