// What the capsule effect processes share: motion waits and motion sequences, the
// players on a space frozen and released, screen tests, path steps along the links, the
// choice of a target player, curves, and a computer's answer in a board window.
#include "src/board/capsules/capsule_use.h"

#include "characters/character.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/coins/coins.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/sysobj.h"
#include "src/game/window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr uint32_t kLoop = 0x40000001u;
constexpr float kRadToDeg = 57.29577951308232f;

bool loops(uint32_t attr) {
    return (attr & kLoop) != 0;
}

bool player_ok(int32_t player) {
    return player >= 0 && player < 4;
}

float fraction(void) {
    return static_cast<float>(tqRand(0x10000000)) * (1.0f / 268435456.0f);
}

int16_t model_of(int32_t player) {
    return static_cast<int16_t>(tqPlayerModelGet(player));
}

bool blending(int16_t model) {
    return tqModelMotionShiftIdGet(model) != -1;
}

void wait_blend(int16_t model) {
    while (blending(model))
        KyPrcYield();
}

// A model that is gone (never made, or killed while waiting) has no motion left to end.
void motion_end_wait(int16_t model) {
    while (tq_model_live(model) && !tqModelMotionEndCheck(model))
        KyPrcYield();
}

// A motion sequence: the motion runs, and after count ends the next one starts.
struct MotionSeq {
    int32_t player;
    int32_t model; // 0 in a player sequence
    int32_t count;
    int32_t motion;
    int32_t next;
    int32_t attr;
    int32_t nextAttr;
    int32_t blend;
    int32_t nextBlend;
};

void seq_start(const MotionSeq& s, int32_t motion, uint32_t attr, bool blend) {
    if (s.model) {
        const auto m = static_cast<int16_t>(s.model);
        if (blend)
            tqModelMotionShift(m, static_cast<int16_t>(motion), 0.0f, 8.0f, attr);
        else
            tqModelMotionSet(m, static_cast<int16_t>(motion), attr);
    } else if (blend) {
        tqPlayerMotionShift(s.player, motion, 0.0f, 8.0f, attr);
    } else {
        tqPlayerMotionSet(s.player, motion, attr);
    }
}

void seq_obj(OMOBJECT* object) {
    auto* s = static_cast<MotionSeq*>(object->data);
    if (tqBoardClosing() || !s) {
        omDelObj(tqBoardObjManGet(), object);
        return;
    }
    const int16_t m = s->model ? static_cast<int16_t>(s->model) : model_of(s->player);
    if (blending(m))
        return;
    bool counts;
    if (loops(static_cast<uint32_t>(s->attr)))
        counts = tqModelMotionTimeGet(m) + 1.0f >= tqModelMotionMaxGet(m);
    else
        counts = s->model ? tqModelMotionEndCheck(m) != 0 : tqPlayerMotionEnd(s->player) != 0;
    if (!counts || --s->count > 0)
        return;
    seq_start(*s, s->next, static_cast<uint32_t>(s->nextAttr), s->nextBlend != 0);
    omDelObj(tqBoardObjManGet(), object);
}

void seq_add(const MotionSeq& s) {
    seq_start(s, s.motion, static_cast<uint32_t>(s.attr), s.blend != 0);
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), 0x8000, 0, 0, -1, seq_obj);
    if (!o)
        return;
    auto* rec = static_cast<MotionSeq*>(tqMemAllocZero(sizeof(MotionSeq)));
    *rec = s;
    o->data = rec;
}

// The half-width and height of each character's box on screen.
constexpr float kBox[14][2] = {{100, 175}, {100, 200}, {110, 220}, {100, 175}, {175, 175},
                               {110, 220}, {200, 260}, {100, 150}, {175, 175}, {150, 125},
                               {100, 150}, {150, 125}, {150, 125}, {150, 125}};

bool on_screen(const Vec3& p) {
    Vec3 s;
    tqScreenPosGetEx(&p, 1, &s);
    return std::fabs(s.x) <= 1.0f && std::fabs(s.y) <= 1.0f;
}

