// Result texts and the checksum of the save-state file.
#include "features/savestate/savestate_format.h"

#include <cstring>
#include <zlib.h>

extern "C" const char* jbx_savestate_error_name(int code) {
    switch (code) {
    case 0:
        return "ok";
    case -1:
        return "file I/O failed";
    case -2:
        return "not a savestate, or truncated/wrong version";
    case -3:
        return "captured by a DIFFERENT build of the exe -- rebuild invalidates savestates";
    case -4:
        return "memory landed at a different address this run -- state cannot be applied";
    case -5:
        return "no capturable coroutine pool (fiber backend)";
    case -6:
        return "out of memory";
    default:
        return "unknown error";
    }
}

extern "C" uint32_t jbx_savestate_crc(const jbx_savestate_header* header,
                                      const jbx_savestate_region* table, const void* blob,
                                      size_t blob_bytes) {
    jbx_savestate_header zeroed;
    memcpy(&zeroed, header, sizeof zeroed);
    zeroed.crc32 = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(&zeroed), sizeof zeroed);
    if (header->region_count)
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(table),
                      size_t{header->region_count} * sizeof(jbx_savestate_region));
    if (blob && blob_bytes)
        crc = crc32_z(crc, static_cast<const Bytef*>(blob), blob_bytes);
    return static_cast<uint32_t>(crc);
}
