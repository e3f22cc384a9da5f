// Star objects: the star and night-star pools, the objects' grow, hover, hold and descend
// states with their spin, the sparkles falling around a shown star, and the accessors
// and display switches the board uses.
#include "src/board/stars/star_internal.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/lang.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/vxm_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t kStarModel = 0x50005;
constexpr uint32_t kNightModel = 0xE0020;
constexpr uint32_t kSparkleAnim = 0x210001;
constexpr uint16_t kStarPrio = 257;
constexpr int16_t kSparkles = 64;
constexpr double kPi = 3.14159265358979323846;

OMOBJECT* s_stars[TQ_STAR_POOL];
OMOBJECT* s_nights[TQ_STAR_POOL];
KYANM* s_sparkle;

bool index_ok(int32_t index) {
    return index >= 0 && index < TQ_STAR_POOL;
}

// The effect's user words carry the owning star.
StarObjWork* owner_of(const tqEffWork* e) {
    StarObjWork* w;
    std::memcpy(&w, e->user, sizeof w);
    return w;
}

int32_t alloc(bool night) {
    OMOBJECT** pool = tqstar::pool(night);
    int32_t slot = 0;
    while (slot < TQ_STAR_POOL && pool[slot])
        ++slot;
    KYPROCESS* man = tqBoardObjManGet();
    if (slot == TQ_STAR_POOL || !man)
        return -1;
    OMOBJECT* o = omAddObj(man, kStarPrio, 1, 0, -1, night ? tqNightStarFunc : tqStarObjFunc);
    if (!o)
        return -1;
    pool[slot] = o;
    auto* w = static_cast<StarObjWork*>(KyMemDirectMallocNum(HEAP_HEAP, sizeof(StarObjWork), TQ_MEM_TAG));
    std::memset(w, 0, sizeof *w);
    o->data = w;
    w->obj = o;
    int16_t model = night ? tqModelCreate(kNightModel, nullptr, 1)
                          : tqModelCreate(tqDataNumMap(kStarModel), nullptr, 1);
    o->model[0] = model;
    tqstar::model_prepare(model);
    tqModelRotSet(model, -90.0f, 0.0f, 0.0f);
    tqModelAttr2Set(model, 0);
    tqModelLayerSet(model, 3);
    w->index = slot;
    w->state = TQ_STAR_HOVER;
    w->sparkle = -1;
    int16_t fx = tqEffCreate(s_sparkle, kSparkles);
    if (fx >= 0) {
        tqEffHookSet(fx, tqStarSparkleHook);
        Ky3DModelLayerSet(fx, 5);
        std::memcpy(tqEffWorkGet(fx)->user, &w, sizeof w);
        w->sparkle = fx;
    }
    w->frame = 0;
    w->flags |= night ? (TQ_STAR_SHOWN | TQ_STAR_SPARKLE) : (TQ_STAR_DISP | TQ_STAR_ACTIVE);
    w->scale = {1.0f, 1.0f, 1.0f};
    omObjStatSet(o, OM_STAT_NOCOPY);
    return slot;
}

void end(OMOBJECT* o, StarObjWork* w, bool night) {
    if (!night && (w->flags & TQ_STAR_SPACE))
        tqModelKill(static_cast<int16_t>(w->stand));
    if (w->sparkle >= 0) {
        tqEffKill(w->sparkle);
        w->sparkle = -1;
    }
    tqModelKill(o->model[0]);
    o->model[0] = -1;
    OMOBJECT** pool = tqstar::pool(night);
    const int32_t index = w->index;
    omDelObj(tqBoardObjManGet(), o);
    // The board's end may have emptied the slot and a new star taken it since.
    if (index_ok(index) && pool[index] == o)
        pool[index] = nullptr;
}