// The links a path helper may take from a space.
int32_t candidates(int32_t space, int16_t* out) {
    int16_t links[TQ_MASU_LINK_MAX];
    const int32_t n = tqMasuLinkList(space, links);
    const bool skipFirst = (tqMasuFlagGet(space) & 0x4000) && tqMasuLinkNumGet(space) > 1;
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (skipFirst && links[i] == tqMasuLinkGet(space, 0))
            continue;
        if (!tqMasuHiddenCheck(links[i]))
            out[count++] = links[i];
    }
    return count;
}

int16_t chosen(int32_t space, float* out) {
    if (space >= 0 && out) {
        Vec3 p;
        tqMasuPosGet(space, &p);
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
    }
    return static_cast<int16_t>(space);
}

int16_t prev_of(int32_t space, float* out, bool check) {
    if (space < 1)
        return -1;
    int16_t from[TQ_MASU_FROM_MAX];
    const int32_t n = tqMasuLinkFrom(space, from, TQ_MASU_FROM_MAX);
    for (int32_t i = 0; i < n; ++i)
        if (!check || !tqMasuHiddenCheck(from[i]))
            return chosen(from[i], out);
    return -1;
}

int32_t value_of(int32_t type, int32_t player) {
    switch (type) {
    case 0:
        return tqPlayerCoinGet(player);
    case 1:
        return tqPlayerStarGet(player);
    default:
        return tqPlayerCapsuleNum(player);
    }
}

constexpr int32_t kRankWeight[4] = {100, 60, 30, 10};

int32_t s_comDown;

} // namespace

extern "C" {
int32_t tqPlayerBlendDone(int32_t player) {
    return blending(model_of(player)) ? 0 : 1;
}

int32_t tqCapsuleModelMotionWait(int32_t model, int32_t motion, uint32_t attribute, int32_t blend) {
    const auto m = static_cast<int16_t>(model);
    if (blend) {
        tqModelMotionShift(m, static_cast<int16_t>(motion), 0.0f, 8.0f, attribute);
        wait_blend(m);
        if (loops(attribute))
            return 1;
    } else {
        tqModelMotionSet(m, static_cast<int16_t>(motion), attribute);
        if (loops(attribute))
            return 1;
    }
    motion_end_wait(m);
    return 1;
}

int32_t tqCapsulePlayerMotionWait(int32_t player, int32_t motion, uint32_t attribute,
                                  int32_t blend) {
    const int16_t m = model_of(player);
    if (blend) {
        tqPlayerMotionShift(player, motion, 0.0f, 8.0f, attribute);
        wait_blend(m);
        if (loops(attribute))
            return 1;
    } else {
        tqPlayerMotionSet(player, motion, attribute);
        if (loops(attribute))
            return 1;
    }
    motion_end_wait(m);
    return 1;
}

void tqCapsuleModelMotionSeq(int32_t model, int32_t count, int32_t motion, int32_t next,
                             uint32_t attribute, uint32_t nextAttribute, int32_t blend,
                             int32_t nextBlend) {
    seq_add({0, model, count, motion, next, static_cast<int32_t>(attribute),
             static_cast<int32_t>(nextAttribute), blend, nextBlend});
}

void tqCapsulePlayerMotionSeq(int32_t player, int32_t count, int32_t motion, int32_t next,
                              uint32_t attribute, uint32_t nextAttribute, int32_t blend,
                              int32_t nextBlend) {
    if (!player_ok(player))
        return;
    seq_add({player, 0, count, motion, next, static_cast<int32_t>(attribute),
             static_cast<int32_t>(nextAttribute), blend, nextBlend});
}

void tqCapsuleAllIdleWait(void) {
    for (int32_t p = 0; p < 4; ++p)
        tqPlayerIdle(p);
    for (int32_t p = 0; p < 4; ++p)
        wait_blend(model_of(p));
    KyPrcYield();
}

int32_t tqCapsulePlayerTurnWait(int32_t player, float angle) {
    tqPlayerTurnTo(player, static_cast<float>(static_cast<int32_t>(angle)), 15);
    while (!tqPlayerTurnDone(player))
        KyPrcYield();
    return 1;
}

int32_t tqSpacePlayersFreeze(int32_t* list, int32_t space) {
    return tqSpacePlayersFreezeEx(list, space, 0);
}

int32_t tqSpacePlayersFreezeEx(int32_t* list, int32_t space, int32_t flag) {
    int32_t local[4];
    int32_t* out = list ? list : local;
    int32_t n = 0;
    for (int32_t p = 0; p < 4; ++p)
        if (GwPlayer[p].space == space)
            out[n++] = p;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t p = out[i];
        if (flag)
            CharMotionFlagSet(static_cast<int16_t>(tqPlayerCharGet(p)), 46, 0);
        tqPlayerMotionSet(p, 10, 0);
        tqPlayerMotionTimeSet(p, 20.0f);
        tqPlayerMotionSpeedSet(p, 0.0f);
    }
    return n;
}

