// The last-five-turns event: the host announces the standings, the last-placed player
// stops the bonus wheel with a dice block, and the wheel's outcome is played out.
#include "src/board/host/host_scripts.h"
#include "src/board/host/last_five_internal.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/random.h"
#include "src/game/sysobj.h"

#include <cmath>
#include <cstdint>

namespace {
constexpr uint8_t kHostMotions[] = {12, 21, 7, 11, 8, 6, 0xFF};
constexpr int32_t kVoiceA = 950, kVoiceB = 952;
constexpr int32_t kVisitorSpeaker = 13;
constexpr float kDeg = 3.14159265f / 180.0f;

struct Event {
    OMOBJECT* host;
    int16_t visitor;
    int32_t chosen;
    int32_t start; // the start space
    Vec3 base;     // its position
};
Event s_ev;

int32_t night() {
    return tqHostVariantGet();
}

bool is_com(int32_t player) {
    return player >= 0 && player < 4 && (GwPlayer[player].flag1 & 4);
}

void yield_n(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        KyPrcYield();
}

// A window in the host's voice (or the visitor's), advanced by a player; waits for it.
void say(int32_t mes, int32_t player, int32_t speaker = -1, const char* insert = nullptr) {
    int32_t w = tqWinOpen(2, mes, speaker >= 0 ? speaker : tqHostVoiceGet());
    tqWinPlayerSet(w, player);
    if (insert)
        tqWinInsertSet(w, static_cast<int32_t>(reinterpret_cast<uintptr_t>(insert)), 0);
    tqWinWait(w);
}

void host_talk(int32_t voice) {
    tqHostMotionSet(s_ev.host, 12, 1);
    if (voice)
        tqVoicePlay(voice);
}

void motion_wait(int32_t player) {
    while (!tqPlayerMotionEnd(player))
        KyPrcYield();
    tqPlayerIdle(player);
}

void host_motion_wait() {
    while (!tqHostMotionDone(s_ev.host))
        KyPrcYield();
}

void cheer(int32_t player, bool gain) {
    int32_t motion = gain ? 12 : 13;
    tqPlayerCharVoice(player, motion, gain ? 579 : 585);
    tqPlayerMotionShift(player, motion, 0.0f, 8.0f, 0);
}

void camera_space(int32_t space, float tilt, float zoom) {
    const Vec3 rot = {tilt, 0.0f, 0.0f};
    tqCameraMoveSpace(static_cast<int16_t>(space), &rot, nullptr, zoom, -1.0f, 21);
    tqCameraFollowSet(0);
    tqCameraMoveWait();
}

// Step 5: the standings, each player's panel moving to its announcement place.
void standings(int32_t* chosen) {
    for (tqStatusWork& p : tqStatusPanel)
        p.flags &= ~TQ_STATUS_CAPSULES;
    if (!tq_team()) {
        int32_t order[4];
        tqLastFiveOrder(order, 4);
        for (int32_t k = 0; k < 4; ++k) {
            int32_t p = order[k];
            host_talk(0);
            int32_t place = GwPlayer[p].rank;
            const float target[2] = {200.0f, 120.0f + 64.0f * static_cast<float>(k)};
            tqStatusPanelMoveEx(p, nullptr, target, 1, 15);
            int32_t w = tqWinOpen(2, 0x2E0002 + 2 * place + night(), tqHostVoiceGet());
            tqWinInsertSet(w, static_cast<int32_t>(
                                  reinterpret_cast<uintptr_t>(tqPlayerNameGet(p))), 0);
            tqWinPlayerSet(w, -1);
            while (!tqStatusPanelIdle(p) || !tqWinDone(w))
                KyPrcYield();
        }
        *chosen = order[3];
        return;
    }
    int32_t order[2];
    tqLastFiveOrder(order, 2);
    for (int32_t k = 0; k < 2; ++k) {
        host_talk(0);
        say((k == 0 ? 0x2E0032 : 0x2E0034) + night(), -1);
    }
    int32_t last = order[1];
    int32_t m = tqTeamPlayerGet(last, static_cast<int32_t>(tqRand(2)));
    if (is_com(m))
        m = tqTeamMateGet(m);
    *chosen = m;
}

void drop_in(int32_t player) {
    Vec3 at = {s_ev.base.x - 200.0f, s_ev.base.y, s_ev.base.z + 100.0f};
    tqPlayerObjDispSet(player, 0);
    tqPlayerRotYSet(player, 0.0f);
    tqPlayerMotionSet(player, 6, 0);
    tqPlayerDispSet(player, 1);
    for (int32_t n = 30; n >= 0; --n) {
        float y = at.y + 600.0f * std::sin(80.0f * kDeg * static_cast<float>(n) / 30.0f);
        tqPlayerPosSet(player, at.x, y, at.z);
        KyPrcYield();
    }
    omPlayerRumble(player, 20, 7, 3);
    yield_n(60);
    tqPlayerIdle(player);
}

void capsule_drop(int32_t chosen) {
    host_motion_wait();
    tqWhiteOut();
    tqPlayerDispSet(chosen, 0);
    tq_wheel_disp(0);
    uint8_t rows[TQ_CAPSULE_LIST_MAX][TQ_CAPSULE_ROW];
    int32_t got = tqCapsuleListShuffle(&rows[0][0], TQ_CAPSULE_LIST_MAX);
    int32_t kinds[5], nk = 0;
    for (int32_t i = 0; i < got && nk < 5; ++i) {
        int32_t cls = tqCapsuleClassGet(rows[i][0]);
        if (rows[i][0] != TQ_CAPSULE_EMPTY && (cls == 1 || cls == 2))
            kinds[nk++] = rows[i][0];
    }
    for (int32_t i = nk; nk > 0 && i < 5; ++i)
        kinds[i] = kinds[0];
    int32_t left = nk > 0 ? 5 : 0;
    int16_t lists[3][TQ_MASU_MAX];
    int32_t counts[3] = {0, 0, 0};
    int32_t n = tqMasuNumGet();
    for (int32_t s = 1; s <= n; ++s) {
        if (!tqCapsulePlaceCheck(s))
            continue;
        int32_t owner = tqSpaceCapsuleOwnerGet(s);
        int32_t list = owner < 0                                        ? 0
                       : (tq_team() ? tqPlayerSameTeam(owner, chosen) : owner == chosen) ? 2
                                                                                      : 1;
        lists[list][counts[list]++] = static_cast<int16_t>(s);
    }
    // The throws stop when there is no capsule or no space left.
    for (int32_t t = 0; t < 5 && left > 0; ++t) {
        int32_t l = counts[0] ? 0 : counts[1] ? 1 : counts[2] ? 2 : -1;
        if (l < 0)
            break;
        auto pick = static_cast<int32_t>(tqRand(static_cast<uint32_t>(counts[l])));
        int32_t space = lists[l][pick];
        lists[l][pick] = lists[l][--counts[l]];
        auto c = static_cast<int32_t>(tqRand(static_cast<uint32_t>(left)));
        int32_t kind = kinds[c];
        kinds[c] = kinds[--left];
        camera_space(space, -30.0f, tqCameraZoomPresetDist(1));
        tqWhiteIn();
        tqCapsuleThrowExec(chosen, kind, space);
        yield_n(2);
        tqWhiteOut();
    }
    tqPlayerDispSet(chosen, 1);
    tq_wheel_disp(1);
    camera_space(s_ev.start, -20.0f, tqCameraZoomPresetDist(0) - 200.0f);
    tqWhiteIn();
    cheer(chosen, true);
    motion_wait(chosen);
}

void visitor_sequence(int32_t chosen) {
    host_talk(kVoiceB);
    tqHostMotionSet(s_ev.host, 8, 0);
    tqHostStateSet(s_ev.host, 11);
    say(0x2E0016 + night(), chosen);
    host_motion_wait();
    say(0x2E0018 + night(), chosen);
    tqPlayerTurnTo(chosen, 90.0f, 15);
    Vec3 at;
    tqModelPosGet(tqHostModelGet(s_ev.host), &at);
    tqHostExit(s_ev.host);
    yield_n(2);
    static const uint32_t kVisitorMotions[] = {0xE0001, 0xE0002, 0xE0003, 0xE0004, 0xFFFFFFFF};
    int16_t v = tqModelCreate(0xE0000, kVisitorMotions, 0);
    s_ev.visitor = v;
    tqModelRotSet(v, 0.0f, -5.0f, 0.0f);
    tqModelMotionSet(v, 4, 0);
    tqModelMotionTimeSet(v, 45.0f);
    tqModelMotionSpeedSet(v, 0.0f);
    tqModelDispSet(v, 1);
    bool landed = false;
    for (int32_t n = 18; n >= 0; --n) {
        float y = at.y + 500.0f * std::sin(60.0f * kDeg * static_cast<float>(n) / 18.0f);
        tqModelPosSet(v, at.x, y, at.z);
        if (n < 8 && !landed) {
            landed = true;
            tqModelMotionSpeedSet(v, 1.0f);
            tqSePlay(1119);
            tqPlayerMotionSet(chosen, 9, 0);
        }
        KyPrcYield();
    }
    motion_wait(chosen);
    tqModelMotionSet(v, 2, 0);
    tqSePlay(971);
    say(0x2E0022, chosen, kVisitorSpeaker);
    tqModelMotionSet(v, 1, 0x40000001);
    say(0x2E0024, chosen, kVisitorSpeaker);
    tqSePlay(975);
    tqModelMotionSet(v, 3, 0);
    while (!tqModelMotionEndCheck(v))
        KyPrcYield();
    tqWhiteOut();
    tqModelMotionSet(v, 1, 0x40000001);
    for (int32_t p = 0; p < 4; ++p)
        tqPlayerDispSet(p, 1);
    tqPlayerPosInitAll();
    tqModelDispSet(v, 0);
    tq_wheel_disp(0);
    tq_last_five_even_out(chosen);
    tqPlayerDispSet(chosen, 1);
    tqModelDispSet(v, 1);
    tq_wheel_disp(1);
    tqFadeIn();
    say(0x2E002E, chosen, kVisitorSpeaker);
    tqModelMotionSet(v, 2, 0);
    tqSePlay(976);
    say(0x2E0031, chosen, kVisitorSpeaker);
}
} // namespace

