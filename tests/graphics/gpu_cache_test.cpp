#include "graphics/config.h"
#include "graphics/gpu_cache/gpu_cache.h"
#include "graphics/log.h"
#include "tests/graphics/log_capture.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <xxhash.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <random>
#include <thread>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace cache = prism::gpu::cache;

namespace {

std::vector<uint8_t> noise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

struct Row {
    std::vector<uint8_t> key, value;
    int64_t size;
    int compressed;
};

class BlobCacheDb : public ::testing::Test {
  protected:
    jbx_test::LogCapture log{"prism::gpu::cache"};
    void SetUp() override {
        char tmpl[] = "/tmp/blob_cache_XXXXXX";
        dir = mkdtemp(tmpl);
        dir_text = dir.string();
        prism::config().cache_dir = dir_text.c_str();
        cache::reset_failed_for_tests();
    }
    void TearDown() override {
        cache::shutdown();
        prism::config().cache_dir = nullptr;
        fs::remove_all(dir);
    }
    fs::path db_path() const { return dir / "dawn_cache.db"; }

    static void store(const std::string& key, const std::vector<uint8_t>& value) {
        cache::store_data(key.data(), key.size(), value.data(), value.size(), nullptr);
    }
    static size_t load(const std::string& key, std::vector<uint8_t>* out) {
        return cache::load_data(key.data(), key.size(), out ? out->data() : nullptr,
                                out ? out->size() : 0, nullptr);
    }

    // Reads the rows through a connection of its own, after the cache closed its one.
    std::vector<Row> rows() const {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(db_path().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, value, size, compressed FROM cache", -1, &st,
                                     nullptr),
                  SQLITE_OK);
        std::vector<Row> out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto blob = [&](int c) {
                auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, c));
                return std::vector<uint8_t>(p, p + sqlite3_column_bytes(st, c));
            };
            out.push_back(
                {blob(0), blob(1), sqlite3_column_int64(st, 2), sqlite3_column_int(st, 3)});
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    int64_t pragma(const char* sql) const {
        sqlite3* db = nullptr;
        sqlite3_open(db_path().c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        int64_t v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return v;
    }
    void exec(const char* sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(db_path().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }

    fs::path dir;
    std::string dir_text;
};

} // namespace

TEST_F(BlobCacheDb, SizeQueryDoesNotMarkTheKeyAndTheSizedLoadCopiesAndMarks) {
    std::vector<uint8_t> blob = noise(1000, 1);
    store("pipeline-a", blob);
    cache::shutdown(); // forgets the keys of the store

    EXPECT_EQ(load("pipeline-a", nullptr), 1000u);
    cache::prune();
    cache::shutdown();
    EXPECT_TRUE(jbx_test::LogCapture::has(
        "warning: Skipping Dawn cache prune because no cache keys were used"));
    ASSERT_EQ(rows().size(), 1u);

    std::vector<uint8_t> out(1000);
    EXPECT_EQ(load("pipeline-a", &out), 1000u);
    EXPECT_EQ(out, blob);
    jbx_test::LogCapture::clear();
    cache::prune();
    cache::shutdown();
    EXPECT_FALSE(jbx_test::LogCapture::has(
        "warning: Skipping Dawn cache prune because no cache keys were used"));
    EXPECT_TRUE(
        jbx_test::LogCapture::has("debug: Dawn cache prune completed; no stale entries found"));
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(BlobCacheDb, WrongSizeBufferReturnsTheStoredSizeAndCopiesNothing) {
    store("k", std::vector<uint8_t>(300, 7));
    for (size_t size : {299u, 301u, 1u}) {
        std::vector<uint8_t> out(size, 0xAA);
        EXPECT_EQ(load("k", &out), 300u) << size;
        EXPECT_EQ(out, std::vector<uint8_t>(size, 0xAA)) << size;
    }
    EXPECT_EQ(load("missing", nullptr), 0u);
}

TEST_F(BlobCacheDb, CompressedOnlyWhenSmallerAndKeyIsTheLowHalfFirstHash) {
    std::vector<uint8_t> random = noise(4096, 2), zeros(4096, 0);
    store("random", random);
    store("zeros", zeros);
    std::vector<uint8_t> out(4096);
    EXPECT_EQ(load("random", &out), 4096u);
    EXPECT_EQ(out, random);
    EXPECT_EQ(load("zeros", &out), 4096u);
    EXPECT_EQ(out, zeros);
    cache::shutdown();

    auto key_of = [](const std::string& k) {
        // The canonical form is big-endian, high half first: reversed it is the stored order.
        XXH128_canonical_t c;
        XXH128_canonicalFromHash(&c, XXH3_128bits(k.data(), k.size()));
        std::vector<uint8_t> bytes(c.digest, c.digest + 16);
        return std::vector<uint8_t>(bytes.rbegin(), bytes.rend());
    };
    auto all = rows();
    ASSERT_EQ(all.size(), 2u);
    for (const Row& r : all) {
        EXPECT_EQ(r.size, 4096);
        if (r.key == key_of("random")) {
            EXPECT_EQ(r.compressed, 0);
            EXPECT_EQ(r.value, random);
        } else {
            EXPECT_EQ(r.key, key_of("zeros"));
            EXPECT_EQ(r.compressed, 1);
            EXPECT_LT(r.value.size(), 100u);
        }
    }
}

TEST_F(BlobCacheDb, StoringAKeyTwiceLeavesOneRowWithTheSecondValue) {
    store("k", std::vector<uint8_t>(64, 1));
    store("k", noise(80, 3));
    std::vector<uint8_t> out(80);
    EXPECT_EQ(load("k", &out), 80u);
    EXPECT_EQ(out, noise(80, 3));
    cache::shutdown();
    auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].value, noise(80, 3));
}

