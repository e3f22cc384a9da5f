// The option menu's panel pool: square 3D panels that spin in and out, glide, grow and
// turn over to another face, always facing the camera, each with an optional label
// sprite below it. The pool's process animates them; the menu starts animations and
// polls for their end.
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/lang.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/model.h"
#include "src/board/screens/menus.h"
#include "src/game/data.h"
#include "src/game/esprite.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/texanim.h"

#include <cmath>
#include <cstring>

namespace {
constexpr uint32_t kPanelData = 0x80025, kMarkerData = 0x80024;
constexpr uint16_t kCameraMask = 4;
constexpr uint8_t kLayer = 4;
constexpr float kDepth = -500.0f;
constexpr int32_t kSeAppear = 52, kSeDisappear = 53;
constexpr const char* kFront = "S3TCys77120";
constexpr const char* kBack = "S3TCys77121";

tqFxPoolEntry* s_pool;
KYPROCESS* s_proc;
bool s_stop;

tqFxPoolEntry* live(int32_t entry) {
    if (!s_pool || entry < 1 || entry >= TQ_FX_POOL_ENTRIES || s_pool[entry].panel == 0)
        return nullptr;
    return &s_pool[entry];
}

int16_t model_of(int32_t id) {
    return static_cast<int16_t>(id);
}

void label_show(const tqFxPoolEntry& e, bool on) {
    if (e.label < 0)
        return;
    if (on)
        KyESprDispOn(static_cast<int16_t>(e.label));
    else
        KyESprDispOff(static_cast<int16_t>(e.label));
}

void show(const tqFxPoolEntry& e, bool on) {
    tqModelDispSet(model_of(e.panel), on);
    label_show(e, on);
}

void marker_show(const tqFxPoolEntry& e, bool on) {
    tqModelDispSet(model_of(e.marker), on);
}

void spin(const tqFxPoolEntry& e, float degrees) {
    Vec3 r;
    tqModelRotGet(model_of(e.panel), &r);
    tqModelRotSet(model_of(e.panel), r.x, degrees, r.z);
}

void face_bank(int16_t tex, int16_t bank) {
    if (tex >= 0)
        Ky3DAnimBankSet(tex, bank);
}

// A rotation turning the model's front towards the camera.
void facing(const Vec3& world, Mtx34 out) {
    const KY3DCAMERA& cam = Ky3DCamera[__builtin_ctz(kCameraMask)];
    Mtx34 look;
    tqMtxLookAtRot(look, &cam.pos, &cam.up, &world);
    if (!PSMTXInverse(look, out))
        PSMTXIdentity(out);
    out[0][3] = out[1][3] = out[2][3] = 0.0f;
}

void place(tqFxPoolEntry& e) {
    Vec3 view = {e.pos[0], e.pos[1], e.pos[2]}, world;
    tqWorldPosGet(&view, kCameraMask, &world);
    tqModelPosSetV(model_of(e.panel), &world);
    tqModelPosSetV(model_of(e.marker), &world);
    float size = e.scale * e.factor;
    if (e.label >= 0) {
        auto spr = static_cast<int16_t>(e.label);
        Vec3 low = world, ndc, screen;
        low.y -= size * 0.3f * 100.0f;
        tqScreenPosGetEx(&low, kCameraMask, &ndc);
        tqNdcToScreen(&ndc, &screen);
        KyESprPosSet(spr, screen.x, screen.y);
        KyESprPriSet(spr, e.scaleEnd >= 1.2f ? 99 : 100);
        float sx = 0.85f * size, sy = sx;
        uint8_t c = 255;
        int16_t bank = e.bank;
        if (e.flipFrames > 0) {
            float p = static_cast<float>(e.flipCounter) / e.flipFrames;
            float f = std::fabs(tqCosD(p * 180.0f));
            sy *= f;
            c = static_cast<uint8_t>(f * 255.0f);
            if (p < 0.5f)
                bank = e.flipBank;
        }
        KyESprScaleSet(spr, sx, sy);
        KyESprColorSet(spr, c, c, c);
        KyESprBankSet(spr, bank);
    }
    float s = size * 0.75f;
    tqModelScaleSet(model_of(e.panel), s, s, s);
    tqModelScaleSet(model_of(e.marker), s * 0.8f, s * 0.8f, s);
    Mtx34 face;
    facing(world, face);
    tqModelMtxSet(model_of(e.panel), face);
    tqModelMtxSet(model_of(e.marker), face);
}

void flip_step(tqFxPoolEntry& e) {
    marker_show(e, false);
    e.flipCounter++;
    if (e.flipFrames > 0 && e.flipCounter < e.flipFrames) {
        spin(e, static_cast<float>(e.flipCounter) / e.flipFrames * 180.0f);
        return;
    }
    e.flipCounter = e.flipFrames = 0;
    face_bank(e.faceTex[0], e.bank);
    spin(e, 0.0f);
    marker_show(e, e.markShown != 0);
}

void step(tqFxPoolEntry& e) {
    e.counter++;
    float t;
    bool done = false, delayed = e.delay > 0;
    if (delayed) {
        if (e.counter >= e.delay) {
            e.counter = e.delay = 0;
            tqSePlay(e.kind == TQ_FX_DISAPPEAR ? kSeDisappear : kSeAppear);
        }
        t = 0.0f;
    } else if (e.frames > 0 && e.counter < e.frames) {
        t = static_cast<float>(e.counter) / e.frames;
    } else {
        t = 1.0f;
        e.counter = e.frames = 0;
        done = true;
    }
    if (!delayed && e.kind == TQ_FX_DISAPPEAR) {
        spin(e, t * 500.0f);
        e.scale = e.scaleStart = e.scaleEnd = tqCosD(t * 90.0f);
        marker_show(e, false);
        if (done) {
            spin(e, 0.0f);
            show(e, false);
        }
    } else if (!delayed && e.kind == TQ_FX_APPEAR) {
        show(e, true);
        spin(e, (1.0f - t) * -500.0f);
        if (done) {
            spin(e, 0.0f);
            marker_show(e, e.markShown != 0);
        }
    }
    if (e.flipFrames > 0)
        flip_step(e);
    if (done) {
        e.kind = TQ_FX_NONE;
        std::memcpy(e.pos, e.target, sizeof e.pos);
        std::memcpy(e.start, e.target, sizeof e.start);
        // The animation ends at its end scale, not a frame short of it.
        e.scale = e.scaleStart = e.scaleEnd;
    } else {
        float g = tqSinD(t * 90.0f);
        for (int i = 0; i < 3; i++)
            e.pos[i] = e.start[i] + (e.target[i] - e.start[i]) * g;
        e.scale = e.scaleStart + (e.scaleEnd - e.scaleStart) * g;
    }
    place(e);
}

void free_entry(tqFxPoolEntry& e) {
    for (int16_t& tex : e.faceTex) {
        if (tex >= 0)
            Ky3DTexAnimKill(tex);
        tex = -1;
    }
    if (e.face)
        KySprAnimKill(e.face);
    e.face = nullptr;
    tqModelKill(model_of(e.panel));
    tqModelKill(model_of(e.marker));
    if (e.label >= 0)
        KyESprKill(static_cast<int16_t>(e.label));
    std::memset(&e, 0, sizeof e);
    e.label = -1;
}
} // namespace

