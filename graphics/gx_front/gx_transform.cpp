// Matrix loads into XF memory, the current matrix, the projection and the viewport.
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_shadow.h"

namespace {
using namespace prism::gx;

void send_projection() {
    const ShadowState& s = shadow_state;
    u32 words[7];
    for (int i = 0; i < 6; ++i)
        words[i] = float_bits(s.proj[i]);
    words[6] = s.proj_type;
    write_xf_words(0x1020, words, 7);
}
} // namespace

extern "C" void GXLoadPosMtxImm(const Mtx34 m, uint32_t slot) {
    write_xf_floats(static_cast<u16>(4 * slot), &m[0][0], 12);
}

extern "C" void GXLoadNrmMtxImm(const Mtx34 m, uint32_t slot) {
    const f32 words[9] = {m[0][0], m[0][1], m[0][2], m[1][0], m[1][1],
                          m[1][2], m[2][0], m[2][1], m[2][2]};
    write_xf_floats(static_cast<u16>(0x400 + 3 * slot), words, 9);
}

extern "C" void GXLoadTexMtxImm(const Mtx34 m, uint32_t slot, uint32_t type) {
    const u32 address = slot < 64 ? 4 * slot : 4 * slot + 0x400;
    write_xf_floats(static_cast<u16>(address), &m[0][0], type == 1 ? 8 : 12);
}

extern "C" void GXSetCurrentMtx(uint32_t slot) {
    shadow_state.mat_idx_a = set_field(shadow_state.mat_idx_a, 0, 6, slot);
    update_matrix_index(0);
}

extern "C" void GXSetProjection(const Mtx44 m, uint32_t type) {
    ShadowState& s = shadow_state;
    const bool ortho = type == 1;
    s.proj_type = type;
    s.proj[0] = m[0][0];
    s.proj[1] = ortho ? m[0][3] : m[0][2];
    s.proj[2] = m[1][1];
    s.proj[3] = ortho ? m[1][3] : m[1][2];
    s.proj[4] = m[2][2];
    s.proj[5] = m[2][3];
    send_projection();
}

extern "C" void GXSetProjectionv(const float p[7]) {
    ShadowState& s = shadow_state;
    s.proj_type = p[0] != 0.0f ? 1 : 0;
    for (int i = 0; i < 6; ++i)
        s.proj[i] = p[i + 1];
    send_projection();
}

extern "C" void GXGetProjectionv(float p[7]) {
    const ShadowState& s = shadow_state;
    p[0] = s.proj_type != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < 6; ++i)
        p[i + 1] = s.proj[i];
}

extern "C" void GXSetViewportJitter(float left, float top, float width, float height, float near_z,
                                    float far_z, uint32_t field) {
    if (field == 0)
        top = top - 0.5f;
    ShadowState& s = shadow_state;
    s.viewport[0] = left;
    s.viewport[1] = top;
    s.viewport[2] = width;
    s.viewport[3] = height;
    s.viewport[4] = near_z;
    s.viewport[5] = far_z;
    const f32 words[6] = {
        width * 0.5f,
        height * -0.5f,
        far_z * 16777215.0f - near_z * 16777215.0f,
        (left + width * 0.5f) + 340.0f,
        (height * 0.5f + top) + 340.0f,
        far_z * 16777215.0f,
    };
    write_xf_floats(0x101A, words, 6);
}

extern "C" void GXSetViewport(float x, float y, float width, float height, float near_z,
                              float far_z) {
    GXSetViewportJitter(x, y, width, height, near_z, far_z, 1);
}

extern "C" void GXGetViewportv(float viewport[6]) {
    for (int i = 0; i < 6; ++i)
        viewport[i] = shadow_state.viewport[i];
}

extern "C" void GXProject(float x, float y, float z, const Mtx34 m, const float pm[7],
                          const float vp[6], float* sx, float* sy, float* sz) {
    const f32 ex = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
    const f32 ey = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
    const f32 ez = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
    f32 xc, yc, zc, w;
    if (pm[0] == 0.0f) {
        xc = ex * pm[1] + ez * pm[2];
        yc = ey * pm[3] + ez * pm[4];
        zc = ez * pm[5] + pm[6];
        w = -1.0f / ez;
    } else {
        xc = ex * pm[1] + pm[2];
        yc = ey * pm[3] + pm[4];
        zc = ez * pm[5] + pm[6];
        w = 1.0f;
    }
    *sx = xc * vp[2] * 0.5f * w + vp[0] + vp[2] * 0.5f;
    *sy = vp[1] - yc * vp[3] * 0.5f * w + vp[3] * 0.5f;
    *sz = zc * (vp[5] - vp[4]) * w + vp[5];
}
