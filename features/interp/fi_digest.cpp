// The animation digest: one hash a tick over every live model's motion times and
// placement, so that two runs of the same input can be compared tick by tick.
#include "features/interp/fi_state.h"

#include "runtime/host/env.h"
#include "src/game/scene3d/scene_state.h"

#include <cstdio>
#include <cstring>

#pragma weak Ky3DModel

namespace {

int g_animlog = -1; // not read yet

uint32_t fnv_bytes(uint32_t h, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

uint32_t fnv_word(uint32_t h, float value) {
    uint32_t w;
    std::memcpy(&w, &value, 4);
    const uint8_t bytes[4] = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                              static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 24)};
    return fnv_bytes(h, bytes, 4);
}

} // namespace

extern "C" void jbx_fi_anim_digest(long tick) {
    if (g_animlog < 0) {
        const char* text = jbx_env_text("JBX_FI_ANIMLOG");
        g_animlog = text && text[0] != '0' ? 1 : 0;
    }
    if (!g_animlog)
        return;
    uint32_t h = 0x811C9DC5u;
    int live = 0;
    for (int i = 0; &Ky3DModel && Ky3DModel && i < JBX_FI_MODELS; ++i) {
        const KY3DMODEL& m = Ky3DModel[i];
        if (!m.vxmPtr)
            continue;
        ++live;
        h = fnv_bytes(h, &m, 1); // the record's id byte
        for (float t : {m.motTime, m.overlayTime, m.shiftTime, m.shapeTime})
            h = fnv_word(h, t);
        for (const Vec3* v : {&m.rot, &m.pos, &m.scale}) {
            h = fnv_word(h, v->x);
            h = fnv_word(h, v->y);
            h = fnv_word(h, v->z);
        }
    }
    fprintf(stderr, "[FI-ANIMLOG] tick=%ld live=%d digest=%08x\n", tick, live, h);
}
