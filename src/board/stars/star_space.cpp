// Star spaces: a space made a star space with its star and stand, the handler that runs
// the purchase in a child process, the game-start presentation of the first star space,
// the board's star hooks and the star fields of the game state.
#include "src/board/stars/star_internal.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/host/host_scripts.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"

namespace {
constexpr uint32_t kStandModel = 0x50006;
constexpr uint16_t kProcPrio = 8195;
constexpr uint32_t kProcStack = 0x2000;

KYPROCESS* s_proc;
KYPROCESS* s_freeProc;
tqStarHook s_buyHook;
tqStarHook s_spaceHook;
int32_t s_curSpace;
int32_t s_giveNum = 1;
int32_t s_param;

// Steps 1, 2, 4 and 5 of making a star space; the stand is the caller's.
StarObjWork* space_star(int32_t space, int32_t type, bool night) {
    tqMasuTypeSet(space, type);
    Vec3 at;
    tqMasuPosGet(space, &at);
    StarObjWork* w = tqstar::work(night, night ? tqNightStarAlloc() : tqStarObjAlloc());
    if (!w)
        return nullptr;
    w->space = space;
    w->player = -1;
    w->flags |= TQ_STAR_SPACE;
    w->baseY = at.y;
    w->pos = {at.x, at.y + 300.0f, at.z};
    return w;
}

void run_child(KYPROCESS** handle, void (*proc)(void), void (*end)(void), int32_t player) {
    tqPlayerRingDispSet(player, 0);
    *handle = KyPrcChildCreate(proc, kProcPrio, kProcStack, 0, tqBoardMainProcGet());
    if (*handle)
        KyPrcSetDestructorOf(*handle, end);
    while (*handle)
        KyPrcYield();
    tqPlayerRingDispSet(player, 1);
}
} // namespace

namespace tqstar {
void space_reset() {
    s_proc = s_freeProc = nullptr;
    s_buyHook = s_spaceHook = nullptr;
}

tqStarHook buy_hook() {
    return s_buyHook;
}

int32_t give_num() {
    return s_giveNum;
}

void give_num_reset() {
    s_giveNum = 1;
}
} // namespace tqstar

extern "C" {
int32_t tqStarSpaceSet(int32_t space) {
    if (StarObjWork* w = space_star(space, 7, false)) {
        const int16_t stand = tqModelCreate(tqDataNumMap(kStandModel), nullptr, 0);
        w->stand = stand;
        tqModelMotionTimeSet(stand, 0.0f);
        tqModelMotionSpeedSet(stand, 1.0f);
        tqModelAttrSet(stand, 0x40000001);
        tqModelLayerSet(stand, 3);
    }
    tqMasuCapsuleSet(space, -1);
    s_curSpace = space;
    return 0;
}

int32_t tqNightStarSpaceSet(int32_t space) {
    space_star(space, 10, true);
    tqMasuCapsuleSet(space, -1);
    return 0;
}

int32_t tqStarSpaceCurGet(void) {
    return s_curSpace;
}

void tqStarBuyHookSet(tqStarHook hook) {
    s_buyHook = hook;
}

void tqStarSpaceHookSet(tqStarHook hook) {
    s_spaceHook = hook;
}

void tqStarSpaceProc(void) {
    if (s_spaceHook)
        s_spaceHook();
    else
        tqStarBuyExec(0);
    KyPrcEnd();
}

void tqStarSpaceProcEnd(void) {
    s_proc = nullptr;
}

void tqStarSpaceFreeProc(void) {
    tqStarBuyExec(1);
    KyPrcEnd();
}

void tqStarSpaceFreeProcEnd(void) {
    s_freeProc = nullptr;
}

void tqStarSpaceExec(int32_t player, int32_t) {
    run_child(&s_proc, tqStarSpaceProc, tqStarSpaceProcEnd, player);
}

void tqStarSpaceExecFree(int32_t player) {
    run_child(&s_freeProc, tqStarSpaceFreeProc, tqStarSpaceFreeProcEnd, player);
}

void tqStarMoveExec(void) {
    int16_t spaces[TQ_MASU_MAX + 1];
    if (tqMasuListByType(7, spaces) <= 0)
        return;
    tqFadeOut();
    tqMusicPause(0, 1, 1000);
    KyPrcSleepTicks(120);
    for (int32_t p = 0; p < 4; ++p)
        tqPlayerMotionShift(p, 1, 0.0f, 1.0f, 0x40000001);
    tqCameraZoomSet(2400.0f);
    tqCameraRotSet(325.0f, 0.0f);
    Vec3 from, to;
    tqMasuPosGet(tqMasuSearchFlag(-1, 0x8000), &from);
    tqMasuPosGet(spaces[0], &to);
    const Vec3 screen = {-0.73f, -0.77f, -750.0f};
    Vec3 point;
    tqWorldPosGet(&screen, 4, &point);
    static const uint8_t kMotions[] = {3, 12, 11, 23, 0xFF};
    OMOBJECT* host = tqHostCreate(&point, kMotions, 1, 0, 1);
    tqHostStateSet(host, 1);
    tqStatusDispAll(0);
    tqMusicPlay(1, 12, 127);
    tqFadeIn();
    tqVoicePlay(952);
    tqHostMotionSet(host, 12, 1);
    const int32_t win = tqWinOpenFrame(4, 0x270010, -1);
    tqWinHoldSet(win);
    tqMapViewPan(&from, &to, 150);
    tqWinClose(win);
    tqVoicePlay(952);
    tqHostMotionSet(host, 12, 1);
    tqWinOpenFrame(4, 0x27000E, -1);
    tqWinWaitTop();
    tqFadeOut();
    tqMusicFadeOut(1, 1000);
    KyPrcSleepTicks(60);
    tqStatusDispAll(1);
    tqHostHide(host);
    tqCameraZoomSet(tqOrderZoomGet());
    float rot[3];
    tqOrderRotGet(rot);
    tqCameraRotSet(rot[0], rot[1]);
    Vec3 target;
    tqOrderTargetGet(&target);
    tqCameraTargetSetV(&target);
    tqMusicPause(0, 0, 1000);
    tqFadeIn();
}

void tqMapByteLowSet(int32_t n) {
    GwSystem.board = static_cast<uint8_t>((GwSystem.board & ~7) | (n & 7));
}

int32_t tqStarSlotGet(void) {
    return GwSystem.board & 7;
}

void tqStarBitsClear(void) {
    GwSystem.starBits = 0;
}

void tqStarBitSet(int32_t n) {
    if (n >= 0 && n < 8)
        GwSystem.starBits = static_cast<uint8_t>(GwSystem.starBits | (1u << n));
}

void tqStarBitReset(int32_t n) {
    if (n >= 0 && n < 8)
        GwSystem.starBits = static_cast<uint8_t>(GwSystem.starBits & ~(1u << n));
}

uint8_t tqStarBitsGet(void) {
    return GwSystem.starBits;
}

void tqStarGiveNumSet(int32_t n) {
    s_giveNum = n;
}

void tqStarParamSet(int32_t value) {
    s_param = value;
}

int32_t tqStarParamGet(void) {
    return s_param;
}

int32_t tqStarSpaceNone(void) {
    return -1;
}

void tqStarSpaceNop(int32_t) {}
void tqStarStub1(void) {}
void tqStarStub2(void) {}
void tqStarStub3(void) {}
void tqStarStub4(void) {}
}
