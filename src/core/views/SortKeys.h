#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace tavlo {

// The rule of the keys a header sets, which the spoken and the table sort orders
// share. A key is a place of the view (a part of a spoken column, a grid column)
// with its direction: `Key` is a struct with a `descending` member and `==` over
// all its members.

// Whether two keys are of the same place, whatever their directions.
template <typename Key> bool samePlace(Key a, const Key& b) {
    a.descending = b.descending;
    return a == b;
}

// Space on the header item of a place (Shift: descending). Without `addUp` (Ctrl)
// the keys are emptied first, so the place becomes the only key. A place that is a
// key already is removed when pressed in its direction and turned when pressed in
// the other; any other place is appended as the last key.
template <typename Key> void pressSortKey(std::vector<Key>& keys, const Key& pressed, bool addUp) {
    if (!addUp) {
        keys.clear();
    }
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [&](const Key& key) { return samePlace(key, pressed); });
    if (found == keys.end()) {
        keys.push_back(pressed);
    } else if (found->descending == pressed.descending) {
        keys.erase(found);
    } else {
        found->descending = pressed.descending;
    }
}

// What the header item of a place shows: its rank and "/" ascending or "\"
// descending ("1/", "2\"); empty when the place is no key.
template <typename Key> std::string sortMark(const std::vector<Key>& keys, const Key& place) {
    for (std::size_t rank = 0; rank < keys.size(); ++rank) {
        if (samePlace(keys[rank], place)) {
            return std::to_string(rank + 1) + (keys[rank].descending ? "\\" : "/");
        }
    }
    return {};
}

} // namespace tavlo
