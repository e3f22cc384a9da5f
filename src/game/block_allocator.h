// The block allocator behind every game heap: a circular, address-ordered chain of
// blocks, each behind a 40-byte header, allocated first fit from the head or the tail.
#pragma once

#include <cstdint>

// The header before every block body. Its layout is read directly by the heap front
// end and the data loader, so it is fixed.
struct KYMEMBLOCK {
    int32_t size;  // whole block, header included
    uint8_t magic; // KYMEM_MAGIC_USED or KYMEM_MAGIC_FREE
    uint8_t used;  // 1 in use, 0 free
    uint16_t zero;
    KYMEMBLOCK* prev;
    KYMEMBLOCK* next;
    uint32_t num;     // tag for free-by-tag
    uint32_t caller;  // last caller that allocated, freed or reallocated it
    uint32_t datanum; // data number of the file the body holds
    uint32_t reserved;
};
static_assert(sizeof(KYMEMBLOCK) == 40, "the header layout is shared with the data loader");

enum : uint32_t {
    KYMEM_HEADER = 40,
    KYMEM_MAGIC_USED = 0xA5,
    KYMEM_MAGIC_FREE = 0xCD,
    KYMEM_NUM_NONE = 0xFFFFFF00u,
};

// The lowest address of the game's main memory, below which a chain link counts as
// broken and a heap keeps the plain walk: 0x80000000 as on the console, or the arena's
// start when the host had to place the arena lower (the address sanitizer's shadow
// takes 0x80000000 up), so that heaps in the arena behave alike in every build.
uint32_t kymem_main_floor(void);

extern "C" {
// A heap is the address of its first block header, which is the start of its area.
void* KyMemHeapInit(void* area, int32_t size);
void* KyMemMemoryAllocNum(void* heap, int32_t size, uint32_t num, uint32_t caller);
void* KyMemMemoryAllocNumCall(void* heap, int32_t size, uint32_t num, uint32_t caller);
void* KyMemMemoryAlloc(void* heap, int32_t size, uint32_t caller);
void* KyMemMemoryTailAllocNum(void* heap, int32_t size, uint32_t num, uint32_t caller);
void* KyMemMemoryTailAlloc(void* heap, int32_t size, uint32_t caller);
void* KyMemMemoryRealloc(void* heap, void* body, int32_t size, uint32_t caller);
void KyMemMemoryFree(void* body, uint32_t caller);
void KyMemMemoryFreeNum(void* heap, uint32_t num, uint32_t caller);
int32_t KyMemUsedMemorySizeGet(void* heap);
int32_t KyMemUsedMemoryBlockGet(void* heap);
int32_t KyMemFreeMaxSizeGet(void* heap);
int32_t KyMemMemoryBlockSize(int32_t size);
int32_t KyMemBodySizeGet(void* body);
int32_t KyMemDataNumSet(void* body, uint32_t value);
uint32_t KyMemDataNumGet(void* body);
void KyMemHeapDump(void* heap, int32_t filter);
// True when body starts a block whose header, chain links and extent all lie in
// [lo, hi) and whose neighbours link back to it: a pointer that is no block start
// fails this without anything outside the range being read.
bool KyMemBlockLinked(const void* body, uintptr_t lo, uintptr_t hi);
}
