// A hash of array pointers to their byte lengths: 16384 chained buckets over at most
// 8192 entries kept densely, so removal moves the last entry into the hole. The heaps'
// frees reach it through their hooks, which also forget the EFB copies in freed memory.
#include "runtime/gx_bridge/gxarray_registry.h"

#include "graphics/gx_front/gx.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/host/host_section.h"

namespace {
constexpr int32_t kBuckets = 16384;
constexpr int32_t kEntries = 8192;

struct gxarray_registry_entry {
    uint64_t ptr;
    int32_t length;
    int32_t heap; // -1: not a heap block
    int32_t tag;
    int32_t next; // entry number plus one; 0 ends the chain
};

struct jbx_gxarray_registry {
    int32_t buckets[kBuckets]; // entry number plus one; 0 empty
    gxarray_registry_entry entries[kEntries];
    int32_t count;
};
JBX_HOST_BSS jbx_gxarray_registry s_reg;

uint32_t bucket_of(uint64_t p) {
    uint32_t h = static_cast<uint32_t>((p >> 4) ^ (p >> 21)) * 0x9E3779B1u;
    return (h ^ (h >> 16)) & 0x3FFF;
}

// The link (bucket head or an entry's next) that holds entry number i + 1.
int32_t* link_to(int32_t i) {
    int32_t* link = &s_reg.buckets[bucket_of(s_reg.entries[i].ptr)];
    while (*link && *link != i + 1)
        link = &s_reg.entries[*link - 1].next;
    return link;
}

int32_t find(uint64_t p) {
    for (int32_t n = s_reg.buckets[bucket_of(p)]; n; n = s_reg.entries[n - 1].next)
        if (s_reg.entries[n - 1].ptr == p)
            return n - 1;
    return -1;
}

void remove_entry(int32_t i) {
    *link_to(i) = s_reg.entries[i].next;
    const int32_t last = s_reg.count - 1;
    if (i != last) {
        *link_to(last) = i + 1;
        s_reg.entries[i] = s_reg.entries[last];
    }
    s_reg.entries[last] = gxarray_registry_entry{};
    --s_reg.count;
}
} // namespace

extern "C" void gxarray_registry_reset(void) {
    s_reg = jbx_gxarray_registry{};
}

extern "C" void gxarray_registry_record(const void* ptr, int32_t length) {
    if (!ptr || length == 0)
        return;
    int32_t heap = -1;
    uint32_t user = 0, tag = 0;
    const bool block = jbx_heap_block_info(ptr, &heap, &user, &tag);
    int32_t stored = length;
    if (block && length >= 0 && static_cast<uint32_t>(length) >= user)
        stored = static_cast<int32_t>(user);
    const uint64_t p = reinterpret_cast<uintptr_t>(ptr);
    int32_t i = find(p);
    if (i < 0) {
        if (s_reg.count >= kEntries)
            return;
        i = s_reg.count++;
        s_reg.entries[i] = gxarray_registry_entry{p, 0, -1, 0, 0};
        int32_t* link = &s_reg.buckets[bucket_of(p)];
        while (*link)
            link = &s_reg.entries[*link - 1].next;
        *link = i + 1;
    }
    gxarray_registry_entry& e = s_reg.entries[i];
    e.length = stored;
    e.heap = block ? heap : -1;
    e.tag = block ? static_cast<int32_t>(tag) : 0;
}

extern "C" int32_t gxarray_registry_size(const void* ptr) {
    const int32_t i = find(reinterpret_cast<uintptr_t>(ptr));
    return i < 0 ? 0 : s_reg.entries[i].length;
}

extern "C" void gxarray_registry_forget(const void* ptr) {
    if (!ptr)
        return;
    const int32_t i = find(reinterpret_cast<uintptr_t>(ptr));
    if (i >= 0)
        remove_entry(i);
}

extern "C" void gxarray_registry_forget_tag(int32_t heap, uint32_t tag) {
    for (int32_t i = s_reg.count - 1; i >= 0; --i)
        if (s_reg.entries[i].heap == heap && static_cast<uint32_t>(s_reg.entries[i].tag) == tag)
            remove_entry(i);
}

extern "C" int32_t gxarray_registry_count(void) {
    return s_reg.count;
}

namespace {
// A free by tag also releases the EFB copies made into the tag's blocks.
void forget_tag(int32_t heap, uint32_t tag) {
    gxarray_registry_forget_tag(heap, tag);
    struct Tag {
        int32_t heap;
        uint32_t num;
    } freed{heap, tag};
    gx_forget_copies_if(
        [](const void* address, void* user) {
            const Tag& t = *static_cast<const Tag*>(user);
            int32_t h = -1;
            uint32_t size = 0, n = 0;
            return jbx_heap_block_info(address, &h, &size, &n) && h == t.heap && n == t.num;
        },
        &freed);
}
// Copies into released memory are forgotten with it: a texture the game places there
// later reads that memory.
void released(const void* base, uint32_t size) {
    gx_forget_copies_in(base, size);
}
const game_heaps_array_hooks k_heap_hooks = {gxarray_registry_reset, gxarray_registry_forget,
                                             forget_tag, released};
// The heaps tell the registry of every free from the program's start.
__attribute__((constructor)) void install_heap_hooks() {
    game_heaps_set_array_hooks(&k_heap_hooks);
}
} // namespace
