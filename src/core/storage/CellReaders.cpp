#include "storage/CellReaders.h"

#include "storage/CIbStore.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace tavlo {

namespace {

// Reads through the open readers when the caller has them, else through the
// store's own cursors.
class CellSource {
public:
    CellSource(CIbStore& store, CellReaders* readers) : store_(store), readers_(readers) {}

    std::optional<InfoitemRow> infoitem(std::int32_t id) {
        return readers_ != nullptr ? readers_->infoitems->read(id) : store_.readInfoitem(id);
    }
    std::optional<LinkValue> link(std::int32_t id) {
        return readers_ != nullptr ? readers_->links->read(id) : store_.readLink(id);
    }
    // Id 0 is "no text" (a quantity without unit), not a read.
    std::string text(std::int32_t id) {
        if (id <= 0) {
            return {};
        }
        std::optional<std::string> found =
            readers_ != nullptr ? readers_->texts->read(id) : store_.readText(id);
        return found ? std::move(*found) : std::string();
    }

private:
    CIbStore& store_;
    CellReaders* readers_;
};

} // namespace

CellReaders::CellReaders(CIbStore& store)
    : texts(store.openTextReader()), links(store.openLinkReader()),
      infoitems(store.openInfoitemReader()) {}

CellReaders::~CellReaders() = default;

bool fillCell(InfoitemCell& cell, CIbStore& store, CellReaders* readers) {
    if (cell.shaded) {
        return true;
    }
    CellSource source(store, readers);
    const std::optional<InfoitemRow> row = source.infoitem(cell.infoitem);
    if (!row) {
        return false;
    }
    cell.record = *row;

    const std::optional<LinkValue> node = source.link(row->node);
    cell.nodeEntity = node ? node->entity : 0;
    cell.nodeNumber = node ? NumberInterval::fromStored(node->number) : NumberInterval();
    cell.nodeEntityText = source.text(cell.nodeEntity);
    cell.attributeText = source.text(row->stem);

    if (row->leaf < 1) {
        // Link ids are positive; the lowest integer, whose negation does not fit,
        // can only come from a damaged row and names no link.
        const std::optional<LinkValue> leaf =
            row->leaf == INT32_MIN ? std::nullopt : source.link(-row->leaf);
        cell.leafNumber = leaf ? NumberInterval::fromStored(leaf->number) : NumberInterval();
        cell.leafText = leaf ? source.text(leaf->entity) : std::string();
    } else {
        cell.leafNumber = NumberInterval();
        cell.leafText = source.text(row->leaf);
    }
    return true;
}

} // namespace tavlo
