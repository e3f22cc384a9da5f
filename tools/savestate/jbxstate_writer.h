// A writer of save-state files from their layout alone, for the tests, the fuzz seeds and
// the benchmark: every header field, table entry, payload, blob and the checksum can be
// set, so a test builds exactly the file it needs, well formed or not.
#pragma once

#include "features/savestate/savestate_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jbx::jbxstate {

using Bytes = std::vector<uint8_t>;

struct Region {
    uint32_t kind = JBX_REGION_ARENA;
    uint32_t slot = 0;
    uint64_t address = 0;
    std::string name;
    Bytes bytes;                 // what the payload carries for the region
    std::optional<uint64_t> size; // the table's size when it must differ from bytes.size()
};

struct File {
    jbx_savestate_header header{};           // magic and version set by the writer unless given
    bool keep_magic_and_version = false;      // take header.magic and header.version as they are
    std::vector<Region> regions;
    Bytes blob = Bytes(4, 0);                 // the widescreen snapshot: no entries
    // Left empty, the writer fills them from the regions and the blob.
    std::optional<uint32_t> region_count, crc32;
    std::optional<uint64_t> raw_bytes, compressed_bytes, widescreen_bytes;
    std::optional<Bytes> payload; // the zlib stream as written, instead of the regions' one
    Bytes trailing;               // bytes after the blob
};

// A header of this build with the layout fields taken from the live process: build id,
// arena, pool and anchor addresses.
jbx_savestate_header live_header();
// The regions' bytes concatenated in table order and compressed at level 1.
Bytes compress(const std::vector<Region>& regions);
Bytes encode(const File& file);
// An entry of the widescreen blob and a blob of entries.
struct WsEntry {
    uint32_t klass, index;
    std::vector<uint32_t> words;
    std::optional<uint32_t> word_count;
};
Bytes ws_blob(const std::vector<WsEntry>& entries, std::optional<uint32_t> count = {});

bool write_file(const std::string& path, const Bytes& bytes);

} // namespace jbx::jbxstate
