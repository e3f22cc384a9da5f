#include "graphics/pipeline_cache/pipeline_cache_db.h"

#include "graphics/config.h"
#include "graphics/log.h"
#include "graphics/pipeline_cache/seed_vfs.h"
#include "graphics/sqlite/sqlite_busy.h"
#include "graphics/sqlite/sqlite_query.h"
#include "graphics/sqlite/sqlite_transaction.h"
#include "graphics/sqlite/unreadable_database.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace prism::gfx {
namespace {

constexpr LogModule Log("prism::gfx::pipeline_cache");
constexpr int kSchemaVersion = 1;

struct Kind {
    ShaderType type;
    uint32_t version;
    size_t size;
};
// Loading order: RmlUi, clear, GX.
constexpr Kind kKinds[] = {
    {ShaderType::RmlUi, 2, 36},
    {ShaderType::Clear, 2, 12},
    {ShaderType::GX, 14, 2772},
};

struct Db {
    sqlite3* db = nullptr;
    std::atomic<bool> open{false};
    std::atomic<bool> disabled{false};
    sqlite3_stmt* load = nullptr;
    sqlite3_stmt* upsert = nullptr;

    std::mutex writer_mutex;
    std::condition_variable writer_cv;
    std::deque<PipelineCacheWrite> write_queue;
    bool stop_writer = false;
    std::thread writer;
};

// Never destroyed: a fatal exit from the game thread runs the exit handlers while the
// writer thread still runs, and destroying it joinable would abort the process.
Db& db_state() {
    static Db* d = new Db;
    return *d;
}

const char* errmsg(sqlite3* db) {
    return sqlite3_errmsg(db);
}

std::string cache_path() {
    const char* dir = prism::config().cache_dir;
    return (std::filesystem::path(dir ? dir : "") / "pipeline_cache.db").string();
}

std::string seed_path() {
    const char* base = prism::config().base_dir;
    if (!base || !*base)
        return "initial_pipeline_cache.db";
    std::string path = base;
    if (path.back() != '/' && path.back() != '\\')
        path += '/';
    return path + "initial_pipeline_cache.db";
}

// Runs the schema query; false on failure, `found` says whether the version row is there.
bool has_schema(sqlite3* db, bool& found) {
    std::string query = fmt::format("SELECT 1 FROM prism_schema WHERE value = {}", kSchemaVersion);
    return sqlite_query_has_row(db, query.c_str(), found);
}

bool upsert_pipeline_row(Db& d, const PipelineCacheWrite& row) {
    sqlite3_stmt* st = d.upsert;
    bool ok = false;
    if (sqlite3_bind_int(st, 1, row.type) != SQLITE_OK)
        Log.error("Failed to bind pipeline cache type: {}", errmsg(d.db));
    else if (sqlite3_bind_int64(st, 2, static_cast<sqlite3_int64>(row.hash)) != SQLITE_OK)
        Log.error("Failed to bind pipeline cache hash: {}", errmsg(d.db));
    else if (sqlite3_bind_int(st, 3, static_cast<int>(row.config_version)) != SQLITE_OK)
        Log.error("Failed to bind pipeline cache config version: {}", errmsg(d.db));
    else if (sqlite3_bind_int(st, 4, static_cast<int>(row.config_size)) != SQLITE_OK)
        Log.error("Failed to bind pipeline cache config size: {}", errmsg(d.db));
    // An empty configuration binds as an empty blob: the column is NOT NULL.
    else if ((row.config_size
                  ? sqlite3_bind_blob64(st, 5, row.config.get(), row.config_size, SQLITE_TRANSIENT)
                  : sqlite3_bind_zeroblob(st, 5, 0)) != SQLITE_OK)
        Log.error("Failed to bind pipeline cache config blob: {}", errmsg(d.db));
    else if (sqlite3_bind_int64(st, 6, row.first_frame_used) != SQLITE_OK)
        Log.error("Failed to bind pipeline cache first-frame-used: {}", errmsg(d.db));
    else if (sqlite3_step(st) != SQLITE_DONE)
        Log.error("Failed to upsert pipeline cache row: {}", errmsg(d.db));
    else
        ok = true;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return ok;
}

void seed_pipeline_cache(Db& d) {
    std::string path = seed_path();
    if (register_seed_vfs() != SQLITE_OK) {
        Log.warn("Failed to register SDL pipeline cache seed VFS");
        return;
    }
    sqlite3* seed = nullptr;
    if (sqlite3_open_v2(path.c_str(), &seed, SQLITE_OPEN_READONLY | SQLITE_OPEN_PRIVATECACHE,
                        kSeedVfsName) != SQLITE_OK) {
        sqlite3_close(seed);
        Log.info("No bundled initial pipeline cache found at '{}'", path);
        return;
    }
    bool found = false;
    if (!has_schema(seed, found)) {
        Log.warn("Failed to read bundled pipeline cache schema from '{}': {}", path, errmsg(seed));
        sqlite3_close(seed);
        return;
    }
    if (!found) {
        Log.warn("Bundled pipeline cache '{}' does not use schema version {}", path,
                 kSchemaVersion);
        sqlite3_close(seed);
        return;
    }
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(seed,
                           "SELECT type, hash, config_version, config_size, config, "
                           "first_frame_used FROM pipeline_cache",
                           -1, &rows, nullptr) != SQLITE_OK) {
        Log.warn("Failed to read bundled pipeline cache rows from '{}': {}", path, errmsg(seed));
        sqlite3_close(seed);
        return;
    }
    size_t merged = 0, skipped = 0;
    bool store_failed = false, seeded = false;
    {
        SqliteTransaction txn(d.db, Log, "BEGIN IMMEDIATE");
        if (!txn.active()) {
            Log.error("Failed to begin pipeline cache seed transaction");
            sqlite3_finalize(rows);
            sqlite3_close(seed);
            close_pipeline_cache_db();
            return;
        }
        int rc;
        while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
            int type = sqlite3_column_int(rows, 0);
            int64_t hash = sqlite3_column_int64(rows, 1);
            int version = sqlite3_column_int(rows, 2);
            int size = sqlite3_column_int(rows, 3);
            const void* blob = sqlite3_column_blob(rows, 4);
            int bytes = sqlite3_column_bytes(rows, 4);
            int64_t first = sqlite3_column_int64(rows, 5);
            // A negative type would pass a plain "above 255" check and wrap.
            if (type < 0 || type > 255 || version < 0 || size < 0 || size != bytes ||
                (size != 0 && !blob) || first < 0 || first > UINT32_MAX) {
                ++skipped;
                continue;
            }
            PipelineCacheWrite row;
            row.type = static_cast<uint8_t>(type);
            row.hash = static_cast<uint64_t>(hash);
            row.config_version = static_cast<uint32_t>(version);
            row.config_size = static_cast<size_t>(size);
            row.config.reset(new uint8_t[row.config_size ? row.config_size : 1]);
            if (size)
                std::memcpy(row.config.get(), blob, row.config_size);
            row.first_frame_used = static_cast<uint32_t>(first);
            if (!upsert_pipeline_row(d, row)) {
                store_failed = true;
                break;
            }
            ++merged;
        }
        if (!store_failed && rc != SQLITE_DONE)
            Log.warn("Failed while reading bundled pipeline cache rows from '{}': {}", path,
                     errmsg(seed));
        else if (!store_failed)
            seeded = txn.commit();
    }
    sqlite3_finalize(rows);
    sqlite3_close(seed);
    if (store_failed)
        close_pipeline_cache_db();
    else if (seeded)
        Log.info("Seeded pipeline cache from '{}' ({} rows merged, {} rows skipped)", path, merged,
                 skipped);
}

