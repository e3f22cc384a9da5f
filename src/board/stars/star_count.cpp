// Star counting: every gain or loss of stars clamped to 0..999 and counted a star at a
// time, and the effect of a star, a sign and two digits that rises over the player.
#include "src/board/stars/star_internal.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/coins/coins.h"
#include "src/board/coins/count_steps.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/model.h"
#include "src/game/objman.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/motion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint16_t kFxPrio = 32768;
constexpr uint32_t kPlus = 0x50015, kMinus = 0x50016, kDigit0 = 0x5000B, kStar = 0x50005;
enum { FX_SIGN = 0, FX_UNITS = 1, FX_TENS = 2, FX_STAR = 3 };

OMOBJECT* s_fx[4];

bool player_ok(int32_t p) {
    return p >= 0 && p < 4;
}

int16_t fx_model(const StarFxWork* w, int32_t i) {
    const int32_t m[4] = {w->sign, w->units, w->tens, w->star};
    return static_cast<int16_t>(m[i]);
}

// Steps 2 and 3 of a one-player change: the applied amount.
int32_t count_stars(int32_t player, int32_t n, int32_t instant) {
    return tq_count_change(player, n, instant, tqPlayerStarGet, tqPlayerStarAdd, 8, 50);
}

void fx_wait(int32_t player) {
    while (!tqStarFxIdle(player))
        KyPrcYield();
}

void show_and_wait(int32_t player, int32_t applied) {
    tqStarFxCreate(player, nullptr, applied);
    fx_wait(player);
}

bool two_digits(const StarFxWork* w) {
    return std::abs(w->amount) >= 10;
}

void turn_all(const StarFxWork* w, float ry) {
    for (int32_t i = 0; i < 4; ++i)
        tqModelRotYSet(fx_model(w, i), ry);
}

void fx_end(OMOBJECT* o, StarFxWork* w) {
    if (player_ok(w->player) && s_fx[w->player] == o)
        s_fx[w->player] = nullptr;
    for (int32_t i = 0; i < 4; ++i)
        tqModelKill(fx_model(w, i));
    omDelObj(tqBoardObjManGet(), o);
}
} // namespace

