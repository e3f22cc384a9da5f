// The ownership cache of native animations: which bytes each animation points into,
// so that the bytes are freed with the animation and never before it.
#include "src/game/anm_fatal.h"
#include "src/game/anm_native.h"

#include "runtime/memory/game_heaps.h"

#include <cstring>

namespace {
struct AnmCacheEntry {
    void* source;
    KYANM* anim; // null: free entry
    int32_t sourceHeap, animHeap;
    uint32_t sourceTag, animTag;
    uint32_t flags; // ANM_OWNS_SOURCE
};
enum : uint32_t { ANM_OWNS_SOURCE = 0x1 };
constexpr uint32_t kCacheTag = 0x414E4D43; // the cache array's own tag
constexpr uint64_t kCacheMax = 53687091;
} // namespace

// Game data: a save state restores the cache with the heaps it describes.
static AnmCacheEntry* AnmCache;
static uint32_t AnmCacheCapacity;
static int32_t AnmCacheLive;

static AnmCacheEntry* cache_find(const void* p, bool as_source) {
    for (uint32_t i = 0; i < AnmCacheCapacity; ++i) {
        AnmCacheEntry& e = AnmCache[i];
        if (e.anim && (e.anim == p || (as_source && e.source == p)))
            return &e;
    }
    return nullptr;
}

KYANM* anm_cache_lookup(const void* p) {
    AnmCacheEntry* e = p ? cache_find(p, true) : nullptr;
    return e ? e->anim : nullptr;
}

bool anm_cache_has_anim(const KYANM* anim) {
    if (!anim)
        return false;
    for (uint32_t i = 0; i < AnmCacheCapacity; ++i)
        if (AnmCache[i].anim == anim)
            return true;
    return false;
}

// The heaps were made anew: every animation and the cache array itself went with them.
extern "C" void anm_cache_forget_all(void) {
    AnmCache = nullptr;
    AnmCacheCapacity = 0;
    AnmCacheLive = 0;
}

extern "C" int32_t anm_cache_live_count(void) {
    return AnmCacheLive;
}

extern "C" void anm_cache_insert(void* source, KYANM* anim, bool owns, int32_t source_heap,
                                 uint32_t source_tag, int32_t anim_heap, uint32_t anim_tag) {
    if (!source || !anim)
        anm_fatal("null cache identity");
    if (cache_find(source, true) || cache_find(anim, true))
        anm_fatal("duplicate cache identity");
    AnmCacheEntry* slot = nullptr;
    for (uint32_t i = 0; i < AnmCacheCapacity && !slot; ++i)
        if (!AnmCache[i].anim)
            slot = &AnmCache[i];
    if (!slot) {
        uint64_t grown = AnmCacheCapacity ? uint64_t{AnmCacheCapacity} * 2 : 64;
        if (grown <= AnmCacheCapacity || grown > kCacheMax)
            anm_fatal("cache capacity overflow");
        auto* next = static_cast<AnmCacheEntry*>(KyMemDirectMallocNum(
            HEAP_HEAP, static_cast<uint32_t>(grown * sizeof(AnmCacheEntry)), kCacheTag));
        if (!next)
            anm_fatal("cache growth allocation failed");
        memset(next, 0, grown * sizeof(AnmCacheEntry));
        if (AnmCache)
            memcpy(next, AnmCache, AnmCacheCapacity * sizeof(AnmCacheEntry));
        AnmCacheEntry* old = AnmCache;
        slot = next + AnmCacheCapacity;
        AnmCache = next;
        AnmCacheCapacity = static_cast<uint32_t>(grown);
        if (old)
            KyMemDirectFree(old);
    }
    *slot = {source,
             anim,
             source_heap,
             anim_heap,
             source_tag,
             anim_tag,
             owns ? uint32_t{ANM_OWNS_SOURCE} : 0u};
    ++AnmCacheLive;
}

extern "C" void* anm_cache_release(KYANM* anim) {
    if (!anim)
        anm_fatal("free of unregistered native graph");
    for (uint32_t i = 0; i < AnmCacheCapacity; ++i) {
        AnmCacheEntry& e = AnmCache[i];
        if (e.anim != anim)
            continue;
        void* src = (e.flags & ANM_OWNS_SOURCE) && e.source != e.anim ? e.source : nullptr;
        e = {};
        --AnmCacheLive;
        return src;
    }
    anm_fatal("free of unregistered native graph");
}

extern "C" void anm_native_register(KYANM* anim) {
    if (!anim)
        anm_fatal("attempted to register null native graph");
    if (cache_find(anim, false))
        return;
    int32_t heap;
    uint32_t size, tag;
    if (!jbx_heap_block_info(anim, &heap, &size, &tag) || size < 32)
        anm_fatal("native graph is not a live allocation base");
    anm_cache_insert(anim, anim, false, heap, tag, heap, tag);
}

extern "C" void anm_free_check(const void* ptr) {
    if (ptr && cache_find(ptr, true))
        anm_fatal("direct free bypassed ANM ownership teardown");
}

extern "C" void anm_bulk_free_check(int32_t heap, uint32_t tag) {
    for (uint32_t i = 0; i < AnmCacheCapacity; ++i) {
        AnmCacheEntry& e = AnmCache[i];
        if (!e.anim)
            continue;
        bool owns = e.flags & ANM_OWNS_SOURCE;
        bool a = owns && e.sourceHeap == heap && e.sourceTag == tag;
        bool b = e.animHeap == heap && e.animTag == tag;
        if (!a && !b)
            continue;
        if (owns && e.source != e.anim && a != b)
            anm_fatal("bulk free would split native graph from backing bytes");
        e = {};
        --AnmCacheLive;
    }
}