// Steps 2 to 9 of opening; false after a failure that is already logged.
bool open_cache_file(Db& d, const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Log.error("Failed to open pipeline cache database: {}", errmsg(d.db));
        return false;
    }
    // Other runs on the same cache folder: wait for their writes rather than fail.
    sqlite_wait_when_busy(d.db);
    if (sqlite_exec_when_free(d.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") != SQLITE_OK) {
        Log.error("Failed to set pipeline cache pragmas: {}", errmsg(d.db));
        return false;
    }
    {
        SqliteTransaction txn(d.db, Log, "BEGIN IMMEDIATE");
        if (!txn.active()) {
            Log.error("Failed to begin pipeline cache schema transaction");
            return false;
        }
        if (sqlite3_exec(d.db, "CREATE TABLE IF NOT EXISTS prism_schema(value INTEGER);", nullptr,
                         nullptr, nullptr) != SQLITE_OK) {
            Log.error("Failed to create pipeline cache schema table: {}", errmsg(d.db));
            return false;
        }
        bool found = false;
        if (!has_schema(d.db, found)) {
            Log.error("Failed to read pipeline cache schema version: {}", errmsg(d.db));
            return false;
        }
        if (!found) {
            std::string script =
                fmt::format("DROP TABLE IF EXISTS pipeline_cache;\n"
                            "CREATE TABLE pipeline_cache (\n"
                            "  type INTEGER NOT NULL,\n"
                            "  hash INTEGER NOT NULL,\n"
                            "  config_version INTEGER NOT NULL,\n"
                            "  config_size INTEGER NOT NULL,\n"
                            "  config BLOB NOT NULL,\n"
                            "  first_frame_used INTEGER NOT NULL,\n"
                            "  PRIMARY KEY (type, hash)\n"
                            ");\n"
                            "CREATE INDEX pipeline_cache_load_order_idx\n"
                            "  ON pipeline_cache(type, config_version, first_frame_used);\n"
                            "DELETE FROM prism_schema;\n"
                            "INSERT INTO prism_schema VALUES ({});",
                            kSchemaVersion);
            if (sqlite3_exec(d.db, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                Log.error("Failed to initialize pipeline cache schema: {}", errmsg(d.db));
                return false;
            }
        }
        if (!txn.commit())
            txn.rollback();
    }
    if (sqlite3_prepare_v3(d.db,
                           "SELECT config, first_frame_used FROM pipeline_cache WHERE type = ? "
                           "AND config_version = ? ORDER BY first_frame_used ASC, rowid ASC",
                           -1, SQLITE_PREPARE_PERSISTENT, &d.load, nullptr) != SQLITE_OK) {
        Log.error("Failed to prepare pipeline cache load statement: {}", errmsg(d.db));
        return false;
    }
    if (sqlite3_prepare_v3(
            d.db,
            "INSERT INTO pipeline_cache (type, hash, config_version, config_size, config, "
            "first_frame_used) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(type, hash) DO UPDATE SET "
            "config_version = excluded.config_version, config_size = excluded.config_size, "
            "config = excluded.config, first_frame_used = MIN(pipeline_cache.first_frame_used, "
            "excluded.first_frame_used)",
            -1, SQLITE_PREPARE_PERSISTENT, &d.upsert, nullptr) != SQLITE_OK) {
        Log.error("Failed to prepare pipeline cache upsert statement: {}", errmsg(d.db));
        return false;
    }
    return true;
}

void release_connection(Db& d) {
    d.open = false;
    if (d.load)
        sqlite3_finalize(d.load);
    if (d.upsert)
        sqlite3_finalize(d.upsert);
    d.load = d.upsert = nullptr;
    if (d.db)
        sqlite3_close(d.db);
    d.db = nullptr;
}

void pipeline_cache_writer() {
    Db& d = db_state();
    for (;;) {
        std::deque<PipelineCacheWrite> batch;
        {
            std::unique_lock lock(d.writer_mutex);
            d.writer_cv.wait(lock, [&] { return d.stop_writer || !d.write_queue.empty(); });
            if (d.stop_writer && d.write_queue.empty())
                return;
            batch.swap(d.write_queue);
        }
        // Each begin waits out the busy timeout; a run that keeps the file locked longer
        // than every attempt costs this batch, never the database.
        std::optional<SqliteTransaction> txn;
        for (int attempt = 0; attempt < kSqliteBusyAttempts; ++attempt) {
            txn.emplace(d.db, Log, "BEGIN IMMEDIATE");
            if (txn->active() || !sqlite_busy(d.db))
                break;
        }
        if (!txn->active() && sqlite_busy(d.db)) {
            Log.warn("Pipeline cache is busy in another run; {} rows not written", batch.size());
            continue;
        }
        if (!txn->active()) {
            Log.error("Failed to begin pipeline cache write transaction");
            close_pipeline_cache_db();
            return;
        }
        for (const PipelineCacheWrite& row : batch) {
            if (!upsert_pipeline_row(d, row)) {
                txn->rollback();
                close_pipeline_cache_db();
                return;
            }
        }
        txn->commit(); // a failed commit is rolled back by the guard and the batch dropped
    }
}

} // namespace

