// The probe: whether a file is a well-formed state of this build, without applying it.
// It checks the header's limits, the build, the table and blob under the checksum and the
// end of the file; never the payload, the addresses or the audio block.
#include "features/savestate/savestate_format.h"

#include <cstring>
#include <memory>
#include <zlib.h>

namespace {
struct file_closer {
    void operator()(FILE* f) const { fclose(f); }
};

int probe_open(FILE* f) {
    jbx_savestate_header h;
    if (fread(&h, 1, sizeof h, f) != sizeof h || memcmp(h.magic, JBX_SAVESTATE_MAGIC, 4) != 0 ||
        h.version != JBX_SAVESTATE_VERSION)
        return -2;
    if (h.region_count < 1 || h.region_count > JBX_SAVESTATE_MAX_REGIONS || h.raw_bytes < 1 ||
        h.raw_bytes > JBX_SAVESTATE_MAX_RAW || h.compressed_bytes < 1 ||
        h.compressed_bytes > JBX_SAVESTATE_MAX_COMPRESSED ||
        h.widescreen_bytes > JBX_SAVESTATE_MAX_WIDESCREEN ||
        !memchr(h.build_id, 0, sizeof h.build_id))
        return -2;
    char own[JBX_SAVESTATE_BUILD_ID_BYTES] = {};
    strncpy(own, jbx_savestate_build_id(), sizeof own - 1);
    if (memcmp(own, h.build_id, sizeof own) != 0)
        return -3;
    jbx_savestate_region table[JBX_SAVESTATE_MAX_REGIONS];
    size_t table_bytes = size_t{h.region_count} * sizeof table[0];
    if (fread(table, 1, table_bytes, f) != table_bytes)
        return -2;
    uint32_t crc = jbx_savestate_crc(&h, table, nullptr, 0);
    uint64_t blob_at = JBX_SAVESTATE_HEADER_BYTES + table_bytes + h.compressed_bytes;
    if (fseeko(f, static_cast<off_t>(blob_at), SEEK_SET) != 0)
        return -2;
    unsigned char piece[64 * 1024];
    for (uint64_t left = h.widescreen_bytes; left > 0;) {
        size_t want = left < sizeof piece ? static_cast<size_t>(left) : sizeof piece;
        if (fread(piece, 1, want, f) != want)
            return -2;
        crc = static_cast<uint32_t>(crc32_z(crc, piece, want));
        left -= want;
    }
    if (fgetc(f) != EOF || ferror(f) || crc != h.crc32)
        return -2;
    return 0;
}
} // namespace

extern "C" int jbx_savestate_probe(const char* path) {
    std::unique_ptr<FILE, file_closer> f(jbx_savestate_fopen(path, "rb"));
    if (!f)
        return -1;
    return probe_open(f.get());
}
