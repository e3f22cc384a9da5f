#include "graphics/gpu_cache/gpu_cache.h"

#include "graphics/config.h"
#include "graphics/log.h"
#include "graphics/sqlite/sqlite_busy.h"
#include "graphics/sqlite/sqlite_query.h"
#include "graphics/sqlite/sqlite_transaction.h"
#include "graphics/sqlite/unreadable_database.h"

#include <sqlite3.h>
#include <xxhash.h>
#include <zstd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace prism::gpu::cache {
namespace {

constexpr LogModule Log("prism::gpu::cache");
// 3: each row carries a checksum of its blob (zstd frames carry none of their own).
constexpr int kSchemaVersion = 3;
// No blob Dawn keeps comes near this; a row claiming more is damaged, and its size is
// never an allocation.
constexpr int64_t kMaxBlobBytes = int64_t{64} << 20;

using KeyHash = std::array<uint8_t, 16>;

int64_t checksum(const void* blob, size_t size) {
    return static_cast<int64_t>(XXH3_64bits(blob, size));
}

struct State {
    std::mutex mutex;
    sqlite3* db = nullptr;
    sqlite3_stmt* load = nullptr;
    sqlite3_stmt* store = nullptr;
    bool cache_failed = false;
    bool prune_armed = false;
    std::vector<KeyHash> used_keys;
    std::vector<uint8_t> scratch_buffer;
    // The last compressed row checked: Dawn asks for the size, then for the blob.
    KeyHash unpacked_key{};
    bool unpacked_valid = false;
    std::vector<uint8_t> unpacked;
};

State& state() {
    static State s;
    return s;
}

// The keys delivered to this thread while a pipeline is built (see note_deliveries).
thread_local bool t_noting = false;
thread_local std::vector<KeyHash> t_noted;

KeyHash hash_key(const void* key, size_t size) {
    XXH128_hash_t h = XXH3_128bits(key, size);
    KeyHash out;
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<uint8_t>(h.low64 >> (8 * i));
        out[8 + i] = static_cast<uint8_t>(h.high64 >> (8 * i));
    }
    return out;
}

const char* errmsg(sqlite3* db) {
    return sqlite3_errmsg(db);
}

void check(sqlite3* db, int rc) {
    if (rc != SQLITE_OK)
        Log.error("SQLite operation failed: {}", errmsg(db));
}

void close_connection(State& s) {
    if (s.load)
        check(s.db, sqlite3_finalize(s.load));
    if (s.store)
        check(s.db, sqlite3_finalize(s.store));
    s.load = s.store = nullptr;
    if (s.db && sqlite3_close(s.db) != SQLITE_OK)
        Log.error("SQLite operation failed: {}", errmsg(s.db));
    s.db = nullptr;
}

// Why an open failed: a busy file is tried again at the next operation, an unreadable
// one or one of another schema is moved aside and made again, anything else switches
// the cache off.
enum class OpenResult { Ok, Busy, Unreadable, OtherSchema, Failed };

OpenResult failure(sqlite3* db) {
    if (sqlite_busy(db))
        return OpenResult::Busy;
    if (sqlite_file_unreadable(db))
        return OpenResult::Unreadable;
    // A statement that fails on a file SQLite reads is a table of another shape.
    return (sqlite3_errcode(db) & 0xff) == SQLITE_ERROR ? OpenResult::OtherSchema
                                                        : OpenResult::Failed;
}

