#pragma once

#include "storage/Engine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavlo::storage {

// The information base file: four tables with their fields in a fixed order and
// their indexes under fixed names. The store and the history address fields by
// the column constants below, which follow the field order of each table.
//
// dbTabEnt  concept texts:   dbInd, dbTit
// dbTabLig  links:           dbInd, dbNum (positive infinity for an object), dbEnt
// dbTabRam  infoitem rows:   dbInd, dbNud, dbTal, dbHoj, dbIni, dbFin, dbSis, dbDes,
//                            dbEntNud, dbEntHoj
// dbTabBin  blobs:           dbInd, dbBin (the embedded control database)
//
// Every dbInd index is unique and descending, so that a recordset set on it stands
// on the highest id first.

// `PRAGMA application_id` of every Tavlo file ("Tvl1" in ASCII).
inline constexpr std::int32_t kTavloApplicationId = 0x54766C31;
// `PRAGMA user_version`: the layout of the tables and indexes below. A file with a
// higher number was made by a newer program.
inline constexpr std::int32_t kFormatVersion = 1;

namespace col {
// dbTabEnt
inline constexpr std::size_t kTextId = 0;
inline constexpr std::size_t kTextTitle = 1;
// dbTabLig
inline constexpr std::size_t kLinkId = 0;
inline constexpr std::size_t kLinkNumber = 1;
inline constexpr std::size_t kLinkEntity = 2;
// dbTabRam
inline constexpr std::size_t kRowId = 0;
inline constexpr std::size_t kRowNode = 1;
inline constexpr std::size_t kRowStem = 2;
inline constexpr std::size_t kRowLeaf = 3;
inline constexpr std::size_t kRowInitial = 4;
inline constexpr std::size_t kRowFinal = 5;
inline constexpr std::size_t kRowSystem = 6;
inline constexpr std::size_t kRowDestruction = 7;
inline constexpr std::size_t kRowNodeEntity = 8;
inline constexpr std::size_t kRowLeafEntity = 9;
// dbTabBin
inline constexpr std::size_t kBlobId = 0;
inline constexpr std::size_t kBlobBytes = 1;
} // namespace col

// Index names as the store uses them.
namespace idx {
inline constexpr std::string_view kId = "dbInd";
inline constexpr std::string_view kTitle = "dbTit";
inline constexpr std::string_view kEntityNumber = "dbEntNum";
inline constexpr std::string_view kNode = "dbNud";
inline constexpr std::string_view kStem = "dbTal";
inline constexpr std::string_view kLeaf = "dbHoj";
inline constexpr std::string_view kInitial = "dbIni";
inline constexpr std::string_view kFinal = "dbFin";
inline constexpr std::string_view kDestruction = "dbDes";
inline constexpr std::string_view kSystemId = "dbSisInd";
inline constexpr std::string_view kNodeStemLeafDestruction = "dbNudTalHojDes";
inline constexpr std::string_view kSummary = "dbDesEntNudTalEntHoj";
} // namespace idx

const TableDef& textTable(); // dbTabEnt
const TableDef& linkTable(); // dbTabLig
const TableDef& rowTable();  // dbTabRam
const TableDef& blobTable(); // dbTabBin

// The four tables in the order they are created.
const std::vector<const TableDef*>& allTables();

// The index definition `name` of `table`; throws std::out_of_range for an unknown
// name.
const IndexDef& indexOf(const TableDef& table, std::string_view name);

} // namespace tavlo::storage
