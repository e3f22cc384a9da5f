// The game start: in a new party game the host greets the players, they drop onto the
// start space and each hits a dice block, the players are re-seated by their numbers
// (seat 0 moves first), each is shown receiving ten coins and the first star is placed.
// A single-player game has its own opening.
#include "src/board/players/turn_internal.h"
#include "src/board/players/turns.h"

#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/screens/banner.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/data.h"
#include "src/game/kyaud.h"
#include "src/game/pad.h"
#include "src/game/sysobj.h"
#include "src/game/wipe.h"

#include <cmath>

namespace {
constexpr uint32_t kLoop = 0x40000001;
constexpr uint32_t kHostDir = 0x110000;
constexpr int16_t kHostIdle = 1, kHostTalk = 12, kHostGesture = 6;
constexpr int16_t kDrop = 4, kLand = 5, kJoy = 12, kCheer = 7;
constexpr uint32_t kMesGreeting = 0x2C0000, kMesQuestion = 0x2C0009, kMesDice = 0x2C000A,
                   kMesSeat = 0x2C000B, kMesCoins = 0x2C000F, kMesStar = 0x2C0010,
                   kMesHitHint = 0x260002;
constexpr int32_t kCoinsEach = 10, kCoinShow = 4 * kCoinsEach;

KYPROCESS* s_proc;
int16_t s_host = -1;
float s_rot[3];
Vec3 s_target;
float s_zoom;
tqOrderHook s_ruleHook;
tqOrderHook s_starHook;
int32_t s_hitDelay[4];

struct ShowCoin {
    uint16_t handle;
    Vec3 pos, rot, vel;
    bool active;
    int32_t player;
};

float deg(float rad) {
    return rad * (180.0f / 3.14159265358979323846f);
}

int32_t board_no(void) {
    return GwSystem.board >> 3;
}

bool computer(int32_t player) {
    return (GwPlayer[player].flag1 & 4) != 0;
}

void order_end(void) {
    s_proc = nullptr;
}

void host_motion(int16_t slot, bool loop) {
    tqModelMotionShift(s_host, slot, 0.0f, 8.0f, loop ? kLoop : 0);
}

void host_says(uint32_t mes, int32_t voice) {
    host_motion(kHostTalk, true);
    tqVoicePlay(voice);
    tqWinOpen(2, static_cast<int32_t>(mes), 6);
    tqWinWaitTop();
}

void turn_all(float angle, const Vec3* toward) {
    for (int32_t k = 0; k < 4; ++k) {
        float a = angle;
        if (toward) {
            Vec3 at;
            tqPlayerPosGet(k, &at);
            a = 90.0f - deg(std::atan2(toward->z - at.z, toward->x - at.x));
        }
        tqPlayerTurnTo(k, a, 30);
    }
    while (!tqPlayerTurnDoneAll())
        KyPrcYield();
}

void motions_wait(void) {
    while (!tqPlayerMotionEndAll())
        KyPrcYield();
}

// A computer player's block asks this each frame: A on the frame its delay runs out.
uint16_t hit_after_delay(int32_t slot) {
    if (slot < 0 || slot > 3 || s_hitDelay[slot] == 0)
        return 0;
    return --s_hitDelay[slot] == 0 ? TQ_DICE_PAD_A : 0;
}

void drop(const Vec3& start) {
    static const float kOffset[4] = {-3.0f, -1.0f, 1.0f, 3.0f};
    static const int32_t kDelay[4] = {0, 30, 60, 90};
    Vec3 pos[4], vel[4];
    int32_t delay[4];
    bool landed[4] = {}, settled[4] = {};
    for (int32_t k = 0; k < 4; ++k) {
        tqPlayerDispSet(k, 1);
        tqPlayerRotYSet(k, 0.0f);
        pos[k] = {start.x + 100.0f * kOffset[k], start.y + 800.0f, start.z};
        vel[k] = {0.0f, -20.0f, 0.0f};
        delay[k] = kDelay[k];
        tqPlayerPosSetV(k, &pos[k]);
        tqPlayerMotionShift(k, kDrop, 0.0f, 8.0f, 0);
        tqPlayerCharMotionFlagSet(k, kDrop, 0);
    }
    for (int32_t done = 0; done < 4;) {
        for (int32_t k = 0; k < 4; ++k) {
            if (delay[k] > 0) {
                --delay[k];
            } else if (!landed[k]) {
                pos[k].x += vel[k].x;
                pos[k].y += vel[k].y;
                pos[k].z += vel[k].z;
                vel[k].y -= 0.2f;
                if (pos[k].y <= start.y) {
                    pos[k].y = start.y;
                    landed[k] = true;
                    tqPlayerMotionShift(k, kLand, 0.0f, 8.0f, 0);
                }
                tqPlayerPosSetV(k, &pos[k]);
            } else if (!settled[k] && tqPlayerMotionEnd(k)) {
                tqPlayerMotionShift(k, 1, 0.0f, 8.0f, kLoop);
                settled[k] = true;
                ++done;
            }
        }
        KyPrcYield();
    }
    for (int32_t k = 0; k < 4; ++k)
        tqPlayerCharMotionFlagSet(k, kDrop, 1);
}

void dice_and_seats(int32_t values[4]) {
    int32_t v[10];
    for (int32_t i = 0; i < 10; ++i)
        v[i] = i;
    for (int32_t i = 0; i < 100; ++i) {
        const uint32_t a = tqRand(10), b = tqRand(10);
        const int32_t t = v[a];
        v[a] = v[b];
        v[b] = t;
    }
    for (int32_t k = 0; k < 4; ++k) {
        values[k] = v[k];
        tqDiceRoll(k, 0, nullptr, values[k], 0, 0, nullptr, 0);
        if (computer(k)) {
            s_hitDelay[k] = 30 + static_cast<int32_t>(tqRand(30));
            tqDiceHook2Set(k, hit_after_delay);
        }
    }
    const int32_t hint = tqWinOpenSub(static_cast<int32_t>(kMesHitHint));
    tqWinPosSet(hint, 228, 392);
    for (;;) {
        bool all = true;
        for (int32_t k = 0; k < 4; ++k)
            all = all && tqDiceDone(k);
        if (all)
            break;
        KyPrcYield();
    }
    tqWinClose(hint);
}
} // namespace

