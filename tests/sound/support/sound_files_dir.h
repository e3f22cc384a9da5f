// A content folder holding only the given sound files, made the disc's root: for the
// fuzz targets and benchmarks, which run without the test framework.
#pragma once

#include "runtime/disc/dvd_files.h"
#include "tools/contentpack/content_pack.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Writes the folder (once per process at a fresh temporary path, removed when the process
// exits) with the files given as {path below files/, bytes} (empty bytes leave a file out)
// and points the disc at it; false when it cannot be written.
inline bool
sound_files_root(const std::vector<std::pair<const char*, std::vector<uint8_t>>>& files) {
    static std::string dir;
    if (dir.empty()) {
        setenv("SDL_AUDIODRIVER", "jbx-no-audio", 1); // no audio thread: callers mix
        char tmpl[] = "/tmp/jbx_sound_files.XXXXXX";
        if (!mkdtemp(tmpl))
            return false;
        dir = tmpl;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
    }
    jbx::contentpack::ContentPack pack;
    for (const auto& [path, bytes] : files)
        if (!bytes.empty())
            pack.put(path, bytes);
    std::string error;
    if (!jbx::contentpack::write_content_folder(dir, pack, &error))
        return false;
    dvd_files_reset();
    return dvd_files_set_root((dir + "/files").c_str(), (dir + "/sys/fst.bin").c_str()) == 0;
}

inline bool sound_files_root(const char* path, const std::vector<uint8_t>& bytes) {
    return sound_files_root({{path, bytes}});
}