void tq_last_five_shower(int32_t chosen) {
    struct Drop {
        uint16_t coin;
        int16_t delay;
        float y, speed;
    } drops[40];
    Vec3 at;
    tqPlayerPosGet(chosen, &at);
    for (int32_t k = 0; k < 40; ++k) {
        Drop& d = drops[k];
        d.coin = tqCoinEffAlloc();
        d.delay = static_cast<int16_t>(k * 30 / 40);
        d.y = at.y + 800.0f + 50.0f * KyRandF();
        d.speed = -13.33f;
        tqCoinEffPosSet(d.coin, at.x + 60.0f * KyRandF() - 30.0f, d.y,
                        at.z + 60.0f * KyRandF() - 30.0f);
        tqCoinEffVelSet(d.coin, 0.0f, 360.0f * KyRandF(), 0.0f);
        tqCoinEffAccelSet(d.coin, 0.7f, 0.7f, 0.7f);
        tqCoinEffDispSet(d.coin, 0);
    }
    for (int32_t live = 40; live > 0;) {
        KyPrcYield();
        live = 0;
        for (Drop& d : drops) {
            if (d.coin == TQ_COIN_NONE)
                continue;
            ++live;
            if (d.delay > 0) {
                --d.delay;
                continue;
            }
            tqCoinEffDispSet(d.coin, 1);
            d.y += d.speed;
            d.speed -= 0.5444f;
            Vec3 p;
            tqCoinEffPosGet(d.coin, &p);
            tqCoinEffPosSet(d.coin, p.x, d.y, p.z);
            if (d.y - at.y < 100.0f) {
                tqCoinEffFree(d.coin);
                d.coin = TQ_COIN_NONE;
            }
        }
    }
    tqHostMotionLoopSet(s_ev.host, 1, 1);
    cheer(chosen, true);
    tqCoinChangeTeam(chosen, 40, 0, 0);
    motion_wait(chosen);
}

