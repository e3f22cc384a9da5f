// The five game heaps carved from the arena at boot, and the game's direct
// allocation interface over them.
#pragma once

#include <cstdint>

enum {
    HEAP_HEAP = 0,
    HEAP_SOUND = 1,
    HEAP_MODEL = 2,
    HEAP_DVD = 3,
    HEAP_SPACE = 4,
    JBX_HEAP_COUNT = 5,
};

struct kymem_heap_info {
    const char* name;
    int32_t active;
    uint32_t capacity;
    int32_t used;
    int32_t blocks;
    int32_t largest_free;
};

extern "C" {
void KyMemHeapsInit(void);
int32_t jbx_heap_count(void);
void* jbx_heap_handle(int32_t heap);
uint32_t jbx_heap_capacity(int32_t heap);
int32_t jbx_heap_used(int32_t heap);
int32_t jbx_heap_block_count(int32_t heap);
bool jbx_heap_info(int32_t heap, kymem_heap_info* out);
const char* jbx_heap_name(int32_t heap); // "?" for an id that names no heap
int32_t jbx_heap_of(const void* ptr);
bool jbx_heap_block_info(const void* ptr, int32_t* heap, uint32_t* user_size, uint32_t* tag);
uint32_t jbx_heap_block_size(const void* ptr);
uint32_t jbx_model_tag(const void* ptr);
void jbx_heap_flush(int32_t heap);
void jbx_heap_flush_all(void);

// Heap ids 0..4; a heap that does not exist is reported and gives null.
void* KyMemDirectMalloc(int32_t heap, uint32_t size);
void* KyMemDirectMallocNum(int32_t heap, uint32_t size, uint32_t num);
void* KyMemDirectTailMallocNum(int32_t heap, uint32_t size, uint32_t num);
void* KyMemDirectRealloc(int32_t heap, void* ptr, uint32_t size);
void KyMemDirectFree(void* ptr);
void KyMemDirectFreeNum(int32_t heap, uint32_t num);
}

// What the units above the heaps learn of their calls. Each installs its hooks itself
// when the program starts (the census and the vertex-array size registry); the heaps
// call only what is installed. Installing null removes them.
struct game_heaps_census_hooks {
    void (*call)(const char* op, int32_t heap, uint32_t size, uint32_t num, uint32_t caller,
                 const void* result);
    void (*free)(const void* ptr, uint32_t caller); // every free asked for, before its checks
    void (*walk)(const char* label, int32_t heap, uint32_t num);
};
struct game_heaps_array_hooks {
    void (*reset)(void);                            // the heaps are made anew
    void (*forget)(const void* ptr);                // a block freed, or moved by a realloc
    void (*forget_tag)(int32_t heap, uint32_t tag); // every block of a tag freed, before
    // Memory the heaps no longer hold: a freed block, the old place of a moved one, an old
    // heap's whole area when the heaps are made anew.
    void (*released)(const void* base, uint32_t size);
};
extern "C" {
void game_heaps_set_census_hooks(const game_heaps_census_hooks* hooks);
void game_heaps_set_array_hooks(const game_heaps_array_hooks* hooks);
}
