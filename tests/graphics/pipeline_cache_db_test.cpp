#include "graphics/config.h"
#include "graphics/log.h"
#include "graphics/pipeline_cache/pipeline_cache_db.h"
#include "tests/graphics/log_capture.h"
#include "tests/graphics/sqlite_query.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using prism::gfx::ShaderType;

namespace {

// A configuration of `size` bytes whose first field is `version` and whose byte 4 tells
// rows apart.
std::vector<uint8_t> config(uint32_t version, size_t size, uint8_t tag) {
    std::vector<uint8_t> c(size, 0);
    std::memcpy(c.data(), &version, 4);
    c[4] = tag;
    return c;
}

struct Loaded {
    ShaderType type;
    uint8_t tag;
    uint32_t first;
    bool operator==(const Loaded&) const = default;
};

std::vector<Loaded> load_all() {
    std::vector<Loaded> out;
    prism::gfx::load_pipeline_cache_db([&](ShaderType t, const uint8_t* c, uint32_t first) {
        out.push_back({t, c[4], first});
    });
    return out;
}

void exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

const char* kSchema =
    "CREATE TABLE prism_schema(value INTEGER); INSERT INTO prism_schema VALUES (1);"
    "CREATE TABLE pipeline_cache (type INTEGER NOT NULL, hash INTEGER NOT NULL,"
    " config_version INTEGER NOT NULL, config_size INTEGER NOT NULL, config BLOB NOT NULL,"
    " first_frame_used INTEGER NOT NULL, PRIMARY KEY (type, hash));";

// Inserts one row with a hex blob of `bytes` made by config().
void insert(const fs::path& file, int type, int64_t hash, uint32_t version, int64_t size,
            const std::vector<uint8_t>& blob, int64_t first) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO pipeline_cache VALUES (?, ?, ?, ?, ?, ?)", -1,
                                 &st, nullptr),
              SQLITE_OK);
    sqlite3_bind_int(st, 1, type);
    sqlite3_bind_int64(st, 2, hash);
    sqlite3_bind_int64(st, 3, version);
    sqlite3_bind_int64(st, 4, size);
    sqlite3_bind_blob(st, 5, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 6, first);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

using jbx_test::query;

class PipelineCacheDb : public ::testing::Test {
  protected:
    jbx_test::LogCapture log{"prism::gfx::pipeline_cache"};
    void SetUp() override {
        char tmpl[] = "/tmp/pipeline_cache_XXXXXX";
        dir = mkdtemp(tmpl);
        cache_text = (dir / "cache").string();
        base_text = (dir / "base").string();
        fs::create_directories(cache_text);
        fs::create_directories(base_text);
        prism::config().cache_dir = cache_text.c_str();
        prism::config().base_dir = base_text.c_str();
        prism::gfx::enable_pipeline_cache_db();
    }
    void TearDown() override {
        prism::gfx::stop_pipeline_cache_writer();
        prism::config().cache_dir = nullptr;
        prism::config().base_dir = nullptr;
        fs::remove_all(dir);
    }
    fs::path cache_file() const { return fs::path(cache_text) / "pipeline_cache.db"; }
    fs::path seed_file() const { return fs::path(base_text) / "initial_pipeline_cache.db"; }
    // Creates the cache file with its schema through the code under test.
    void create_cache() {
        ASSERT_TRUE(prism::gfx::open_pipeline_cache_db());
        prism::gfx::stop_pipeline_cache_writer();
    }
    static void report(ShaderType type, uint64_t hash, const std::vector<uint8_t>& c,
                       uint32_t first) {
        prism::gfx::PipelineCacheWrite row;
        row.type = static_cast<uint8_t>(type);
        row.hash = hash;
        std::memcpy(&row.config_version, c.data(), 4);
        row.config.reset(new uint8_t[c.size()]);
        std::memcpy(row.config.get(), c.data(), c.size());
        row.config_size = c.size();
        row.first_frame_used = first;
        prism::gfx::queue_pipeline_cache_write(std::move(row));
    }

    fs::path dir;
    std::string cache_text, base_text;
};

} // namespace

