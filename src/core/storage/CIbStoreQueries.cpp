// Searches of texts and quantities, and the filters that select infoitem rows.

#include "model/NumberInterval.h"
#include "model/Tense.h"
#include "model/TextFold.h"
#include "model/TextPattern.h"
#include "model/TitleOrder.h"
#include "storage/CIbStore.h"
#include "storage/Engine.h"
#include "storage/Schema.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tavlo {

using storage::SeekOp;
namespace col = storage::col;
namespace idx = storage::idx;

namespace {

// Values written from the last to the first, separated by ",", negated when asked
// (links are stored by their positive ids).
std::string valueList(const std::vector<std::int32_t>& values, bool negate) {
    std::string out;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        if (!out.empty()) {
            out += ',';
        }
        out += std::to_string(negate ? -static_cast<std::int64_t>(*it) : *it);
    }
    return out;
}

std::string inPart(std::string_view field, const std::vector<std::int32_t>& values, bool negate) {
    return std::string(field) + " In (" + valueList(values, negate) + ") ";
}

// Whether a list of texts leaves some text out (a list as long as the base's texts
// stands for all of them).
bool restricts(const std::vector<std::int32_t>& texts, std::int32_t lastTextId) {
    return static_cast<std::int64_t>(texts.size()) < lastTextId;
}

std::string number(std::int64_t value) {
    return std::to_string(value);
}

// The conditions on the validity interval: the intervals told in the query's tense
// at the present moment, narrowed by a from-part and a to-part to those that overlap
// [from, to). Each bound is a range on one column, which its index serves.
std::vector<std::string> intervalParts(const InfoitemQuery& query, const Moment& present) {
    TenseBounds bounds = tenseBounds(query.tense, present);
    if (query.from != kSinceAlways) {
        bounds.finalLow = std::max<std::int64_t>(bounds.finalLow, query.from);
    }
    if (query.to != kForEver) {
        bounds.initialHigh = std::min<std::int64_t>(bounds.initialHigh, query.to);
    }
    std::vector<std::string> parts;
    if (bounds.initialLow != TenseBounds::kOpenLow) {
        parts.push_back("dbIni >= " + number(bounds.initialLow) + " ");
    }
    if (bounds.initialHigh != TenseBounds::kOpenHigh) {
        parts.push_back("dbIni < " + number(bounds.initialHigh) + " ");
    }
    if (bounds.finalLow != TenseBounds::kOpenLow) {
        parts.push_back("dbFin > " + number(bounds.finalLow) + " ");
    }
    if (bounds.finalHigh != TenseBounds::kOpenHigh) {
        parts.push_back("dbFin <= " + number(bounds.finalHigh) + " ");
    }
    return parts;
}

// Every number a quantity can have (not the unknown number of an object).
NumberInterval anyFiniteNumber() {
    return NumberInterval(NumberInterval::kTyped, -NumberInterval::kInfinity,
                          NumberInterval::kInfinity);
}

} // namespace

bool CIbStore::searchTexts(std::string_view patternText, bool matchCase, const SpecialWords& words,
                           std::vector<std::int32_t>& ids) {
    const TextPattern pattern = matchCase ? TextPattern::parse(patternText, words)
                                          : TextPattern::parse(foldText(patternText), words);
    return searchTexts(pattern, matchCase, ids);
}

