#include "runtime/host/low_reserve.h"

#include "runtime/memory/arena.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {
// A scripted system: which addresses map where, and what was asked for.
struct fake_system {
    std::vector<uintptr_t> tried;
    std::vector<uintptr_t> released;
    uintptr_t accept = 0;   // the one address map_at grants (0: none)
    uintptr_t relocate = 0; // map_at grants somewhere else instead (kernel ignoring the hint)
    uintptr_t low_pick = 0; // what map_low returns
} g_sys;

void* fake_at(uintptr_t addr, size_t) {
    g_sys.tried.push_back(addr);
    if (g_sys.relocate)
        return reinterpret_cast<void*>(g_sys.relocate);
    return addr == g_sys.accept ? reinterpret_cast<void*>(addr) : nullptr;
}
void* fake_low(size_t) {
    return reinterpret_cast<void*>(g_sys.low_pick);
}
void fake_unmap(void* p, size_t) {
    g_sys.released.push_back(reinterpret_cast<uintptr_t>(p));
}
const low_map_ops k_fake = {fake_at, fake_low, fake_unmap};

struct LowReserve : testing::Test {
    void SetUp() override { g_sys = {}; }
};

TEST_F(LowReserve, HintFirstThenPreferredAddressesInOrder) {
    g_sys.low_pick = 0x12340000;
    EXPECT_EQ(low_reserve(k_fake, 0xC0000000, 0x1000), reinterpret_cast<void*>(0x12340000));
    std::vector<uintptr_t> want = {0xC0000000, 0x80000000, 0x90000000, 0xA0000000,
                                   0xB0000000, 0x40000000, 0x50000000, 0x60000000,
                                   0x70000000, 0x20000000, 0x30000000};
    EXPECT_EQ(g_sys.tried, want);
    EXPECT_TRUE(g_sys.released.empty());
}

TEST_F(LowReserve, FirstFreeCandidateWins) {
    g_sys.accept = 0x50000000;
    EXPECT_EQ(low_reserve(k_fake, 0, 0x1000), reinterpret_cast<void*>(0x50000000));
    ASSERT_EQ(g_sys.tried.size(), 6u);
    EXPECT_EQ(g_sys.tried.front(), 0x80000000u);
}

TEST_F(LowReserve, RangesReachingPast4GBAreReleased) {
    // Granted, but at a place whose range crosses 4 GB: released each time.
    g_sys.relocate = 0xFFFFF000;
    g_sys.low_pick = 0;
    EXPECT_EQ(low_reserve(k_fake, 0, 0x2000), nullptr);
    EXPECT_EQ(g_sys.released.size(), 10u);
    // The same place holds a range that ends exactly at 4 GB.
    g_sys = {};
    g_sys.relocate = 0xFFFFF000;
    EXPECT_EQ(low_reserve(k_fake, 0, 0x1000), reinterpret_cast<void*>(0xFFFFF000));
}

TEST_F(LowReserve, SystemPickAbove4GBIsRefusedWithLine) {
    g_sys.low_pick = 0x100000000ull;
    CaptureStderr();
    EXPECT_EQ(low_reserve(k_fake, 0, 0x1000), nullptr);
    EXPECT_EQ(GetCapturedStderr(),
              "[ERROR] jbx_host_arena_reserve: OS-picked range 0x100000000 (+4096 bytes) is not "
              "entirely below 4GB; refusing it\n");
    ASSERT_EQ(g_sys.released.size(), 1u);
    EXPECT_EQ(g_sys.released[0], 0x100000000ull);
}

TEST_F(LowReserve, NothingGrantedGivesNull) {
    EXPECT_EQ(low_reserve(k_fake, 0, 0x1000), nullptr);
}

TEST(HostArenaReserve, NeverReplacesAnExistingMapping) {
    const size_t size = 0x10000;
    auto* first = static_cast<unsigned char*>(
        jbx_host_arena_reserve(reinterpret_cast<void*>(0x3F000000u), size));
    ASSERT_NE(first, nullptr);
    uintptr_t a = reinterpret_cast<uintptr_t>(first);
    EXPECT_LT(a + size, 0x100000000ull);
    memset(first, 0x6B, size);
    auto* second = static_cast<unsigned char*>(jbx_host_arena_reserve(first, size));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_LT(reinterpret_cast<uintptr_t>(second) + size, 0x100000000ull);
    for (size_t i = 0; i < size; i += 4096)
        ASSERT_EQ(first[i], 0x6B);
    second[0] = 1; // committed read-write
    munmap(first, size);
    munmap(second, size);
}

} // namespace
