#include "tests/sprites/sprite_fixture.h"

#include "runtime/memory/game_heaps.h"
#include "tests/data/sample_bytes.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace jbx::contentpack;

void* anm_in_heap(const std::vector<uint8_t>& bytes, int32_t heap, uint32_t tag) {
    data_heaps_init();
    void* p = KyMemDirectMallocNum(heap, static_cast<uint32_t>(bytes.size()), tag);
    if (p)
        memcpy(p, bytes.data(), bytes.size());
    return p;
}

KYANM* anm_read(const Anm& anm, std::string* err) {
    void* p = anm_in_heap(write_anm(anm));
    testing::internal::CaptureStderr();
    KYANM* a = KySprAnimRead(p);
    std::string text = testing::internal::GetCapturedStderr();
    if (err)
        *err = text;
    return a;
}

int64_t heap_use() {
    data_heaps_init();
    return int64_t{jbx_heap_used(0)} + jbx_heap_used(2);
}

int64_t heap_baseline() {
    KySprAnimKill(KySprAnimRead(anm_in_heap(write_anm(anm_solid(4, 4, 0, 0, 0, 0)))));
    return heap_use();
}

Anm anm_with_times(const std::vector<int16_t>& times) {
    Anm a = anm_solid(8, 8, 255, 255, 255, 255);
    a.banks[0].frames.clear();
    for (int16_t t : times)
        a.banks[0].frames.push_back({0, t});
    return a;
}
