/*
 * Tests the storage layer directly on SQLite files. It checks creating and opening with an
 * application id and user version, how open classifies foreign or broken files into StorageError
 * kinds, locking between openers, nested transactions, behaviour after failed writes and a killed
 * process, byte-exact round trips, and compactInto. Every case uses the small items table from
 * itemTable. addItem fills it through AppendRecordset and itemIds reads it back through
 * TableRecordset on the id index. kindOf turns an expected StorageError into its Kind so cases can
 * be put in tables, and FailingDisk installs a SQLite VFS whose writes fail on demand.
 */
#include "storage/Engine.h"

#include "support/TestEnvironment.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavlo::storage {
namespace {

using test::TempDir;
using Kind = StorageError::Kind;

// Passed to every create and open. An SQLite file carrying another application id, or none, is
// refused as NotADatabase.
constexpr std::int32_t kAppId = 0x54564C4F;

// A small table with a column of every type.
const TableDef& itemTable() {
    // A single static definition shared by createTable and every recordset. It has indexes id and
    // name but none on amount, which the indexExists and Schema checks rely on.
    static const TableDef table{
        "items",
        {{"id", ColumnType::Integer},
         {"name", ColumnType::Text},
         {"amount", ColumnType::Real},
         {"data", ColumnType::Blob}},
        {{"id", {{"id", true}}, true}, {"name", {{"name", false}}, false}},
    };
    return table;
}

void addItem(Database& db, std::int32_t id, const std::string& name = "x",
             std::vector<std::uint8_t> data = {}) {
    // All four columns are set before add, because add refuses a row with unset columns. amount is
    // id * 0.5, which the round-trip test checks.
    AppendRecordset append(db, itemTable());
    append.setField(0, id);
    append.setField(1, name);
    append.setField(2, id * 0.5);
    append.setField(3, std::move(data));
    append.add();
}

// The ids of the table, highest first (the order of its id index).
std::vector<std::int32_t> itemIds(Database& db) {
    TableRecordset rs(db, itemTable());
    rs.setIndex("id");
    std::vector<std::int32_t> ids;
    // Walks the id index from its first row to EOF, so the order of the result is the index order.
    for (; !rs.isEof(); rs.moveNext()) {
        ids.push_back(rs.intField(0));
    }
    return ids;
}

// The returned Database keeps the file locked until it is reset, so tests reset it before
// reopening.
std::unique_ptr<Database> makeBase(const std::filesystem::path& path, std::int32_t version = 1) {
    auto db = Database::create(path, kAppId, version);
    db->createTable(itemTable());
    return db;
}

// Runs action and returns the Kind of the StorageError it throws, after checking that the message
// is not empty. If nothing is thrown, ADD_FAILURE fails the test even for cases that expect Other,
// which is only the placeholder return.
Kind kindOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const StorageError& error) {
        EXPECT_STRNE(error.what(), "");
        return error.kind();
    }
    ADD_FAILURE() << "no StorageError";
    return Kind::Other;
}

// Returns the first column of the first row as text, or an empty string when the statement yields
// no row.
std::string queryText(Database& db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr), SQLITE_OK);
    std::string text;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return text;
}

// Makes a valid SQLite file with its own table and the given application id, so open must reject
// it by identity rather than by format.
void makeForeignSqlite(const std::filesystem::path& path, int applicationId) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
    std::string sql = "PRAGMA application_id = " + std::to_string(applicationId) +
                      "; CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('hi');";
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
}

// Seeded generator, so the same seed gives the same bytes on every run.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

TEST(Database, CreateWritesTheIdentityAndOpenReadsIt) {
    TempDir dir;
    auto path = dir / "base.tvl";
    // reset closes the database and releases its lock before the file is opened again.
    makeBase(path, 3).reset();

    auto db = Database::open(path, kAppId);
    EXPECT_EQ(db->userVersion(), 3);
    EXPECT_TRUE(db->tableExists("items"));
    EXPECT_FALSE(db->tableExists("others"));
    EXPECT_TRUE(db->indexExists("items", "name"));
    EXPECT_FALSE(db->indexExists("items", "amount"));
    db->setUserVersion(4);
    db.reset();
    // The new user version must survive close and reopen.
    EXPECT_EQ(Database::open(path, kAppId)->userVersion(), 4);
}

