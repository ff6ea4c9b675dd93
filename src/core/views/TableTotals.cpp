// The total lines of table mode: per total column, the data of each table gathered
// by text, numbers added up per unit and other data counted.

#include "model/NumberInterval.h"
#include "model/TitleOrder.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "views/TableModel.h"
#include "views/TextMeasurer.h"
#include "views/ViewMetrics.h"

#include <algorithm>
#include <map>
#include <utility>

namespace tavlo {

namespace {

// The data of one text: a sum of quantities, or a count of anything else.
struct Gathered {
    // Only values that are summed add to sum. Every value adds to count, whether summed or
    // counted.
    double sum = 0;
    int count = 0;
    // Holds one leaf per gathered value, so its size always equals count until totalLine removes
    // the duplicates.
    std::vector<std::int32_t> data;
};

// Texts in collating order; for one text the sum before the count.
struct TextOrder {
    bool operator()(const std::pair<std::string, bool>& a,
                    const std::pair<std::string, bool>& b) const {
        const int byText = compareTitles(a.first, b.first);
        // On equal text, the pair with true (summed) sorts first, so a text's sum line comes
        // before its count line.
        return byText != 0 ? byText < 0 : a.second > b.second;
    }
};

// Builds "sum text" or "count text". It then sorts the leaves in place and counts the distinct
// ones with unique. Example: count 3 with leaves {5, 7, 5} gives 2 distinct, so the message with
// "2" is added.
std::string totalLine(const std::string& text, bool summed, Gathered& gathered) {
    std::string line = summed ? formatNumber(gathered.sum) : std::to_string(gathered.count);
    if (!text.empty()) {
        line += ' ' + text;
    }
    std::sort(gathered.data.begin(), gathered.data.end());
    const auto different = static_cast<int>(
        std::unique(gathered.data.begin(), gathered.data.end()) - gathered.data.begin());
    if (different != gathered.count) {
        line += ' ' + formatMessage(ui_text::kTotalDifferent, {std::to_string(different)});
    }
    return line;
}

} // namespace

// Shaded values are left out: they stand for data that changed since.
TableModel::TableTotals TableModel::totalsOf(const Table& table) const {
    // Holds one list of lines per total column, in the ascending order of totalColumns_.
    TableTotals totals;
    for (int column : totalColumns_) {
        // Only the blocks of the column group's entity add to this column's total.
        const std::int32_t entity = groupOfColumn(column)->entity;
        const std::int32_t stem = attributeColumn(column)->stem;
        std::map<std::pair<std::string, bool>, Gathered, TextOrder> byText;
        for (const EntityBlock& block : table.blocks) {
            if (block.entity != entity) {
                continue;
            }
            for (const ObjectEntry& object : block.objects) {
                const AttributeRow* row = object.row(stem);
                // An object without a row for the stem adds nothing.
                for (std::size_t v = 0; row != nullptr && v < row->values.size(); ++v) {
                    const TableValue& value = row->values[v];
                    if (value.shaded) {
                        continue;
                    }
                    // A value is summed only when it is a link with a single number, and then
                    // low() is added. Any other value is counted under its own key.
                    const bool summed = value.isLink() && value.number.isSingle();
                    Gathered& gathered = byText[{value.text, summed}];
                    gathered.sum += summed ? value.number.low() : 0;
                    ++gathered.count;
                    gathered.data.push_back(value.leaf);
                }
            }
        }
        std::vector<std::string> lines;
        for (auto& [key, gathered] : byText) {
            lines.push_back(totalLine(key.first, key.second, gathered));
        }
        totals.push_back(std::move(lines));
    }
    return totals;
}

// Each width only grows to fit the longest line plus padding, never shrinks. Each table's t-th
// list belongs to totalColumns_[t].
void TableModel::measureTotals(const TextMeasurer& measure) {
    for (const TableTotals& table : totals_) {
        for (std::size_t t = 0; t < table.size(); ++t) {
            const int column = totalColumns_[t];
            int* width = widthSlot(column);
            for (const std::string& line : table[t]) {
                *width = std::max(*width, measure.width(line, FontRole::Body) + kTextPadding);
            }
        }
    }
}

bool TableModel::canToggleTotal() const {
    // A total can only be toggled on the Datum sub-column of an attribute column under a set
    // focus.
    return focus_.isSet() && attributeColumn(focus_.column) != nullptr &&
           subColumnOf(focus_.column) == SubColumn::Datum;
}

bool TableModel::toggleTotal(const TextMeasurer& measure) {
    if (!canToggleTotal()) {
        return false;
    }
    // totalColumns_ stays sorted and free of duplicates. A column found there is removed,
    // otherwise it is inserted at its sorted place.
    const auto at = std::lower_bound(totalColumns_.begin(), totalColumns_.end(), focus_.column);
    if (at != totalColumns_.end() && *at == focus_.column) {
        totalColumns_.erase(at);
    } else {
        totalColumns_.insert(at, focus_.column);
    }
    layOut();
    // Runs after the list has changed and the view is laid out, because the totals are read by
    // their place in totalColumns_.
    measureTotals(measure);
    return true;
}

} // namespace tavlo
