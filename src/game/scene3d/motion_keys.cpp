// Evaluating a motion track at a time: step, linear, Hermite, bitmap and constant keys.
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/motion_eval.h"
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
    return Ky3DHermite(count, track, time);
}

VXMBitmap* Ky3DKeyBitmapGet(int32_t count, const VXMKeyBitmap* keys, float time) {
    if (count <= 0 || !keys)
        return nullptr;
    return bitmap_key(count, keys, time)->bitmap;
}

float Ky3DTrackEval(VXMTrack* track, float time) {
    if (track->kind == VXM_KEY_HERMITE)
        return Ky3DHermite(track->keyNum, track, time);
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
