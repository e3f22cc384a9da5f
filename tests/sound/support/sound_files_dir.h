// A content folder holding only the given sound files, made the disc's root: for the
// fuzz targets and benchmarks, which run without the test framework.
#pragma once

#include "runtime/dvd_files.h"
#include "tools/contentpack/content_pack.h"

#include <cstdlib>
#include <string>
#include <vector>

// Writes the folder (once per process at a fresh temporary path) and points the disc at
// it; false when it cannot be written.
inline bool sound_files_root(const char* path, const std::vector<uint8_t>& bytes) {
    static std::string dir;
    if (dir.empty()) {
        setenv("SDL_AUDIODRIVER", "jbx-no-audio", 1); // no audio thread: callers mix
        char tmpl[] = "/tmp/jbx_sound_files.XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    jbx::contentpack::ContentPack pack;
    if (!bytes.empty())
        pack.put(path, bytes);
    std::string error;
    if (!jbx::contentpack::write_content_folder(dir, pack, &error))
        return false;
    dvd_files_reset();
    return dvd_files_set_root((dir + "/files").c_str(), (dir + "/sys/fst.bin").c_str()) == 0;
}
