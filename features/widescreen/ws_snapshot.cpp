// Writing, checking and applying the widescreen snapshot blob: u32 entry count, then per
// entry u32 class, index, word count and the copy's words.
#include "features/widescreen/ws_snapshot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int32_t kBounds[JBX_WS_CLASSES] = {32, 16, 4, 4};

uint32_t get_u32(const unsigned char* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

void put_u32(unsigned char*& p, uint32_t v) {
    memcpy(p, &v, 4);
    p += 4;
}

// Entries in use of a class, within its bound.
int32_t used(uint32_t klass) {
    int32_t n = jbx_ws_copies.count[klass];
    return n < 0 ? 0 : (n > kBounds[klass] ? kBounds[klass] : n);
}

uint64_t expected_words(uint32_t klass, const jbx_ws_copy& e) {
    int64_t width = klass == JBX_WS_CLASS_SCALED ? e.width : 3;
    return e.elements > 0 && width > 0 ? static_cast<uint64_t>(e.elements) * width : 0;
}

// The words of an entry the blob carries: a copy with a non-zero count.
uint64_t carried_words(uint32_t klass, const jbx_ws_copy& e) {
    return e.words ? expected_words(klass, e) : 0;
}
} // namespace

extern "C" int32_t jbx_ws_class_bound(uint32_t klass) {
    return klass < JBX_WS_CLASSES ? kBounds[klass] : 0;
}

extern "C" jbx_ws_copy* jbx_ws_class_entries(uint32_t klass) {
    switch (klass) {
    case JBX_WS_CLASS_SCALED:
        return jbx_ws_copies.scaled;
    case JBX_WS_CLASS_STRETCHED:
        return jbx_ws_copies.stretched;
    case JBX_WS_CLASS_WIDENED:
        return jbx_ws_copies.widened;
    case JBX_WS_CLASS_SPREAD:
        return jbx_ws_copies.spread;
    default:
        return nullptr;
    }
}

extern "C" uint64_t jbx_ws_snapshot_size(void) {
    uint64_t size = 4;
    for (uint32_t k = 0; k < JBX_WS_CLASSES; ++k)
        for (int32_t i = 0; i < used(k); ++i)
            if (uint64_t w = carried_words(k, jbx_ws_class_entries(k)[i]))
                size += 12 + 4 * w;
    return size;
}

extern "C" void jbx_ws_snapshot_write(void* buffer) {
    auto* p = static_cast<unsigned char*>(buffer) + 4;
    uint32_t count = 0;
    for (uint32_t k = 0; k < JBX_WS_CLASSES; ++k)
        for (int32_t i = 0; i < used(k); ++i) {
            const jbx_ws_copy& e = jbx_ws_class_entries(k)[i];
            uint64_t w = carried_words(k, e);
            if (!w)
                continue;
            put_u32(p, k);
            put_u32(p, static_cast<uint32_t>(i));
            put_u32(p, static_cast<uint32_t>(w));
            memcpy(p, e.words, 4 * w);
            p += 4 * w;
            ++count;
        }
    memcpy(buffer, &count, 4);
}

extern "C" int jbx_ws_snapshot_validate(const void* blob, size_t bytes) {
    if (!blob || bytes < 4)
        return 0;
    const auto* base = static_cast<const unsigned char*>(blob);
    uint32_t count = get_u32(base);
    if (count > JBX_WS_SNAPSHOT_MAX_ENTRIES)
        return 0;
    bool seen[JBX_WS_CLASSES][32] = {};
    size_t at = 4;
    for (uint32_t n = 0; n < count; ++n) {
        if (bytes - at < 12)
            return 0;
        uint32_t klass = get_u32(base + at), index = get_u32(base + at + 4);
        uint32_t words = get_u32(base + at + 8);
        if (klass >= JBX_WS_CLASSES || index >= static_cast<uint32_t>(kBounds[klass]) ||
            words == 0 || seen[klass][index])
            return 0;
        seen[klass][index] = true;
        at += 12;
        if ((bytes - at) / 4 < words)
            return 0;
        at += size_t{words} * 4;
    }
    return at == bytes ? 1 : 0;
}

extern "C" void jbx_ws_release_all(void) {
    for (uint32_t k = 0; k < JBX_WS_CLASSES; ++k)
        for (int32_t i = 0; i < used(k); ++i) {
            jbx_ws_copy& e = jbx_ws_class_entries(k)[i];
            free(e.words);
            e.words = nullptr;
        }
}

extern "C" void jbx_ws_snapshot_apply(const void* blob, size_t bytes) {
    // The restored pointers belong to the capturing run: drop them unfreed.
    for (uint32_t k = 0; k < JBX_WS_CLASSES; ++k)
        for (int32_t i = 0; i < used(k); ++i)
            jbx_ws_class_entries(k)[i].words = nullptr;
    if (!blob || bytes < 4)
        return;
    if (!jbx_ws_snapshot_validate(blob, bytes)) {
        fprintf(stderr,
                "[SAVESTATE] malformed widescreen snapshot blob -- all entries left disabled\n");
        return;
    }
    const auto* base = static_cast<const unsigned char*>(blob);
    uint32_t count = get_u32(base);
    size_t at = 4;
    for (uint32_t n = 0; n < count; ++n) {
        uint32_t klass = get_u32(base + at), index = get_u32(base + at + 4);
        uint32_t words = get_u32(base + at + 8);
        const unsigned char* data = base + at + 12;
        at += 12 + size_t{words} * 4;
        if (index >= static_cast<uint32_t>(used(klass)))
            continue;
        jbx_ws_copy& e = jbx_ws_class_entries(klass)[index];
        uint64_t expected = expected_words(klass, e);
        if (words != expected) {
            fprintf(stderr, "[SAVESTATE] widescreen blob entry %u size mismatch (%u vs %u) -- skipped\n",
                    n, words, static_cast<unsigned>(expected));
            continue;
        }
        auto* copy = static_cast<uint32_t*>(malloc(size_t{words} * 4));
        if (!copy)
            continue;
        memcpy(copy, data, size_t{words} * 4);
        e.words = copy;
    }
}