void func(OMOBJECT* o, bool night) {
    auto* w = static_cast<StarObjWork*>(o->data);
    if ((w->flags & TQ_STAR_END) || tqBoardClosing()) {
        end(o, w, night);
        return;
    }
    const int16_t model = o->model[0];
    if (!night && !tq_scripted() && (w->flags & TQ_STAR_SPACE) && !(w->flags & TQ_STAR_SHOWN) &&
        (w->flags & TQ_STAR_ACTIVE) && tqstar::cur_space() != w->space) {
        tqModelDispSet(model, 1);
        w->flags |= TQ_STAR_DISP;
        tqstar::restart(w);
    }
    switch (w->state) {
    case TQ_STAR_GROW: {
        const float s = tqSinD(static_cast<float>(w->frame));
        w->scale = {s, s, s};
        ++w->frame;
        if (w->frame >= 91) {
            w->rot.y = 0.0f;
            w->flags &= ~TQ_STAR_SPIN;
            w->state = TQ_STAR_HOVER;
            w->frame = 0;
            return;
        }
        break;
    }
    case TQ_STAR_HOVER:
        if (w->flags & TQ_STAR_SPACE) {
            Vec3 at;
            tqMasuPosGet(w->space, &at);
            w->pos.x = at.x;
            w->pos.z = at.z;
        }
        w->offset.y = static_cast<float>(std::sin(w->frame * 4.0 * kPi / 180.0) * 0.2 * 100.0);
        ++w->frame;
        break;
    case TQ_STAR_HOLD_REQ:
        w->state = TQ_STAR_HELD;
        break;
    case TQ_STAR_DESCEND:
        w->pos.y -= 4.0f;
        if (w->pos.y > w->baseY + 80.0f) {
            if (w->shrink < 90)
                w->shrink = static_cast<int16_t>(std::min(w->shrink + 2, 90));
            const float s = tqSinD(static_cast<float>(w->shrink + 90));
            const float k = s > 0.0f ? s : 0.001f;
            w->scale = {k, k, k};
        } else {
            w->flags |= TQ_STAR_END;
            tqModelDispSet(model, 0);
            if (!night && (w->flags & TQ_STAR_SPACE))
                tqModelDispSet(static_cast<int16_t>(w->stand), 0);
            return;
        }
        break;
    default:
        break;
    }
    if (w->flags & TQ_STAR_SPIN) {
        if (w->spin <= 15)
            w->spin = static_cast<int8_t>(std::min(w->spin + 2, 16));
        if (w->state == TQ_STAR_GROW)
            w->rot.y = tqSinD(static_cast<float>(w->frame)) * 720.0f;
        else
            w->rot.y = tqAngleNorm180(w->rot.y + static_cast<float>(w->spin));
    }
    const Vec3 at = {w->pos.x + w->offset.x, w->pos.y + w->offset.y, w->pos.z + w->offset.z};
    tqModelPosSetV(model, &at);
    tqModelRotSetV(model, &w->rot);
    tqModelScaleSetV(model, &w->scale);
    if (!night && (w->flags & TQ_STAR_SPACE)) {
        const auto stand = static_cast<int16_t>(w->stand);
        const Vec3 twice = {w->scale.x * 2.0f, w->scale.y * 2.0f, w->scale.z * 2.0f};
        tqModelPosSet(stand, at.x, at.y, at.z - 10.0f);
        tqModelRotSetV(stand, &w->rot);
        tqModelScaleSetV(stand, &twice);
    }
}

void pool_end(bool night) {
    OMOBJECT** pool = tqstar::pool(night);
    for (int32_t i = 0; i < TQ_STAR_POOL; ++i)
        if (pool[i]) {
            auto* w = static_cast<StarObjWork*>(pool[i]->data);
            w->flags |= TQ_STAR_END;
            // The board's end may free the objects before they run again; their sparkles
            // must not outlive the work they read.
            if (w->sparkle >= 0) {
                tqEffKill(w->sparkle);
                w->sparkle = -1;
            }
            pool[i] = nullptr;
        }
}

void disp_set(StarObjWork* w, int32_t on) {
    tqModelDispSet(tqstar::model_of(w), on);
    w->flags = (w->flags & ~TQ_STAR_DISP) | ((on & 1) ? uint32_t{TQ_STAR_DISP} : 0u);
}

void disp_full(StarObjWork* w, int32_t on) {
    disp_set(w, on);
    if (w->flags & TQ_STAR_SPACE)
        tqModelDispSet(static_cast<int16_t>(w->stand), on);
}

void sparkle_set(bool night, int32_t index, int32_t on) {
    if (StarObjWork* w = tqstar::work(night, index))
        w->flags = (w->flags & ~TQ_STAR_SPARKLE) | ((on & 1) ? uint32_t{TQ_STAR_SPARKLE} : 0u);
}
} // namespace