bool open_pipeline_cache_db() {
    Db& d = db_state();
    if (d.disabled)
        return false;
    if (d.open)
        return true;
    std::string path = cache_path();
    bool ok = move_aside_unless_regular(path, Log) && open_cache_file(d, path);
    // A statement that fails on a file SQLite reads is a table of another shape: kept, that
    // file would switch the cache off in every run.
    const bool other_schema =
        !ok && d.db && !sqlite_busy(d.db) && (sqlite3_errcode(d.db) & 0xff) == SQLITE_ERROR;
    if (!ok && (sqlite_file_unreadable(d.db) || other_schema)) {
        std::string reason = other_schema ? fmt::format("another schema: {}", errmsg(d.db))
                                          : std::string(errmsg(d.db));
        release_connection(d);
        if (move_unreadable_database(path, reason.c_str(), Log))
            ok = open_cache_file(d, path);
    }
    if (!ok) {
        close_pipeline_cache_db();
        return false;
    }
    d.open = true;
    seed_pipeline_cache(d);
    return !d.disabled;
}

void close_pipeline_cache_db() {
    Db& d = db_state();
    d.disabled = true;
    release_connection(d);
}

void enable_pipeline_cache_db() {
    Db& d = db_state();
    d.disabled = false;
    std::lock_guard lock(d.writer_mutex);
    d.stop_writer = false;
}

