#include "views/ViewModel.h"

#include "document/CTavloDoc.h"
#include "document/DocumentView.h"
#include "model/UserPort.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "storage/CellReaders.h"
#include "views/TextMeasurer.h"

#include <algorithm>
#include <utility>

namespace tavlo {

namespace {

// Room left around a part's text in its column; also the narrowest width that
// shows the focus.
constexpr int kPartPadding = 7;
constexpr int kFocusWidth = 7;

bool showsUnshaded(const SpokenLine& line, std::int32_t id) {
    return std::any_of(line.cells.begin(), line.cells.end(), [&](const InfoitemCell& cell) {
        return cell.infoitem == id && !cell.shaded;
    });
}

// Shades the cells of changed infoitems and puts each replacement right after
// the cell it replaces.
void shadeChanged(SpokenLine& line,
                  const std::vector<std::pair<std::int32_t, std::int32_t>>& changedIds,
                  CIbStore& store) {
    for (std::size_t c = 0; c < line.cells.size(); ++c) {
        if (line.cells[c].shaded) {
            continue;
        }
        for (const auto& [old, replacement] : changedIds) {
            if (line.cells[c].infoitem != old) {
                continue;
            }
            line.cells[c].shaded = true;
            if (replacement != 0) {
                InfoitemCell cell;
                cell.infoitem = replacement;
                cell.order = line.cells[c].order;
                try {
                    fillCell(cell, store);
                } catch (const std::exception&) {
                    // The cell stays without texts; the base reports its own failure.
                }
                line.cells.insert(line.cells.begin() + static_cast<std::ptrdiff_t>(c) + 1,
                                  std::move(cell));
                ++c;
            }
            break;
        }
    }
    line.sortKeys.clear();
}

} // namespace

bool ViewModel::showInfoitems(const std::vector<std::vector<ShownInfoitem>>& shown, bool cleanUp,
                              CIbStore& store, UserPort& port, const TextMeasurer& measure,
                              const PartWording& wording) {
    SpokenLines savedLines = lines_;
    SpokenColumns savedColumns = columns_;
    auto restore = [&] {
        lines_ = std::move(savedLines);
        columns_ = std::move(savedColumns);
    };
    if (cleanUp) {
        clear();
    }
    const int firstNew = lines_.lineCount() + 1;
    try {
        auto progress =
            port.openProgress(ui_text::kGeneratingSpokenView, static_cast<int>(shown.size()), true);
        CellReaders readers(store);
        for (const auto& items : shown) {
            SpokenLine line;
            for (const ShownInfoitem& item : items) {
                InfoitemCell cell;
                cell.infoitem = item.id;
                cell.order = item.order;
                fillCell(cell, store, &readers);
                line.cells.push_back(std::move(cell));
            }
            measureLine(line, measure, wording);
            lines_.addLine(std::move(line));
            if (progress->step(1)) {
                progress.reset();
                restore();
                return false;
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    if (!cleanUp && firstNew <= lines_.lineCount()) {
        lines_.setFocus({firstNew, 1, kFirstSide});
    }
    return true;
}

void ViewModel::clear() {
    lines_.clear();
    columns_.clear();
    sortOrder_.clear();
}

bool ViewModel::canToggle() const {
    const SpokenFocus& focus = lines_.focus();
    const SpokenLine* line = lines_.line(focus.line);
    return mode_ == ViewMode::Spoken && line != nullptr &&
           admitsOperation(*line, focus.cell, focus.part, SpokenOperation::Toggle);
}

bool ViewModel::toggle(CTavloDoc& document) const {
    if (!canToggle()) {
        return false;
    }
    const SpokenFocus& focus = lines_.focus();
    const InfoitemCell& cell = *lines_.line(focus.line)->cell(focus.cell);
    if (focus.part == kFirstSide || focus.part == kSecondSide) {
        const std::int32_t side = conceptOfPart(cell, focus.part);
        const bool wasSelected = document.isConceptSelected(side);
        if (wasSelected) {
            document.deselectConcept(side);
        } else {
            document.selectConcept(side);
        }
        if (document.isConceptSelected(side) == wasSelected) {
            return false;
        }
        document.updateAllViews(Hint::of(HintCode::ConceptSelection, side));
        return true;
    }
    // The infoitem's own selection; one selected through a side is refused by the
    // document, which says why.
    const auto ownSelection = [&] {
        const std::vector<SelectedInfoitem>& own = document.selectedInfoitems();
        return std::any_of(own.begin(), own.end(),
                           [&](const SelectedInfoitem& item) { return item.id == cell.infoitem; });
    };
    const bool wasSelected = ownSelection();
    if (wasSelected) {
        document.deselectInfoitem(cell.infoitem);
    } else {
        document.selectInfoitem({cell.infoitem, cell.record.node, cell.record.leaf});
    }
    if (ownSelection() == wasSelected) {
        return false;
    }
    document.updateAllViews(Hint::of(HintCode::InfoitemSelection, cell.infoitem));
    return true;
}

bool ViewModel::sortBy(int column, PartCode part, bool descending, bool addUp,
                       const PartWording& wording) {
    sortOrder_.press(column, part, descending, addUp);
    return sortSpokenLines(lines_, sortOrder_, wording.format, wording.present);
}

bool ViewModel::exchangeLine(bool up) {
    const SpokenFocus focus = lines_.focus();
    const int other = up ? focus.line - 1 : focus.line + 1;
    if (!focus.isSet() || other < 1 || other > lines_.lineCount()) {
        return false;
    }
    std::vector<SpokenLine>& all = lines_.lines();
    std::swap(all[static_cast<std::size_t>(focus.line - 1)],
              all[static_cast<std::size_t>(other - 1)]);
    lines_.setFocus({other, focus.cell, focus.part});
    sortOrder_.clear();
    return true;
}

std::string ViewModel::setPartWidth(int column, PartCode part, int width) {
    if (columns_.width(column, part) == std::max(0, width)) {
        return {};
    }
    columns_.setWidth(column, part, width);
    const SpokenFocus focus = lines_.focus();
    const SpokenLine* line = lines_.line(focus.line);
    if (line == nullptr || focus.cell != column + 1 || focus.part != part ||
        columns_.width(column, part) >= kFocusWidth) {
        return {};
    }
    const auto fits = [&](int position) {
        const PartPlace place = partAtPosition(*line, position);
        return place.cell > 0 && columns_.width(place.cell - 1, place.code) >= kFocusWidth;
    };
    const int from = positionOfPart(*line, focus.cell, focus.part);
    const int last = line->cellCount() * 6;
    int found = 0;
    for (int p = from + 1; p <= last && found == 0; ++p) {
        found = fits(p) ? p : 0;
    }
    for (int p = from - 1; p >= 1 && found == 0; --p) {
        found = fits(p) ? p : 0;
    }
    if (found == 0) {
        columns_.setWidth(column, part, kFocusWidth);
        return std::string(ui_text::kNoOtherColumnForFocus);
    }
    const PartPlace place = partAtPosition(*line, found);
    lines_.setFocus({focus.line, place.cell, place.code});
    return {};
}

std::vector<std::vector<ShownInfoitem>>
ViewModel::rowsNotShown(const std::vector<InfoitemRow>& rows) const {
    std::vector<std::vector<ShownInfoitem>> missing;
    for (const InfoitemRow& row : rows) {
        const bool shown =
            std::any_of(lines_.lines().begin(), lines_.lines().end(),
                        [&](const SpokenLine& line) { return showsUnshaded(line, row.id); });
        if (!shown) {
            missing.push_back({ShownInfoitem{row.id, 1}});
        }
    }
    return missing;
}

void ViewModel::takeChange(const Hint& hint, CIbStore& store) {
    switch (hint.code) {
    case HintCode::InfoitemsChanged:
        for (SpokenLine& line : lines_.lines()) {
            shadeChanged(line, hint.changedIds, store);
        }
        return;
    case HintCode::InfoitemsAlive:
        for (SpokenLine& line : lines_.lines()) {
            for (InfoitemCell& cell : line.cells) {
                for (const InfoitemRow& row : hint.aliveRows) {
                    if (cell.infoitem == row.id) {
                        cell.shaded = false;
                    }
                }
            }
        }
        return;
    case HintCode::NoLongerStored:
        for (SpokenLine& line : lines_.lines()) {
            for (InfoitemCell& cell : line.cells) {
                if (cell.infoitem >= hint.value) {
                    cell.infoitem = kNoStoredInfoitem;
                }
            }
        }
        return;
    default:
        return;
    }
}

void ViewModel::measureLine(const SpokenLine& line, const TextMeasurer& measure,
                            const PartWording& wording) {
    for (int c = 0; c < line.cellCount(); ++c) {
        const InfoitemCell& cell = line.cells[static_cast<std::size_t>(c)];
        for (PartCode code : partLayout(1)) {
            const std::string text =
                partText(cell, code, wording.words, wording.format, wording.present);
            columns_.grow(c, code, measure.width(text, FontRole::Body) + kPartPadding);
        }
    }
}

void ViewModel::remeasureAll(const TextMeasurer& measure, const PartWording& wording) {
    for (const SpokenLine& line : lines_.lines()) {
        measureLine(line, measure, wording);
    }
}

std::string ViewModel::positionText() const {
    if (mode_ != ViewMode::Spoken || lines_.empty()) {
        return {};
    }
    const SpokenFocus& focus = lines_.focus();
    const SpokenLine* line = lines_.line(focus.line);
    const int position = line != nullptr ? positionOfPart(*line, focus.cell, focus.part) : 0;
    return message(MessageId::LineLabel) + std::to_string(focus.line) + '/' +
           std::to_string(lines_.lineCount()) + "   " + message(MessageId::ColumnLabel) +
           std::to_string(position) + '/' + std::to_string(columns_.columnCount() * 6);
}

std::string ViewModel::kindText() const {
    if (mode_ != ViewMode::Spoken || lines_.empty()) {
        return {};
    }
    const SpokenFocus& focus = lines_.focus();
    const SpokenLine* line = lines_.line(focus.line);
    const InfoitemCell* cell = line != nullptr ? line->cell(focus.cell) : nullptr;
    if (cell == nullptr) {
        return {};
    }
    switch (focus.part) {
    case kAttributePart:
        return message(MessageId::PartNameAttribute);
    case kTensePart:
        return message(MessageId::PartNameVerb);
    case kFromPart:
        return message(MessageId::PartNameInitialMoment);
    case kToPart:
        return message(MessageId::PartNameFinalMoment);
    default:
        break;
    }
    if (showsNode(*cell, focus.part)) {
        return message(MessageId::PartNameObject);
    }
    if (!cell->leafIsLink()) {
        return message(MessageId::PartNameTitle);
    }
    return message(cell->leafNumber.isUnknown() ? MessageId::PartNameObject
                                                : MessageId::PartNameQuantity);
}

} // namespace tavlo
