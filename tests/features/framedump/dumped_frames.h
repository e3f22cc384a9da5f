// The frames a frame-dump burst wrote to a folder, read back for the program tests.
#pragma once

#include "tests/support/test_process.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

namespace framedump_test {

struct DumpedFrame {
    std::string name;
    std::string bytes; // the whole file
    uint32_t field(size_t at) const {
        uint32_t v = 0;
        if (bytes.size() >= at + 4)
            memcpy(&v, bytes.data() + at, 4);
        return v;
    }
    uint32_t width() const { return field(12); }
    uint32_t height() const { return field(16); }
    uint32_t format() const { return field(24); }
    bool replay() const { return bytes.size() > 36 && bytes[36] != 0; }
    long tick() const { return static_cast<int32_t>(field(40)); }
    std::string pixels() const { return bytes.size() > 96 ? bytes.substr(96) : std::string(); }
};

// The ".jfd" file names of the folder, in their order.
inline std::vector<std::string> dumped_frame_names(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (strstr(e->d_name, ".jfd"))
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::vector<DumpedFrame> dumped_frames(const std::string& dir) {
    std::vector<DumpedFrame> frames;
    for (const std::string& name : dumped_frame_names(dir))
        frames.push_back({name, read_file(dir + "/" + name)});
    return frames;
}

} // namespace framedump_test