void tqSpacePlayersRelease(const int32_t* list, int32_t count, int32_t mode) {
    if (count < 1) {
        KyPrcYield();
        return;
    }
    count = std::min(count, 4);
    for (int32_t i = 0; i < count; ++i)
        tqPlayerMotionSpeedSet(list[i], 1.0f);
    for (bool all = false; !all;) {
        all = true;
        for (int32_t i = 0; i < count; ++i)
            all = all && tqPlayerMotionEnd(list[i]);
        if (!all)
            KyPrcYield();
    }
    for (int32_t i = 0; i < count; ++i) {
        if (mode < 2)
            tqPlayerMotionShift(list[i], 6, 0.0f, 8.0f, kLoop);
        CharMotionFlagSet(static_cast<int16_t>(tqPlayerCharGet(list[i])), 46, 1);
    }
}

void tqSpaceOthersReact(int32_t player) {
    if (!player_ok(player))
        return;
    const int32_t space = GwPlayer[player].space;
    for (int32_t k = 0; k < 4; ++k)
        if (k != player && GwPlayer[k].space == space)
            tqCapsulePlayerMotionSeq(k, 0, 9, 1, 0, kLoop, 1, 1);
}

void tqCapsuleRumbleAll(int32_t type) {
    constexpr int16_t kPattern[3][2] = {{4, 4}, {7, 3}, {20, 0}};
    if (type < 0 || type > 2)
        return;
    for (int32_t p = 0; p < 4; ++p)
        omPlayerRumble(p, 20, kPattern[type][0], kPattern[type][1]);
}

int32_t tqPlayerOnScreen(int32_t player) {
    return tqPlayerOnScreenAt(player, 0);
}

int32_t tqPlayerOnScreenAt(int32_t player, int32_t space) {
    Vec3 base;
    if (space > 0)
        tqMasuPosGet(space, &base);
    else
        tqPlayerPosGet(player, &base);
    const int32_t c = tqPlayerCharGet(player);
    const float w = c >= 0 && c < 14 ? kBox[c][0] : kBox[0][0];
    const float h = c >= 0 && c < 14 ? kBox[c][1] : kBox[0][1];
    const float corner[5][2] = {{0, 0}, {-w, 2 * h}, {w, 2 * h}, {-w, -h}, {w, -h}};
    for (const auto& k : corner)
        if (on_screen({base.x + k[0], base.y + k[1], base.z}))
            return 1;
    return 0;
}

int32_t tqPointOnScreen(const float* point) {
    return on_screen({point[0], point[1], point[2]}) ? 1 : 0;
}

int32_t tqSpacePlayerCount(int32_t space) {
    int32_t n = 0;
    for (const GWPLAYER& p : GwPlayer)
        n += p.space == space;
    return n;
}

int32_t tqCapsuleFlagNot(int32_t flag) {
    return flag == 0 ? 1 : 0;
}

int32_t tqPlayerListBuild(int32_t* list, int32_t type, int32_t lead, int32_t sortByRank) {
    int32_t n = 0;
    for (int32_t p = 0; p < 4; ++p)
        if (p != type)
            list[n++] = p;
    if (sortByRank) {
        for (int32_t i = 0; i < n - 1; ++i) {
            int32_t best = i;
            for (int32_t j = i + 1; j < n; ++j)
                if (GwPlayer[list[j]].rank < GwPlayer[list[best]].rank)
                    best = j;
            std::swap(list[i], list[best]);
        }
        for (int32_t i = 1; i < n; ++i)
            if (list[i] == lead) {
                std::swap(list[0], list[i]);
                break;
            }
    }
    return n;
}