TEST(Database, CreateRefusesAnExistingFileOrAMissingFolder) {
    TempDir dir;
    auto existing = dir / "existing.tvl";
    test::writeFile(existing, "keep me");
    // create never overwrites: the existing file keeps its bytes.
    EXPECT_EQ(kindOf([&] { Database::create(existing, kAppId, 1); }), Kind::CannotOpen);
    EXPECT_EQ(test::readFile(existing), "keep me");

    auto nowhere = dir / "missing" / "base.tvl";
    EXPECT_EQ(kindOf([&] { Database::create(nowhere, kAppId, 1); }), Kind::CannotOpen);
    // A failed create in a missing folder leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(Database, OpenTellsWhatTheFileIs) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> prepare;
        Kind kind;
    };
    // The length 19 keeps the embedded NULs. Followed by 4000 zero bytes, this header must give
    // WindowsFormat rather than NotADatabase.
    std::string jet("\x00\x01\x00\x00Standard Jet DB", 19);
    const Case cases[] = {
        {"empty file", [](auto& p) { test::writeFile(p, ""); }, Kind::NotADatabase},
        {"random bytes", [](auto& p) { test::writeFile(p, randomBytes(5000, 1)); },
         Kind::NotADatabase},
        {"short text", [](auto& p) { test::writeFile(p, "hello\n"); }, Kind::NotADatabase},
        {"sqlite magic then garbage",
         [](auto& p) {
             // The 16-byte SQLite header string, NUL included, followed by garbage is still
             // NotADatabase, not Corrupt.
             test::writeFile(p, std::string("SQLite format 3", 16) + randomBytes(900, 2));
         },
         Kind::NotADatabase},
        {"sqlite of another program", [](auto& p) { makeForeignSqlite(p, 0x12345678); },
         Kind::NotADatabase},
        {"sqlite without application id", [](auto& p) { makeForeignSqlite(p, 0); },
         Kind::NotADatabase},
        {"windows format", [&](auto& p) { test::writeFile(p, jet + std::string(4000, '\0')); },
         Kind::WindowsFormat},
        {"missing file", [](auto&) {}, Kind::CannotOpen},
        {"folder", [](auto& p) { std::filesystem::create_directory(p); }, Kind::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto path = dir / "base.tvl";
        c.prepare(path);
        // Only regular files have contents to compare. The missing-file and folder cases skip the
        // check.
        std::string before = std::filesystem::is_regular_file(path) ? test::readFile(path) : "";
        EXPECT_EQ(kindOf([&] { Database::open(path, kAppId); }), c.kind);
        if (std::filesystem::is_regular_file(path)) {
            EXPECT_EQ(test::readFile(path), before) << "the refused file was changed";
        }
    }
    TempDir dir;
    // A path under a folder that does not exist is CannotOpen as well.
    EXPECT_EQ(kindOf([&] { Database::open(dir / "no" / "base.tvl", kAppId); }), Kind::CannotOpen);
}

TEST(Database, FileWithoutPermissionCannotBeOpened) {
    // The super-user ignores file permissions, so the refusal cannot be seen there.
    if (geteuid() == 0) {
        GTEST_SKIP() << "the super-user reads every file";
    }
    TempDir dir;
    auto path = dir / "base.tvl";
    makeBase(path).reset();
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(kindOf([&] { Database::open(path, kAppId); }), Kind::CannotOpen);
    // A read-only file is refused too, so open needs write access and not only read access.
    ASSERT_EQ(chmod(path.c_str(), S_IRUSR), 0);
    EXPECT_EQ(kindOf([&] { Database::open(path, kAppId); }), Kind::CannotOpen);
}

TEST(Database, SecondOpenerIsRefusedUntilTheFirstCloses) {
    TempDir dir;
    auto path = dir / "base.tvl";
    auto first = makeBase(path);
    // While the first Database lives, its lock makes any other open report InUse.
    EXPECT_EQ(kindOf([&] { Database::open(path, kAppId); }), Kind::InUse);
    first.reset();
    auto again = Database::open(path, kAppId);
    // After the first closes, the new opener holds the lock in turn and refuses the next one.
    EXPECT_EQ(kindOf([&] { Database::open(path, kAppId); }), Kind::InUse);
}

