// Pages of the game's own mappings that a copy is about to fill: faulted in with one
// system call instead of one fault a page, and remembered so that a later copy into
// them asks the system nothing. The bytes already there never change.
#pragma once

#include <cstddef>
#include <cstdint>

// One mapping and the pages of it known to be in memory (a bit a page).
struct jbx_page_map {
    uintptr_t base;
    size_t bytes;
    uint8_t* known;
};

// Tracks bytes bytes from base, every page not known yet; false (the map stays empty)
// when base is not page aligned or the bits cannot be allocated.
bool jbx_page_map_init(jbx_page_map* map, void* base, size_t bytes);
void jbx_page_map_free(jbx_page_map* map);

// Faults in, writable, the pages of [p, p + n) inside the mapping that are not known yet,
// then knows them. Nothing for a range outside the mapping, an empty map or when the
// system cannot populate.
void jbx_page_map_populate(jbx_page_map* map, const void* p, size_t n);
// Whether the page holding p is known.
bool jbx_page_map_known(const jbx_page_map* map, const void* p);

extern "C" {
// The same for the game arena (its map made on first use).
void jbx_arena_populate(const void* p, size_t n);
}
