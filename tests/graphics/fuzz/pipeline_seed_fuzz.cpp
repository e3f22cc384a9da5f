// Arbitrary bytes as the seed pipeline cache beside the program, opened through the seed
// file system and merged into a fresh cache database; built with JBX_FUZZ_CACHE_FILE, the
// bytes are the cache database itself, as a damaged disk or another program leaves it,
// read by the start's load path.
#include "graphics/config.h"
#include "graphics/log.h"
#include "graphics/pipeline_cache/pipeline_cache_db.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void quiet(uint32_t, const char*, const char*, size_t) {}

struct Folders {
    std::filesystem::path root;
    std::string cache, base;
    Folders() {
        char tmpl[] = "/tmp/pipeline_seed_fuzz_XXXXXX";
        root = mkdtemp(tmpl);
        cache = (root / "cache").string();
        base = (root / "base").string();
        std::filesystem::create_directories(cache);
        std::filesystem::create_directories(base);
        prism::config().cache_dir = cache.c_str();
        prism::config().base_dir = base.c_str();
        prism::set_log_callback(quiet);
    }
    ~Folders() { std::filesystem::remove_all(root); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folders folders;
    std::filesystem::remove(folders.cache + "/pipeline_cache.db");
    std::filesystem::remove(folders.cache + "/pipeline_cache.db-wal");
    std::filesystem::remove(folders.cache + "/pipeline_cache.db-shm");
    std::filesystem::remove(folders.cache + "/pipeline_cache.db.bad");
#ifdef JBX_FUZZ_CACHE_FILE
    std::string seed = folders.cache + "/pipeline_cache.db";
#else
    std::string seed = folders.base + "/initial_pipeline_cache.db";
#endif
    if (FILE* f = std::fopen(seed.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    prism::gfx::enable_pipeline_cache_db();
    if (prism::gfx::open_pipeline_cache_db() && prism::gfx::prune_pipeline_cache_db())
        prism::gfx::load_pipeline_cache_db([](prism::gfx::ShaderType, const uint8_t* config,
                                              uint32_t) {
            if (!config)
                abort();
        });
    prism::gfx::stop_pipeline_cache_writer();
    return 0;
}