TEST(Database, DamagedSchemaIsReportedAsCorrupt) {
    TempDir dir;
    auto path = dir / "base.tvl";
    makeBase(path).reset();
    std::string bytes = test::readFile(path);
    // The schema page follows the 100-byte header; scribble over its cell area.
    for (std::size_t i = 200; i < 4096 && i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(0xA5);
    }
    test::writeFile(path, bytes);
    EXPECT_EQ(kindOf([&] {
                  auto db = Database::open(path, kAppId);
                  db->tableExists("items");
              }),
              Kind::Corrupt);
}

// Each case plays a script and then checks the ids and the depth. Example "B1B2B3RC4C": the
// rollback drops 3 and leaves depth 2, the commit leaves depth 1, 4 is added, and the last commit
// reaches depth 0, giving {4, 2, 1}.
TEST(Database, NestedTransactions) {
    // Script: B begin, C commit, R rollback, a digit adds the item with that id.
    struct Case {
        const char* script;
        std::vector<std::int32_t> idsAfter; // highest first
        int depthAfter;
    };
    const Case cases[] = {
        {"B1B2CR", {}, 0},  // an inner commit goes with the outer rollback
        {"B1B2RC", {1}, 0}, // an inner rollback keeps the outer level
        {"B1B2CC", {2, 1}, 0},    {"B1B2B3RC4C", {4, 2, 1}, 0}, {"B1B2B3CRC", {1}, 0},
        {"B1B2B3", {3, 2, 1}, 3}, {"B1CB2R", {1}, 0}, // what the outer commit wrote stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        auto db = makeBase(dir / "base.tvl");
        for (const char* op = c.script; *op != '\0'; ++op) {
            switch (*op) {
            case 'B':
                db->begin();
                break;
            case 'C':
                db->commit();
                break;
            case 'R':
                db->rollback();
                break;
            default:
                // A digit character minus '0' gives the id, so scripts can only use ids 0 to 9.
                addItem(*db, *op - '0');
            }
        }
        EXPECT_EQ(itemIds(*db), c.idsAfter);
        EXPECT_EQ(db->transactionDepth(), c.depthAfter);
        // Depth 0 must coincide with SQLite's autocommit mode, so the class's counter and the
        // engine never disagree.
        EXPECT_EQ(sqlite3_get_autocommit(db->handle()) != 0, c.depthAfter == 0);
    }
}

TEST(Database, CommitOrRollbackWithoutTransactionFails) {
    TempDir dir;
    auto db = makeBase(dir / "base.tvl");
    // commit or rollback with no open transaction throws Other and leaves the depth at 0.
    EXPECT_EQ(kindOf([&] { db->commit(); }), Kind::Other);
    EXPECT_EQ(kindOf([&] { db->rollback(); }), Kind::Other);
    EXPECT_EQ(db->transactionDepth(), 0);
}

