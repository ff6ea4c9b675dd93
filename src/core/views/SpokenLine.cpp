/*
 * Addresses the cells and parts of a spoken line and keeps the focus of a line list in step with
 * its edits. Cell and line numbers are 1-based. Each cell takes six consecutive part positions in
 * the order partLayout gives for that cell's order, so partAtPosition and positionOfPart undo each
 * other for existing parts. admitsOperation decides each command from whether the cell is usable
 * and which part is meant. SpokenLines adjusts `focus_` on every insertion and removal.
 */
#include "views/SpokenLine.h"

#include <algorithm>
#include <utility>

namespace tavlo {

namespace {

bool isSide(PartCode code) {
    return code == kFirstSide || code == kSecondSide;
}

} // namespace

const InfoitemCell* SpokenLine::cell(int number) const {
    // Numbers of 0 or below give nullptr, which continuesPrevious relies on for cell 1.
    if (number < 1 || number > cellCount()) {
        return nullptr;
    }
    return &cells[static_cast<std::size_t>(number - 1)];
}

PartPlace partAtPosition(const SpokenLine& line, int position) {
    if (position < 1) {
        return {};
    }
    // Position 6 gives cell 1, index 5; position 7 gives cell 2, index 0.
    const int number = (position - 1) / 6 + 1; // (position + 5) / 6 without overflow
    const InfoitemCell* cell = line.cell(number);
    if (cell == nullptr) {
        return {};
    }
    return PartPlace{number, partLayout(cell->order)[static_cast<std::size_t>((position - 1) % 6)]};
}

int positionOfPart(const SpokenLine& line, int cell, PartCode code) {
    const InfoitemCell* found = line.cell(cell);
    if (found == nullptr) {
        return 0;
    }
    const int index = layoutIndex(found->order, code);
    // Cell 2 with the code at layout index 3 gives (2 - 1) * 6 + 3 + 1 = 10.
    return index < 0 ? 0 : (cell - 1) * 6 + index + 1;
}

bool cellUsable(const SpokenLine& line, int cell) {
    const InfoitemCell* found = line.cell(cell);
    return found != nullptr && !found->shaded;
}

bool continuesPrevious(const SpokenLine& line, int cell) {
    const InfoitemCell* current = line.cell(cell);
    // The previous cell is dereferenced only after cellUsable has confirmed that it exists.
    return current != nullptr && cellUsable(line, cell - 1) &&
           conceptOfPart(*line.cell(cell - 1), kSecondSide) == conceptOfPart(*current, kFirstSide);
}

SortKey partSortKey(const SpokenLine& line, int cell, PartCode code, const MomentFormat& format,
                    const Moment& present) {
    const InfoitemCell* found = line.cell(cell);
    return found == nullptr ? SortKey{} : partSortKey(*found, code, format, present);
}

bool admitsOperation(const SpokenLine& line, int cell, PartCode code, SpokenOperation operation) {
    switch (operation) {
    case SpokenOperation::Toggle:
    case SpokenOperation::CopyConcept:
    case SpokenOperation::PasteConcept:
        return cellUsable(line, cell);
    case SpokenOperation::Insert:
        // A new infoitem is written after the line whatever its cell shows.
        return isSide(code);
    case SpokenOperation::Rectify:
        // Rectify is refused on the tense part and on codes that have no slot in layout 1.
        return cellUsable(line, cell) && code != kTensePart && layoutIndex(1, code) >= 0;
    case SpokenOperation::Append:
    case SpokenOperation::AppendAll:
    case SpokenOperation::Evolve:
        return cellUsable(line, cell) && isSide(code);
    }
    return false;
}

const SpokenLine* SpokenLines::line(int number) const {
    if (number < 1 || number > lineCount()) {
        return nullptr;
    }
    return &lines_[static_cast<std::size_t>(number - 1)];
}

bool SpokenLines::setFocus(const SpokenFocus& focus) {
    if (line(focus.line) == nullptr || layoutIndex(1, focus.part) < 0) {
        return false;
    }
    focus_ = focus;
    return true;
}

void SpokenLines::addLine(SpokenLine line) {
    insertLine(lineCount() + 1, std::move(line));
}

bool SpokenLines::insertLine(int number, SpokenLine line) {
    if (number < 1 || number > lineCount() + 1) {
        return false;
    }
    lines_.insert(lines_.begin() + (number - 1), std::move(line));
    if (lines_.size() == 1) {
        focus_ = SpokenFocus{1, 1, kFirstSide};
    } else if (number <= focus_.line) {
        ++focus_.line;
    }
    return true;
}

bool SpokenLines::removeLine(int number) {
    if (line(number) == nullptr) {
        return false;
    }
    lines_.erase(lines_.begin() + (number - 1));
    if (lines_.empty()) {
        focus_ = SpokenFocus{};
        return true;
    }
    if (number < focus_.line) {
        --focus_.line;
    } else if (number == focus_.line) {
        // The focus stays at the same place, on the line that follows (or on the
        // new last line), within its cells.
        focus_.line = std::min(focus_.line, lineCount());
        // The upper bound is kept at least 1 because std::clamp needs low <= high; a line with no
        // cells still gets cell 1.
        focus_.cell = std::clamp(focus_.cell, 1, std::max(1, line(focus_.line)->cellCount()));
    }
    return true;
}

void SpokenLines::clear() {
    lines_.clear();
    focus_ = SpokenFocus{};
}

bool SpokenLines::admitsAtFocus(SpokenOperation operation) const {
    const SpokenLine* focused = line(focus_.line);
    return focused != nullptr && admitsOperation(*focused, focus_.cell, focus_.part, operation);
}

} // namespace tavlo
