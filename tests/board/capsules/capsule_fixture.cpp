#include "tests/board/capsules/capsule_fixture.h"

#include "src/board/board.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/data.h"
#include "src/game/gamework.h"

#include <gtest/gtest.h>

capsule_record g_caps;

extern "C" {
uint32_t __real_tqRand(uint32_t n);
uint32_t __wrap_tqRand(uint32_t n) {
    g_caps.draws.push_back(n);
    if (auto it = g_caps.forcedBy.find(n); it != g_caps.forcedBy.end() && !it->second.empty()) {
        uint32_t v = it->second.front();
        it->second.pop_front();
        return v;
    }
    if (!g_caps.forced.empty()) {
        uint32_t v = g_caps.forced.front();
        g_caps.forced.pop_front();
        return v;
    }
    return __real_tqRand(n);
}
int32_t __real_tqCapsuleUse(int32_t player, int32_t kind, int32_t arg, int32_t mode);
int32_t __wrap_tqCapsuleUse(int32_t player, int32_t kind, int32_t arg, int32_t mode) {
    g_caps.uses.push_back({player, kind, arg, mode});
    return __real_tqCapsuleUse(player, kind, arg, mode);
}
void __real_KyDataClose(uint32_t num);
void __wrap_KyDataClose(uint32_t num) {
    g_caps.closes.push_back(num);
    __real_KyDataClose(num);
}
void __real_tqCapsuleUseShow(int32_t player, int32_t kind);
void __wrap_tqCapsuleUseShow(int32_t player, int32_t kind) {
    g_caps.shows.push_back({player, kind, KyDataWorkIndexGet(0xF0000) >= 0 ? 1 : 0});
    __real_tqCapsuleUseShow(player, kind);
}
}

void tcap_players_reset() {
    GwSystem.mode = TQ_MODE_PARTY;
    GwSystem.curPlayer = 0;
    for (GWPLAYER& p : GwPlayer) {
        for (uint8_t& c : p.capsule)
            c = 0xFF;
        p.capsuleUsed = -1;
        p.rank = 0;
    }
}

void tcap_spaces_load(const std::vector<SpaceFileSpace>& spaces) {
    testing::internal::CaptureStdout();
    tqMasuInit(0xFFFF0000u);
    const std::vector<uint8_t> file = space_file_encode(spaces);
    const int32_t ok = tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(ok, 1);
}

const tqWinSlot* tcap_window(int32_t mes) {
    for (int32_t i = 0; i < TQ_WIN_SLOTS; ++i)
        if (const tqWinSlot* w = tqWinGet(i); w && w->proc && w->mes == mes)
            return w;
    return nullptr;
}
