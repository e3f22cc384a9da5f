// The step counter over a player: the steps left as one or two digits that face the
// camera, read from the game-wide record every frame so they follow the walk. The same
// counter kept at a point shows a number it is given instead.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/coins/coins.h"
#include "src/board/players/player_internal.h"
#include "src/board/players/players.h"
#include "src/board/scene/camera.h"

#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/scene_state.h"

namespace {

enum : uint8_t {
    RING_END = 0x01,
    RING_SHOWN = 0x02,
    RING_PLAYER_SHIFT = 2, // bits 2-3
    RING_CAMERA = 0x10,
    RING_AT_POINT = 0x20, // kept at a point, showing the number set
};

constexpr int kDigits = 20;
constexpr uint16_t kRingPrio = 32258;

struct ring_work {
    uint8_t flags;
    uint16_t digit[kDigits]; // 0-9 tens, 10-19 units
    float offset;            // screen height of the counter above the model
    float depth;
    float camX, camZ;        // camera-space values of the camera-space flag
    Vec3 point;              // a counter kept at a point
    int32_t number;
};

float tan_half(float fov) {
    return tqSinD(fov * 0.5f) / tqCosD(fov * 0.5f);
}

ring_work* work_of(OMOBJECT* o) {
    return o ? static_cast<ring_work*>(o->data) : nullptr;
}

int32_t player_of(const ring_work* w) {
    return (w->flags >> RING_PLAYER_SHIFT) & 3;
}

void anchor_of(const ring_work* w, Vec3* out) {
    if (w->flags & RING_AT_POINT)
        *out = w->point;
    else
        tqPlayerPosGet(player_of(w), out);
}

// Height offset and depth from where the counter's anchor stands now.
void measure(ring_work* w) {
    Vec3 at, raised, s0, s1;
    anchor_of(w, &at);
    raised = {at.x, at.y + 300.0f, at.z};
    tqScreenPosGetEx(&at, 2, &s0);
    tqScreenPosGetEx(&raised, 2, &s1);
    w->offset = s1.y - s0.y;
    w->depth = s1.z;
    if (w->flags & RING_CAMERA) {
        const tqCameraWork* cam = tqCameraGet();
        Mtx34 look;
        MTXLookAt(look, &cam->eye, &cam->up, &cam->target);
        Vec3 v;
        MTXMultVec(look, &raised, &v);
        const float t = tan_half(cam->fov);
        w->camX = v.z != 0.0f && t != 0.0f ? v.x / (t * v.z) : 0.0f;
        w->camZ = -v.z;
    }
}

OMOBJECT* ring_create(int32_t player, uint32_t flags, uint8_t style) {
    KYPROCESS* man = tqBoardObjManGet();
    if (!man)
        return nullptr;
    OMOBJECT* o = omAddObj(man, kRingPrio, 0, 0, -1, tqPlayerRingFunc);
    if (!o)
        return nullptr;
    ring_work* w = static_cast<ring_work*>(tqMemAllocZero(sizeof(ring_work)));
    o->data = w;
    w->flags = static_cast<uint8_t>(flags | RING_SHOWN | ((player & 3) << RING_PLAYER_SHIFT));
    for (int d = 0; d < kDigits; ++d) {
        w->digit[d] = tqCoinEffAllocNum(static_cast<uint32_t>(d % 10), style);
        tqCoinEffCameraSet(w->digit[d], 4);
        tqCoinEffDispSet(w->digit[d], 0);
    }
    return o;
}

void ring_free(OMOBJECT* o) {
    ring_work* w = work_of(o);
    for (int d = 0; d < kDigits; ++d)
        tqCoinEffFree(w->digit[d]);
    if (KYPROCESS* man = tqBoardObjManGet())
        omDelObj(man, o);
}

} // namespace

void tq_player_ring_kill_all(void) {
    for (TQPLAYERWORK& rec : tqPlayerWork)
        if (rec.ringObj) {
            ring_free(rec.ringObj);
            rec.ringObj = nullptr;
        }
}

