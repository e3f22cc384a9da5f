#include "tests/board/capsules/capsule_kinds_fixture.h"

#include "src/board/capsules/capsule.h"
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/players/players.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"

kinds_record g_kinds;

extern "C" {
int32_t __real_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType);
int32_t __wrap_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType) {
    g_kinds.windows.push_back({mes, g_coin.frame});
    return __real_tqWinOpen(layout, mes, frameType);
}
int32_t __wrap_tqRouletteStart(int32_t) {
    return 1;
}
void __wrap_tqRouletteWait(void) {}
int32_t __wrap_tqRouletteResultGet(void) {
    return g_kinds.rouletteResult;
}
int32_t __wrap_tqDiceResultGet(int32_t) {
    return g_kinds.roll;
}
int32_t __wrap_tqCapsuleBonusCoinsGet(int32_t, int32_t) {
    return g_kinds.bonus;
}
void __real_tqFxCoinDropRainEx(OMOBJECT* object, int32_t player, int32_t count, int32_t high,
                               CapsuleShowerCallback callback);
void __wrap_tqFxCoinDropRainEx(OMOBJECT* object, int32_t player, int32_t count, int32_t high,
                               CapsuleShowerCallback callback) {
    for (int32_t i = 0; i < g_kinds.rainFrames; ++i)
        KyPrcYield();
    __real_tqFxCoinDropRainEx(object, player, count, high, callback);
}
void __wrap_tqStarSpaceExec(int32_t player, int32_t space) {
    g_kinds.starExecs.push_back({player, space});
}
void __real_tqStarObjDispBySpace(int32_t space, int32_t on);
void __wrap_tqStarObjDispBySpace(int32_t space, int32_t on) {
    g_kinds.starDisp.push_back({space, on});
    __real_tqStarObjDispBySpace(space, on);
}
void __real_tqCameraMoveSpace(int16_t space, const Vec3* rot, const Vec3* offset, float distance,
                              float fov, int16_t frames);
void __wrap_tqCameraMoveSpace(int16_t space, const Vec3* rot, const Vec3* offset, float distance,
                              float fov, int16_t frames) {
    g_kinds.cameraSpaces.push_back(space);
    __real_tqCameraMoveSpace(space, rot, offset, distance, fov, frames);
}
int16_t __real_tqCapsuleCoinTotalShow(int32_t player, int32_t amount, int32_t react, int32_t wait);
int16_t __wrap_tqCapsuleCoinTotalShow(int32_t player, int32_t amount, int32_t react, int32_t wait) {
    g_kinds.totals.push_back(amount);
    return __real_tqCapsuleCoinTotalShow(player, amount, react, wait);
}
int32_t __real_KyAudSePlay(int32_t id);
int32_t __wrap_KyAudSePlay(int32_t id) {
    g_kinds.engineSounds.push_back(id);
    return __real_KyAudSePlay(id);
}
int32_t __real_KyAudCharSePlayStd(int16_t character, int16_t id);
int32_t __wrap_KyAudCharSePlayStd(int16_t character, int16_t id) {
    g_kinds.charSounds.push_back({character, id});
    return __real_KyAudCharSePlayStd(character, id);
}
// The sparkles are taken as gone: the processes' own waits are what the tests time.
int32_t __wrap_tqFxCountGet(OMOBJECT*) {
    return 0;
}
}

namespace {
void show_hook(int32_t, int32_t, int32_t state) {
    g_kinds.shows.push_back({state, g_coin.frame});
}
} // namespace

std::vector<SpaceFileSpace> tkinds_line(int32_t n) {
    std::vector<SpaceFileSpace> s(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        if (i + 1 < n)
            s[static_cast<size_t>(i)].links = {i + 2};
        s[static_cast<size_t>(i)].pos[0] = 100.0f * static_cast<float>(i);
    }
    return s;
}

void tkinds_board(const std::vector<SpaceFileSpace>& spaces, int32_t space) {
    for (size_t i = 0; i < spaces.size(); ++i)
        ASSERT_FLOAT_EQ(spaces[i].pos[0], 100.0f * static_cast<float>(i));
    tcap_spaces_load(spaces);
    tcap_players_reset();
    for (int32_t i = 0; i < 4; ++i) {
        GwPlayerConf[i].computer = 1;
        GwPlayer[i].flag1 = static_cast<uint16_t>(GwPlayer[i].flag1 | 4);
        GwPlayer[i].padPort = static_cast<uint8_t>(i);
        KyPadState.error[i] = 0;
        GwPlayer[i].space = static_cast<int16_t>(space);
        GwPlayer[i].steps = 0;
        tqPlayerCoinSet(i, 0);
        tqPlayerStarSet(i, 0);
        Vec3 at;
        tqMasuPosGet(space, &at);
        tqPlayerPosSetV(i, &at);
    }
    tqCapsuleUseShowHookSet(show_hook);
}

int tkinds_run(int32_t player, int32_t kind, int limit) {
    CapsuleEffectWork work;
    tqCapsuleWorkInit(&work, player, kind);
    return tc_run([&] { tqCapsuleEffectStart(&work, 1); }, limit, true);
}

int tkinds_windows(int32_t mes) {
    int n = 0;
    for (const auto& w : g_kinds.windows)
        n += w[0] == mes;
    return n;
}

int tkinds_sound_frame(int id) {
    for (const auto& s : g_coin.se)
        if (s[0] == id)
            return s[1];
    return -1;
}
