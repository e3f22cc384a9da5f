// The water surface's set-up: its buffers, animations and hooks, the setters, the
// capture hook and the start of ripples.
#include "src/game/scene3d/water.h"

#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/scene_state.h"

#include "runtime/memory/game_heaps.h"
#include "src/null/shims_manual.h"

#include <cstdint>
#include <cstring>

KY3DWATER Ky3DWater;

namespace {
constexpr uint32_t kRGB565 = 4;
constexpr int32_t kModelHeapKind = 2;
// Whether the ripple picture was looked for.
bool s_ripple_read;
bool s_created;

void* buffer_make(int16_t w, int16_t h) {
    uint32_t size = GXGetTexBufferSize(static_cast<uint16_t>(w), static_cast<uint16_t>(h), kRGB565,
                                       0, 0);
    return KyMemDirectMallocNum(HEAP_MODEL, size, KY3D_WATER_TAG);
}

KYANM* anim_of(void* data, uint32_t number) {
    if (!data)
        return nullptr;
    if (reinterpret_cast<uintptr_t>(data) == 1) {
        data = KyDataSelHeapReadNum(number, KY3D_WATER_TAG, kModelHeapKind);
        if (!data)
            return nullptr;
    }
    return KySprAnimRead(data);
}
} // namespace

extern "C" {
void Ky3DWaterCreate(int16_t slot, void* bump, void* hilite, void* reflect, int32_t half,
                     const Vec3* a, const Vec3* b) {
    const char* op = "Ky3DWaterCreate";
    if (!Ky3DRangeCheck(op, "slot", slot, KY3D_HOOK_SLOT_MAX))
        return;
    if (!a || !b) {
        sdk_report_printf("Error: %s: corner missing\n", op);
        return;
    }
    KY3DWATER& w = Ky3DWater;
    int16_t cw = half ? 320 : 640, ch = half ? 240 : 480;
    void* capture = buffer_make(cw, ch);
    void* frame = buffer_make(640, 480);
    KYANM* bumpAnim = anim_of(bump, KY3D_WATER_DATA_BUMP);
    // Without the warp picture there is no surface to draw: the layer stays as it is.
    if (!capture || !frame || !bumpAnim) {
        sdk_report_printf("Error: %s: %s missing, no water\n", op,
                          bumpAnim ? "buffer" : "bump animation");
        if (capture)
            KyMemDirectFree(capture);
        if (frame)
            KyMemDirectFree(frame);
        if (bumpAnim)
            KySprAnimKill(bumpAnim);
        return;
    }
    int16_t k = slot < 8 ? slot : static_cast<int16_t>(slot - 8);
    w = {};
    w.tintMode = 0;
    w.capture = capture;
    w.frame = frame;
    Ky3DLayerHookAllSet(k, Ky3DWaterCaptureHook);
    w.half = half;
    w.w = cw, w.h = ch;
    w.bump = bumpAnim;
    w.hilite = anim_of(hilite, KY3D_WATER_DATA_HILITE);
    w.reflect = anim_of(reflect, KY3D_WATER_DATA_REFLECT);
    w.cornerA = *a;
    w.cornerB = *b;
    w.cameraMask = 1;
    w.tint = {255, 255, 255, 255};
    w.depth = 5.0f;
    w.weight = {76, 76, 76, 25};
    w.warp[0][0] = 0.05f, w.warp[1][1] = 0.05f;
    w.scrollScale = {1.0f, 1.0f, 1.0f};
    w.rippleLife = 60.0f;
    for (KY3DWATERRIPPLE& r : w.ripples)
        r.age = -1;
    w.ripple = nullptr;
    s_ripple_read = false;
    w.surfaceSlot = static_cast<int16_t>(k + 8);
    Ky3DLayerHookAllSet(w.surfaceSlot, Ky3DWaterDraw);
    s_created = true;
}

void Ky3DWaterCaptureHook(int32_t) {
    const KY3DWATER& w = Ky3DWater;
    if (!s_created || !(Ky3DCameraBit & w.cameraMask))
        return;
    Ky3DScreenCopyTex(0, 0, 640, 480, kRGB565, w.half, w.capture);
}

void Ky3DWaterScrollPosSet(float x, float y, float z) {
    Ky3DWater.scrollPos = {x, y, z};
}

void Ky3DWaterScrollScaleSet(float x, float y, float z) {
    Ky3DWater.scrollScale = {x, y, z};
}

void Ky3DWaterDepthSet(float depth) {
    Ky3DWater.depth = depth;
}

void Ky3DWaterTintSet(int16_t mode, const uint8_t* color) {
    if (!color) {
        sdk_report_printf("Error: Ky3DWaterTintSet: no colour\n");
        return;
    }
    Ky3DWater.tint = {color[0], color[1], color[2], color[3]};
    Ky3DWater.tintMode = mode;
}

void Ky3DWaterWarpSet(const float (*mtx)[3]) {
    if (!mtx) {
        sdk_report_printf("Error: Ky3DWaterWarpSet: no matrix\n");
        return;
    }
    memcpy(Ky3DWater.warp, mtx, sizeof Ky3DWater.warp);
}

void Ky3DWaterReflectSet(float x) {
    uint8_t v = Ky3DLevelOf(x);
    Ky3DWater.weight.r = Ky3DWater.weight.g = Ky3DWater.weight.b = v;
}

void Ky3DWaterHiliteSet(float x) {
    Ky3DWater.weight.a = Ky3DLevelOf(x);
}

void Ky3DWaterCameraSet(int16_t mask) {
    Ky3DWater.cameraMask = mask;
}

void Ky3DWaterRippleCreate(const Vec3* pos, float start, float end) {
    KY3DWATER& w = Ky3DWater;
    if (!pos) {
        sdk_report_printf("Error: Ky3DWaterRippleCreate: no position\n");
        return;
    }
    if (!s_ripple_read) {
        s_ripple_read = true;
        w.ripple = anim_of(reinterpret_cast<void*>(1), KY3D_WATER_DATA_RIPPLE);
        KyDataClose(KY3D_WATER_DATA_RIPPLE & 0xFFFF0000u);
    }
    // Without its picture a ripple would draw nothing.
    if (!w.ripple)
        return;
    for (KY3DWATERRIPPLE& r : w.ripples) {
        if (r.age != -1)
            continue;
        r = {};
        r.age = 0;
        r.pos = *pos;
        r.startSize = start;
        r.endSize = end;
        r.warp[0][0] = 0.1f, r.warp[1][1] = 0.1f;
        return;
    }
}
}

void Ky3DWaterReset(void) {
    s_created = false;
    s_ripple_read = false;
    Ky3DWater = {};
}

bool Ky3DWaterCreated(void) {
    return s_created;
}
