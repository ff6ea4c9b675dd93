#pragma once

#include "storage/CIbStore.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace tavlo {

// What every view of a document must learn, by code.
enum class HintCode : int {
    PresentMomentChanged = 1,
    MomentFormatChanged = 2,
    SpecialWordsChanged = 3,
    FontChanged = 4,
    InfoitemSelection = 5, // value: the infoitem whose selection changed
    ConceptSelection = 6,  // value: the concept whose selection changed
    InfoitemsChanged = 7,  // changedIds: old id with its replacement (0: gone)
    InfoitemsAlive = 8,    // aliveRows: rows made alive again
    NoLongerStored = 9,    // value: rows from this id upwards are no longer stored
};

// A hint delivered to every view of a document. Only the fields of its code are
// meaningful.
struct Hint {
    HintCode code = HintCode::PresentMomentChanged;
    std::int32_t value = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> changedIds;
    std::vector<InfoitemRow> aliveRows;
    int bodyCharWidthChange = 0; // FontChanged
    int barLineHeightChange = 0; // FontChanged

    static Hint of(HintCode code, std::int32_t value = 0) {
        Hint hint;
        hint.code = code;
        hint.value = value;
        return hint;
    }
};

// A view of a document, as the document sees it. Views register with their
// document and are told of everything that concerns more than one of them.
class DocumentView {
public:
    virtual ~DocumentView() = default;

    virtual void update(const Hint& hint) = 0;

    // Closes the in-place phrase editor as if Escape were pressed in it (before a
    // save, an undo or a redo changes what the view shows).
    virtual void closeInPlaceEditor() {}

    // For the active view after an undo or a redo: adds the rows it does not show
    // yet.
    virtual void addRowsNotShown(const std::vector<InfoitemRow>& /*rows*/) {}

    // The structure summary of the information base changed.
    virtual void structureSummaryChanged() {}
};

} // namespace tavlo
