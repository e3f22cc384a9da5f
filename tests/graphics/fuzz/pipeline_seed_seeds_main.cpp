// Writes the seed inputs of the pipeline-seed fuzz target: a well-formed seed database
// with rows of every kind and some malformed ones, and one of another schema version.
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool write_seed(const std::string& path, int schema) {
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    std::string sql =
        "PRAGMA page_size=512; CREATE TABLE prism_schema(value INTEGER); INSERT INTO "
        "prism_schema VALUES (" +
        std::to_string(schema) +
        ");"
        "CREATE TABLE pipeline_cache (type INTEGER NOT NULL, hash INTEGER NOT NULL,"
        " config_version INTEGER NOT NULL, config_size INTEGER NOT NULL, config BLOB NOT NULL,"
        " first_frame_used INTEGER NOT NULL, PRIMARY KEY (type, hash));";
    bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO pipeline_cache VALUES (?, ?, ?, ?, ?, ?)", -1,
                                  &st, nullptr) == SQLITE_OK;
    struct Row {
        int type;
        uint32_t version;
        int size, bytes;
        int64_t first;
    };
    const Row rows[] = {{0, 2, 12, 12, 3},      {1, 14, 2772, 2772, 1}, {2, 2, 36, 36, 0},
                        {1, 14, 2772, 2771, 2}, {0, 2, 12, 12, -1},     {300, 2, 12, 12, 4}};
    int64_t hash = 1;
    for (const Row& r : rows) {
        if (!ok)
            break;
        std::vector<uint8_t> blob(r.bytes, 0x5A);
        std::memcpy(blob.data(), &r.version, 4);
        sqlite3_bind_int(st, 1, r.type);
        sqlite3_bind_int64(st, 2, hash++);
        sqlite3_bind_int64(st, 3, r.version);
        sqlite3_bind_int(st, 4, r.size);
        sqlite3_bind_blob(st, 5, blob.data(), r.bytes, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 6, r.first);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    std::string dir = argv[1];
    return write_seed(dir + "/seed_v1.db", 1) && write_seed(dir + "/seed_v2.db", 2) ? 0 : 1;
}
