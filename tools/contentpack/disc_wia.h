// The pack's disc as a WIA or RVZ file.
#pragma once

#include "tools/contentpack/disc_image.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace jbx::contentpack {

// The containers' method numbers.
enum class WiaMethod : uint32_t { none = 0, purge = 1, bzip2 = 2, lzma = 3, lzma2 = 4, zstd = 5 };

struct WiaWriteOptions {
    bool rvz = false;
    WiaMethod method = WiaMethod::none;
    uint64_t chunk = 2u << 20;
    // RVZ only, for test fixtures: disc ranges [first, second) written as junk runs.
    std::vector<std::pair<uint64_t, uint64_t>> junk;
};

// Where a written group lies: for measuring decoders against the reader.
struct WiaGroupRecord {
    uint64_t disc_offset, length; // the group's disc range
    uint64_t file_offset;
    uint32_t stored; // 0: a group of zeros, not in the file
    bool compressed; // stored through the method
    uint32_t packed; // RVZ runs, when not 0
};

bool write_wia(const std::string& path, const DiscLayout& disc, const WiaWriteOptions& options,
               std::string* error, std::vector<WiaGroupRecord>* groups = nullptr);

} // namespace jbx::contentpack