// A disk that can be made to fail: while a failure code is set, every write to a
// database file or its journal fails with it (SQLITE_FULL as on a full disk,
// SQLITE_IOERR_WRITE as on a broken one). It is SQLite's default file system while
// the object lives, so it must outlive the databases opened meanwhile.
class FailingDisk {
public:
    // Copies the default VFS whole and overrides only its name, file size, app data and xOpen. The
    // second argument 1 to register makes it the default, so every later open goes through it.
    FailingDisk() : real_(sqlite3_vfs_find(nullptr)), vfs_(*real_) {
        vfs_.zName = "tavlo-test-failing-disk";
        // Each file object SQLite allocates holds the File header followed by the real VFS's own
        // file, so both sizes are added.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.pAppData = this;
        vfs_.xOpen = &FailingDisk::open;
        EXPECT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
    }
    // Unregistering makes the previous default VFS current again for later tests.
    ~FailingDisk() { sqlite3_vfs_unregister(&vfs_); }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // 0 lets writes through again.
    void failWith(int resultCode) { failure_ = resultCode; }

private:
    // The real file follows this header in the memory SQLite hands out.
    struct File {
        sqlite3_file base;
        FailingDisk* disk;
        bool watched;
    };
    // The real file object starts right after the header, at the address one File past the start.
    static sqlite3_file* real(sqlite3_file* file) {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(file) + 1);
    }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* disk = static_cast<FailingDisk*>(vfs->pAppData);
        auto* header = reinterpret_cast<File*>(file);
        // pMethods stays null until the real open succeeds; with a null pMethods, SQLite does not
        // call xClose on a file that failed to open.
        header->base.pMethods = nullptr;
        header->disk = disk;
        // Only the main database and its rollback journal are watched. Temporary and other files
        // always write normally.
        header->watched = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
        int rc = disk->real_->xOpen(disk->real_, name, real(file), flags, outFlags);
        if (rc == SQLITE_OK) {
            header->base.pMethods = &kMethods;
        }
        return rc;
    }

    static int write(sqlite3_file* file, const void* data, int size, sqlite3_int64 offset) {
        const auto* header = reinterpret_cast<File*>(file);
        // While a failure code is set, a watched write returns it without touching the real file.
        if (header->watched && header->disk->failure_ != 0) {
            return header->disk->failure_;
        }
        return real(file)->pMethods->xWrite(real(file), data, size, offset);
    }

    // A version-1 method table. Every entry forwards to the real file except xWrite, which goes
    // through write.
    static constexpr sqlite3_io_methods kMethods = {
        1,
        [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
        [](sqlite3_file* f, void* data, int size, sqlite3_int64 offset) {
            return real(f)->pMethods->xRead(real(f), data, size, offset);
        },
        &FailingDisk::write,
        [](sqlite3_file* f, sqlite3_int64 size) {
            return real(f)->pMethods->xTruncate(real(f), size);
        },
        [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
        [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        },
        [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        nullptr, // no shared memory and no memory mapping: version 1
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
    // 0 means writes pass through.
    int failure_ = 0;
};

void execOrFail(Database& db, const std::string& sql) {
    // ASSERT inside a void helper only leaves the helper; the caller keeps running.
    ASSERT_EQ(sqlite3_exec(db.handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

// A write that fails inside a savepoint undoes only itself: on a full disk the
// savepoint and the outer transaction keep their rows, whether the file may not
// grow (max_page_count) or its journal cannot be written. Only a broken disk makes
// SQLite give the whole transaction up, and then the depth says so.
TEST(Database, AFailedWriteUndoesOnlyItself) {
    enum class Fault { PageLimit, DiskFull, IoError };
    struct Case {
        const char* name;
        Fault fault;
        std::function<void(Database&)> write;
    };
    // 300000 bytes, far more than the file may grow under the page limit.
    const std::vector<std::uint8_t> big(300000, 7);
    const auto updateItem5 = [](Database& db, std::size_t column, Value value) {
        TableRecordset rs(db, itemTable());
        rs.setIndex("id");
        ASSERT_TRUE(rs.seek(SeekOp::Equal, {5}));
        rs.setField(column, std::move(value));
        rs.update();
    };
    const auto deleteItem5 = [](Database& db) {
        TableRecordset rs(db, itemTable());
        rs.setIndex("id");
        ASSERT_TRUE(rs.seek(SeekOp::Equal, {5}));
        rs.deleteRow();
    };
    const Case cases[] = {
        {"insert past the page limit", Fault::PageLimit,
         [&](Database& db) { addItem(db, 500, "big", big); }},
        {"update past the page limit", Fault::PageLimit,
         [&](Database& db) { updateItem5(db, 3, big); }},
        {"insert on a full disk", Fault::DiskFull, [](Database& db) { addItem(db, 0, "aaa"); }},
        {"update on a full disk", Fault::DiskFull,
         [&](Database& db) { updateItem5(db, 1, std::string("renamed")); }},
        {"delete on a full disk", Fault::DiskFull, deleteItem5},
        {"delete on a broken disk", Fault::IoError, deleteItem5},
    };
    // Expected orders, highest id first: saved holds 300 down to 1, withOuter adds 1001 from the
    // outer level, and withInner adds 1002 from the inner level.
    std::vector<std::int32_t> saved; // highest first
    for (std::int32_t id = 300; id >= 1; --id) {
        saved.push_back(id);
    }
    std::vector<std::int32_t> withOuter = saved;
    withOuter.insert(withOuter.begin(), 1001);
    std::vector<std::int32_t> withInner = withOuter;
    withInner.insert(withInner.begin(), 1002);

    for (const Case& c : cases) {
        // Every fault is tried with the connection that wrote the rows and again with a freshly
        // opened one.
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reopened ? ", reopened file" : ", new file"));
            // Declared before db, so it is destroyed after every database opened in the iteration,
            // as FailingDisk requires.
            FailingDisk disk;
            TempDir dir;
            const auto path = dir / "base.tvl";
            auto db = makeBase(path);
            // Saved rows spread over many pages, so that the failing write meets
            // pages that the transaction has not touched yet.
            db->begin();
            for (std::int32_t id = 1; id <= 300; ++id) {
                addItem(*db, id, "item " + std::to_string(id), std::vector<std::uint8_t>(100));
            }
            db->commit();
            if (reopened) {
                db.reset();
                db = Database::open(path, kAppId);
            }
            db->begin();
            addItem(*db, 1001);
            db->begin();
            // Two levels are now open: 1001 in the outer and 1002 in the inner, depth 2.
            addItem(*db, 1002);

            Kind expected = Kind::DiskFull;
            if (c.fault == Fault::PageLimit) {
                execOrFail(*db, "PRAGMA max_page_count = 1"); // as large as the file is now
            } else {
                disk.failWith(c.fault == Fault::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE);
                expected = c.fault == Fault::DiskFull ? Kind::DiskFull : Kind::Io;
            }
            EXPECT_EQ(kindOf([&] { c.write(*db); }), expected);
            // Both faults are lifted before any check, so that the reads, the rollback and the
            // commit below can write again.
            disk.failWith(0);
            execOrFail(*db, "PRAGMA max_page_count = 1073741823");

            if (c.fault == Fault::IoError) {
                // A broken disk makes SQLite drop the whole transaction. Depth 0 and autocommit
                // both say so, and only the 300 saved rows remain.
                EXPECT_EQ(db->transactionDepth(), 0);
                EXPECT_NE(sqlite3_get_autocommit(db->handle()), 0);
                EXPECT_EQ(itemIds(*db), saved);
                continue;
            }
            // On a full disk both levels survive with their rows.
            EXPECT_EQ(db->transactionDepth(), 2);
            EXPECT_EQ(sqlite3_get_autocommit(db->handle()), 0);
            EXPECT_EQ(itemIds(*db), withInner);
            // If the depth is already wrong, the row checks and the rollback are skipped, since
            // they would fail for the same reason.
            if (db->transactionDepth() != 2) {
                continue;
            }
            {
                TableRecordset rs(*db, itemTable());
                rs.setIndex("id");
                ASSERT_TRUE(rs.seek(SeekOp::Equal, {5}));
                // Row 5 must still hold its original name and its 100-byte blob.
                EXPECT_EQ(rs.textField(1), "item 5") << "the failed write changed the row";
                EXPECT_EQ(rs.blobField(3).size(), 100u);
            }

            // Rolling back the inner level drops only 1002. Committing the outer level then makes
            // 1001 durable, as reopening and the integrity check confirm.
            db->rollback();
            EXPECT_EQ(itemIds(*db), withOuter);
            db->commit();
            db.reset();
            db = Database::open(path, kAppId);
            EXPECT_EQ(itemIds(*db), withOuter);
            EXPECT_EQ(queryText(*db, "PRAGMA integrity_check"), "ok");
        }
    }
}

TEST(Database, CreateTableIsAllOrNothing) {
    TempDir dir;
    auto db = Database::create(dir / "base.tvl", kAppId, 1);
    TableDef broken = itemTable();
    // An index on a column the table lacks makes creation fail. The half-made table must be gone
    // and no transaction left open, so the same definition without it succeeds afterwards.
    broken.indexes.push_back({"bad", {{"nosuchcolumn", false}}, false});
    EXPECT_EQ(kindOf([&] { db->createTable(broken); }), Kind::Other);
    EXPECT_FALSE(db->tableExists("items"));
    EXPECT_EQ(db->transactionDepth(), 0);
    db->createTable(itemTable());
    EXPECT_TRUE(db->indexExists("items", "id"));
}

TEST(Database, BlobsAndTextsReadBackByteForByte) {
    TempDir dir;
    auto path = dir / "base.tvl";
    std::vector<std::uint8_t> large(5 * 1024 * 1024);
    for (std::size_t i = 0; i < large.size(); ++i) {
        // A pattern that differs from byte to byte, so any shifted or truncated copy fails the
        // comparison.
        large[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    // Empty, a single zero byte, zeros around 255, and 5 MiB.
    const std::vector<std::vector<std::uint8_t>> blobs = {{}, {0}, {0, 255, 0}, large};
    // 16 bytes with multi-byte UTF-8 and an embedded NUL. The explicit length keeps the NUL and
    // what follows it.
    const std::string text("caf\xc3\xa9 \xe2\x82\xac \x00 end", 16);
    {
        auto db = makeBase(path);
        for (std::size_t i = 0; i < blobs.size(); ++i) {
            addItem(*db, static_cast<std::int32_t>(i + 1), text, blobs[i]);
        }
    }
    auto db = Database::open(path, kAppId);
    TableRecordset rs(*db, itemTable());
    rs.setIndex("id");
    // The id index runs highest first, so i counts down from 3 to 0 while the recordset moves
    // forward.
    for (std::size_t i = blobs.size(); i-- > 0;) {
        ASSERT_FALSE(rs.isEof());
        EXPECT_EQ(rs.blobField(3), blobs[i]) << "blob " << i;
        EXPECT_EQ(rs.textField(1), text);
        // Matches the id * 0.5 written by addItem, with id = i + 1.
        EXPECT_DOUBLE_EQ(rs.realField(2), (i + 1) * 0.5);
        rs.moveNext();
    }
    EXPECT_TRUE(rs.isEof());

    // A large blob replaced by an empty one, and back.
    ASSERT_TRUE(rs.seek(SeekOp::Equal, {4}));
    // The 5 MiB blob in row 4 is replaced by an empty one, read back both from the current row and
    // after a new seek, then restored.
    rs.setField(3, std::vector<std::uint8_t>{});
    rs.update();
    EXPECT_TRUE(rs.blobField(3).empty());
    ASSERT_TRUE(rs.seek(SeekOp::Equal, {4}));
    EXPECT_TRUE(rs.blobField(3).empty());
    rs.setField(3, large);
    rs.update();
    ASSERT_TRUE(rs.seek(SeekOp::Equal, {4}));
    EXPECT_EQ(rs.blobField(3), large);
}

TEST(Database, WrongUseOfRecordsetsIsRefused) {
    TempDir dir;
    auto db = makeBase(dir / "base.tvl");
    addItem(*db, 1);
    TableRecordset rs(*db, itemTable());
    // The file has no index on amount, and the TableDef does not declare one either.
    EXPECT_EQ(kindOf([&] { rs.setIndex("amount"); }), Kind::Schema);
    TableDef withExtraIndex = itemTable();
    withExtraIndex.indexes.push_back({"amount", {{"amount", false}}, false});
    TableRecordset extra(*db, withExtraIndex);
    // Declared in this TableDef but absent from the file, which is still a Schema error.
    EXPECT_EQ(kindOf([&] { extra.setIndex("amount"); }), Kind::Schema);   // not in the file
    // Seeking needs an index, so before setIndex it is refused as Other.
    EXPECT_EQ(kindOf([&] { rs.seek(SeekOp::Equal, {1}); }), Kind::Other); // no index yet
    rs.setIndex("id");
    // Asking text of the integer column 0 and reading the missing column 9 are both refused.
    EXPECT_EQ(kindOf([&] { rs.textField(0); }), Kind::Other);
    EXPECT_EQ(kindOf([&] { rs.intField(9); }), Kind::Other);
    // Seek keys must match the index in number and type, so two keys or a string key are refused.
    EXPECT_EQ(kindOf([&] { rs.seek(SeekOp::Equal, {1, 2}); }), Kind::Other);
    EXPECT_EQ(kindOf([&] { rs.seek(SeekOp::Equal, {std::string("1")}); }), Kind::Other);
    // A failed seek leaves no current row, so reading a field or moving on throws.
    EXPECT_FALSE(rs.seek(SeekOp::Equal, {2}));
    EXPECT_EQ(kindOf([&] { rs.intField(0); }), Kind::Other);
    EXPECT_EQ(kindOf([&] { rs.moveNext(); }), Kind::Other);

    AppendRecordset append(*db, itemTable());
    append.setField(0, 5);
    // add with columns left unset is refused, and so is an integer for the text column. Only item
    // 1 ends up in the table.
    EXPECT_EQ(kindOf([&] { append.add(); }), Kind::Other); // columns left unset
    EXPECT_EQ(kindOf([&] { append.setField(1, 5); }), Kind::Other);
    EXPECT_EQ(itemIds(*db), std::vector<std::int32_t>{1});

    TableDef missing = itemTable();
    missing.name = "nothing";
    // A table missing from the file is refused when the recordset is built, for both
    // AppendRecordset and Dynaset.
    EXPECT_EQ(kindOf([&] { AppendRecordset other(*db, missing); }), Kind::Schema);
    EXPECT_EQ(kindOf([&] { Dynaset other(*db, missing, "id > 0"); }), Kind::Schema);
}

TEST(Database, KilledProgramLeavesTheLastCommitOnDisk) {
    TempDir dir;
    auto path = dir / "base.tvl";
    // The child writes one byte into this pipe once its unsaved work is in place. If the child
    // exits instead, the parent's read gets end of file and fails.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        try {
            auto db = makeBase(path, 1);
            db->begin();
            for (int id = 1; id <= 3; ++id) {
                addItem(*db, id, "kept");
            }
            db->commit();
            db->begin();
            // The second begin nests, so the inner commit below still leaves the outer transaction
            // open and unsaved.
            db->begin();
            // Far more than the page cache holds, so pages reach the file before
            // the kill and only the journal can put them back.
            for (int id = 4; id <= 12; ++id) {
                addItem(*db, id, "lost", std::vector<std::uint8_t>(1 << 20, 9));
            }
            db->commit();
            TableRecordset rs(*db, itemTable());
            rs.setIndex("id");
            rs.seek(SeekOp::Equal, {1});
            rs.setField(1, std::string("changed"));
            rs.update();
            // The rename of row 1 and the user version 2 both fall inside the open outer
            // transaction.
            db->setUserVersion(2);
            if (write(ready[1], "r", 1) != 1) {
                _exit(3);
            }
            // The child waits here until the parent kills it.
            for (;;) {
                pause();
            }
        } catch (...) {
            // Any exception ends the child with code 2, which closes the pipe without the ready
            // byte.
            _exit(2);
        }
    }
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1) << "the child failed";
    close(ready[0]);
    // The child, alive and waiting, still holds the lock, so another process is refused as InUse.
    EXPECT_EQ(kindOf([&] { Database::open(path, kAppId); }), Kind::InUse); // another process
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto db = Database::open(path, kAppId);
    // Only the first commit survives: rows 3, 2, 1, user version 1, and row 1 still named "kept".
    EXPECT_EQ(itemIds(*db), (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_EQ(db->userVersion(), 1);
    TableRecordset rs(*db, itemTable());
    rs.setIndex("id");
    ASSERT_TRUE(rs.seek(SeekOp::Equal, {1}));
    EXPECT_EQ(rs.textField(1), "kept");
    EXPECT_EQ(queryText(*db, "PRAGMA integrity_check"), "ok");
}

TEST(Database, CompactIntoWritesASmallerCopy) {
    TempDir dir;
    auto path = dir / "base.tvl";
    auto copy = dir / "base.tvl_bis";
    auto db = makeBase(path, 5);
    for (int id = 1; id <= 40; ++id) {
        addItem(*db, id, "item " + std::to_string(id), std::vector<std::uint8_t>(20000, 1));
    }
    TableRecordset rs(*db, itemTable());
    rs.setIndex("id");
    // Deletes every row above 2 while walking the index, so only rows 2 and 1 remain.
    while (!rs.isEof()) {
        if (rs.intField(0) > 2) {
            rs.deleteRow();
        }
        rs.moveNext();
    }
    db->begin();
    // compactInto refuses to run while a transaction is open.
    EXPECT_EQ(kindOf([&] { db->compactInto(copy); }), Kind::Other); // uncommitted changes
    db->commit();
    test::writeFile(copy, "taken");
    // An existing target is refused as CannotOpen, and its content stays as it was.
    EXPECT_EQ(kindOf([&] { db->compactInto(copy); }), Kind::CannotOpen);
    EXPECT_EQ(test::readFile(copy), "taken");
    std::filesystem::remove(copy);

    db->compactInto(copy);
    db.reset();
    // With 38 of the 40 rows of 20000 bytes deleted, the copy must be under a quarter of the
    // original's size.
    EXPECT_LT(std::filesystem::file_size(copy), std::filesystem::file_size(path) / 4);
    auto compacted = Database::open(copy, kAppId);
    // The copy keeps the user version, the two remaining rows and the name index.
    EXPECT_EQ(compacted->userVersion(), 5);
    EXPECT_EQ(itemIds(*compacted), (std::vector<std::int32_t>{2, 1}));
    EXPECT_TRUE(compacted->indexExists("items", "name"));
}

} // namespace
} // namespace tavlo::storage
