#pragma once

#include "model/ConceptReference.h"

#include <string>
#include <vector>

namespace tavlo {

// A concept a box once held: its text and, when it was a pasted concept, the
// reference that came with it.
struct ConceptEntry {
    std::string text;
    ConceptReference reference;
    friend bool operator==(const ConceptEntry&, const ConceptEntry&) = default;
};

// What the concept boxes of the Find and Show information dialogs have held, newest
// first, shared by every box of the program. Each box browses it with its own
// ConceptHistoryPosition.
class ConceptHistory {
public:
    const std::vector<ConceptEntry>& entries() const { return entries_; }
    int count() const { return static_cast<int>(entries_.size()); }

    // Makes the entry the newest one. An equal entry already in the list moves to the
    // front instead of being listed twice; an entry with an empty text is not kept.
    void add(const ConceptEntry& entry);

    // The entry at a browsing position: 0 is the empty text without a reference, 1 the
    // newest entry; a position past the oldest entry gives the empty entry too.
    ConceptEntry at(int position) const;

private:
    std::vector<ConceptEntry> entries_;
};

// One box's place in the shared history: 0 shows the empty text, 1 the newest entry.
class ConceptHistoryPosition {
public:
    int value() const { return position_; }
    // Goes to the next older entry; false (unchanged) when there is none.
    bool older(const ConceptHistory& history);
    // Goes to the next newer entry, or to the empty text from the newest; false at 0.
    bool newer(const ConceptHistory& history);
    // Back to the empty text (1 when the box's content was just added to the history).
    void reset(int position = 0) { position_ = position; }

private:
    int position_ = 0;
};

} // namespace tavlo
