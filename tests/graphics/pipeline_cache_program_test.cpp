// The program's caches on disk: two runs under the test's Xvfb on SwiftShader share one
// cache folder, with a seed database beside a copy of the program.
#include "tests/support/test_process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <xxhash.h>
#include <zstd.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {

void exec(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// The rows of a one-column query, joined by ",".
std::string column(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                out += (out.empty() ? "" : ",") +
                       std::string(t ? reinterpret_cast<const char*>(t) : "");
            }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Damages up to `rows` compressed rows of Dawn's cache; how many. Bits flipped in the frame
// where it still unpacks to the recorded size, to other bytes (zstd frames carry no
// checksum), or, `with_checksum`, other bytes packed again under their own checksum: a
// blob only Dawn can refuse.
int damage_compressed_rows(const std::string& file, int rows, bool with_checksum) {
    sqlite3* db = nullptr;
    int damaged_rows = 0;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return 0;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, value, size, checksum FROM cache WHERE compressed = 1",
                       -1, &st, nullptr);
    struct Row {
        int64_t rowid, checksum;
        std::vector<uint8_t> frame;
    };
    std::vector<Row> damaged;
    while (st && sqlite3_step(st) == SQLITE_ROW && int(damaged.size()) < rows) {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, 1));
        std::vector<uint8_t> frame(p, p + sqlite3_column_bytes(st, 1));
        const size_t size = static_cast<size_t>(sqlite3_column_int64(st, 2));
        std::vector<uint8_t> plain(size), other(size);
        if (size < 16 || ZSTD_decompress(plain.data(), size, frame.data(), frame.size()) != size)
            continue;
        const int64_t rowid = sqlite3_column_int64(st, 0);
        if (with_checksum) {
            for (size_t at = size / 2; at < size / 2 + 8; ++at)
                plain[at] ^= 0xA5;
            frame.resize(ZSTD_compressBound(size));
            frame.resize(ZSTD_compress(frame.data(), frame.size(), plain.data(), size, 3));
            damaged.push_back({rowid, static_cast<int64_t>(XXH3_64bits(plain.data(), size)),
                               frame});
            continue;
        }
        for (size_t at = frame.size() / 2; at < frame.size(); ++at) {
            frame[at] ^= 0x10;
            if (ZSTD_decompress(other.data(), size, frame.data(), frame.size()) == size &&
                other != plain) {
                damaged.push_back({rowid, sqlite3_column_int64(st, 3), frame});
                break;
            }
            frame[at] ^= 0x10;
        }
    }
    sqlite3_finalize(st);
    for (const Row& row : damaged) {
        sqlite3_prepare_v2(db, "UPDATE cache SET value = ?, checksum = ? WHERE rowid = ?", -1,
                           &st, nullptr);
        sqlite3_bind_blob(st, 1, row.frame.data(), int(row.frame.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, row.checksum);
        sqlite3_bind_int64(st, 3, row.rowid);
        damaged_rows += sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return damaged_rows;
}

// A seed of schema 1 with one clear configuration (first needed in frame 3) and one row
// whose blob is shorter than its recorded size.
void write_seed(const std::string& file) {
    exec(file, "CREATE TABLE prism_schema(value INTEGER); INSERT INTO prism_schema VALUES (1);"
               "CREATE TABLE pipeline_cache (type INTEGER NOT NULL, hash INTEGER NOT NULL,"
               " config_version INTEGER NOT NULL, config_size INTEGER NOT NULL,"
               " config BLOB NOT NULL, first_frame_used INTEGER NOT NULL,"
               " PRIMARY KEY (type, hash));"
               "INSERT INTO pipeline_cache VALUES (0, 4660, 2, 12,"
               " x'020000000100000001000000', 3);"
               "INSERT INTO pipeline_cache VALUES (0, 4661, 2, 12, x'0200000001000000', 3);");
}

TEST(PipelineCacheProgram, TwoRunsShareTheCacheFolderAndTheSeedIsMerged) {
    const std::string dir = make_temp_dir("pipeline_cache_program");
    ASSERT_EQ(std::system(("cp '" + std::string(JBX_PROGRAM_PATH) + "' '" + dir + "/jbx'").c_str()),
              0);
    write_seed(dir + "/initial_pipeline_cache.db");
    std::filesystem::create_directories(dir + "/content");
    std::filesystem::create_directory_symlink(JBX_CONTENT_PACK_DIR, dir + "/content/TQ4K58");
    process_options opt;
    opt.cwd = dir;
    opt.unset_env = {"JBX_LAUNCHER", "JBX_AUTO_START_TICKS", "JBX_MSAA", "JBX_SSAA"};
    opt.env = {"JBX_GPU_CACHE_PATH=" + dir + "/cache"};
    opt.timeout_seconds = 120;
    const std::string cache = dir + "/cache/gpu-cache-v3/";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        process_result r = run_process(dir + "/jbx", {"5"}, opt);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("  API: Vulkan\n"), std::string::npos) << "not on SwiftShader";
        // The seed is merged on every start.
        const std::string line = "Seeded pipeline cache from '" + dir +
                                 "/initial_pipeline_cache.db' (1 rows merged, 1 rows skipped)";
        EXPECT_NE((r.out + r.err).find(line), std::string::npos) << r.out << r.err;
    }
    EXPECT_EQ(column(cache + "pipeline_cache.db", "SELECT value FROM prism_schema"), "1");
    EXPECT_EQ(
        column(cache + "pipeline_cache.db", "SELECT name FROM pragma_table_info('pipeline_cache')"),
        "type,hash,config_version,config_size,config,first_frame_used");
    EXPECT_EQ(column(cache + "pipeline_cache.db", "SELECT hash || ':' || first_frame_used FROM "
                                                  "pipeline_cache WHERE type = 0 AND hash = 4660"),
              "4660:3");
    EXPECT_EQ(column(cache + "dawn_cache.db", "SELECT value FROM prism_schema"), "3");
    EXPECT_EQ(column(cache + "dawn_cache.db", "SELECT name FROM pragma_table_info('cache')"),
              "key,value,size,compressed,checksum");

    // A row whose bytes no longer match its checksum is dropped with its warning, and the
    // start goes on compiling what it held.
    const std::string rows = column(cache + "dawn_cache.db", "SELECT COUNT(*) FROM cache");
    ASSERT_NE(rows, "0");
    exec(cache + "dawn_cache.db", "UPDATE cache SET checksum = checksum + 1 WHERE rowid IN "
                                  "(SELECT rowid FROM cache LIMIT 3)");
    process_result r = run_process(dir + "/jbx", {"5"}, opt);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("Dropping damaged Dawn cache entry: the blob does not match "
                                   "its checksum"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(column(cache + "dawn_cache.db", "SELECT COUNT(*) FROM cache"), rows)
        << "the three rows were compiled and stored again";

    // Damaged compressed blobs are dropped with their warning, and that start draws the
    // first logo (a frame of more than one colour, dumped once the boot has drawn a while):
    // flipped bits that still unpack fail the checksum; a blob under its own checksum is
    // refused by Dawn, and the pipelines are built again without it.
    const struct {
        bool with_checksum;
        const char* line;
    } kDamage[] = {
        {false, "Dropping damaged Dawn cache entry: the blob does not match its checksum"},
        {true, "pipeline was built from: Dawn refused them (Produced invalid SPIRV."},
    };
    process_options dump = opt;
    for (const char* e : {"JBX_FRAME_DUMP=d", "JBX_FRAME_DUMP_DELAY=20", "JBX_FRAME_DUMP_COUNT=1",
                          "JBX_FRAME_DUMP_DOWNSCALE=8"})
        dump.env.push_back(e);
    for (const auto& damage : kDamage) {
        SCOPED_TRACE(damage.line);
        const int before = std::stoi(column(cache + "dawn_cache.db", "SELECT COUNT(*) FROM cache"));
        ASSERT_GT(damage_compressed_rows(cache + "dawn_cache.db", 3, damage.with_checksum), 0);
        std::filesystem::remove_all(dir + "/d");
        r = run_process(dir + "/jbx", {"30"}, dump);
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(damage.line), std::string::npos) << r.out << r.err;
        const std::string frame = read_file(dir + "/d/f000000.jfd");
        ASSERT_GT(frame.size(), 96u) << r.out;
        std::set<std::string> colours;
        for (size_t at = 96; at + 4 <= frame.size(); at += 4)
            colours.insert(frame.substr(at, 3));
        EXPECT_GT(colours.size(), 1u) << "the frame is one colour";
        // The dropped rows are stored again.
        EXPECT_GE(std::stoi(column(cache + "dawn_cache.db", "SELECT COUNT(*) FROM cache")),
                  before);
    }
}

} // namespace
#endif
