// Camera paths: a model's camera tracks sampled into points spaced by distance, and a
// camera moved along a spline through them, one point per game frame.
#include "src/game/scene3d/motion_internal.h"
#include "src/game/scene3d/scene_state.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstdint>

namespace {
// A motion length in an error line. NaN and lengths past the 32-bit range, which a plain
// conversion leaves undefined, print as x86's "integer indefinite" (INT32_MIN).
int32_t reported_length(float L) {
    return L >= -2147483648.0f && L < 2147483648.0f ? int32_t(L) : INT32_MIN;
}

constexpr uint32_t kPathTag = 0x10000000;
// A path longer than this many samples is refused rather than allocated.
constexpr double kSampleMax = 1 << 20;

int32_t camera_of(const char* op, uint16_t mask) {
    if (mask == 0) {
        sdk_report_printf("Error: %s: camera mask %d out of range\n", op, 0);
        return -1;
    }
    return __builtin_ctz(mask);
}

float dist(const Vec3& a, const Vec3& b) {
    float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

float value(const Ky3DCameraPathSample& s, int v) {
    return (&s.fov)[v]; // fov, pos, up, target: ten floats in a row
}

// The samples of the model's camera tracks at motion times 0, step, 2 step, ... up to
// the length, then one at the length; returns how many were written.
int32_t sample_tracks(int16_t id, const KY3DMODEL* m, float length, float step,
                      Ky3DCameraPathSample* out, bool carry) {
    VXMMotion* mot = Ky3DMotionRecord(m->motId);
    const VXMData* own = Ky3DMotionDataGet(m->motId);
    int32_t n = 0;
    auto one = [&](float t) {
        Ky3DCameraPathSample& s = out[n];
        if (carry && n > 0)
            s = out[n - 1];
        else if (carry)
            s = out[-1];
        s.param = t;
        for (int32_t k = 0; mot && mot->track && k < mot->trackNum; ++k) {
            VXMTrack* tr = &mot->track[k];
            if (Ky3DCameraTrackSelect(m, own, tr))
                Ky3DCameraSampleTrack(id, tr, Ky3DTrackEval(tr, t), &s);
        }
        ++n;
    };
    for (int32_t k = 0; float(k) * step <= length; ++k)
        one(float(k) * step);
    one(length);
    return n;
}

int32_t segment(const Ky3DCameraPathSample* s, int32_t n, float p) {
    for (int32_t k = 0; k <= n - 2; ++k)
        if (s[k].param <= p && p < s[k + 1].param)
            return k;
    return -1;
}

float ease(float f, float duration, int16_t mode) {
    double a = double(f) / double(duration) * (3.14159265358979323846 / 2.0);
    if (mode == 1)
        return float(std::sin(a) * duration);
    if (mode == 2)
        return float((1.0 - std::cos(a)) * duration);
    return f;
}

// The camera at path parameter p on segment k.
void place(int32_t cam, const Ky3DCameraPathSample* s, int32_t n, int32_t k, float p) {
    KY3DCAMERA& c = Ky3DCamera[cam];
    float* dst[10] = {&c.fov,   &c.pos.x, &c.pos.y, &c.pos.z,    &c.up.x,
                      &c.up.y,  &c.up.z,  &c.target.x, &c.target.y, &c.target.z};
    const Ky3DCameraPathSample& a = s[k];
    const Ky3DCameraPathSample& b = s[k + 1];
    const Ky3DCameraPathSample& before = k == 0 ? a : s[k - 1];
    const Ky3DCameraPathSample& after = k == n - 2 ? b : s[k + 2];
    float u0 = k == 0 ? -1.0f : before.param;
    float u3 = k == n - 2 ? b.param + 1.0f : after.param;
    for (int v = 0; v < 10; ++v)
        *dst[v] = Ky3DPathSplineEval(value(before, v), value(a, v), value(b, v), value(after, v),
                                     u0, a.param, b.param, u3, p);
}

// Distances from each sample's predecessor; returns their sum.
float distances(Ky3DCameraPathSample* s, int32_t n, float* d) {
    float total = 0.0f;
    d[0] = 0.0f;
    s[0].dist = 0.0f;
    for (int32_t k = 1; k < n; ++k) {
        d[k] = dist(s[k].pos, s[k - 1].pos);
        s[k].dist = d[k];
        total += d[k];
    }
    return total;
}

bool in_process(const char* op) {
    if (KyPrcSelf())
        return true;
    sdk_report_printf("Error: %s: not inside a game process\n", op);
    return false;
}
} // namespace

extern "C" {
void Ky3DCameraSampleTrack(int16_t model, const VXMTrack* tr, float v, Ky3DCameraPathSample* s) {
    const KY3DMODEL& m = Ky3DModel[model];
    switch (tr->channel) {
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: {
        int axis = (tr->channel - 8) % 3;
        Vec3& out = tr->channel < 11 ? s->pos : s->target;
        (&out.x)[axis] = (v + (&m.pos.x)[axis]) * (&m.scale.x)[axis];
        break;
    }
    case 14: {
        Vec3 d = {s->pos.x - s->target.x, s->pos.y - s->target.y, s->pos.z - s->target.z};
        float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (l != 0.0f)
            d = {d.x / l, d.y / l, d.z / l};
        double th = double(v) * 3.14159265358979323846 / 180.0;
        double cs = std::cos(th), sn = std::sin(th);
        Vec3 up = {float(d.x * d.y * (1.0 - cs) - d.z * sn),
                   float(cs * (1.0 - double(d.y) * d.y) + double(d.y) * d.y),
                   float(d.y * d.z * (1.0 - cs) + d.x * sn)};
        float ul = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
        s->up = ul != 0.0f ? Vec3{up.x / ul, up.y / ul, up.z / ul} : up;
        break;
    }
    case 15:
        s->fov = v;
        break;
    default:
        break;
    }
}

float Ky3DPathSplineEval(float y0, float y1, float y2, float y3, float u0, float u1, float u2,
                         float u3, float x) {
    if (y0 == y1 && y1 == y2 && y2 == y3)
        return y0;
    float h = u2 == u1 ? 0.001f : u2 - u1;
    float hA = u1 == u0 ? 0.001f : u1 - u0;
    float hC = u3 == u2 ? 0.001f : u3 - u2;
    float s = (y2 - y1) / h, sA = (y1 - y0) / hA, sC = (y3 - y2) / hC;
    float m1 = (sA + s) / 2.0f, m2 = (s + sC) / 2.0f;
    float um = (u1 + u2) / 2.0f;
    float dm = m2 - m1;
    float l = um - u1;
    float vm, mm;
    float uk = dm != 0.0f ? (m2 * u2 - m1 * u1 - (y2 - y1)) / dm : 0.0f;
    if (dm != 0.0f && uk >= u1 && uk <= u2) {
        vm = y1 + l * (s - dm / 2.0f) + dm * l * l / (2.0f * h);
        mm = s - dm / 2.0f + dm * l / h;
    } else {
        vm = (y1 + y2) * l / h;
        mm = 2.0f * (y2 - y1) / h - (m1 + m2) * l / h;
    }
    if (x < um) {
        float t = x - u1, L1 = um - u1;
        return y1 + t * ((vm - y1) / L1 - (mm - m1) / 2.0f) + t * t * (mm - m1) / (2.0f * L1);
    }
    float t = x - um, L2 = u2 - um;
    return vm + t * ((y2 - vm) / L2 - (m2 - mm) / 2.0f) + t * t * (m2 - mm) / (2.0f * L2);
}

void Ky3DCameraPathRun(int16_t model, uint16_t mask, Vec3* pos, Vec3* up, Vec3* target,
                       float duration, int16_t mode) {
    KY3DMODEL* m = Ky3DMotionModel("Ky3DCameraPathRun", model);
    int32_t cam = camera_of("Ky3DCameraPathRun", mask);
    if (!m || cam < 0 || !pos || !up || !target || !in_process("Ky3DCameraPathRun"))
        return;
    VXMMotion* mot = Ky3DMotionRecord(m->motId);
    float L = mot ? mot->length : 0.0f;
    double cap = std::trunc(double(L) / 6.0 + 2.0) + 1.0;
    if (!(L >= 0.0f) || !(cap <= kSampleMax)) {
        sdk_report_printf("Error: Ky3DCameraPathRun: motion length %d out of range\n",
                          reported_length(L));
        return;
    }
    auto* s = static_cast<Ky3DCameraPathSample*>(
        KyMemDirectMallocNum(HEAP_HEAP, uint32_t(cap) * (sizeof(Ky3DCameraPathSample) + 4), kPathTag));
    if (!s)
        return;
    float* d = reinterpret_cast<float*>(s + uint32_t(cap));
    s[0].param = 0.0f;
    s[0].pos = *pos;
    s[0].up = *up;
    s[0].target = *target;
    s[0].fov = Ky3DCamera[cam].fov;
    int32_t n = 1 + sample_tracks(model, m, L, 6.0f, s + 1, true);
    s[0].fov = s[1].fov;
    float total = distances(s, n, d);
    float cum = 0.0f;
    for (int32_t k = 0; k < n; ++k) {
        cum += d[k];
        s[k].param = cum / total * duration;
    }
    s[n - 1].param = duration;
    if (duration >= 0.0f) {
        for (float f = 0.0f; f <= duration; f += 1.0f) {
            float p = ease(f, duration, mode);
            int32_t k = segment(s, n, p);
            if (k < 0)
                break;
            place(cam, s, n, k, p);
            KyPrcYield();
        }
    }
    KyMemDirectFree(s);
}

void Ky3DCameraMotionPlay(int16_t model, uint16_t mask, float duration, int16_t mode) {
    int32_t cam = camera_of("Ky3DCameraMotionPlay", mask);
    if (cam < 0)
        return;
    KY3DCAMERA& c = Ky3DCamera[cam];
    Vec3 pos = c.pos, up = c.up, target = c.target;
    Ky3DCameraPathRun(model, mask, &pos, &up, &target, duration, mode);
}

int32_t Ky3DCameraPathBuild(int16_t model, int16_t interval, float duration, int16_t mode,
                            Ky3DCameraPathSample* buf, int32_t* capacity) {
    KY3DMODEL* m = Ky3DMotionModel("Ky3DCameraPathBuild", model);
    if (!m)
        return -1;
    if (interval < 1) {
        sdk_report_printf("Error: Ky3DCameraPathBuild: interval %d out of range\n", interval);
        return -1;
    }
    if (!buf || !capacity) {
        sdk_report_printf("Error: Ky3DCameraPathBuild: buffer %d out of range\n", 0);
        return -1;
    }
    VXMMotion* mot = Ky3DMotionRecord(m->motId);
    float L = mot ? mot->length : 0.0f;
    float e = std::trunc(float(double(L) / double(interval) + 2.0));
    if (!(L >= 0.0f) || !(double(e) <= kSampleMax)) {
        sdk_report_printf("Error: Ky3DCameraPathBuild: motion length %d out of range\n",
                          reported_length(L));
        return -1;
    }
    if (float(*capacity) <= e)
        return -1;
    int32_t cnt = sample_tracks(model, m, L, float(interval), buf, false);
    auto* d = static_cast<float*>(KyMemDirectMallocNum(HEAP_HEAP, uint32_t(cnt) * 4, kPathTag));
    if (!d)
        return -1;
    float total = distances(buf, cnt, d);
    if (std::fabs(total) > 0.0001f) {
        float cum = 0.0f;
        for (int32_t k = 0; k < cnt; ++k) {
            cum += d[k];
            float p = cum / total * duration;
            if (mode == 1 || mode == 2)
                p = ease(p, duration, mode);
            buf[k].param = p;
        }
    }
    KyMemDirectFree(d);
    return cnt;
}

void Ky3DCameraPathPlay(uint16_t mask, const Ky3DCameraPathSample* s, int32_t count) {
    if (mask == 0 || !s || count < 2 || !in_process("Ky3DCameraPathPlay"))
        return;
    int32_t cam = __builtin_ctz(mask);
    for (float f = 0.0f; f <= s[count - 1].param; f += 1.0f) {
        int32_t k = segment(s, count, f);
        if (k < 0)
            return;
        place(cam, s, count, k, f);
        KyPrcYield();
    }
}
}