extern "C" {
void tqPlayerRingFunc(OMOBJECT* o) {
    ring_work* w = work_of(o);
    const bool atPoint = (w->flags & RING_AT_POINT) != 0;
    if ((w->flags & RING_END) || tqBoardClosing()) {
        if (!atPoint && tqPlayerWork[player_of(w)].ringObj == o)
            tqPlayerWork[player_of(w)].ringObj = nullptr;
        ring_free(o);
        return;
    }
    if (tqBoardStopCheck())
        return;
    const float t1 = tan_half(Ky3DCamera[1].fov);
    const float t0 = tan_half(Ky3DCamera[0].fov);
    Vec3 at, s;
    anchor_of(w, &at);
    tqScreenPosGetEx(&at, 2, &s);
    s.y += w->offset;
    const float d = w->depth;
    const float e = -d * t1;
    const Vec3 point = {s.x * 1.2f * e, s.y * e, d};
    const float tilt = tqCameraGet()->rot[0];
    for (int k = 0; k < kDigits; ++k)
        tqCoinEffDispSet(w->digit[k], 0);
    if (!(w->flags & RING_SHOWN))
        return;
    const float u = t0 != 0.0f ? t1 / t0 : 1.0f;
    const int32_t n = atPoint ? w->number : GwPlayer[player_of(w)].steps;
    // Only 0..99 fit the two digits; anything else shows nothing.
    if (n < 0 || n > 99)
        return;
    const Vec3 rot = {-tilt, 0.0f, 0.0f};
    const Vec3 scale = {u, u, u};
    Vec3 units = point;
    if (n >= 10) {
        const uint16_t tens = w->digit[n / 10];
        const Vec3 left = {point.x - 60.000004f * u, point.y, point.z};
        tqCoinEffPosSetV(tens, &left);
        tqCoinEffVelSetV(tens, &rot);
        tqCoinEffAccelSetV(tens, &scale);
        tqCoinEffDispSet(tens, 1);
        units.x = point.x + 60.000004f * u;
    }
    const uint16_t one = w->digit[10 + n % 10];
    tqCoinEffPosSetV(one, &units);
    tqCoinEffVelSetV(one, &rot);
    tqCoinEffAccelSetV(one, &scale);
    tqCoinEffDispSet(one, 1);
}

void tqPlayerRingCreate(int32_t player, int32_t cameraSpace, uint8_t style) {
    if (!tq_player_ok(player) || tqPlayerWork[player].ringObj)
        return;
    OMOBJECT* o = ring_create(player, cameraSpace ? RING_CAMERA : 0, style);
    if (!o)
        return;
    measure(work_of(o));
    tqPlayerWork[player].ringObj = o;
}

void tqPlayerRingCreate2(int32_t player, int32_t cameraSpace) {
    tqPlayerRingCreate(player, cameraSpace, 0);
}

void tqPlayerRingKill(int32_t player) {
    if (tq_player_ok(player))
        if (ring_work* w = work_of(tqPlayerWork[player].ringObj))
            w->flags |= RING_END;
}

void tqPlayerRingDispSet(int32_t player, int32_t on) {
    if (!tq_player_ok(player))
        return;
    if (ring_work* w = work_of(tqPlayerWork[player].ringObj))
        w->flags = static_cast<uint8_t>(on ? (w->flags | RING_SHOWN) : (w->flags & ~RING_SHOWN));
}

OMOBJECT* tqDiceCounterCreate(int32_t player, const Vec3* point) {
    OMOBJECT* o = ring_create(player < 0 ? 0 : player, RING_AT_POINT, 0);
    if (!o)
        return nullptr;
    ring_work* w = work_of(o);
    if (point)
        w->point = *point;
    else if (tq_player_ok(player))
        tqPlayerPosGet(player, &w->point);
    w->number = -1;
    measure(w);
    return o;
}

void tqDiceCounterSet(OMOBJECT* counter, int32_t n) {
    if (ring_work* w = work_of(counter))
        w->number = n;
}

void tqDiceCounterDisp(OMOBJECT* counter, int32_t on) {
    if (ring_work* w = work_of(counter))
        w->flags = static_cast<uint8_t>(on ? (w->flags | RING_SHOWN) : (w->flags & ~RING_SHOWN));
}

void tqDiceCounterPosSet(OMOBJECT* counter, const Vec3* point) {
    if (ring_work* w = work_of(counter)) {
        w->point = *point;
        measure(w);
    }
}

void tqDiceCounterKill(OMOBJECT* counter) {
    if (ring_work* w = work_of(counter))
        w->flags |= RING_END;
}
}