bool CIbStore::searchTexts(const TextPattern& pattern, bool matchCase,
                           std::vector<std::int32_t>& ids) {
    // The index range [low, high] that can hold matches: from the low bound or the
    // fixed leading text up to the high bound, or up to the leading text closed by a
    // run of "Z" when more may follow it.
    const std::string leading =
        !pattern.leadingWildcard && !pattern.pieces.empty() ? pattern.pieces.front() : "";
    const std::string& low = pattern.lowBound.empty() ? leading : pattern.lowBound;
    std::string high;
    if (!pattern.highBound.empty()) {
        high = matchCase ? pattern.highBound : foldTextHigh(pattern.highBound);
    } else if (!leading.empty()) {
        high = matchCase ? leading : foldTextHigh(leading);
        if (pattern.pieces.size() > 1 || pattern.trailingWildcard) {
            high += "ZZZZZZZZZZZZZZZZZZZ";
        }
    }

    if (!high.empty() && compareTitles(foldText(low), foldText(high)) > 0) {
        return false;
    }
    // The walk ends at the first title that sorts after the high bound in the
    // index's own order: the row a seek past the high bound would stop at, found
    // without that second seek.
    storage::TableRecordset& rs = cursor(storage::textTable(), idx::kTitle);
    if (!rs.seek(SeekOp::GreaterOrEqual, {low})) {
        return false;
    }
    bool any = false;
    for (; !rs.isEof(); rs.moveNext()) {
        const std::string title = rs.textField(col::kTextTitle);
        if (!high.empty() && compareTitles(title, high) > 0) {
            break;
        }
        if (pattern.matches(title, !matchCase)) {
            ids.push_back(rs.intField(col::kTextId));
            any = true;
        }
    }
    return any;
}

template <typename Found>
void CIbStore::walkQuantities(const NumberInterval& interval,
                              const std::vector<std::int32_t>& units, Found&& found) {
    storage::TableRecordset& rs = cursor(storage::linkTable(), idx::kEntityNumber);
    for (auto unit = units.rbegin(); unit != units.rend(); ++unit) {
        if (!rs.seek(SeekOp::GreaterOrEqual, {*unit, interval.low()})) {
            continue;
        }
        for (; !rs.isEof(); rs.moveNext()) {
            const double stored = rs.realField(col::kLinkNumber);
            if (rs.intField(col::kLinkEntity) != *unit || stored > interval.high()) {
                break;
            }
            if (interval.matches(stored) && !found(rs.intField(col::kLinkId))) {
                return;
            }
        }
    }
}

bool CIbStore::searchQuantities(const NumberInterval& interval,
                                const std::vector<std::int32_t>& units,
                                std::vector<std::int32_t>& ids) {
    const std::size_t before = ids.size();
    walkQuantities(interval, units, [&](std::int32_t id) {
        ids.push_back(-id);
        return true;
    });
    return ids.size() != before;
}

bool CIbStore::anyQuantity(const NumberInterval& interval, const std::vector<std::int32_t>& units) {
    bool any = false;
    walkQuantities(interval, units, [&](std::int32_t) {
        any = true;
        return false;
    });
    return any;
}

std::optional<std::string> CIbStore::infoitemFilter(const InfoitemQuery& query,
                                                    const Moment& present) {
    std::vector<std::string> parts;

    if (!query.nodeLinks.empty()) {
        parts.push_back(inPart("dbNud", query.nodeLinks, true));
    } else if (restricts(query.nodeEntities, lastTextId_) && query.nodeNumber.isUnknown() &&
               !query.nodeEntities.empty()) {
        // Every informed node is an object (a change that informs a quantity is
        // refused), so the objects of the entities are the rows' node entities: no
        // need to list what may be thousands of objects.
        parts.push_back(inPart("dbEntNud", query.nodeEntities, false));
    } else if (restricts(query.nodeEntities, lastTextId_)) {
        std::vector<std::int32_t> found;
        if (!searchQuantities(query.nodeNumber, query.nodeEntities, found)) {
            return std::nullopt;
        }
        parts.push_back(inPart("dbNud", found, true));
    }

    if (restricts(query.stems, lastTextId_)) {
        parts.push_back(inPart("dbTal", query.stems, false));
    }

    switch (query.leafKind) {
    case InfoitemQuery::Leaf::Any:
        break;
    case InfoitemQuery::Leaf::Texts:
        parts.push_back(restricts(query.leafTexts, lastTextId_)
                            ? inPart("dbHoj", query.leafTexts, false)
                            : std::string("dbHoj > 0 "));
        break;
    case InfoitemQuery::Leaf::Links:
        if (!query.leafLinks.empty()) {
            parts.push_back(inPart("dbHoj", query.leafLinks, false));
        } else if (query.leafNumber.isUnknown() && !query.leafUnits.empty() &&
                   !anyQuantity(anyFiniteNumber(), query.leafUnits)) {
            // Objects of entities that no quantity uses as its unit: the rows' leaf
            // entities say it without listing the objects.
            parts.push_back(inPart("dbEntHoj", query.leafUnits, false));
        } else {
            std::vector<std::int32_t> found;
            if (!searchQuantities(query.leafNumber, query.leafUnits, found)) {
                return std::nullopt;
            }
            parts.push_back(inPart("dbHoj", found, false));
        }
        break;
    }

    for (std::string& part : intervalParts(query, present)) {
        parts.push_back(std::move(part));
    }

    std::string filter;
    for (const std::string& part : parts) {
        if (!part.empty()) {
            filter += "And " + part;
        }
    }
    filter += "And dbDes = -1 ";
    return filter.substr(4);
}