TEST_F(PipelineCacheDb, OutdatedVersionsAreDeletedNewerOnesStayUnloaded) {
    create_cache();
    insert(cache_file(), 1, 1, 13, 2772, config(13, 2772, 1), 5);
    insert(cache_file(), 1, 2, 15, 2772, config(15, 2772, 2), 5);
    insert(cache_file(), 1, 3, 14, 2772, config(14, 2772, 3), 5);
    insert(cache_file(), 0, 4, 1, 12, config(1, 12, 4), 5);
    insert(cache_file(), 2, 5, 1, 36, config(1, 36, 5), 5);
    ASSERT_TRUE(prism::gfx::open_pipeline_cache_db());
    ASSERT_TRUE(prism::gfx::prune_pipeline_cache_db());
    EXPECT_EQ(load_all(), (std::vector<Loaded>{{ShaderType::GX, 3, 5}}));
    prism::gfx::stop_pipeline_cache_writer();
    sqlite3* db = nullptr;
    sqlite3_open(cache_file().c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT hash FROM pipeline_cache ORDER BY hash", -1, &st, nullptr);
    std::vector<int64_t> left;
    while (sqlite3_step(st) == SQLITE_ROW)
        left.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(left, (std::vector<int64_t>{2, 3}));
}

TEST_F(PipelineCacheDb, LoadsRmlUiThenClearThenGxByFirstFrameTiesInInsertionOrder) {
    create_cache();
    insert(cache_file(), 1, 10, 14, 2772, config(14, 2772, 1), 30);
    insert(cache_file(), 0, 11, 2, 12, config(2, 12, 2), 20);
    insert(cache_file(), 2, 12, 2, 36, config(2, 36, 3), 40);
    insert(cache_file(), 1, 13, 14, 2772, config(14, 2772, 4), 10);
    insert(cache_file(), 1, 14, 14, 2772, config(14, 2772, 5), 30);
    insert(cache_file(), 0, 15, 2, 12, config(2, 12, 6), 0);
    insert(cache_file(), 1, 9, 14, 2772, config(14, 2772, 7), 30);
    // Ignored: a GX blob one byte short, and a record whose first field is not its version.
    insert(cache_file(), 1, 16, 14, 2771, config(14, 2771, 8), 1);
    insert(cache_file(), 1, 17, 14, 2772, config(13, 2772, 9), 1);
    ASSERT_TRUE(prism::gfx::open_pipeline_cache_db());
    ASSERT_TRUE(prism::gfx::prune_pipeline_cache_db());
    EXPECT_EQ(load_all(), (std::vector<Loaded>{{ShaderType::RmlUi, 3, 40},
                                               {ShaderType::Clear, 6, 0},
                                               {ShaderType::Clear, 2, 20},
                                               {ShaderType::GX, 4, 10},
                                               {ShaderType::GX, 1, 30},
                                               {ShaderType::GX, 5, 30},
                                               {ShaderType::GX, 7, 30}}));
}

TEST_F(PipelineCacheDb, WriterKeepsTheEarliestFirstFrame) {
    ASSERT_TRUE(prism::gfx::open_pipeline_cache_db());
    prism::gfx::start_pipeline_cache_writer();
    auto c = config(2, 12, 1);
    report(ShaderType::Clear, 0x8000000000000001ull, c, 80);
    report(ShaderType::Clear, 0x8000000000000001ull, c, 50);
    report(ShaderType::Clear, 0x8000000000000001ull, c, 90);
    prism::gfx::stop_pipeline_cache_writer();
    EXPECT_EQ(query(cache_file(), "SELECT first_frame_used FROM pipeline_cache"), 50);
    EXPECT_EQ(query(cache_file(), "SELECT hash FROM pipeline_cache"),
              static_cast<int64_t>(0x8000000000000001ull));
    EXPECT_EQ(query(cache_file(), "SELECT COUNT(*) FROM pipeline_cache"), 1);
}

TEST_F(PipelineCacheDb, ForeignSchemaIsEmptiedAndTheCurrentOneKeepsItsRows) {
    exec(cache_file(), "CREATE TABLE pipeline_cache(x TEXT); INSERT INTO pipeline_cache "
                       "VALUES ('a');");
    create_cache();
    EXPECT_EQ(query(cache_file(), "SELECT COUNT(*) FROM pipeline_cache"), 0);
    EXPECT_EQ(query(cache_file(), "SELECT value FROM prism_schema"), 1);
    insert(cache_file(), 0, 1, 2, 12, config(2, 12, 1), 3);
    create_cache();
    EXPECT_EQ(query(cache_file(), "SELECT COUNT(*) FROM pipeline_cache"), 1);
}

// A table of another shape under the current schema row fails a statement in every run:
// the file is moved aside once and the cache stays on.
TEST_F(PipelineCacheDb, ATableOfAnotherShapeIsMovedAsideAndRebuilt) {
    exec(cache_file(), "CREATE TABLE prism_schema(value INTEGER); INSERT INTO prism_schema "
                       "VALUES (1); CREATE TABLE pipeline_cache(x TEXT);");
    create_cache();
    EXPECT_TRUE(jbx_test::LogCapture::contains("' is unreadable (another schema: "))
        << jbx_test::LogCapture::text();
    EXPECT_TRUE(fs::exists(cache_file().string() + ".bad"));
    EXPECT_TRUE(prism::gfx::open_pipeline_cache_db());
    EXPECT_EQ(query(cache_file(), "SELECT COUNT(*) FROM pipeline_cache"), 0);
}

TEST_F(PipelineCacheDb, NoSeedNamesTheFullPath) {
    create_cache();
    EXPECT_TRUE(jbx_test::LogCapture::has("info: No bundled initial pipeline cache found at '" +
                                          seed_file().string() + "'"));
}

TEST_F(PipelineCacheDb, SeedRowsAreMergedAndMalformedOnesSkipped) {
    exec(seed_file(), kSchema);
    insert(seed_file(), 1, 1, 14, 2772, config(14, 2772, 1), 7);
    insert(seed_file(), 1, 2, 14, 2772, config(14, 2771, 2), 7); // size says 2772, blob 2771
    insert(seed_file(), 256, 3, 2, 12, config(2, 12, 3), 7);
    insert(seed_file(), 0, 4, 2, 12, config(2, 12, 4), int64_t(1) << 32);
    insert(seed_file(), 0, 5, 2, 12, config(2, 12, 5), -1);
    insert(seed_file(), -1, 6, 2, 12, config(2, 12, 6), 1);
    insert(seed_file(), 0, 7, 2, 12, config(2, 12, 7), 2);
    create_cache();
    create_cache(); // merged on every start; the rows do not double
    EXPECT_TRUE(jbx_test::LogCapture::has("info: Seeded pipeline cache from '" +
                                          seed_file().string() +
                                          "' (2 rows merged, 5 rows skipped)"));
    EXPECT_EQ(query(cache_file(), "SELECT COUNT(*) FROM pipeline_cache"), 2);
}

TEST_F(PipelineCacheDb, SeedOfAnotherSchemaMergesNothing) {
    exec(seed_file(), "CREATE TABLE prism_schema(value INTEGER); INSERT INTO prism_schema "
                      "VALUES (2);");
    create_cache();
    EXPECT_TRUE(jbx_test::LogCapture::has("warning: Bundled pipeline cache '" +
                                          seed_file().string() +
                                          "' does not use schema version 1"));
    EXPECT_EQ(query(cache_file(), "SELECT COUNT(*) FROM pipeline_cache"), 0);
}

TEST_F(PipelineCacheDb, TruncatedOrGarbageSeedLeavesTheCacheWorking) {
    exec(seed_file(), kSchema);
    for (int i = 0; i < 40; ++i)
        insert(seed_file(), 1, i, 14, 2772, config(14, 2772, i), i);
    auto size = fs::file_size(seed_file());
    for (uintmax_t keep : {size / 2, uintmax_t(100), uintmax_t(0)}) {
        SCOPED_TRACE(keep);
        fs::path cut = fs::path(base_text) / "cut.db";
        fs::copy_file(seed_file(), cut, fs::copy_options::overwrite_existing);
        fs::resize_file(cut, keep);
        fs::rename(cut, seed_file());
        jbx_test::LogCapture::clear();
        ASSERT_TRUE(prism::gfx::open_pipeline_cache_db());
        prism::gfx::stop_pipeline_cache_writer();
        EXPECT_FALSE(jbx_test::LogCapture::has("info: Seeded pipeline cache from '" +
                                               seed_file().string() +
                                               "' (40 rows merged, 0 rows skipped)"));
    }
}

TEST_F(PipelineCacheDb, UnreadableCacheIsMovedAsideAndAFolderSwitchesItOff) {
    {
        std::ofstream f(cache_file(), std::ios::binary);
        f << std::string(4096, 'z');
    }
    create_cache();
    std::string bad = cache_file().string() + ".bad";
    EXPECT_TRUE(jbx_test::LogCapture::has(
        "warning: Cache database '" + cache_file().string() +
        "' is unreadable (file is not a database); moved aside to '" + bad + "'"));
    EXPECT_EQ(query(cache_file(), "SELECT value FROM prism_schema"), 1);

    // A folder in its place is moved aside too; one that cannot be moved (its ".bad" name
    // is a folder with files) switches the cache off until the next start.
    prism::gfx::close_pipeline_cache_db();
    prism::gfx::enable_pipeline_cache_db();
    fs::remove(cache_file());
    fs::remove(bad);
    fs::create_directories(cache_file() / "inside");
    create_cache();
    EXPECT_TRUE(jbx_test::LogCapture::contains("' is unreadable (a folder, not a file)"));
    prism::gfx::close_pipeline_cache_db();
    prism::gfx::enable_pipeline_cache_db();
    fs::remove(cache_file());
    fs::create_directories(cache_file() / "inside");
    EXPECT_FALSE(prism::gfx::open_pipeline_cache_db());
    EXPECT_FALSE(prism::gfx::open_pipeline_cache_db()); // off until the next start
}

// Another run holding the file's write lock for a while: the writer waits for it, writes
// its rows and the database stays on.
TEST_F(PipelineCacheDb, AnotherRunsWriteIsWaitedForAndTheDatabaseStaysOn) {
    ASSERT_TRUE(prism::gfx::open_pipeline_cache_db());
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(cache_file().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    prism::gfx::start_pipeline_cache_writer();
    report(ShaderType::Clear, 1, config(2, 12, 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    report(ShaderType::Clear, 2, config(2, 12, 2), 1);
    prism::gfx::stop_pipeline_cache_writer();
    EXPECT_TRUE(prism::gfx::open_pipeline_cache_db());
    prism::gfx::stop_pipeline_cache_writer();
    EXPECT_FALSE(
        jbx_test::LogCapture::has("error: Failed to begin pipeline cache write transaction"));
    EXPECT_EQ(query(cache_file(), "SELECT COUNT(*) FROM pipeline_cache"), 2);
}

// Four runs started at once on one fresh cache folder all keep the database and write
// their rows.
TEST_F(PipelineCacheDb, FourRunsAtOnceOnAFreshFolderAllKeepTheDatabase) {
    const int failed = forked_runs_at_once(4, [](int run) {
        bool ok = prism::gfx::open_pipeline_cache_db();
        prism::gfx::start_pipeline_cache_writer();
        for (int i = 0; i < 10; ++i)
            report(ShaderType::Clear, uint64_t(run * 100 + i), config(2, 12, uint8_t(i)), 1);
        prism::gfx::stop_pipeline_cache_writer();
        ok = ok && prism::gfx::open_pipeline_cache_db();
        ok = ok && !jbx_test::LogCapture::contains("error:");
        if (!ok)
            fprintf(stderr, "run %d:\n%s", run, jbx_test::LogCapture::text().c_str());
        return ok;
    });
    EXPECT_EQ(failed, 0) << "runs that lost their database";
    EXPECT_EQ(query(cache_file(), "SELECT COUNT(*) FROM pipeline_cache"), 40);
}