int16_t tqCapsuleCoinTotalShow(int32_t player, int32_t amount, int32_t react, int32_t wait) {
    Vec3 at;
    tqPlayerPosGet(player, &at);
    at.y += 250.0f;
    const auto slot = static_cast<int16_t>(tqCoinNumCreateDefault(&at, amount));
    if (react) {
        const int32_t motion = amount <= 0 ? 13 : 12;
        tqPlayerCharVoice(player, motion, amount <= 0 ? 585 : 579);
        tqPlayerMotionShift(player, motion, 0.0f, 8.0f, 0);
        wait_blend(model_of(player));
        while (!tqPlayerMotionEnd(player))
            KyPrcYield();
    }
    if (wait) {
        while (!tqCoinNumDone(static_cast<uint16_t>(slot)))
            KyPrcYield();
        if (react) {
            tqPlayerMotionShift(player, 1, 0.0f, 8.0f, kLoop);
            wait_blend(model_of(player));
        }
    }
    return slot;
}

int32_t tqMasuHiddenCheck(int32_t space) {
    const tqMasuData* r = tqMasuGet(space);
    if (!r)
        return 0;
    return (r->flag & tqJunctionFlagMaskGet()) || (r->attr & tqJunctionAttrMaskGet()) ? 1 : 0;
}

int16_t tqMasuNextFirst(int32_t space, float* out) {
    if (space < 1)
        return -1;
    int16_t c[TQ_MASU_LINK_MAX];
    return candidates(space, c) > 0 ? chosen(c[0], out) : -1;
}

int16_t tqMasuNextRandom(int32_t space, float* out) {
    if (space < 1)
        return -1;
    int16_t c[TQ_MASU_LINK_MAX];
    const int32_t n = candidates(space, c);
    if (n == 0)
        return -1;
    return chosen(c[n == 1 ? 0 : tqRand(static_cast<uint32_t>(n))], out);
}

int16_t tqMasuPrevFirst(int32_t space, float* out) {
    return prev_of(space, out, true);
}

int16_t tqMasuPrevAny(int32_t space, float* out) {
    return prev_of(space, out, false);
}

int32_t tqCapsuleTargetPick(int32_t player, int32_t type) {
    return tqCapsuleTargetPickEx(player, type, 0);
}

int32_t tqCapsuleTargetPickEx(int32_t player, int32_t type, int32_t sameSpace) {
    int32_t list[3];
    int32_t n = 0;
    const int32_t here = player_ok(player) ? GwPlayer[player].space : -1;
    for (int32_t k = 0; k < 4; ++k) {
        if (k == player || (tq_team() && tqPlayerSameSide(k, player)))
            continue;
        if (sameSpace && GwPlayer[k].space != here)
            continue;
        if (n < 3)
            list[n++] = k;
    }
    return tqCapsuleTargetChoose(type, list, n);
}

int32_t tqCapsuleTargetChoose(int32_t type, const int32_t* list, int32_t count) {
    int32_t e[4];
    int32_t n = 0;
    for (int32_t i = 0; i < count && n < 4; ++i)
        if (list[i] >= 0)
            e[n++] = list[i];
    if (n == 0)
        return -1;
    if (n == 1)
        return e[0];
    for (int32_t i = 0; i < 64; ++i) {
        const uint32_t a = tqRand(static_cast<uint32_t>(n));
        const uint32_t b = tqRand(static_cast<uint32_t>(n));
        if (a != b)
            std::swap(e[a], e[b]);
    }
    if (type < 0 || type > 2)
        return e[tqRand(static_cast<uint32_t>(n))];
    for (int32_t i = 0; i < n - 1; ++i) {
        int32_t best = i;
        for (int32_t j = i + 1; j < n; ++j)
            if (value_of(type, e[j]) > value_of(type, e[best]))
                best = j;
        std::swap(e[i], e[best]);
    }
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i)
        m += value_of(type, e[i]) > 0;
    if (m == 0)
        m = n;
    if (m == 1)
        return e[0];
    int32_t total = 0;
    for (int32_t i = 0; i < m; ++i)
        total += kRankWeight[i];
    const auto v = static_cast<int32_t>(fraction() * static_cast<float>(total));
    int32_t sum = 0;
    for (int32_t i = 0; i < m; ++i) {
        sum += kRankWeight[i];
        if (sum > v)
            return e[i];
    }
    return e[m - 1];
}

