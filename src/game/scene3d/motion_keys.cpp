// Evaluating a motion track at a time: step, linear, Hermite, bitmap and constant keys.
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/vxm_data.h"

extern "C" {
VXMBitmap* curBitmap;
}

namespace {
// The key pair rule of the step and linear kinds.
template <bool Linear>
float pair_eval(int32_t n, const VXMKeyPair* k, float t) {
    if (n <= 0 || !k)
        return 0.0f;
    if (n == 1 || t <= k[0].time)
        return k[0].value;
    for (int32_t i = 1; i < n; ++i) {
        if (k[i].time > t) {
            if (!Linear)
                return k[i - 1].value;
            return k[i - 1].value +
                   (k[i].value - k[i - 1].value) / (k[i].time - k[i - 1].time) * (t - k[i - 1].time);
        }
    }
    return k[n - 1].value;
}

// The bitmap key in force at t (key times are seconds, t frames).
const VXMKeyBitmap* bitmap_key(int32_t n, const VXMKeyBitmap* k, float t) {
    if (n == 1 || t <= 60.0f * k[0].time)
        return &k[0];
    const VXMKeyBitmap* pick = &k[0];
    for (int32_t i = 0; i < n; ++i)
        if (k[i].time * 60.0f <= t)
            pick = &k[i];
    return pick;
}
} // namespace

extern "C" {
float Ky3DKeyStepEval(int32_t count, const VXMKeyPair* keys, float time) {
    return pair_eval<false>(count, keys, time);
}

float Ky3DKeyLinearEval(int32_t count, const VXMKeyPair* keys, float time) {
    return pair_eval<true>(count, keys, time);
}

float Ky3DKeyHermiteEval(int32_t count, VXMTrack* track, float time) {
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
    // Forward play finds its segment where the last one ended, or in the next.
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

VXMBitmap* Ky3DKeyBitmapGet(int32_t count, const VXMKeyBitmap* keys, float time) {
    if (count <= 0 || !keys)
        return nullptr;
    return bitmap_key(count, keys, time)->bitmap;
}

float Ky3DTrackEval(VXMTrack* track, float time) {
    switch (track->kind) {
    case VXM_KEY_STEP:
        return Ky3DKeyStepEval(track->keyNum, track->pair, time);
    case VXM_KEY_LINEAR:
        return Ky3DKeyLinearEval(track->keyNum, track->pair, time);
    case VXM_KEY_HERMITE:
        return Ky3DKeyHermiteEval(track->keyNum, track, time);
    case VXM_KEY_BITMAP:
        curBitmap = track->keyNum > 0 && track->bitmapKey
                        ? bitmap_key(track->keyNum, track->bitmapKey, time)->bitmap
                        : nullptr;
        return 0.0f;
    case VXM_KEY_CONST:
        return track->constant;
    default:
        return 0.0f;
    }
}

float Ky3DTrackValueGet(VXMTrack* track, float time) {
    switch (track->kind) {
    case VXM_KEY_LINEAR:
    case VXM_KEY_HERMITE:
    case VXM_KEY_CONST:
        return Ky3DTrackEval(track, time);
    default:
        return 0.0f;
    }
}
}