namespace tqstar {
OMOBJECT** pool(bool night) {
    return night ? s_nights : s_stars;
}

StarObjWork* work(bool night, int32_t index) {
    if (!index_ok(index))
        return nullptr;
    OMOBJECT* o = pool(night)[index];
    return o ? static_cast<StarObjWork*>(o->data) : nullptr;
}

void restart(StarObjWork* w, uint32_t bits) {
    w->shrink = 0;
    w->frame = 0;
    w->state = TQ_STAR_GROW;
    w->offset.y = 0.0f;
    w->flags |= bits;
    if (w->flags & TQ_STAR_SPACE)
        tqModelDispSet(static_cast<int16_t>(w->stand), 1);
}

int32_t find_by_space(bool night, int32_t space) {
    for (int32_t i = 0; i < TQ_STAR_POOL; ++i)
        if (StarObjWork* w = work(night, i); w && w->space == space)
            return i;
    return -1;
}

int32_t find_by_player(bool night, int32_t player) {
    for (int32_t i = 0; i < TQ_STAR_POOL; ++i)
        if (StarObjWork* w = work(night, i); w && w->player == player)
            return i;
    return -1;
}

int16_t model_of(const StarObjWork* w) {
    return w->obj->model[0];
}

void model_prepare(int16_t model) {
    const int16_t id = tqModelIdGet(model);
    KY3DMODEL* m = id >= 0 ? Ky3DModelLive("star", id) : nullptr;
    if (!m)
        return;
    m->cameraTrackMask = 0;
    Ky3DModelUserPtrSet(id, reinterpret_cast<void*>(tqStarModelDrawHook));
    if (m->vxm)
        for (int16_t i = 0; i < m->vxm->materialNum; ++i)
            m->vxm->material[i].flags |= 0x2000;
}

int32_t cur_space() {
    return player_space(GwSystem.curPlayer);
}

int32_t player_space(int32_t player) {
    return player >= 0 && player < 4 ? GwPlayer[player].space : -1;
}

void wait_hover(const StarObjWork* w) {
    while (w->state != TQ_STAR_HOVER)
        KyPrcYield();
}

void regrow(StarObjWork* w) {
    const int32_t kept = tqSePlay(1095);
    tqSePlay(1096);
    restart(w);
    wait_hover(w);
    KyPrcSleepTicks(20);
    tqSeStop(kept);
}
} // namespace tqstar

extern "C" {
void tqStarObjInit(void) {
    std::fill(std::begin(s_stars), std::end(s_stars), nullptr);
    std::fill(std::begin(s_nights), std::end(s_nights), nullptr);
    void* data = KyDataSelHeapReadNum(kSparkleAnim, TQ_MEM_TAG, HEAP_HEAP);
    s_sparkle = data ? KySprAnimRead(data) : nullptr;
    KySprAnimLock(s_sparkle);
    tqstar::space_reset();
}

void tqStarObjKill(void) {
    pool_end(false);
    if (s_sparkle)
        KySprAnimKill(s_sparkle);
    s_sparkle = nullptr;
    pool_end(true);
}

void tqNightStarClear(void) {
    std::fill(std::begin(s_nights), std::end(s_nights), nullptr);
}

void tqNightStarKillAll(void) {
    pool_end(true);
}

int32_t tqStarObjAlloc(void) {
    return alloc(false);
}

int32_t tqNightStarAlloc(void) {
    return alloc(true);
}

int32_t tqStarObjCreate(void) {
    const int32_t index = tqStarObjAlloc();
    if (StarObjWork* w = tqstar::work(false, index)) {
        w->space = w->player = -1;
        w->flags &= ~TQ_STAR_SPACE;
    }
    return index;
}

void tqStarObjFunc(OMOBJECT* object) {
    func(object, false);
}

void tqNightStarFunc(OMOBJECT* object) {
    func(object, true);
}

void tqStarSparkleHook(KY3DMODEL*, tqEffWork* e, Mtx34, int32_t) {
    StarObjWork* w = owner_of(e);
    if (!w || tqBoardClosing())
        return;
    tqEffParticle* ps = e->particles;
    if (!e->user0) {
        for (int16_t i = 0; i < e->count; ++i) {
            tqEffParticle& p = ps[i];
            p.v1 = 0.0f;
            p.size = 0.0f;
            p.color[0] = p.color[1] = 255;
            p.color[2] = p.color[3] = 192;
            p.age = 0;
            p.live = -1;
        }
        e->blend = TQ_EFF_BLEND_ADD;
        e->user0 = 1;
    }
    const uint32_t flags = w->flags;
    for (int16_t i = 0; i < e->count; ++i) {
        tqEffParticle& p = ps[i];
        if (!(flags & TQ_STAR_SPARKLE) && p.live == -1)
            continue;
        if (!(flags & TQ_STAR_SHOWN) || !(flags & TQ_STAR_ACTIVE)) {
            p.v1 = 0.0f;
            p.size = 0.0f;
        } else if (p.live == -1) {
            const float r1 = KyRandF(), r2 = KyRandF(), r3 = KyRandF(), r4 = KyRandF(),
                        r5 = KyRandF(), r6 = KyRandF();
            Vec3 d = {r1 - r2, r3 - r4, r5 - r6};
            PSVECNormalize(&d, &d);
            const float k = w->scale.x * 80.0f;
            p.pos = {w->pos.x + d.x * k, w->pos.y + d.y * k, w->pos.z + d.z * k};
            p.v1 = 0.0f;
            p.size = static_cast<float>(tqRand(20)) * w->scale.x + 20.0f;
            p.live = static_cast<int16_t>(tqRand(12) + 18);
            p.age = 0;
        }
        const float t = static_cast<float>(p.age) / static_cast<float>(p.live);
        ++p.age;
        p.pos.y += p.v1 * 0.016666668f;
        p.v1 -= 16.333334f;
        const float a = (1.0f - t) * 255.0f;
        p.color[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 255.0f));
        if (p.age > p.live) {
            p.size = 0.0f;
            p.live = -1;
        }
    }
}

