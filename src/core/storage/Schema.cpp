/*
 * Defines the four tables of the information base file, each with its typed columns and its
 * indexes. Each table is a function-local static, built on first call and returned by reference
 * for the rest of the run. allTables lists the four tables, and indexOf looks up an index of a
 * table by name. Every table has an integer dbInd column, indexed on its own by an index also
 * named dbInd.
 */
#include "storage/Schema.h"

#include <stdexcept>
#include <string>

namespace tavlo::storage {

namespace {

// The flag of its single field and the flag of the index itself are both set; plain() leaves both
// false.
IndexDef uniqueDescendingId() {
    return IndexDef{"dbInd", {{"dbInd", true}}, true};
}

// Fields keep the order given, so dbEntNum indexes dbEnt before dbNum.
IndexDef plain(std::string name, std::vector<std::string> columns) {
    IndexDef index{std::move(name), {}, false};
    for (auto& column : columns) {
        index.fields.push_back({std::move(column), false});
    }
    return index;
}

} // namespace

const TableDef& textTable() {
    // A local static is initialized once, even with concurrent first calls, so callers may keep
    // the reference.
    static const TableDef table{
        "dbTabEnt",
        {{"dbInd", ColumnType::Integer}, {"dbTit", ColumnType::Text}},
        {uniqueDescendingId(), plain("dbTit", {"dbTit"})},
    };
    return table;
}

const TableDef& linkTable() {
    static const TableDef table{
        "dbTabLig",
        {{"dbInd", ColumnType::Integer},
         {"dbNum", ColumnType::Real},
         {"dbEnt", ColumnType::Integer}},
        {uniqueDescendingId(), plain("dbEntNum", {"dbEnt", "dbNum"})},
    };
    return table;
}

const TableDef& rowTable() {
    // Ten integer columns and ten indexes. The last index differs from the plain ones in that its
    // first field, dbDes, has its flag set.
    static const TableDef table{
        "dbTabRam",
        {{"dbInd", ColumnType::Integer},
         {"dbNud", ColumnType::Integer},
         {"dbTal", ColumnType::Integer},
         {"dbHoj", ColumnType::Integer},
         {"dbIni", ColumnType::Integer},
         {"dbFin", ColumnType::Integer},
         {"dbSis", ColumnType::Integer},
         {"dbDes", ColumnType::Integer},
         {"dbEntNud", ColumnType::Integer},
         {"dbEntHoj", ColumnType::Integer}},
        {
            uniqueDescendingId(),
            plain("dbNud", {"dbNud"}),
            plain("dbTal", {"dbTal"}),
            plain("dbHoj", {"dbHoj"}),
            plain("dbIni", {"dbIni"}),
            plain("dbFin", {"dbFin"}),
            plain("dbDes", {"dbDes"}),
            plain("dbSisInd", {"dbSis", "dbInd"}),
            plain("dbNudTalHojDes", {"dbNud", "dbTal", "dbHoj", "dbDes"}),
            IndexDef{"dbDesEntNudTalEntHoj",
                     {{"dbDes", true}, {"dbEntNud", false}, {"dbTal", false}, {"dbEntHoj", false}},
                     false},
        },
    };
    return table;
}

const TableDef& blobTable() {
    static const TableDef table{
        "dbTabBin",
        {{"dbInd", ColumnType::Integer}, {"dbBin", ColumnType::Blob}},
        {uniqueDescendingId()},
    };
    return table;
}

const std::vector<const TableDef*>& allTables() {
    // Building this list calls each table function and so initializes all four tables, in the
    // order text, link, row, blob.
    static const std::vector<const TableDef*> tables{&textTable(), &linkTable(), &rowTable(),
                                                     &blobTable()};
    return tables;
}

const IndexDef& indexOf(const TableDef& table, std::string_view name) {
    for (const IndexDef& index : table.indexes) {
        if (index.name == name) {
            return index;
        }
    }
    // Names compare exactly, case included. A missing name throws std::out_of_range, not
    // StorageError.
    throw std::out_of_range("no index " + std::string(name) + " in " + table.name);
}

} // namespace tavlo::storage