int32_t tqCapsuleTargetChooseIndex(int32_t type, const int32_t* list, int32_t count) {
    const int32_t who = tqCapsuleTargetChoose(type, list, count);
    int32_t at = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (list[i] < 0)
            continue;
        if (list[i] == who)
            return at;
        ++at;
    }
    return 0;
}

float* tqVecLerp(float t, const float* from, const float* to, float* out) {
    for (int32_t k = 0; k < 3; ++k)
        out[k] = from[k] + (to[k] - from[k]) * t;
    return out;
}

float tqCapsuleAngleStep(float target, float current, float step) {
    auto wrap = [](float a) {
        if (a < 0.0f)
            a += 360.0f;
        else if (a >= 360.0f)
            a -= 360.0f;
        return a;
    };
    target = wrap(target);
    current = wrap(current);
    float d = target - current + 360.0f;
    if (d >= 360.0f)
        d = std::fmod(d, 360.0f);
    const float to = d < 180.0f ? current + std::min(step, d) : current - std::min(step, 360.0f - d);
    return wrap(to);
}

void tqVecAnglesGet(const float* v, float* out) {
    out[0] = std::atan2(-v[1], std::sqrt(v[0] * v[0] + v[2] * v[2])) * kRadToDeg;
    out[1] = std::atan2(v[0], v[2]) * kRadToDeg;
    out[2] = 0.0f;
}

void tqCurveHermiteBasis(float t, float* h00, float* h01, float* h10, float* h11) {
    const float t2 = t * t, t3 = t2 * t;
    const float c = 3.0f * t2 - 2.0f * t3;
    *h00 = 1.0f - c;
    *h01 = c;
    *h10 = t3 - 2.0f * t2 + t;
    *h11 = t3 - t2;
}

float tqCurveCatmull(float t, float p0, float p1, float p2, float p3) {
    float h00, h01, h10, h11;
    tqCurveHermiteBasis(t, &h00, &h01, &h10, &h11);
    const float d = p2 - p1;
    const float m1 = p1 == p2 ? d : (p1 - p0 + d) * 0.5f;
    const float m2 = p1 == p3 ? d : (p3 - p2 + d) * 0.5f;
    return h00 * p1 + h01 * p2 + h10 * m1 + h11 * m2;
}

float* tqCurvePoint(float t, const float* p0, const float* p1, const float* p2, const float* p3,
                    float* out) {
    for (int32_t k = 0; k < 3; ++k)
        out[k] = tqCurveCatmull(t, p0[k], p1[k], p2[k], p3[k]);
    return out;
}

float tqCurveBezier2(float t, float p0, float p1, float p2) {
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * t * u * p1 + t * t * p2;
}

float tqCurveBezier2Slope(float t, float p0, float p1, float p2) {
    return 2.0f * (t * p2 + (1.0f - 2.0f * t) * p1 + (t - 1.0f) * p0);
}

float* tqCurveBezier2Dir(float t, const float* p0, const float* p1, const float* p2, float* out) {
    float d[3];
    for (int32_t k = 0; k < 3; ++k)
        d[k] = tqCurveBezier2Slope(t, p0[k], p1[k], p2[k]);
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len == 0.0f) {
        out[0] = 0.0f;
        out[1] = 0.0f;
        out[2] = 1.0f;
    } else {
        for (int32_t k = 0; k < 3; ++k)
            out[k] = d[k] / len;
    }
    return out;
}

int32_t tqCapsuleComDownSet(int32_t n) {
    s_comDown = n;
    tqWinHookSetTop(tqCapsuleComDownHook);
    return n;
}

void tqCapsuleComDownHook(void) {
    const uint8_t cur = GwSystem.curPlayer;
    const int32_t port = GwPlayer[cur < 4 ? cur : 0].padPort;
    if (port < 0 || port > 3)
        return;
    const auto wait = static_cast<int16_t>(GwMesWaitGet());
    int32_t k[4] = {};
    k[port] = KYWIN_KEY_DOWN;
    for (int32_t i = 0; i < s_comDown; ++i)
        KyWinComKeySet(k[0], k[1], k[2], k[3], wait);
    k[port] = KYWIN_KEY_A;
    KyWinComKeySet(k[0], k[1], k[2], k[3], wait);
}
}