// The blobs are large enough to own pages: a prune without vacuum leaves them free in
// the file, a vacuum gives them back.
TEST_F(BlobCacheDb, PruneDeletesUnusedRowsAndVacuumsFromAQuarter) {
    struct Case {
        int unused;
        bool vacuum;
    };
    for (Case c : {Case{25, true}, Case{24, false}}) {
        SCOPED_TRACE(c.unused);
        for (int i = 0; i < 100; ++i)
            store("key" + std::to_string(i), noise(6000, i));
        cache::shutdown();
        jbx_test::LogCapture::clear();
        std::vector<uint8_t> out(6000);
        for (int i = c.unused; i < 100; ++i)
            ASSERT_EQ(load("key" + std::to_string(i), &out), 6000u);
        cache::prune();
        cache::shutdown();
        EXPECT_TRUE(jbx_test::LogCapture::has(
            fmt::format("info: Pruned {} stale Dawn cache entries", c.unused)));
        EXPECT_EQ(rows().size(), 100u - c.unused);
        EXPECT_EQ(pragma("PRAGMA freelist_count") == 0, c.vacuum);
        exec("DELETE FROM cache; VACUUM;");
    }
}

TEST_F(BlobCacheDb, PruneRunsAtShutdownSoLaterBlobsOfTheRunStay) {
    store("stale", noise(100, 4));
    store("prebuilt", noise(100, 5));
    cache::shutdown();
    std::vector<uint8_t> out(100);
    ASSERT_EQ(load("prebuilt", &out), 100u);
    cache::prune(); // pre-building done
    store("made-later", noise(100, 6));
    EXPECT_EQ(rows().size(), 3u);
    cache::shutdown();
    EXPECT_TRUE(jbx_test::LogCapture::has("info: Pruned 1 stale Dawn cache entries"));
    EXPECT_EQ(rows().size(), 2u);

    // Without pre-building the prune is never armed.
    cache::shutdown();
    jbx_test::LogCapture::clear();
    ASSERT_EQ(load("prebuilt", &out), 100u);
    cache::shutdown();
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_FALSE(jbx_test::LogCapture::has(
        "warning: Skipping Dawn cache prune because no cache keys were used"));
}

TEST_F(BlobCacheDb, OlderSchemaIsEmptiedAndRecreated) {
    exec("CREATE TABLE prism_schema(value INTEGER); INSERT INTO prism_schema VALUES (1);"
         "CREATE TABLE cache(key BLOB, value TEXT);"
         "INSERT INTO cache VALUES (x'00', 'old');");
    EXPECT_EQ(load("k", nullptr), 0u);
    store("k", {1, 2, 3});
    cache::shutdown();
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(pragma("SELECT value FROM prism_schema"), 3);
    EXPECT_EQ(pragma("SELECT COUNT(*) FROM prism_schema"), 1);
}

