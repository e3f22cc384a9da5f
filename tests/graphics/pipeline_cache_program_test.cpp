// The program's caches on disk: two runs under the test's Xvfb on SwiftShader share one
// cache folder, with a seed database beside a copy of the program.
#include "tests/support/test_process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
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
}

} // namespace
#endif