void tq_order_seat(int32_t values[4]) {
    for (int32_t a = 0; a < 3; ++a)
        for (int32_t b = a + 1; b < 4; ++b)
            if (values[b] > values[a]) {
                tqPlayerSwap(a, b);
                const int32_t t = values[a];
                values[a] = values[b];
                values[b] = t;
            }
}

namespace {
void team_pools(void) {
    for (int32_t t = 0; t < 2; ++t) {
        int32_t coins = 0, stars = 0;
        for (int32_t i = 0; i < 4; ++i)
            if ((GwPlayer[i].flag2 & 1) == t) {
                coins += GwPlayer[i].coins;
                stars += GwPlayer[i].stars;
                GwPlayer[i].coins = 0;
                GwPlayer[i].stars = 0;
            }
        tqTeamCoinSet(t, coins);
        tqTeamStarSet(t, stars);
    }
}

void seat_windows(void) {
    for (int32_t k = 0; k < 4; ++k) {
        tqVoicePlay(952);
        const int32_t slot = tqWinOpenFrame(2, static_cast<int32_t>(kMesSeat) + k, -1);
        tqWinInsertSet(slot, tqPlayerCharGet(k), 0);
        const int32_t port = GwPlayer[k].padPort & 3;
        tqWinPlayerSet(slot, computer(k) || KyPadState.error[port] ? -1 : k);
        tqWinWait(slot);
        tqDiceNumSpinOut((GwPlayer[k].flag2 >> 2) & 3);
        TQPLAYERWORK* w = tqPlayerGet(k);
        w->flags = static_cast<uint8_t>((w->flags & ~TQ_PLAYER_INDEX_MASK) | (k << 1));
        GwPlayer[k].flag2 = static_cast<uint16_t>((GwPlayer[k].flag2 & ~0x0Cu) | (k << 2));
        if (!tq_team())
            tqStatusPanelMove(k, 1);
        tqPlayerCharVoice(k, kJoy, 579);
        tqPlayerMotionShift(k, kJoy, 0.0f, 8.0f, 0);
        omPlayerRumble(k, 20, 20, 0);
        KyPrcSleepTicks(8);
        tqPlayerMotionWait(k);
        tqPlayerMotionShift(k, 1, 0.0f, 8.0f, kLoop);
    }
}

void coin_show(void) {
    ShowCoin coins[kCoinShow];
    for (int32_t k = 0; k < 4; ++k) {
        Vec3 at;
        tqPlayerPosGet(k, &at);
        for (int32_t j = 0; j < kCoinsEach; ++j) {
            ShowCoin& c = coins[k * kCoinsEach + j];
            const float r = static_cast<float>(tqRand(0x10000000)) * (1.0f / 268435456.0f);
            c.player = k;
            c.pos = {at.x + r * 20.0f - 10.0f, at.y + 800.0f + 120.0f * j, at.z};
            c.rot = {0.0f, static_cast<float>(tqRand(360)), 0.0f};
            c.vel = {0.0f, -10.0f, 0.0f};
            c.handle = tqCoinEffAlloc();
            c.active = true;
            tqCoinEffPosSetV(c.handle, &c.pos);
            tqCoinEffVelSetV(c.handle, &c.rot);
            tqCoinEffDispSet(c.handle, 1);
        }
    }
    for (int32_t left = kCoinShow; left > 0;) {
        for (ShowCoin& c : coins) {
            if (!c.active)
                continue;
            c.pos.y += c.vel.y;
            c.vel.y -= 0.4f;
            c.rot.y += 5.0f;
            tqCoinEffPosSetV(c.handle, &c.pos);
            tqCoinEffVelSetV(c.handle, &c.rot);
            Vec3 at;
            tqPlayerPosGet(c.player, &at);
            if (c.pos.y <= at.y + 150.0f) {
                tqCoinEffFree(c.handle);
                KyAudSePlay(7);
                tqPlayerCoinAdd(c.player, 1);
                c.active = false;
                --left;
            }
        }
        KyPrcYield();
    }
    tqSePlay(15);
    KyPrcSleepTicks(30);
}

void order_proc(void) {
    tqCameraNearFarSet(10.0f, 30000.0f);
    const int32_t read = tqDataDirReadAsync(kHostDir);
    tqDataDirReadWait(read);
    uint32_t motions[24];
    for (uint32_t i = 0; i < 23; ++i)
        motions[i] = kHostDir + 1 + i;
    motions[23] = 0xFFFFFFFFu;
    s_host = tqModelCreate(kHostDir, motions, 0);
    KyDataClose(kHostDir);
    for (int32_t k = 0; k < 4; ++k)
        tqPlayerDispSet(k, 0);
    tqCameraZoomSet(s_zoom);
    tqCameraRotSet(s_rot[0], s_rot[1]);
    tqCameraTargetSetV(&s_target);
    const int32_t startSpace = tqMasuSearchFlag(-1, 0x8000);
    Vec3 start;
    tqMasuPosGet(startSpace, &start);
    tqHostModelReset();
    tqFadeIn();
    tqMusicPlay(0, 11, 127);
    tqBannerSysShow(board_no());
    KyPrcSleepTicks(72);
    const Vec3 view = {start.x, start.y - 50.0f, start.z};
    const Vec3 viewRot = {-20.0f, 0.0f, 0.0f}, viewOff = {0.0f, 250.0f, 0.0f};
    tqCameraMoveTo(&view, &viewRot, &viewOff, 1800.0f, -1.0f, 180);
    tqCameraMoveWait();

    drop(start);
    Vec3 host;
    tqModelPosGet(s_host, &host);
    turn_all(0.0f, &host);

    host_says(kMesGreeting + static_cast<uint32_t>(board_no()), 950);
    tqVoicePlay(952);
    tqWinOpenChoice(2, static_cast<int32_t>(kMesQuestion), 6, 0);
    if (tqPlayerComAll()) {
        GwSystem.curPlayer = 0;
        tqCoinWinSet4();
    }
    tqWinWaitTop();
    if (tqWinChoiceGet() == 0 && s_ruleHook)
        s_ruleHook();
    host_says(kMesDice, 952);
    host_motion(kHostIdle, true);
    turn_all(0.0f, nullptr);

    int32_t values[4];
    dice_and_seats(values);
    tqOrderLog("dice", values);
    tqPlayerDispAll(0);
    tq_order_seat(values);
    if (tq_team())
        team_pools();
    KyPrcYield();
    tqOrderLog("seated", nullptr);
    tqStatusReset();
    seat_windows();
    KyPrcSleepTicks(30);
    for (int32_t k = 0; k < 4; ++k)
        tqPlayerIdle(k);
    if (tq_team())
        tqStatusMoveAll(1);
    KyPrcSleepTicks(30);

    host_says(kMesCoins, 952);
    host_motion(kHostGesture, false);
    KyPrcSleepTicks(40);
    coin_show();
    host_motion(kHostIdle, true);
    for (int32_t k = 0; k < 4; ++k) {
        tqPlayerCharVoice(k, kCheer, 579);
        tqPlayerMotionShift(k, kCheer, 0.0f, 8.0f, 0);
    }
    motions_wait();

    s_zoom = tqCameraZoomGet();
    // The camera's rotation is three floats.
    tqCameraRotGet(s_rot);
    tqCameraTargetGet(&s_target);
    if (s_starHook)
        s_starHook();
    else
        tqStarMoveExec();

    host_says(kMesStar, 950);
    host_motion(kHostIdle, true);
    for (int32_t k = 0; k < 4; ++k) {
        tqPlayerCharVoice(k, kJoy, 579);
        tqPlayerMotionShift(k, kJoy, 0.0f, 8.0f, 0);
    }
    motions_wait();
    KyPrcSleepTicks(30);

    tqMusicFadeOut(0, 1000);
    KyWipeColorSet(0, 0, 0);
    KyWipeCreate(2, 0, 21);
    for (int32_t n = 0; n < 60 || KyWipeStatGet(); ++n)
        KyPrcYield();
    for (int32_t k = 0; k < 4; ++k)
        tqPlayerMotionSet(k, 1, kLoop);
    tqCameraNearFarSet(100.0f, 20000.0f);
    tqModelKill(s_host);
    s_host = -1;
    tqMusicPlayBoard();
    KyPrcEnd();
}
} // namespace