void tq_last_five_even_out(int32_t chosen) {
    int32_t members[4], amounts[4], n = 0;
    if (!tq_team()) {
        int32_t sum = 0;
        for (int32_t p = 0; p < 4; ++p)
            sum += tqPlayerCoinGet(p);
        for (int32_t p = 0; p < 4; ++p) {
            members[n] = p;
            amounts[n++] = sum / 4 - tqPlayerCoinGet(p);
        }
    } else {
        int32_t avg = (tqTeamCoinGet(0) + tqTeamCoinGet(1)) / 2;
        for (int32_t t = 0; t < 2; ++t) {
            int32_t a = tqTeamPlayerGet(t, 0), b = tqTeamPlayerGet(t, 1);
            int32_t m = tqPlayerTeamGet(chosen) == t ? chosen : (is_com(a) && !is_com(b) ? b : a);
            members[n] = m;
            amounts[n++] = avg - tqTeamCoinGet(t);
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        int32_t p = members[i];
        tqCameraViewPlayer(static_cast<int16_t>(p), 0);
        tqCameraMoveWait();
        tqStatusPanelMoveDef(p, 1);
        tqPlayerDispSet(p, 1);
        tqWhiteIn();
        cheer(p, amounts[i] >= 0);
        tqCoinChangeTeam(p, amounts[i], 0, 0);
        motion_wait(p);
        tqWhiteOut();
        tqPlayerMotionSet(p, 1, 0x40000001);
        tqStatusPanelMoveDef(p, 0);
    }
}

void tq_last_five_outcome(int32_t outcome, int32_t chosen, OMOBJECT* host) {
    s_ev.host = host;
    s_ev.chosen = chosen;
    if (outcome == TQ_OUTCOME_EVEN) {
        visitor_sequence(chosen);
        return;
    }
    static constexpr int32_t kAnnounce[3] = {0x2E0010, 0x2E0012, 0x2E0014};
    static constexpr int32_t kDetail[3] = {0x2E001A, 0x2E001C, 0x2E0020};
    host_talk(0);
    say(kAnnounce[outcome] + night(), chosen);
    host_talk(kVoiceB);
    say(kDetail[outcome] + night(), chosen, -1,
        outcome == TQ_OUTCOME_CAPSULES ? tqPlayerNameGet(chosen) : nullptr);
    if (outcome == TQ_OUTCOME_TRIPLE) {
        tqHostMotionSet(host, 6, 1);
        tqHostMotionRelease(host);
        yield_n(30);
        tqVoicePlay(kVoiceA);
        say(0x2E001E + night(), chosen);
        GwSystem.coinTriple = 1;
    } else if (outcome == TQ_OUTCOME_SHOWER) {
        tqHostMotionSet(host, 6, 1);
        tqHostMotionRelease(host);
        yield_n(48);
        tq_last_five_shower(chosen);
    } else {
        tqHostMotionSet(host, 6, 1);
        capsule_drop(chosen);
    }
    host_talk(0);
    say(0x2E002A + night(), chosen);
    tqHostMotionLoopSet(host, 12, 1);
    tqVoicePlay(kVoiceB);
    say(0x2E002C + night(), chosen);
    tqHostMotionLoopSet(host, 7, 1);
    tqVoicePlay(kVoiceA);
    say(0x2E002F + night(), chosen);
}

extern "C" {
void tqLastFiveOrder(int32_t* order, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        order[i] = i;
    for (int32_t i = 0; i < count - 1; ++i) {
        int32_t j = i + static_cast<int32_t>(tqRand(static_cast<uint32_t>(count - i)));
        std::swap(order[i], order[j]);
    }
    bool team = count == 2;
    auto computer = [&](int32_t e) {
        return team ? is_com(tqTeamPlayerGet(e, 0)) && is_com(tqTeamPlayerGet(e, 1)) : is_com(e);
    };
    if (count > 0 && computer(order[count - 1])) {
        int32_t stop = team ? 0 : std::max(0, count - 4);
        for (int32_t j = count - 2; j >= stop; --j)
            if (!computer(order[j])) {
                std::swap(order[j], order[count - 1]);
                break;
            }
    }
    auto key = [&](int32_t e) { return team ? tqTeamRankGet(e) : GwPlayer[e].rank; };
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            if (key(order[j]) < key(order[i]))
                std::swap(order[i], order[j]);
}

void tqLastFiveDiceHook(int32_t player) {
    tqPlayerMotionSet(player, 11, 0);
    for (int32_t frame = 1;; ++frame) {
        KyPrcYield();
        if (frame == 27) {
            tq_wheel_stop();
            tqDiceHit(player);
        }
        if (frame >= 27 && tqPlayerMotionEnd(player))
            break;
    }
    tqPlayerIdle(player);
}

void tqLastFiveEvent(void) {
    s_ev = {};
    s_ev.visitor = -1;
    for (int32_t p = 0; p < 4; ++p)
        tqPlayerDispSet(p, 0);
    tqStarHostDisp(0);
    s_ev.start = tqMasuSearchFlag(-1, 0x8000);
    tqMasuPosGet(s_ev.start, &s_ev.base);
    Vec3 wheelAt = {s_ev.base.x, s_ev.base.y - 50.0f, s_ev.base.z};
    tq_wheel_create(&wheelAt);
    const Vec3 off = {0.0f, 100.0f, 0.0f};
    const Vec3 rot = {-20.0f, 0.0f, 0.0f};
    tqCameraMoveSpace(static_cast<int16_t>(s_ev.start), &rot, &off,
                      tqCameraZoomPresetDist(0) - 200.0f, -1.0f, 1);
    tqCameraFollowSet(0);
    tqMusicPlay(0, 33, 127);
    KyDataClose(0x30000);
    tqFadeIn();
    Vec3 hostAt = {s_ev.base.x + 200.0f, s_ev.base.y, s_ev.base.z + 100.0f};
    s_ev.host = tqHostCreate(&hostAt, kHostMotions, 0, 1, 1);
    tqHostMotionLoopSet(s_ev.host, 1, 0);
    host_talk(kVoiceA);
    say(0x2E0000 + night(), -1);
    int32_t chosen = 0;
    standings(&chosen);
    s_ev.chosen = chosen;
    host_talk(kVoiceB);
    say(0x2E000A + night(), -1);
    for (int32_t p = 0; p < 4; ++p)
        tqStatusPanelMoveDef(p, 1);
    while (!tqStatusIdleAll())
        KyPrcYield();
    for (tqStatusWork& p : tqStatusPanel)
        p.flags |= TQ_STATUS_CAPSULES;
    host_talk(0);
    say(0x2E000C + night(), chosen, -1, tqPlayerNameGet(chosen));
    drop_in(chosen);
    host_talk(kVoiceB);
    say(0x2E000E + night(), chosen);
    tqHostMotionSet(s_ev.host, 21, 0);
    host_motion_wait();
    tq_wheel_spin();
    tqDiceRollMulti(chosen, 6, nullptr, nullptr, 0, 0, nullptr, 0);
    tqDiceHook3Set(chosen, tqLastFiveDiceHook);
    while (!tqDiceDone(chosen))
        KyPrcYield();
    tqSePlay(1019);
    tqWheelWork* wheel = tq_wheel_get();
    int32_t outcome = wheel ? wheel->last : static_cast<int32_t>(TQ_OUTCOME_TRIPLE);
    tq_last_five_outcome(outcome, chosen, s_ev.host);
    tqMusicFadeOut(0, 1000);
    tqFadeOut();
    while (tqMusicActive(0))
        KyPrcYield();
    tqPlayerPosInit(chosen);
    for (int32_t p = 0; p < 4; ++p)
        tqPlayerDispSet(p, 1);
    tqStarHostDisp(1);
    tq_wheel_remove();
    tqHostHide(s_ev.host);
    tqModelKill(s_ev.visitor);
    s_ev.visitor = -1;
}
}