StarObjWork* tqStarObjWorkGet(int32_t index) {
    return tqstar::work(false, index);
}

StarObjWork* tqNightStarWorkGet(int32_t index) {
    return tqstar::work(true, index);
}

void tqStarObjPosSetXYZ(int32_t index, float x, float y, float z) {
    if (StarObjWork* w = tqstar::work(false, index))
        w->pos = {x, y, z};
}
void tqStarObjPosSet(int32_t index, const Vec3* pos) {
    if (StarObjWork* w = tqstar::work(false, index))
        w->pos = *pos;
}
void tqStarObjVec1Set(int32_t index, float x, float y, float z) {
    if (StarObjWork* w = tqstar::work(false, index))
        w->rot = {x, y, z};
}
void tqStarObjVec1SetV(int32_t index, const Vec3* rot) {
    if (StarObjWork* w = tqstar::work(false, index))
        w->rot = *rot;
}
void tqStarObjVec2Set(int32_t index, float x, float y, float z) {
    if (StarObjWork* w = tqstar::work(false, index))
        w->scale = {x, y, z};
}
void tqStarObjVec2SetV(int32_t index, const Vec3* scale) {
    if (StarObjWork* w = tqstar::work(false, index))
        w->scale = *scale;
}
void tqStarObjPosGet(int32_t index, Vec3* out) {
    if (StarObjWork* w = tqstar::work(false, index))
        *out = w->pos;
}
void tqStarObjVec1Get(int32_t index, Vec3* out) {
    if (StarObjWork* w = tqstar::work(false, index))
        *out = w->rot;
}
void tqStarObjVec2Get(int32_t index, Vec3* out) {
    if (StarObjWork* w = tqstar::work(false, index))
        *out = w->scale;
}

void tqStarObjKillReq(int32_t index) {
    if (StarObjWork* w = tqstar::work(false, index))
        w->flags |= TQ_STAR_END;
}

void tqStarObjDispSet(int32_t index, int32_t on) {
    if (StarObjWork* w = tqstar::work(false, index))
        disp_set(w, on);
}

void tqStarObjSparkleSet(int32_t index, int32_t on) {
    sparkle_set(false, index, on);
}

void tqNightStarSparkleSet(int32_t index, int32_t on) {
    sparkle_set(true, index, on);
}

void tqStarObjDispBySpace(int32_t space, int32_t on) {
    if (StarObjWork* w = tqstar::work(false, tqstar::find_by_space(false, space)))
        disp_full(w, on);
}

void tqStarObjDispAll(int32_t on) {
    for (int32_t i = 0; i < TQ_STAR_POOL; ++i)
        if (StarObjWork* w = tqstar::work(false, i))
            disp_full(w, on);
}

void tqStarObjHideAll(int32_t on) {
    for (int32_t i = 0; i < TQ_STAR_POOL; ++i)
        if (StarObjWork* w = tqstar::work(false, i))
            w->flags = (w->flags & ~TQ_STAR_ACTIVE) | ((on & 1) ? uint32_t{TQ_STAR_ACTIVE} : 0u);
    tqStarObjDispAll(on);
}
}
