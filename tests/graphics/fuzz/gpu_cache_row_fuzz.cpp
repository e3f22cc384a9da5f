// Arbitrary bytes as one row of Dawn's blob cache ("dawn_cache.db"), as another program
// or a damaged disk could leave it: the value's type and bytes, the recorded size and the
// compressed flag. The reader must report a size only for a row it can deliver whole, and
// deliver exactly that many bytes.
//
// Input: byte 0 the compressed flag (0, 1, else the byte itself), byte 1 the value's
// type (0 blob, 1 text, 2 integer, 3 null), bytes 2..9 the recorded size (little
// endian), the rest the value's bytes.
#include "graphics/config.h"
#include "graphics/gpu_cache/gpu_cache.h"
#include "graphics/log.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void quiet(uint32_t, const char*, const char*, size_t) {}

struct Folder {
    std::filesystem::path root;
    std::string cache;
    Folder() {
        char tmpl[] = "/tmp/gpu_cache_row_fuzz_XXXXXX";
        root = mkdtemp(tmpl);
        cache = root.string();
        prism::config().cache_dir = cache.c_str();
        prism::set_log_callback(quiet);
    }
    ~Folder() {
        prism::gpu::cache::shutdown();
        std::filesystem::remove_all(root);
    }
};

const char kKey[] = "fuzzed pipeline";

// Rewrites the one row the store made, through a connection of its own.
void damage_row(const std::string& db_path, const uint8_t* data, size_t size) {
    sqlite3* db = nullptr;
    if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, 1000);
    sqlite3_stmt* update = nullptr;
    if (sqlite3_prepare_v2(db, "UPDATE cache SET value = ?, size = ?, compressed = ?", -1,
                           &update, nullptr) == SQLITE_OK) {
        int64_t recorded = 0;
        for (int i = 0; i < 8 && 2 + i < static_cast<int>(size); ++i)
            recorded |= static_cast<int64_t>(data[2 + i]) << (8 * i);
        const uint8_t* value = size > 10 ? data + 10 : data;
        const int length = static_cast<int>(size > 10 ? size - 10 : 0);
        switch (size > 1 ? data[1] % 4 : 0) {
        case 0:
            sqlite3_bind_blob(update, 1, value, length, SQLITE_TRANSIENT);
            break;
        case 1:
            sqlite3_bind_text(update, 1, reinterpret_cast<const char*>(value), length,
                              SQLITE_TRANSIENT);
            break;
        case 2:
            sqlite3_bind_int64(update, 1, recorded);
            break;
        default:
            sqlite3_bind_null(update, 1);
            break;
        }
        sqlite3_bind_int64(update, 2, recorded);
        sqlite3_bind_int64(update, 3, size > 0 ? data[0] : 0);
        sqlite3_step(update);
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    namespace cache = prism::gpu::cache;
    // A fresh row of the reader's own, then the input written over it.
    const uint8_t blob[4] = {1, 2, 3, 4};
    cache::store_data(kKey, sizeof kKey, blob, sizeof blob, nullptr);
    damage_row(folder.cache + "/dawn_cache.db", data, size);
    const size_t reported = cache::load_data(kKey, sizeof kKey, nullptr, 0, nullptr);
    if (reported > (size_t{64} << 20))
        abort(); // a size Dawn would allocate that no row can hold
    if (reported > 0) {
        std::vector<uint8_t> value(reported);
        if (cache::load_data(kKey, sizeof kKey, value.data(), value.size(), nullptr) != reported)
            abort(); // reported once, then not delivered
    }
    return 0;
}