// Steps 2 to 8 of opening; the failure (already logged) otherwise.
OpenResult open_and_check_schema(State& s, const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Log.error("Failed to open database: {}", errmsg(s.db));
        return sqlite_file_unreadable(s.db) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    sqlite_wait_when_busy(s.db);
    if (sqlite_exec_when_free(s.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") != SQLITE_OK) {
        Log.error("Failed to set pragmas: {}", errmsg(s.db));
        return failure(s.db);
    }
    bool ok = false;
    OpenResult why = OpenResult::Failed;
    {
        SqliteTransaction txn(s.db, Log, "BEGIN IMMEDIATE");
        if (!txn.active()) {
            Log.error("Failed to open schema check transaction");
        } else if (sqlite3_exec(s.db, "CREATE TABLE IF NOT EXISTS prism_schema(value INTEGER);",
                                nullptr, nullptr, nullptr) != SQLITE_OK) {
            Log.error("Failed to create schema table: {}", errmsg(s.db));
        } else {
            bool found = false;
            std::string query =
                fmt::format("SELECT * FROM prism_schema WHERE value = {}", kSchemaVersion);
            if (!sqlite_query_has_row(s.db, query.c_str(), found)) {
                Log.error("Failed to check schema table: {}", errmsg(s.db));
            } else if (found) {
                ok = true; // rolled back unchanged
            } else {
                std::string script = fmt::format("DROP TABLE IF EXISTS cache;\n"
                                                 "CREATE TABLE cache (\n"
                                                 "  key BLOB PRIMARY KEY NOT NULL,\n"
                                                 "  value BLOB NOT NULL,\n"
                                                 "  size INTEGER NOT NULL,\n"
                                                 "  compressed INTEGER NOT NULL,\n"
                                                 "  checksum INTEGER NOT NULL\n"
                                                 ");\n"
                                                 "DELETE FROM prism_schema;\n"
                                                 "INSERT INTO prism_schema VALUES ({});",
                                                 kSchemaVersion);
                if (sqlite3_exec(s.db, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                    Log.error("Failed to update schema: {}", errmsg(s.db));
                else
                    ok = txn.commit();
            }
        }
        if (!ok)
            why = failure(s.db); // before the rollback replaces the error
    }
    if (!ok) {
        Log.error("Failed to validate schema");
        return why;
    }
    if (sqlite3_prepare_v3(s.db, "SELECT value, size, compressed, checksum FROM cache WHERE key = ?", -1,
                           SQLITE_PREPARE_PERSISTENT, &s.load, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(s.db,
                           "REPLACE INTO cache (key, value, size, compressed, checksum) "
                           "VALUES (?, ?, ?, ?, ?)",
                           -1, SQLITE_PREPARE_PERSISTENT, &s.store, nullptr) != SQLITE_OK) {
        Log.error("Failed to prepare statement: {}", errmsg(s.db));
        return failure(s.db);
    }
    return OpenResult::Ok;
}

bool open(State& s) {
    if (s.cache_failed)
        return false;
    if (s.db)
        return true;
    Log.debug("SQLite version {}", sqlite3_libversion());
    const char* dir = prism::config().cache_dir;
    std::string path = (std::filesystem::path(dir ? dir : "") / "dawn_cache.db").string();
    Log.debug("Using dawn cache at {}", path);
    OpenResult result =
        move_aside_unless_regular(path, Log) ? open_and_check_schema(s, path) : OpenResult::Failed;
    if (result == OpenResult::Unreadable || result == OpenResult::OtherSchema) {
        std::string reason = result == OpenResult::OtherSchema
                                 ? fmt::format("another schema: {}", errmsg(s.db))
                                 : std::string(errmsg(s.db));
        close_connection(s);
        if (move_unreadable_database(path, reason.c_str(), Log))
            result = open_and_check_schema(s, path);
    }
    if (result == OpenResult::Busy) {
        Log.warn("Dawn cache is busy in another run; trying again at the next use");
        close_connection(s);
        return false;
    }
    if (result != OpenResult::Ok) {
        Log.error("SQLite DB init failed");
        s.cache_failed = true;
        close_connection(s);
        return false;
    }
    Log.debug("SQLite cache init succeeded");
    return true;
}

// Executes a statement returning one integer; false when it fails or yields no row.
bool query_count(sqlite3* db, const char* sql, int64_t& out) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        Log.error("Failed to prepare statement '{}': {}", sql, errmsg(db));
        return false;
    }
    int rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_ROW;
    if (ok)
        out = sqlite3_column_int64(stmt, 0);
    else
        Log.error("Failed to execute statement '{}': {}", sql, errmsg(db));
    sqlite3_finalize(stmt);
    return ok;
}

// Deletes every row whose key this run did not use. Caller holds the lock.
void run_prune(State& s) {
    if (!open(s))
        return;
    if (s.used_keys.empty()) {
        Log.warn("Skipping Dawn cache prune because no cache keys were used");
        return;
    }
    int64_t count = 0;
    int64_t deleted = 0;
    {
        SqliteTransaction txn(s.db, Log, "BEGIN IMMEDIATE");
        if (!txn.active()) {
            Log.error("Failed to open dawn cache prune transaction");
            return;
        }
        if (sqlite3_exec(s.db,
                         "CREATE TEMP TABLE IF NOT EXISTS cache_keys_used (key BLOB PRIMARY KEY "
                         "NOT NULL);DELETE FROM cache_keys_used;",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            Log.error("Failed to prepare dawn cache prune key table: {}", errmsg(s.db));
            return;
        }
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(s.db, "INSERT OR IGNORE INTO cache_keys_used (key) VALUES (?)", -1,
                               &insert, nullptr) != SQLITE_OK) {
            Log.error("Failed to prepare dawn cache prune key insert: {}", errmsg(s.db));
            return;
        }
        bool inserted = true;
        for (const KeyHash& key : s.used_keys) {
            if (sqlite3_bind_blob(insert, 1, key.data(), key.size(), SQLITE_STATIC) != SQLITE_OK) {
                Log.error("Failed to bind dawn cache prune key: {}", errmsg(s.db));
                inserted = false;
                break;
            }
            if (sqlite3_step(insert) != SQLITE_DONE) {
                Log.error("Failed to insert dawn cache prune key: {}", errmsg(s.db));
                inserted = false;
                break;
            }
            sqlite3_reset(insert);
            sqlite3_clear_bindings(insert);
        }
        sqlite3_finalize(insert);
        if (!inserted || !query_count(s.db, "SELECT COUNT(*) FROM cache", count))
            return;
        if (sqlite3_exec(s.db,
                         "DELETE FROM cache WHERE NOT EXISTS (  SELECT 1 FROM cache_keys_used "
                         "WHERE cache_keys_used.key = cache.key)",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            Log.error("Failed to prune dawn cache rows: {}", errmsg(s.db));
            return;
        }
        deleted = sqlite3_changes64(s.db);
        if (!txn.commit())
            return;
    }
    if (deleted == 0) {
        Log.debug("Dawn cache prune completed; no stale entries found");
        return;
    }
    Log.info("Pruned {} stale Dawn cache entries", deleted);
    bool checkpoint = true;
    if (count != 0 && deleted * 100 >= count * 25) {
        if (sqlite3_exec(s.db, "VACUUM;", nullptr, nullptr, nullptr) != SQLITE_OK) {
            Log.warn("Failed to vacuum dawn cache after pruning: {}", errmsg(s.db));
            checkpoint = false;
        }
    }
    if (checkpoint && sqlite3_exec(s.db, "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        Log.warn("Failed to checkpoint dawn cache WAL: {}", errmsg(s.db));
}

} // namespace

namespace {
// Why the row under the load statement cannot be the blob it claims to be; empty when it
// is. A compressed row is unpacked into `unpacked` for the load that follows.
std::string damage(State& s, const KeyHash& hash, int64_t& size) {
    size = sqlite3_column_int64(s.load, 1);
    const int type = sqlite3_column_type(s.load, 0);
    const int64_t flag = sqlite3_column_int64(s.load, 2);
    const void* data = sqlite3_column_blob(s.load, 0);
    const size_t length = static_cast<size_t>(sqlite3_column_bytes(s.load, 0));
    if (type != SQLITE_BLOB)
        return "the value is not a blob";
    if (flag != 0 && flag != 1)
        return fmt::format("compressed flag {}", flag);
    if (size < 0 || size > kMaxBlobBytes)
        return fmt::format("size {}", size);
    const int64_t recorded = sqlite3_column_int64(s.load, 3);
    if (flag == 0) {
        if (length != static_cast<size_t>(size))
            return fmt::format("{} raw bytes for size {}", length, size);
        if (checksum(data, length) != recorded)
            return "the blob does not match its checksum";
        return {};
    }
    if (s.unpacked_valid && s.unpacked_key == hash && s.unpacked.size() == static_cast<size_t>(size))
        return {};
    s.unpacked_valid = false;
    const unsigned long long framed = ZSTD_getFrameContentSize(data, length);
    if (framed != static_cast<unsigned long long>(size))
        return fmt::format("a zstd frame that does not hold {} bytes", size);
    s.unpacked.resize(static_cast<size_t>(size));
    const size_t got = ZSTD_decompress(s.unpacked.data(), s.unpacked.size(), data, length);
    if (ZSTD_isError(got))
        return fmt::format("zstd decompression error: {}", ZSTD_getErrorName(got));
    if (got != static_cast<size_t>(size))
        return fmt::format("zstd decompression size mismatch: expected {}, got {}", size, got);
    if (checksum(s.unpacked.data(), s.unpacked.size()) != recorded)
        return "the blob does not match its checksum";
    s.unpacked_key = hash;
    s.unpacked_valid = true;
    return {};
}

// A damaged row is a miss now and in every later run: it goes (best effort; a busy file
// leaves it to the next run, and Dawn's next store replaces it anyway).
void drop_row(State& s, const KeyHash& hash) {
    sqlite3_stmt* del = nullptr;
    if (sqlite3_prepare_v2(s.db, "DELETE FROM cache WHERE key = ?", -1, &del, nullptr) != SQLITE_OK)
        return;
    sqlite3_bind_blob(del, 1, hash.data(), hash.size(), SQLITE_STATIC);
    sqlite3_step(del);
    sqlite3_finalize(del);
}
} // namespace

size_t load_data(const void* key, size_t key_size, void* value, size_t value_size, void*) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!open(s))
        return 0;
    SqliteTransaction txn(s.db, Log, "BEGIN");
    if (!txn.active()) {
        Log.error("Failed to open load transaction");
        return 0;
    }
    KeyHash hash = hash_key(key, key_size);
    if (sqlite3_bind_blob(s.load, 1, hash.data(), hash.size(), SQLITE_STATIC) != SQLITE_OK)
        Log.error("SQLite operation failed: {}", errmsg(s.db));
    size_t result = 0;
    bool delivered = false;
    bool damaged = false;
    int rc = sqlite3_step(s.load);
    if (rc == SQLITE_ROW) {
        // The size is reported only for a row whose blob was checked whole: Dawn trusts
        // it, allocates it and asks again for exactly that many bytes.
        int64_t stored = 0;
        const std::string why = damage(s, hash, stored);
        if (!why.empty()) {
            Log.warn("Dropping damaged Dawn cache entry: {}", why);
            damaged = true;
        } else {
            result = static_cast<size_t>(stored);
            if (result != 0 && value && value_size == result) {
                if (sqlite3_column_int(s.load, 2) != 0)
                    std::memcpy(value, s.unpacked.data(), result);
                else
                    std::memcpy(value, sqlite3_column_blob(s.load, 0), result);
                delivered = true;
            }
        }
    } else if (rc != SQLITE_DONE) {
        Log.error("Looking up cache key failed: {}", errmsg(s.db));
        sqlite3_reset(s.load);
        return 0;
    }
    if (sqlite3_reset(s.load) != SQLITE_OK)
        Log.error("SQLite operation failed: {}", errmsg(s.db));
    if (delivered) {
        s.used_keys.push_back(hash);
        if (t_noting)
            t_noted.push_back(hash);
    }
    txn.rollback();
    if (damaged)
        drop_row(s, hash);
    return result;
}

void store_data(const void* key, size_t key_size, const void* value, size_t value_size, void*) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!open(s))
        return;
    s.unpacked_valid = false;
    // Each begin waits out the busy timeout; another run's long write is waited for again.
    std::optional<SqliteTransaction> txn;
    for (int attempt = 0; attempt < kSqliteBusyAttempts; ++attempt) {
        txn.emplace(s.db, Log, "BEGIN IMMEDIATE");
        if (txn->active() || !sqlite_busy(s.db))
            break;
    }
    if (!txn->active()) {
        Log.error("Failed to open store transaction");
        return;
    }
    size_t bound = ZSTD_compressBound(value_size);
    if (ZSTD_isError(bound)) {
        Log.error("Failed to calculate ZSTD_compressBound: {}", ZSTD_getErrorName(bound));
        return;
    }
    if (s.scratch_buffer.size() < bound)
        s.scratch_buffer.resize(bound);
    size_t packed =
        ZSTD_compress(s.scratch_buffer.data(), s.scratch_buffer.size(), value, value_size, 0);
    if (ZSTD_isError(packed)) {
        Log.error("ZSTD compression error: {}", ZSTD_getErrorName(packed));
        return;
    }
    bool compressed = packed < value_size;
    KeyHash hash = hash_key(key, key_size);
    check(s.db, sqlite3_bind_blob(s.store, 1, hash.data(), hash.size(), SQLITE_TRANSIENT));
    // A zero-length blob binds as an empty blob, never NULL (the column is NOT NULL).
    if (compressed)
        check(s.db,
              sqlite3_bind_blob64(s.store, 2, s.scratch_buffer.data(), packed, SQLITE_STATIC));
    else if (value_size == 0)
        check(s.db, sqlite3_bind_zeroblob(s.store, 2, 0));
    else
        check(s.db, sqlite3_bind_blob64(s.store, 2, value, value_size, SQLITE_TRANSIENT));
    check(s.db, sqlite3_bind_int64(s.store, 3, static_cast<sqlite3_int64>(value_size)));
    check(s.db, sqlite3_bind_int(s.store, 4, compressed ? 1 : 0));
    check(s.db, sqlite3_bind_int64(s.store, 5, checksum(value, value_size)));
    if (sqlite3_step(s.store) == SQLITE_DONE) {
        check(s.db, sqlite3_reset(s.store));
        check(s.db, sqlite3_bind_null(s.store, 2));
        check(s.db, sqlite3_bind_null(s.store, 4));
        if (txn->commit())
            s.used_keys.push_back(hash);
    } else {
        Log.error("Failed to insert row: {}", errmsg(s.db));
        sqlite3_reset(s.store);
        // The scratch buffer may move before the next store.
        sqlite3_bind_null(s.store, 2);
    }
}

void prune() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.prune_armed = true;
}

void shutdown() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.prune_armed) {
        s.prune_armed = false;
        run_prune(s);
    }
    s.used_keys.clear();
    s.scratch_buffer.clear();
    s.unpacked_valid = false;
    close_connection(s);
}

void note_deliveries() {
    t_noting = true;
    t_noted.clear();
}

size_t drop_noted_deliveries() {
    t_noting = false;
    const std::vector<KeyHash> keys = std::move(t_noted);
    t_noted.clear();
    if (keys.empty())
        return 0;
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (!open(s))
        return 0;
    s.unpacked_valid = false;
    for (const KeyHash& key : keys)
        drop_row(s, key);
    return keys.size();
}

void forget_noted_deliveries() {
    t_noting = false;
    t_noted.clear();
}

void reset_failed_for_tests() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.cache_failed = false;
}

} // namespace prism::gpu::cache