extern "C" {
void tqFxPoolCreate(void) {
    if (s_proc)
        return;
    s_pool = static_cast<tqFxPoolEntry*>(tqMemAllocZero(sizeof(tqFxPoolEntry) * TQ_FX_POOL_ENTRIES));
    s_stop = false;
    s_proc = KyPrcChildCreate(tqFxPoolProc, 8209, 0x2000, 0, tqBoardMainProcGet());
    if (!s_proc) {
        tqFxPoolProcEnd();
        return;
    }
    KyPrcSetDestructorOf(s_proc, tqFxPoolProcEnd);
    KyPrcFlagsSet(s_proc, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
}

void tqFxPoolStop(void) {
    s_stop = true;
}

KYPROCESS* tqFxPoolProcGet(void) {
    return s_proc;
}

void tqFxPoolProc(void) {
    while (!s_stop) {
        tqFxPoolUpdate();
        KyPrcYield();
    }
    KyPrcEnd();
}

void tqFxPoolProcEnd(void) {
    if (s_pool) {
        for (int32_t i = 1; i < TQ_FX_POOL_ENTRIES; i++)
            if (s_pool[i].panel)
                free_entry(s_pool[i]);
        KyMemDirectFree(s_pool);
    }
    s_pool = nullptr;
    s_proc = nullptr;
    s_stop = false;
}

void tqFxPoolUpdate(void) {
    if (!s_pool)
        return;
    for (int32_t i = 0; i < TQ_FX_POOL_ENTRIES; i++)
        if (s_pool[i].panel)
            step(s_pool[i]);
}

tqFxPoolEntry* tqFxPoolGet(int32_t entry) {
    return live(entry);
}

int32_t tqFxPoolAlloc(uint32_t face, uint32_t label) {
    if (!s_pool)
        return 0;
    int32_t n = 1;
    while (n < TQ_FX_POOL_ENTRIES && s_pool[n].panel)
        n++;
    if (n == TQ_FX_POOL_ENTRIES)
        return 0;
    int16_t panel = tqModelCreate(tqDataNumMap(kPanelData), nullptr, 1);
    if (panel <= 0)
        return 0;
    tqFxPoolEntry& e = s_pool[n];
    std::memset(&e, 0, sizeof e);
    e.panel = panel;
    e.marker = tqModelCreate(tqDataNumMap(kMarkerData), nullptr, 1);
    e.label = -1;
    e.faceTex[0] = e.faceTex[1] = -1;
    e.pos[2] = e.start[2] = e.target[2] = kDepth;
    e.scale = e.scaleStart = e.scaleEnd = e.factor = 1.0f;
    for (int16_t m : {panel, model_of(e.marker)}) {
        tqModelCameraSet(m, kCameraMask);
        tqModelLayerSet(m, kLayer);
        tqModelDispSet(m, 0);
        tqModelAttrSet(m, 0x200000);
    }
    tqModelAttrSet(panel, 0x40000001);
    if (void* data = KyDataSelHeapReadNum(tqDataNumMap(face), TQ_MEM_TAG, 2)) {
        e.face = KySprAnimRead(data);
        if (e.face && e.face->useNum == 0)
            KySprAnimLock(e.face);
        if (tqModelWork* w = tqModelWorkGet(panel)) {
            e.faceTex[0] = Ky3DTexAnimSet(data, w->model, kFront);
            if (e.faceTex[0] >= 0)
                e.faceTex[1] = Ky3DTexAnimShareSet(e.faceTex[0], w->model, kBack);
        }
        face_bank(e.faceTex[0], 0);
        face_bank(e.faceTex[1], 0);
    }
    if (label) {
        e.label = KyESprCreate(tqDataNumMap(label), 100, 0);
        if (e.label >= 0) {
            KyESprAttrSet(static_cast<int16_t>(e.label), 8);
            KyESprDispOff(static_cast<int16_t>(e.label));
        }
    }
    return n;
}

void tqFxPoolFree(int32_t entry) {
    if (tqFxPoolEntry* e = live(entry))
        free_entry(*e);
}

void tqFxPoolPosSet(int32_t entry, float x, float y) {
    if (tqFxPoolEntry* e = live(entry)) {
        e->pos[0] = e->start[0] = e->target[0] = x;
        e->pos[1] = e->start[1] = e->target[1] = y;
    }
}

void tqFxPoolPosGet(int32_t entry, float* out) {
    if (tqFxPoolEntry* e = live(entry)) {
        out[0] = e->pos[0];
        out[1] = e->pos[1];
        out[2] = e->pos[1];
    }
}

void tqFxPoolScaleSet(int32_t entry, float s) {
    if (tqFxPoolEntry* e = live(entry))
        e->scale = e->scaleStart = e->scaleEnd = s;
}

float tqFxPoolScaleGet(int32_t entry) {
    tqFxPoolEntry* e = live(entry);
    return e ? e->scale : 0.0f;
}

void tqFxPoolRotSet(int32_t entry, float x, float y, float z) {
    if (tqFxPoolEntry* e = live(entry))
        tqModelRotSet(model_of(e->panel), x, y, z);
}

void tqFxPoolBankSet(int32_t entry, int16_t bank) {
    tqFxPoolEntry* e = live(entry);
    if (!e)
        return;
    e->bank = bank;
    face_bank(e->faceTex[0], bank);
    face_bank(e->faceTex[1], bank);
    if (e->label >= 0)
        KyESprBankSet(static_cast<int16_t>(e->label), bank);
}

void tqFxPoolMarkSet(int32_t entry, int32_t on) {
    if (tqFxPoolEntry* e = live(entry))
        e->markShown = on;
}

int32_t tqFxPoolIdle(int32_t entry) {
    tqFxPoolEntry* e = live(entry);
    return !e || (e->kind == TQ_FX_NONE && e->flipFrames == 0) ? 1 : 0;
}

void tqFxPoolHalt(int32_t entry) {
    tqFxPoolEntry* e = live(entry);
    if (!e)
        return;
    e->kind = TQ_FX_NONE;
    e->counter = e->frames = 0;
    std::memcpy(e->start, e->pos, sizeof e->pos);
    std::memcpy(e->target, e->pos, sizeof e->pos);
    e->scaleStart = e->scaleEnd = e->scale;
}

void tqFxPoolMove(int32_t entry, int16_t frames, const float* point) {
    tqFxPoolEntry* e = live(entry);
    if (!e)
        return;
    e->kind = TQ_FX_MOVE;
    e->counter = 0;
    e->frames = frames;
    e->target[0] = point[0];
    e->target[1] = point[1];
    e->target[2] = kDepth;
    std::memcpy(e->start, e->pos, sizeof e->pos);
}

void tqFxPoolScaleTo(int32_t entry, int16_t frames, float s) {
    tqFxPoolEntry* e = live(entry);
    if (!e)
        return;
    e->kind = TQ_FX_SCALE;
    e->counter = 0;
    e->frames = frames;
    e->scaleEnd = s;
    e->scaleStart = e->scale;
}

void tqFxPoolAppear(int32_t entry, int16_t frames, int16_t delay, float factor) {
    tqFxPoolEntry* e = live(entry);
    if (!e)
        return;
    e->kind = TQ_FX_APPEAR;
    e->counter = 0;
    e->frames = frames;
    e->delay = static_cast<int16_t>(delay + 1);
    e->scaleEnd = 1.0f;
    e->scale = e->scaleStart = 0.00001f;
    e->factor = factor;
    show(*e, false);
    marker_show(*e, false);
}

void tqFxPoolDisappear(int32_t entry, int16_t frames, int16_t delay) {
    tqFxPoolEntry* e = live(entry);
    if (!e)
        return;
    e->kind = TQ_FX_DISAPPEAR;
    e->counter = 0;
    e->frames = frames;
    e->delay = static_cast<int16_t>(delay + 1);
}

void tqFxPoolFlip(int32_t entry, int16_t frames, int16_t bank) {
    tqFxPoolEntry* e = live(entry);
    if (!e)
        return;
    e->flipCounter = 0;
    e->flipFrames = frames;
    e->flipBank = e->bank;
    e->bank = bank;
    face_bank(e->faceTex[1], bank);
}
}