extern "C" {
int32_t tqStarChange(int32_t player, int32_t n, int32_t showAlways, int32_t instant) {
    const int32_t applied = n != 0 ? count_stars(player, n, instant) : 0;
    if (showAlways || applied != 0) {
        tqSePlay(15);
        show_and_wait(player, applied);
    }
    return applied;
}

int32_t tqStarChangeEx(int32_t player, int32_t n, int32_t effect, int32_t instant) {
    const int32_t applied = n != 0 ? count_stars(player, n, instant) : 0;
    if (applied != 0) {
        tqSePlay(15);
        if (effect)
            show_and_wait(player, applied);
    }
    return applied;
}

int32_t tqStarChangeQuiet(int32_t player, int32_t n) {
    return tqStarChangeEx(player, n, 0, 0);
}

void tqStarChangeAll(const int32_t amounts[4], int32_t instant, int32_t applied[4]) {
    tq_count_change_all(amounts, instant, applied, tqPlayerStarGet, tqTeamStarGet, tqPlayerStarAdd,
                        8);
}

void tqStarChangeAllFx(const int32_t amounts[4], const int32_t showAlways[4], int32_t instant) {
    int32_t applied[4];
    tqStarChangeAll(amounts, instant, applied);
    bool started[4] = {};
    for (int32_t i = 0; i < 4; ++i)
        if (applied[i] != 0 || showAlways[i]) {
            tqStarFxCreate(i, nullptr, applied[i]);
            started[i] = true;
        }
    for (int32_t i = 0; i < 4; ++i)
        if (started[i])
            fx_wait(i);
}

void tqStarChange4(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t effect,
                   int32_t instant) {
    const int32_t amounts[4] = {a0, a1, a2, a3};
    int32_t applied[4];
    tqStarChangeAll(amounts, instant, applied);
    if (!effect)
        return;
    for (int32_t i = 0; i < 4; ++i)
        if (applied[i] != 0)
            tqStarFxCreate(i, nullptr, applied[i]);
    for (int32_t i = 0; i < 4; ++i)
        fx_wait(i);
}

void tqStarChange4Quiet(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
    const int32_t amounts[4] = {a0, a1, a2, a3};
    int32_t applied[4];
    tqStarChangeAll(amounts, 0, applied);
}

int32_t tqStarFxCreate(int32_t player, const Vec3* point, int32_t amount) {
    KYPROCESS* man = tqBoardObjManGet();
    if (!player_ok(player) || !man)
        return player;
    Vec3 centre;
    if (point) {
        centre = *point;
    } else {
        tqPlayerPosGet(player, &centre);
        centre.y += 250.0f;
    }
    // Two digits show at most 99.
    const int32_t a = std::min(std::abs(amount), 99);
    const int32_t units = a % 10, tens = a / 10;
    OMOBJECT* o = omAddObj(man, kFxPrio, 0, 0, -1, tqStarFxObj);
    if (!o)
        return player;
    s_fx[player] = o;
    auto* w = static_cast<StarFxWork*>(
        KyMemDirectMallocNum(HEAP_HEAP, sizeof(StarFxWork), TQ_MEM_TAG));
    std::memset(w, 0, sizeof *w);
    o->data = w;
    const bool gain = amount >= 0;
    w->sign = tqModelCreate(tqDataNumMap(gain ? kPlus : kMinus), nullptr, 0);
    w->units = tqModelCreate(tqDataNumMap(kDigit0 + static_cast<uint32_t>(units)), nullptr, 0);
    w->tens = tqModelCreate(tqDataNumMap(kDigit0 + static_cast<uint32_t>(tens)), nullptr, 0);
    w->star = tqModelCreate(tqDataNumMap(kStar), nullptr, 0);
    tqstar::model_prepare(static_cast<int16_t>(w->star));
    for (int32_t i = 0; i < 4; ++i) {
        const int16_t m = fx_model(w, i);
        tqModelPosSetV(m, &centre);
        tqModelScaleSet(m, 0.001f, 0.001f, 0.001f);
        if (i != FX_STAR) {
            tqModelMotionTimeSet(m, gain ? 1.5f : 2.5f);
            tqModelMotionSpeedSet(m, 0.0f);
        }
        tqModelLayerSet(m, 4);
        w->last[i] = centre;
    }
    if (a < 10)
        tqModelDispSet(static_cast<int16_t>(w->tens), 0);
    if (amount != 0)
        tqSePlay(gain ? 8 : 50);
    w->player = player;
    w->amount = amount;
    w->centre = centre;
    o->trans[0] = centre.x;
    o->trans[1] = centre.y;
    o->trans[2] = centre.z;
    o->rot[0] = o->rot[1] = o->rot[2] = 0.0f;
    o->scale[0] = o->scale[1] = o->scale[2] = 0.01f;
    return player;
}

int32_t tqStarChangeAtPlayer(int32_t player, int32_t amount) {
    return tqStarFxCreate(player, nullptr, amount);
}

int32_t tqStarFxIdle(int32_t player) {
    return !player_ok(player) || !s_fx[player];
}

OMOBJECT* tqStarFxObjGet(int32_t player) {
    return player_ok(player) ? s_fx[player] : nullptr;
}

void tqStarFxObj(OMOBJECT* o) {
    auto* w = static_cast<StarFxWork*>(o->data);
    if (w->delay != 0) {
        --w->delay;
        return;
    }
    if (tqBoardClosing())
        w->state = 4;
    const float x = o->trans[0], y = o->trans[1], z = o->trans[2];
    const bool two = two_digits(w);
    switch (w->state) {
    case 0: {
        const float s = tqSinD(static_cast<float>(w->angle));
        o->rot[1] = 405.0f * s;
        tqStarFxPlace(w, FX_STAR, x, y, z, s);
        tqModelRotYSet(static_cast<int16_t>(w->star), o->rot[1]);
        if (w->angle > 89) {
            w->state = 1;
            w->angle = 0;
            for (int32_t i = 0; i < 4; ++i)
                tqStarFxPlace(w, i, x, y, z, s);
        } else {
            w->angle = static_cast<uint16_t>(w->angle + 6);
        }
        break;
    }
    case 1: {
        const float width = two ? 140.0f : 105.0f;
        const float h = tqSinD(2.0f * w->angle) * 200.0f;
        const float c = tqSinD(static_cast<float>(w->angle));
        o->rot[1] = 315.0f * c + 45.0f;
        const float wc = width * c, hy = y + h;
        tqStarFxPlace(w, FX_STAR, x - wc, hy, z, 1.0f);
        if (two) {
            tqStarFxPlace(w, FX_SIGN, x - wc / 3.0f, hy, z, 1.0f);
            tqStarFxPlace(w, FX_TENS, x + wc / 3.0f, hy, z, 1.0f);
            tqStarFxPlace(w, FX_UNITS, x + wc, hy, z, 1.0f);
        } else {
            tqStarFxPlace(w, FX_SIGN, x, hy, z, 1.0f);
            tqStarFxPlace(w, FX_UNITS, x + wc, hy, z, 1.0f);
            tqStarFxPlace(w, FX_TENS, x, hy, z, 1.0f);
        }
        turn_all(w, o->rot[1]);
        if (w->angle > 89) {
            o->trans[1] = y + h;
            w->state = 2;
            w->angle = 0;
        } else {
            w->angle = static_cast<uint16_t>(w->angle + 6);
        }
        break;
    }
    case 2: {
        const float s = tqSinD(static_cast<float>(w->angle));
        const float y2 = y + s * (two ? -50.0f : 50.0f);
        for (int32_t i = 0; i < 4; ++i)
            tqStarFxPlace(w, i, w->last[i].x, y2, w->last[i].z, 1.0f);
        if (w->angle > 89) {
            w->state = 3;
            w->angle = 0;
            w->delay = 18;
            o->trans[1] = y2;
        } else {
            w->angle = static_cast<uint16_t>(w->angle + 6);
        }
        break;
    }
    case 3: {
        const float t = static_cast<float>(w->angle) / 24.0f;
        o->rot[1] = tqSinD(t * 90.0f) * 270.0f + 90.0f;
        const float u = t * 180.0f;
        const float rise = w->amount >= 0 ? 100.0f : -100.0f;
        for (int32_t i = 0; i < 4; ++i) {
            const float a = std::clamp(u - 30.0f * static_cast<float>(i == FX_STAR ? 3 : i),
                                       0.0f, 90.0f);
            const float h = y + tqSinD(a) * rise;
            const int16_t m = fx_model(w, i);
            if (i == FX_STAR) {
                tqStarFxPlace(w, i, w->last[i].x, h, w->last[i].z, tqCosD(a));
            } else {
                tqStarFxPlace(w, i, w->last[i].x, h, w->last[i].z, 1.0f);
                tqModelAlphaSet(m, static_cast<uint8_t>(std::clamp(tqCosD(a) * 255.0f, 0.0f, 255.0f)));
            }
            tqModelRotYSet(m, o->rot[1]);
        }
        ++w->angle;
        if (w->angle == 25) {
            for (int32_t i = 0; i < 4; ++i)
                tqModelDispSet(fx_model(w, i), 0);
            w->state = 4;
            w->angle = 0;
        }
        break;
    }
    default:
        fx_end(o, w);
        break;
    }
}

void tqStarFxPlace(StarFxWork* w, int32_t i, float x, float y, float z, float scale) {
    const Vec3 p = {x, y, z};
    w->last[i] = p;
    Vec3 screen;
    Ky3DProjectToScreen(&p, 1, &screen);
    Mtx34 view;
    Ky3DCameraSetup(0, view);
    Vec3 v;
    MTXMultVec(view, &p, &v);
    float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(d > 0.0f))
        d = 800.0f;
    const Vec3 back = {screen.x, screen.y, 800.0f};
    Vec3 world;
    Ky3DProjectToWorld(&back, 1, &world);
    const int16_t m = fx_model(w, i);
    const float k = scale * 800.0f / d;
    tqModelScaleSet(m, k, k, k);
    tqModelPosSetV(m, &world);
}
}
