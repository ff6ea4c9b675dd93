#pragma once

#include "model/InfoitemCell.h"

#include <memory>

namespace tavlo {

class CIbStore;
class InfoitemReader;
class LinkReader;
class TextReader;

// Readers open on the three tables, for filling many cells with one prepared
// statement per table. They must be released before the store is closed.
struct CellReaders {
    explicit CellReaders(CIbStore& store);
    ~CellReaders();
    CellReaders(const CellReaders&) = delete;
    CellReaders& operator=(const CellReaders&) = delete;

    std::unique_ptr<TextReader> texts;
    std::unique_ptr<LinkReader> links;
    std::unique_ptr<InfoitemReader> infoitems;
};

// Reads the cell's infoitem, its node link, the node entity and attribute texts
// and its leaf from the store, through `readers` when given (else through the
// store's own cursors). A shaded cell is left as it is and gives true. When the
// infoitem is not stored the cell is left unchanged and false is returned; a
// missing link or text reads as no number or the empty text. Storage failures
// are thrown as storage::StorageError.
bool fillCell(InfoitemCell& cell, CIbStore& store, CellReaders* readers = nullptr);

} // namespace tavlo
