// The trail family: 32 trails of six segments that jump to a new random point every few
// frames, each newest segment joining the last two points, the older ones copies of it.
#include "src/board/capsules/fx/capsule_fx_internal.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/scene/model.h"
#include "src/game/anm_native.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kTrails = 32;
constexpr int32_t kSegments = 6;
constexpr uint8_t kTrailFlags = 0x5D;

struct Trail {
    int32_t id; // -1 free
    int32_t steps;
    int32_t stepLimit;
    int32_t frames;
    int32_t interval;
    float start[3];
    float head[3];
    float previous[3];
    int32_t followModel;
    float offset[3];
};
static_assert(sizeof(Trail) == 72);

struct TrailFamily {
    FxFamily f;
    Trail trail[kTrails];
};

TrailFamily* trails(OMOBJECT* object) {
    return fx::rec<TrailFamily>(object, tqFxTrailObj);
}

const uint8_t kColours[4][3] = {{192, 192, 255}, {164, 192, 255}, {192, 255, 255}, {192, 164, 255}};

void advance(TrailFamily* r, FxSystem* s, Trail& t) {
    FxParticle* p = &s->particles[t.id * kSegments];
    float point[3];
    if (t.followModel >= 0) {
        Vec3 m;
        tqModelPosGet(static_cast<int16_t>(t.followModel), &m);
        point[0] = m.x + t.offset[0];
        point[1] = m.y + t.offset[1];
        point[2] = m.z + t.offset[2];
        for (int32_t k = 0; k < kSegments; ++k)
            for (int a = 0; a < 3; ++a)
                p[k].pos[a] += point[a] - t.previous[a];
    } else {
        std::memcpy(point, t.start, sizeof point);
    }
    for (float& c : point)
        c += 250.0f * (fx::rnd() - 0.5f);
    std::memcpy(t.previous, t.head, sizeof point);
    std::memcpy(t.head, point, sizeof point);
    for (int32_t k = 1; k < kSegments; ++k)
        p[k] = p[0];
    const float d[3] = {t.head[0] - t.previous[0], t.head[1] - t.previous[1],
                        t.head[2] - t.previous[2]};
    constexpr float kDeg = 57.29577951308232f;
    for (int a = 0; a < 3; ++a)
        p[0].pos[a] = (t.previous[a] + t.head[a]) * 0.5f;
    p[0].rot[0] = std::atan2(-d[1], std::sqrt(d[0] * d[0] + d[2] * d[2])) * kDeg;
    p[0].rot[1] = std::atan2(d[0], d[2]) * kDeg + 90.0f;
    p[0].rot[2] = 0.0f;
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    p[0].size = length == 0.0f ? 0.01f : length;
    p[0].cell = static_cast<int16_t>(tqRand(4));
    if (++t.steps >= t.stepLimit) {
        t.id = -1;
        for (int32_t k = 0; k < kSegments; ++k)
            p[k].size = 0.0f;
        --r->f.live;
    }
}
} // namespace

extern "C" {
OMOBJECT* tqFxTrailCreate(void) {
    int32_t slot = -1;
    OMOBJECT* o = fx::add(TQ_FX_TRAIL, tqFxTrailObj, sizeof(TrailFamily), &slot);
    if (!o)
        return nullptr;
    auto* r = static_cast<TrailFamily*>(o->data);
    r->f.slot = slot;
    r->f.anim = tqCapsuleShareAnimGet(TQ_CAPSULE_ANIM_37);
    if (r->f.anim)
        KySprAnimLock(r->f.anim);
    r->f.model = tqFxModelCreate(r->f.anim, kTrails * kSegments);
    for (Trail& t : r->trail) {
        t.id = -1;
        t.followModel = -1;
    }
    if (FxSystem* s = tqFxModelSystemGet(r->f.model)) {
        Ky3DModelLayerSet(static_cast<int16_t>(r->f.model), 5);
        s->blend = TQ_FX_BLEND_ADD;
        s->flags = kTrailFlags;
        s->cellCount = 4;
        s->cells = static_cast<float(*)[8]>(
            tqMemAllocZeroH2(4 * sizeof(float[8]), Ky3DModel[r->f.model].tag));
        for (int k = 0; k < 4; ++k) {
            const float u0 = static_cast<float>(k) / 4.0f, u1 = static_cast<float>(k + 1) / 4.0f;
            const float c[8] = {u0, 0, u1, 0, u1, 1, u0, 1};
            std::memcpy(s->cells[k], c, sizeof c);
        }
    }
    return o;
}

void tqFxTrailObj(OMOBJECT* object) {
    FxSystem* s = fx::single_frame(TQ_FX_TRAIL, object);
    if (!s)
        return;
    auto* r = static_cast<TrailFamily*>(object->data);
    for (Trail& t : r->trail) {
        if (t.id < 0)
            continue;
        if (++t.frames >= t.interval) {
            t.frames = 0;
            advance(r, s, t);
        }
    }
}

void tqFxTrailRelease(OMOBJECT* object) {
    if (trails(object))
        fx::release(TQ_FX_TRAIL, object);
}

int32_t tqFxTrailCountGet(OMOBJECT* object) {
    TrailFamily* r = trails(object);
    return r && fx::slot_find(TQ_FX_TRAIL, object) >= 0 ? r->f.live : 0;
}

int32_t tqFxTrailAdd(OMOBJECT* object, const Vec3* start, int32_t stepLimit, int32_t interval) {
    TrailFamily* r = trails(object);
    FxSystem* s = r ? tqFxModelSystemGet(r->f.model) : nullptr;
    if (!s)
        return -1;
    for (int32_t i = 0; i < kTrails; ++i) {
        Trail& t = r->trail[i];
        if (t.id >= 0)
            continue;
        t = {};
        t.id = i;
        t.stepLimit = stepLimit;
        t.interval = interval;
        t.start[0] = t.head[0] = t.previous[0] = start->x;
        t.start[1] = t.head[1] = t.previous[1] = start->y;
        t.start[2] = t.head[2] = t.previous[2] = start->z;
        t.followModel = -1;
        FxParticle* p = &s->particles[i * kSegments];
        p[0].pos[0] = start->x;
        p[0].pos[1] = start->y;
        p[0].pos[2] = start->z;
        p[0].rot[0] = p[0].rot[1] = p[0].rot[2] = 0.0f;
        p[0].size = 0.0f;
        p[0].cell = static_cast<int16_t>(tqRand(4));
        const uint8_t* c = kColours[tqRand(4) % 4];
        p[0].color[0] = c[0];
        p[0].color[1] = c[1];
        p[0].color[2] = c[2];
        p[0].color[3] = 255;
        for (int32_t k = 1; k < kSegments; ++k)
            p[k].size = 0.0f;
        ++r->f.live;
        return i;
    }
    return -1;
}

void tqFxTrailFollowSet(OMOBJECT* object, int32_t model, int32_t trail, const Vec3* offset) {
    TrailFamily* r = trails(object);
    if (!r)
        return;
    for (Trail& t : r->trail)
        if (t.id >= 0 && t.id == trail) {
            t.followModel = model;
            t.offset[0] = offset ? offset->x : 0.0f;
            t.offset[1] = offset ? offset->y : 0.0f;
            t.offset[2] = offset ? offset->z : 0.0f;
        }
}
}
