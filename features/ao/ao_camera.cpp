// The per-camera hooks of the 3D scene engine: depth tokens that tell whether a camera
// drew anything writing depth, the camera's scene handed to the passes after its layers,
// the receiver's viewport in its own pixels, and the markers' depth brackets.
#include "features/ao/ao_camera.h"
#include "features/ao/ao_passes.h"

#include "graphics/frame/offscreen_passes.h"
#include "graphics/gx_front/gx.h"
#include "src/game/game_main.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/scene_state.h"

#include <algorithm>
#include <cmath>

namespace {

struct depth_token {
    uint64_t count;
    bool set;
};
depth_token g_tokens[JBX_AO_CAMERAS];

bool camera_ok(int32_t camera) {
    return camera >= 0 && camera < JBX_AO_CAMERAS;
}

bool mode_size(float* width, float* height) {
    const render_mode_record* mode = KyRenderModeGet();
    if (!mode || mode->fb_width == 0 || mode->efb_height == 0)
        return false;
    *width = static_cast<float>(mode->fb_width);
    *height = static_cast<float>(mode->efb_height);
    return true;
}

void take_token(int32_t camera) {
    if (!camera_ok(camera))
        return;
    g_tokens[camera].set = false;
    if (jbx_ao_level() <= 0)
        return;
    g_tokens[camera] = {prism::gfx::flush_and_count_depth_draws(), true};
}

} // namespace

bool jbx_ao_frame_params_of(const KY3DCAMERA& c, uint32_t camera, float efb_width,
                            float efb_height, jbx_ao_frame_params* out) {
    if (!(c.fov > 0.0f && c.fov < 179.0f) || !(c.near > 0.0f) || !(c.near < c.far) ||
        !(c.aspect > 0.0f) || !(c.vp[2] > 0.0f) || !(c.vp[3] > 0.0f) || !(c.vpNear < c.vpFar))
        return false;
    if (!(efb_width > 0.0f) || !(efb_height > 0.0f))
        return false;
    jbx_ao_frame_params f{};
    f.tan_half_fov = std::tan(c.fov * 3.14159265358979f / 360.0f);
    f.aspect = c.aspect;
    f.near = c.near;
    f.far = c.far;
    const float size[4] = {efb_width, efb_height, efb_width, efb_height};
    for (int i = 0; i < 4; ++i) {
        f.viewport[i] = c.vp[i] / size[i];
        f.scissor[i] = static_cast<float>(c.scissor[i]) / size[i];
    }
    f.depth_near = c.vpNear;
    f.depth_far = c.vpFar;
    f.camera = camera;
    *out = f;
    return true;
}

jbx_ao_receiver_rect jbx_ao_receiver_rect_of(const KY3DCAMERA& c, float efb_width,
                                             float efb_height, uint32_t width, uint32_t height) {
    const float sx = static_cast<float>(width) / efb_width;
    const float sy = static_cast<float>(height) / efb_height;
    jbx_ao_receiver_rect r{};
    r.viewport[0] = c.vp[0] * sx;
    r.viewport[1] = c.vp[1] * sy;
    r.viewport[2] = c.vp[2] * sx;
    r.viewport[3] = c.vp[3] * sy;
    r.depth_near = c.vpNear;
    r.depth_far = c.vpFar;
    const auto within = [](double v, double lo, double hi) { return std::min(std::max(v, lo), hi); };
    const double W = width, H = height;
    const double x0 = within(std::floor(c.scissor[0] * sx), 0, W);
    const double y0 = within(std::floor(c.scissor[1] * sy), 0, H);
    const double x1 = within(std::ceil((c.scissor[0] + c.scissor[2]) * sx), x0, W);
    const double y1 = within(std::ceil((c.scissor[1] + c.scissor[3]) * sy), y0, H);
    r.scissor[0] = static_cast<uint32_t>(x0);
    r.scissor[1] = static_cast<uint32_t>(y0);
    r.scissor[2] = static_cast<uint32_t>(x1 - x0);
    r.scissor[3] = static_cast<uint32_t>(y1 - y0);
    return r;
}

extern "C" {

void jbx_ao_clear_depth_tokens(void) {
    for (auto& t : g_tokens)
        t = {};
}

void jbx_ao_depth_token_a(int32_t camera) {
    take_token(camera);
}

void jbx_ao_depth_token_b(int32_t camera) {
    take_token(camera);
}

bool jbx_ao_camera_dirty(int32_t camera) {
    if (jbx_ao_level() <= 0 || !camera_ok(camera))
        return false;
    return !g_tokens[camera].set ||
           g_tokens[camera].count != prism::gfx::flush_and_count_depth_draws();
}

void jbx_ao_capture_camera(int32_t camera) {
    const bool dirty = jbx_ao_camera_dirty(camera);
    Ky3DAoDeferredFlush(camera, dirty ? 1 : 0);
    if (!dirty || jbx_ao_level() <= 0 || !camera_ok(camera))
        return;
    float w = 0, h = 0;
    if (!mode_size(&w, &h))
        return;
    jbx_ao_frame_params params;
    if (!jbx_ao_frame_params_of(Ky3DCamera[camera], static_cast<uint32_t>(camera), w, h, &params))
        return;
    jbx_ao_encode_frame(params);
}

void jbx_ao_set_camera_viewport(int32_t camera) {
    float w = 0, h = 0;
    uint32_t rw = 0, rh = 0;
    if (!camera_ok(camera) || !mode_size(&w, &h) || !jbx_ao_receiver_size(&rw, &rh))
        return;
    const jbx_ao_receiver_rect r = jbx_ao_receiver_rect_of(Ky3DCamera[camera], w, h, rw, rh);
    GXSetViewportRender(r.viewport[0], r.viewport[1], r.viewport[2], r.viewport[3], r.depth_near,
                        r.depth_far);
    GXSetScissorRender(r.scissor[0], r.scissor[1], r.scissor[2], r.scissor[3]);
}

void jbx_ao_camera_pass(int16_t camera, int32_t end) {
    if (jbx_ao_level() > 0 && camera >= 0 && camera < JBX_AO_CAMERAS)
        jbx_ao_depth_pass(camera, end);
}

} // extern "C"
