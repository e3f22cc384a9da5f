// The save-state file: a header, the region table, one zlib stream holding the bytes of
// every region in table order, and the widescreen snapshot blob. Little-endian, no padding,
// nothing after the blob.
#pragma once

#include "sound/audio_shadow.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" {
enum : uint32_t {
    JBX_SAVESTATE_VERSION = 7,
    JBX_SAVESTATE_HEADER_BYTES = 2344,
    JBX_SAVESTATE_REGION_BYTES = 40,
    JBX_SAVESTATE_MAX_REGIONS = 160,
    JBX_SAVESTATE_MAX_SECTIONS = 64,
    JBX_SAVESTATE_BUILD_ID_BYTES = 48,
    JBX_SAVESTATE_NAME_BYTES = 16,
};
// Raw and compressed lengths stay 32-bit quantities: the payload inflates in one pass.
constexpr uint64_t JBX_SAVESTATE_MAX_RAW = 0xFFFFFFFEull;
constexpr uint64_t JBX_SAVESTATE_MAX_COMPRESSED = 0xFFFFFFFFull;
constexpr uint64_t JBX_SAVESTATE_MAX_WIDESCREEN = 0x4000000ull;
constexpr char JBX_SAVESTATE_MAGIC[4] = {'9', 'K', 'V', '9'};

enum jbx_savestate_kind : uint32_t {
    JBX_REGION_ARENA = 1,
    JBX_REGION_IMAGE = 2,
    JBX_REGION_CORO = 3,
    JBX_REGION_ARAM = 4,
};

struct jbx_savestate_header {
    char magic[4];
    uint32_t version;
    char build_id[JBX_SAVESTATE_BUILD_ID_BYTES];
    uint64_t arena_base;
    uint64_t arena_size;
    uint64_t coro_pool_base;
    uint64_t coro_pool_size;
    uint64_t anchor_address;
    uint32_t region_count;
    uint32_t crc32;
    int64_t os_time;
    uint64_t raw_bytes;
    uint64_t compressed_bytes;
    uint64_t widescreen_bytes;
    vrx_audio_shadow audio_shadow;
};
static_assert(sizeof(jbx_savestate_header) == JBX_SAVESTATE_HEADER_BYTES, "header is 2344 bytes");
static_assert(offsetof(jbx_savestate_header, audio_shadow) == 136, "audio block at 136");

struct jbx_savestate_region {
    uint32_t kind;
    uint32_t slot;
    uint64_t address;
    uint64_t size;
    char name[JBX_SAVESTATE_NAME_BYTES];
};
static_assert(sizeof(jbx_savestate_region) == JBX_SAVESTATE_REGION_BYTES, "entries are 40 bytes");

// The constant text "jbx-savestate-anchor" inside the program image.
extern const char jbx_savestate_anchor[];

// The text of a result code.
const char* jbx_savestate_error_name(int code);
// This build's identifier: the image's GNU build-id as 40 hex digits.
const char* jbx_savestate_build_id(void);
// The checksum over the header (its crc32 field taken as 0), the table and the blob.
uint32_t jbx_savestate_crc(const jbx_savestate_header* header, const jbx_savestate_region* table,
                           const void* blob, size_t blob_bytes);
// 0 for a well-formed file of this build, -3 for another build's, -2 when it is not
// readable as a state, -1 for an unusable path or a file that cannot be opened.
int jbx_savestate_probe(const char* path);

// All file access of the save states: the path must pass jbx_savestate_full_path.
FILE* jbx_savestate_fopen(const char* path, const char* mode);
int jbx_savestate_remove(const char* path);
}