std::unique_ptr<storage::Dynaset> CIbStore::selectInfoitems(const InfoitemQuery& query,
                                                            const Moment& present) {
    const std::optional<std::string> filter = infoitemFilter(query, present);
    if (!filter) {
        return nullptr;
    }
    return std::make_unique<storage::Dynaset>(*db_, storage::rowTable(), *filter);
}

std::string CIbStore::nodesFilter(const std::vector<std::int32_t>& nodes) {
    return inPart("dbNud", nodes, true) + "And dbDes = -1 ";
}

std::string CIbStore::stemsFilter(const std::vector<std::int32_t>& stems) {
    return inPart("dbTal", stems, false) + "And dbDes = -1 ";
}

std::string CIbStore::leavesFilter(const std::vector<std::int32_t>& leaves) {
    return inPart("dbHoj", leaves, false) + "And dbDes = -1 ";
}

std::unique_ptr<storage::Dynaset> CIbStore::selectByNodes(const std::vector<std::int32_t>& nodes) {
    return std::make_unique<storage::Dynaset>(*db_, storage::rowTable(), nodesFilter(nodes));
}

std::unique_ptr<storage::Dynaset> CIbStore::selectByStems(const std::vector<std::int32_t>& stems) {
    return std::make_unique<storage::Dynaset>(*db_, storage::rowTable(), stemsFilter(stems));
}

std::unique_ptr<storage::Dynaset>
CIbStore::selectByLeaves(const std::vector<std::int32_t>& leaves) {
    return std::make_unique<storage::Dynaset>(*db_, storage::rowTable(), leavesFilter(leaves));
}

void CIbStore::rowsOfNode(std::int32_t value, std::vector<RowSide>& rows) {
    if (value >= 1 || value == std::numeric_limits<std::int32_t>::min()) {
        return;
    }
    const std::int32_t link = -value;
    storage::TableRecordset& rs = cursor(storage::rowTable(), idx::kNode);
    if (!rs.seek(SeekOp::Equal, {link})) {
        return;
    }
    for (; !rs.isEof() && rs.intField(col::kRowNode) == link; rs.moveNext()) {
        if (rs.intField(col::kRowDestruction) == -1) {
            rows.push_back(RowSide{rs.intField(col::kRowId), link, 0});
        }
    }
}

void CIbStore::rowsWithLeaf(std::int32_t value, std::vector<RowSide>& rows) {
    storage::TableRecordset& rs = cursor(storage::rowTable(), idx::kLeaf);
    if (!rs.seek(SeekOp::Equal, {value})) {
        return;
    }
    for (; !rs.isEof() && rs.intField(col::kRowLeaf) == value; rs.moveNext()) {
        if (rs.intField(col::kRowDestruction) == -1) {
            rows.push_back(RowSide{rs.intField(col::kRowId), 0, value});
        }
    }
}

} // namespace tavlo
