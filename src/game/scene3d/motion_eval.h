// The evaluations the motion step does for every track of every model each frame, kept
// inline so the per-track dispatch does not call out for them.
#pragma once

#include <cstdint>

#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/vxm_data.h"

// Hermite keys: the search starts at the segment that ended the last evaluation.
inline float Ky3DHermite(int32_t count, VXMTrack* track, float time) {
    if (count <= 0 || !track || !track->hermite)
        return 0.0f;
    const VXMKeyHermite* k = track->hermite;
    if (count == 1 || time <= k[0].time)
        return k[0].value;
    int32_t s = track->segment;
    if (s == 0 || s >= count) {
        s = 1;
        track->segment = 1;
    }
    int32_t i = s;
    while (i < count && !(k[i - 1].time <= time && time < k[i].time))
        ++i;
    if (i >= count) {
        for (i = 0; i < count && !(k[i].time > time); ++i) {
        }
        if (i >= count) {
            track->segment = uint8_t(count);
            return k[count - 1].value;
        }
    }
    track->segment = uint8_t(i);
    const VXMKeyHermite& a = k[i - 1];
    const VXMKeyHermite& b = k[i];
    float u = (time - a.time) / (b.time - a.time);
    float u2 = u * u, u3 = u2 * u;
    return (2.0f * u3 - 3.0f * u2 + 1.0f) * a.value + (3.0f * u2 - 2.0f * u3) * b.value +
           (u3 - 2.0f * u2 + u) * a.tangent[0] + (u3 - u2) * b.tangent[1];
}

// The current-transform value of a channel, null when the channel is none of the nine or
// the object's const data locks it.
inline float* Ky3DChannelPtr(VXMObject* o, int32_t channel) {
    Vec3* v;
    int32_t axis;
    uint32_t lock;
    if (channel >= 8 && channel <= 10) {
        v = &o->node.cur.pos;
        axis = channel - 8;
        lock = 0x10u << axis;
    } else if (channel >= 28 && channel <= 30) {
        v = &o->node.cur.rot;
        axis = channel - 28;
        lock = 0x80u << axis;
    } else if (channel >= 31 && channel <= 33) {
        v = &o->node.cur.scale;
        axis = channel - 31;
        lock = 0x100000u << axis;
    } else {
        return nullptr;
    }
    if (const VXMConstData* cd = Ky3DConstData(o))
        if (cd->flags & lock)
            return nullptr;
    return &v->x + axis;
}