TEST_F(BlobCacheDb, UnreadableFileIsMovedAsideOnceAndAFreshOneCreated) {
    {
        std::ofstream f(db_path(), std::ios::binary);
        f << std::string(8192, 'x');
    }
    store("k", {9, 9, 9});
    std::vector<uint8_t> out(3);
    EXPECT_EQ(load("k", &out), 3u);
    std::string bad = db_path().string() + ".bad";
    EXPECT_TRUE(jbx_test::LogCapture::has(
        "warning: Cache database '" + db_path().string() +
        "' is unreadable (file is not a database); moved aside to '" + bad + "'"));
    EXPECT_EQ(fs::file_size(bad), 8192u);
    cache::shutdown();
    EXPECT_EQ(rows().size(), 1u);
}

// A folder, pipe or link where the file belongs is moved aside and a fresh file made.
TEST_F(BlobCacheDb, AFolderPipeOrLinkInPlaceOfTheFileIsMovedAside) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"a link", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(db_path());
        jbx_test::LogCapture::clear();
        store("k", {1, 2});
        std::vector<uint8_t> out(2);
        EXPECT_EQ(load("k", &out), 2u);
        EXPECT_TRUE(jbx_test::LogCapture::has("warning: Cache database '" + db_path().string() +
                                              "' is unreadable (" + c.what +
                                              ", not a file); moved aside to '" +
                                              db_path().string() + ".bad'"))
            << jbx_test::LogCapture::text();
        cache::shutdown();
        fs::remove_all(db_path().string() + ".bad");
        fs::remove(db_path());
    }
}

// One that cannot be moved (its ".bad" name is a folder with files) switches it off.
TEST_F(BlobCacheDb, AFolderInPlaceOfTheFileSwitchesTheCacheOffForTheProcess) {
    fs::create_directories(db_path() / "inside");
    fs::create_directories(db_path().string() + ".bad/inside");
    store("k", {1});
    EXPECT_EQ(load("k", nullptr), 0u);
    EXPECT_TRUE(jbx_test::LogCapture::has("error: SQLite DB init failed"));
    jbx_test::LogCapture::clear();
    fs::remove_all(db_path());
    EXPECT_EQ(load("k", nullptr), 0u); // no second try
    EXPECT_TRUE(jbx_test::LogCapture::empty());
    EXPECT_FALSE(fs::exists(db_path()));
}

TEST_F(BlobCacheDb, DamagedRowsAreMissesAndGo) {
    store("zipped", std::vector<uint8_t>(500, 0));
    store("raw", noise(50, 7));
    cache::shutdown();
    // A frame that no longer decompresses, a raw value shorter than its size, a negative size.
    exec("UPDATE cache SET value = x'28b52ffd0000' WHERE compressed = 1;"
         "UPDATE cache SET value = x'0102' WHERE compressed = 0;");
    std::vector<uint8_t> out(500, 0xEE), raw(50, 0xEE);
    EXPECT_EQ(load("zipped", &out), 0u);
    EXPECT_EQ(load("raw", &raw), 0u);
    EXPECT_TRUE(jbx_test::LogCapture::has(
        "warning: Dropping damaged Dawn cache entry: 2 raw bytes for size 50"));
    EXPECT_EQ(raw, std::vector<uint8_t>(50, 0xEE));
    cache::shutdown();
    EXPECT_EQ(rows().size(), 0u);
    store("raw", noise(50, 7));
    cache::shutdown();
    exec("UPDATE cache SET size = -5, value = x'00' WHERE compressed = 0;");
    EXPECT_EQ(load("raw", nullptr), 0u);
    cache::shutdown();
    EXPECT_EQ(rows().size(), 0u);
}