bool prune_pipeline_cache_db() {
    Db& d = db_state();
    static constexpr const char* kFailures[] = {
        "Failed to prune clear pipeline cache rows: {}",
        "Failed to prune GX pipeline cache rows: {}",
        "Failed to prune RmlUi pipeline cache rows: {}",
    };
    static constexpr Kind kByType[] = {kKinds[1], kKinds[2], kKinds[0]};
    for (int i = 0; i < 3; ++i) {
        std::string sql = fmt::format("DELETE FROM pipeline_cache WHERE type = {} AND "
                                      "config_version < {}",
                                      static_cast<int>(kByType[i].type), kByType[i].version);
        if (sqlite3_exec(d.db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            Log.error(fmt::runtime(kFailures[i]), errmsg(d.db));
            close_pipeline_cache_db();
            return false;
        }
    }
    return true;
}

size_t load_pipeline_cache_db(const StoredPipelineSink& sink) {
    Db& d = db_state();
    size_t counted = 0;
    std::vector<uint8_t> config;
    for (const Kind& kind : kKinds) {
        if (!open_pipeline_cache_db())
            break;
        sqlite3_stmt* st = d.load;
        if (sqlite3_bind_int(st, 1, static_cast<int>(kind.type)) != SQLITE_OK) {
            Log.error("Failed to bind pipeline cache load type: {}", errmsg(d.db));
            close_pipeline_cache_db();
            break;
        }
        if (sqlite3_bind_int(st, 2, static_cast<int>(kind.version)) != SQLITE_OK) {
            Log.error("Failed to bind pipeline cache load config version: {}", errmsg(d.db));
            close_pipeline_cache_db();
            break;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const void* blob = sqlite3_column_blob(st, 0);
            size_t bytes = static_cast<size_t>(sqlite3_column_bytes(st, 0));
            uint32_t first = static_cast<uint32_t>(sqlite3_column_int64(st, 1));
            if (bytes != kind.size || !blob)
                continue;
            config.assign(static_cast<const uint8_t*>(blob),
                          static_cast<const uint8_t*>(blob) + bytes);
            uint32_t version;
            std::memcpy(&version, config.data(), sizeof(version));
            if (version != kind.version)
                continue;
            sink(kind.type, config.data(), first);
            ++counted;
        }
        if (rc != SQLITE_DONE) {
            Log.error("Failed to read pipeline cache rows: {}", errmsg(d.db));
            close_pipeline_cache_db();
            break;
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    return counted;
}

void queue_pipeline_cache_write(PipelineCacheWrite&& row) {
    Db& d = db_state();
    if (d.disabled || !d.open)
        return;
    {
        std::lock_guard lock(d.writer_mutex);
        d.write_queue.push_back(std::move(row));
    }
    d.writer_cv.notify_one();
}

void start_pipeline_cache_writer() {
    Db& d = db_state();
    {
        std::lock_guard lock(d.writer_mutex);
        d.stop_writer = false;
    }
    d.writer = std::thread(pipeline_cache_writer);
}

void stop_pipeline_cache_writer() {
    Db& d = db_state();
    if (d.writer.joinable()) {
        {
            std::lock_guard lock(d.writer_mutex);
            d.stop_writer = true;
        }
        d.writer_cv.notify_one();
        d.writer.join();
    }
    {
        std::lock_guard lock(d.writer_mutex);
        d.write_queue.clear();
    }
    close_pipeline_cache_db();
    d.disabled = false;
}

} // namespace prism::gfx
