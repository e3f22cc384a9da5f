#include "tests/board/stars/star_host_fixture.h"

#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/random.h"

#include <cmath>
#include <gtest/gtest.h>

star_host_record g_sh;
uint8_t BoardStarHostTest::s_block[3];

extern "C" {
uint32_t __real_tqRand(uint32_t n);
uint32_t __wrap_tqRand(uint32_t n) {
    g_sh.bounds.push_back(n);
    if (!g_sh.rand.empty()) {
        const uint32_t v = g_sh.rand.front();
        g_sh.rand.pop_front();
        return n ? v % n : 0;
    }
    return __real_tqRand(n);
}
float __real_KyRandF(void);
float __wrap_KyRandF(void) {
    if (!g_sh.randF.empty()) {
        const float v = g_sh.randF.front();
        g_sh.randF.pop_front();
        return v;
    }
    if (g_sh.randFAlways >= 0.0f)
        return g_sh.randFAlways;
    return __real_KyRandF();
}
void __real_tqWinPlayerSet(int32_t slot, int32_t player);
void __wrap_tqWinPlayerSet(int32_t slot, int32_t player) {
    g_sh.answers.push_back({g_star.mes.empty() ? -1 : g_star.mes.back(), player});
    int32_t com = -1;
    bool human = false;
    for (int32_t p = 0; p < 4; ++p) {
        if (GwPlayer[p].flag1 & 0x4)
            com = p;
        else
            human = true;
    }
    __real_tqWinPlayerSet(slot, player == -1 && human ? com : player);
}
}

void BoardStarHostTest::load(const std::vector<SpaceFileSpace>& spaces) {
    tc_start();
    testing::internal::CaptureStdout();
    tqMasuInit(0xFFFF0000u);
    const std::vector<uint8_t> file = space_file_encode(spaces);
    const int32_t ok = tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(ok, 1);
    for (int p = 0; p < 4; ++p) {
        GwPlayer[p].flag1 |= 0x4;
        GwPlayer[p].padPort = static_cast<uint8_t>(p);
        GwPlayer[p].space = 1;
    }
    GwSystem.curPlayer = 0;
    g_coin = {};
    g_star = {};
}

void BoardStarHostTest::place(int32_t space, uint32_t mask) {
    s_block[0] = s_block[1] = s_block[2] = 0;
    tqStarHostPlace(s_block, mask);
    StarHostWork* h = tqStarHostWorkGet();
    ASSERT_NE(h, nullptr);
    tqMasuTypeSet(s_block[1], h->savedType);
    tqStarHostMove(space, 0);
    tqMasuPosGet(space, &h->pos);
    tqStarHostModelPlace();
}

std::vector<SpaceFileSpace> sh_ring(int n, float radius) {
    std::vector<SpaceFileSpace> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        s[static_cast<size_t>(i)].pos[0] = radius * std::cos(a);
        s[static_cast<size_t>(i)].pos[2] = radius * std::sin(a);
        s[static_cast<size_t>(i)].links = {i + 2 > n ? 1 : i + 2};
    }
    s[0].flag |= 0x8000;
    return s;
}
