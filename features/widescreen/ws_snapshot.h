// The widescreen snapshot: the host-heap copies of the widescreen tables, carried inside a
// save state because the tables (program data) come back with the image but the copies
// they point to do not.
//
// The four copy tables are plain data in the program image, written by the widescreen
// adapters: per class an entry count and, per entry, the owned copy (malloc'd 32-bit
// words, or null), the element count and the element width.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
enum {
    JBX_WS_CLASS_SCALED = 0,    // scaled arrays, 32 entries
    JBX_WS_CLASS_STRETCHED = 1, // stretched meshes, 16 entries
    JBX_WS_CLASS_WIDENED = 2,   // widened objects, 4 entries
    JBX_WS_CLASS_SPREAD = 3,    // spread objects, 4 entries
    JBX_WS_CLASSES = 4,
    JBX_WS_SNAPSHOT_MAX_ENTRIES = 32 + 16 + 4 + 4,
};

struct jbx_ws_copy {
    uint32_t* words;  // the owned copy, or null
    int32_t elements; // element count
    int32_t width;    // words per element: 3, or 2 for texture coordinates (class 0 only)
};

struct jbx_ws_copy_tables {
    int32_t count[JBX_WS_CLASSES]; // entries in use per class
    jbx_ws_copy scaled[32];
    jbx_ws_copy stretched[16];
    jbx_ws_copy widened[4];
    jbx_ws_copy spread[4];
};
extern jbx_ws_copy_tables jbx_ws_copies;

// The index bound of a class (0 for none) and its entries.
int32_t jbx_ws_class_bound(uint32_t klass);
jbx_ws_copy* jbx_ws_class_entries(uint32_t klass);

uint64_t jbx_ws_snapshot_size(void);
// Writes the blob into a buffer of at least jbx_ws_snapshot_size() bytes.
void jbx_ws_snapshot_write(void* buffer);
// 1 when the blob is structurally valid, else 0.
int jbx_ws_snapshot_validate(const void* blob, size_t bytes);
// Frees every copy.
void jbx_ws_release_all(void);
// Re-creates the copies from a blob once the image was restored.
void jbx_ws_snapshot_apply(const void* blob, size_t bytes);
}