extern "C" {
void tqGameStart(void) {
    if (!tq_party()) {
        tqSoloStart();
        return;
    }
    tqOrderStart();
}

void tqOrderStart(void) {
    if (tq_scripted())
        return;
    s_proc = KyPrcChildCreate(order_proc, 0x200C, 0x4000, 0, tqBoardMainProcGet());
    if (!s_proc)
        return;
    KyPrcSetDestructorOf(s_proc, order_end);
    while (s_proc)
        KyPrcYield();
}

void tqOrderCameraSet(const float* rot, const Vec3* target, float zoom) {
    if (rot) {
        s_rot[0] = rot[0];
        s_rot[1] = rot[1];
        s_rot[2] = rot[2];
    }
    if (target)
        s_target = *target;
    if (zoom >= 0.0f)
        s_zoom = zoom;
}

float tqOrderZoomGet(void) {
    return s_zoom;
}
void tqOrderRotGet(float* out) {
    out[0] = s_rot[0];
    out[1] = s_rot[1];
    out[2] = s_rot[2];
}
void tqOrderTargetGet(Vec3* out) {
    *out = s_target;
}
void tqOrderRuleHookSet(tqOrderHook hook) {
    s_ruleHook = hook;
}
void tqOrderStarHookSet(tqOrderHook hook) {
    s_starHook = hook;
}
int16_t tqOrderHostModelGet(void) {
    return s_host;
}

void tqHostModelReset(void) {
    Vec3 start;
    tqMasuPosGet(tqMasuSearchFlag(-1, 0x8000), &start);
    tqModelPosSet(s_host, start.x, start.y, start.z - 200.0f);
    host_motion(kHostIdle, true);
}

void tqOrderCameraReset(void) {
    Vec3 start;
    tqMasuPosGet(tqMasuSearchFlag(-1, 0x8000), &start);
    const Vec3 view = {start.x, start.y - 50.0f, start.z};
    const Vec3 rot = {-20.0f, 0.0f, 0.0f}, off = {0.0f, 250.0f, 0.0f};
    tqCameraMoveTo(&view, &rot, &off, 1800.0f, -1.0f, 0);
}
}
