// Screen captures: a rectangle of the frame copied into a texture, directly or by the
// capture hook of a layer hook slot.
#include "src/game/scene3d/effects.h"

#include "src/game/scene3d/scene_state.h"

#include "runtime/gx_bridge/framescope.h"
#include "src/null/shims_manual.h"

KY3DCAPTURE Ky3DCapture[KY3D_CAPTURE_MAX];

namespace {
// The copy registers hold 10-bit sizes.
constexpr int32_t kCopyEdgeMax = 1024;

bool edge_ok(const char* op, const char* arg, int32_t v, int32_t lo) {
    if (v >= lo && v <= kCopyEdgeMax - lo)
        return true;
    sdk_report_printf("Error: %s: %s %d out of range\n", op, arg, v);
    return false;
}
} // namespace

extern "C" {
// A copy of the frame so far into the texture at the buffer's address (the buffer's own
// bytes stay as they are: the copy lives on the GPU and a texture load of that address
// finds it), at half size when asked. The picture is not cleared.
void Ky3DScreenCopyTex(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format,
                       int32_t half, void* dest) {
    const char* op = "Ky3DScreenCopyTex";
    if (!dest) {
        sdk_report_printf("Error: %s: no destination\n", op);
        return;
    }
    if (!edge_ok(op, "x", x, 0) || !edge_ok(op, "y", y, 0) || !edge_ok(op, "width", width, 1) ||
        !edge_ok(op, "height", height, 1))
        return;
    framescope_tex_copy_src(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                            static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    int32_t w = half ? width / 2 : width, h = half ? height / 2 : height;
    framescope_tex_copy_dst(static_cast<uint16_t>(w), static_cast<uint16_t>(h), format,
                            half ? 1 : 0);
    framescope_copy_tex(dest, 0);
}

void Ky3DLayerCaptureSet(int16_t slot, int16_t x, int16_t y, int16_t w, int16_t h,
                         int32_t format, int16_t half, void* dest) {
    if (!Ky3DRangeCheck("Ky3DLayerCaptureSet", "slot", slot, KY3D_CAPTURE_MAX))
        return;
    Ky3DCapture[slot] = {slot, x, y, w, h, format, half, dest};
    Ky3DLayerHookAllSet(slot, Ky3DLayerCaptureHook);
}

void Ky3DLayerCaptureHook(int32_t slot) {
    if (!Ky3DRangeCheck("Ky3DLayerCaptureHook", "slot", slot, KY3D_CAPTURE_MAX))
        return;
    const KY3DCAPTURE& c = Ky3DCapture[slot];
    Ky3DScreenCopyTex(c.x, c.y, c.w, c.h, static_cast<uint32_t>(c.format), c.half, c.dest);
}
}