// Dawn asks for the size, allocates it and asks for the blob: a size is reported only for
// a row whose blob was checked whole, so every damaged row is a miss from the first
// question on, with one warning, and goes; the cache stays on for the other rows.
TEST_F(BlobCacheDb, ARowThatDisagreesWithItsBlobIsAMissFromTheSizeQueryOn) {
    struct Case {
        const char* what;
        const char* sql; // applied to the row of key "k"
        const char* warning;
    };
    const Case cases[] = {
        {"raw, a terabyte", "UPDATE cache SET size = 1000000000000", "size 1000000000000"},
        {"raw, one byte more", "UPDATE cache SET size = size + 1", "300 raw bytes for size 301"},
        {"a text value", "UPDATE cache SET value = CAST(value AS TEXT)", "the value is not a blob"},
        {"raw, flagged compressed", "UPDATE cache SET compressed = 1",
         "a zstd frame that does not hold 300 bytes"},
        {"another flag", "UPDATE cache SET compressed = 7", "compressed flag 7"},
        {"compressed, a terabyte", "zipped:UPDATE cache SET size = 1000000000000",
         "size 1000000000000"},
        {"compressed, cut to one byte", "zipped:UPDATE cache SET value = substr(value, 1, 1)",
         "a zstd frame that does not hold 4000 bytes"},
        {"compressed, flagged raw", "zipped:UPDATE cache SET compressed = 0",
         "raw bytes for size 4000"},
        {"compressed, a size the frame does not hold", "zipped:UPDATE cache SET size = 3999",
         "a zstd frame that does not hold 3999 bytes"},
        // Bytes changed in place pass every check of shape: only the checksum sees them.
        {"raw, other bytes of the same length", "UPDATE cache SET value = randomblob(300)",
         "the blob does not match its checksum"},
        {"a changed checksum", "UPDATE cache SET checksum = checksum + 1",
         "the blob does not match its checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string sql = c.sql;
        const bool zipped = sql.rfind("zipped:", 0) == 0;
        if (zipped)
            sql = sql.substr(7);
        const std::vector<uint8_t> blob = zipped ? std::vector<uint8_t>(4000, 3) : noise(300, 9);
        store("k", blob);
        store("other", noise(64, 10));
        cache::shutdown();
        exec((sql + " WHERE size = " + std::to_string(blob.size())).c_str());
        jbx_test::LogCapture::clear();
        EXPECT_EQ(load("k", nullptr), 0u);
        EXPECT_EQ(jbx_test::LogCapture::count("warning: Dropping damaged Dawn cache entry: "), 1)
            << jbx_test::LogCapture::text();
        EXPECT_TRUE(jbx_test::LogCapture::contains(c.warning)) << jbx_test::LogCapture::text();
        std::vector<uint8_t> other(64);
        EXPECT_EQ(load("other", &other), 64u);
        EXPECT_EQ(other, noise(64, 10));
        EXPECT_EQ(load("k", nullptr), 0u) << "the row went";
        cache::shutdown();
        EXPECT_EQ(rows().size(), 1u);
        exec("DELETE FROM cache");
    }
}

// A frame whose bytes changed and still unpacks to the recorded size (zstd frames carry no
// checksum of their own) is a miss with the warning, and goes.
TEST_F(BlobCacheDb, AFrameThatUnpacksToOtherBytesIsAMiss) {
    store("k", std::vector<uint8_t>(4000, 3));
    store("other", std::vector<uint8_t>(4000, 4));
    cache::shutdown();
    // One of the two rows gets the other's frame.
    exec("UPDATE cache SET value = (SELECT value FROM cache WHERE key = (SELECT max(key) FROM "
         "cache)) WHERE key = (SELECT min(key) FROM cache)");
    jbx_test::LogCapture::clear();
    EXPECT_EQ(load("k", nullptr) + load("other", nullptr), 4000u);
    EXPECT_TRUE(jbx_test::LogCapture::has(
        "warning: Dropping damaged Dawn cache entry: the blob does not match its checksum"))
        << jbx_test::LogCapture::text();
    cache::shutdown();
    EXPECT_EQ(rows().size(), 1u);
}

// A file whose tables have another shape is moved aside and made again, once; the cache
// stays on in this run and the next.
TEST_F(BlobCacheDb, ADatabaseOfAnotherSchemaIsMovedAsideAndRebuilt) {
    for (const char* sql : {"CREATE TABLE prism_schema(version TEXT);",
                            "CREATE TABLE prism_schema(value INTEGER); INSERT INTO prism_schema "
                            "VALUES (3); CREATE TABLE cache(key BLOB, blob BLOB);"}) {
        SCOPED_TRACE(sql);
        exec(sql);
        jbx_test::LogCapture::clear();
        store("k", {4, 5, 6});
        std::vector<uint8_t> out(3);
        EXPECT_EQ(load("k", &out), 3u);
        EXPECT_EQ(out, (std::vector<uint8_t>{4, 5, 6}));
        EXPECT_TRUE(jbx_test::LogCapture::contains("' is unreadable (another schema: "))
            << jbx_test::LogCapture::text();
        EXPECT_FALSE(jbx_test::LogCapture::has("error: SQLite DB init failed"));
        EXPECT_TRUE(fs::exists(db_path().string() + ".bad"));
        cache::shutdown();
        jbx_test::LogCapture::clear();
        EXPECT_EQ(load("k", &out), 3u) << "the next run keeps it";
        EXPECT_FALSE(jbx_test::LogCapture::contains("moved aside"));
        cache::shutdown();
        fs::remove(db_path().string() + ".bad");
        fs::remove(db_path());
    }
}

// Another run holding the file's write lock for a while: the store waits for it and the
// cache stays on.
TEST_F(BlobCacheDb, AnotherRunsWriteIsWaitedForAndTheCacheStaysOn) {
    store("first", {1});
    cache::shutdown();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db_path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    store("second", {2, 2});
    release.join();
    sqlite3_close(other);
    std::vector<uint8_t> out(2);
    EXPECT_EQ(load("second", &out), 2u);
    EXPECT_FALSE(jbx_test::LogCapture::contains("error:")) << jbx_test::LogCapture::text();
    cache::shutdown();
    EXPECT_EQ(rows().size(), 2u);
}

// Four runs started at once on one fresh cache folder all keep the cache: each stores and
// loads back its own blobs.
TEST_F(BlobCacheDb, FourRunsAtOnceOnAFreshFolderAllKeepTheCache) {
    const int failed = forked_runs_at_once(4, [](int run) {
        int misses = 0;
        for (int i = 0; i < 20; ++i) {
            const std::string key = "run" + std::to_string(run) + "-" + std::to_string(i);
            const std::vector<uint8_t> blob = noise(2000, run * 100 + i);
            store(key, blob);
            std::vector<uint8_t> out(blob.size());
            misses += load(key, &out) != blob.size() || out != blob;
        }
        cache::shutdown();
        const bool off = jbx_test::LogCapture::contains("SQLite DB init failed") ||
                         jbx_test::LogCapture::contains("Failed to open store transaction") ||
                         jbx_test::LogCapture::contains("is busy");
        if (misses || off)
            fprintf(stderr, "run %d:\n%s", run, jbx_test::LogCapture::text().c_str());
        return misses == 0 && !off;
    });
    EXPECT_EQ(failed, 0) << "runs that lost their cache";
    EXPECT_EQ(rows().size(), 80u);
}

// The rows delivered to a thread while a pipeline is built go when Dawn refuses them; a
// size query delivers nothing, another thread's deliveries are not noted, and a build that
// succeeded drops nothing.
TEST_F(BlobCacheDb, RowsDeliveredDuringARefusedBuildGoAndNoOthers) {
    for (const char* k : {"a", "b", "c", "d"})
        store(k, noise(300, k[0]));
    std::vector<uint8_t> out(300);
    cache::note_deliveries();
    ASSERT_EQ(load("a", &out), 300u);
    EXPECT_EQ(load("b", nullptr), 300u);
    std::thread([&] {
        std::vector<uint8_t> elsewhere(300);
        EXPECT_EQ(load("c", &elsewhere), 300u);
    }).join();
    EXPECT_EQ(cache::drop_noted_deliveries(), 1u);
    EXPECT_EQ(load("a", nullptr), 0u);
    EXPECT_EQ(load("d", &out), 300u) << "noting ended with the drop";
    EXPECT_EQ(cache::drop_noted_deliveries(), 0u);
    cache::note_deliveries();
    EXPECT_EQ(load("b", &out), 300u);
    cache::forget_noted_deliveries();
    EXPECT_EQ(cache::drop_noted_deliveries(), 0u);
    cache::shutdown();
    EXPECT_EQ(rows().size(), 3u);
}
