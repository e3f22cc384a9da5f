// The motion step of 100 models of 60 joints (9 Hermite tracks of 20 keys a joint)
// against a plain loop over the same segments, and envelope skinning of 10,000 vertices
// by single, dual and multi records against the same matrix arithmetic written plainly.
#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "src/game/scene3d/deform.h"
#include "src/game/sprite.h"
#include "tests/scene3d/vxm_fixture.h"
#include "tests/support/render_mode_640.h"

#include "runtime/gx_bridge/mtx_forwarders.h"
#include "runtime/memory/game_heaps.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace jbx::contentpack;

namespace {
using Clock = std::chrono::steady_clock;

double ns_since(Clock::time_point t) {
    return std::chrono::duration<double, std::nano>(Clock::now() - t).count();
}

constexpr int kModels = 100, kJoints = 60, kTracks = 9, kKeys = 20;
constexpr float kLength = 190;
const int16_t kChannels[kTracks] = {8, 9, 10, 28, 29, 30, 31, 32, 33};

float key_value(int j, int t, int k) {
    return float((j * 7 + t * 3 + k * 5) % 11) - 5.0f;
}

Vxm skeleton() {
    Vxm v = vxm_min();
    for (int j = 0; j < kJoints; ++j) {
        VxmObject o;
        o.name = "joint" + std::to_string(j);
        o.parent = 0;
        v.objects.push_back(o);
        v.objects[0].children.push_back(uint32_t(v.objects.size() - 1));
    }
    VxmMotion m{"walk", kLength, {}};
    for (int j = 0; j < kJoints; ++j)
        for (int t = 0; t < kTracks; ++t) {
            VxmTrack tr;
            tr.type = 2;
            tr.target = "joint" + std::to_string(j);
            tr.channel = kChannels[t];
            tr.kind = 2;
            for (int k = 0; k < kKeys; ++k) {
                float s = float(k % 3) - 1.0f;
                tr.keys.insert(tr.keys.end(), {float(k) * 10.0f, key_value(j, t, k), s, -s});
            }
            m.tracks.push_back(tr);
        }
    v.motions = {m};
    return v;
}

// The same Hermite segments from flat arrays (one copy a model, as the models have),
// with a remembered segment per track.
struct Plain {
    std::vector<float> time, value, leave, arrive;
    std::vector<int> seg;
    std::vector<float> out;
    void fill() {
        int n = kModels * kJoints * kTracks;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < kKeys; ++k) {
                float s = float(k % 3) - 1.0f;
                time.push_back(float(k) * 10.0f);
                value.push_back(key_value(i / kTracks % kJoints, i % kTracks, k));
                leave.push_back(s);
                arrive.push_back(-s);
            }
        seg.assign(size_t(n), 1);
        out.assign(size_t(n), 0.0f);
    }
    void eval(int model, float t) {
        int n = kJoints * kTracks;
        for (int i = model * n; i < model * n + n; ++i) {
            const float* tm = &time[size_t(i) * kKeys];
            int s = seg[size_t(i)];
            while (s < kKeys - 1 && t >= tm[s])
                ++s;
            seg[size_t(i)] = s;
            size_t a = size_t(i) * kKeys + size_t(s) - 1, b = a + 1;
            float u = (t - time[a]) / (time[b] - time[a]);
            float u2 = u * u, u3 = u2 * u;
            out[size_t(i)] = (2 * u3 - 3 * u2 + 1) * value[a] + (3 * u2 - 2 * u3) * value[b] +
                             (u3 - 2 * u2 + u) * leave[a] + (u3 - u2) * arrive[b];
        }
    }
};

void motion_figures() {
    void* image = vxm_in_heap(write_vxm(skeleton()));
    std::vector<int16_t> ids;
    for (int i = 0; i < kModels; ++i)
        ids.push_back(Ky3DModelCreate(image));
    Plain plain;
    plain.fill();
    double best_m = 1e30, best_p = 1e30, sink = 0;
    for (int r = 0; r < 5; ++r) {
        Clock::time_point t0 = Clock::now();
        for (int f = 0; f < 180; ++f)
            for (int16_t id : ids) {
                Ky3DModel[id].motTime = float(f);
                Ky3DModelMotionExec(id);
            }
        best_m = std::min(best_m, ns_since(t0));
        std::fill(plain.seg.begin(), plain.seg.end(), 1);
        t0 = Clock::now();
        for (int f = 0; f < 180; ++f)
            for (int i = 0; i < kModels; ++i) {
                plain.eval(i, float(f));
                sink += plain.out[size_t(i * 60)];
            }
        best_p = std::min(best_p, ns_since(t0));
    }
    double joints = 180.0 * kModels * kJoints;
    printf("motion: %.1f ns per joint, plain Hermite %.1f ns per joint, ratio %.2f\n",
           best_m / joints, best_p / joints, best_m / best_p);
    if (sink == 12345.678)
        printf("\n");
    for (int16_t id : ids)
        Ky3DModelKill(id);
    KyMemDirectFree(image);
}

constexpr int kVerts = 10000;

// A mesh of 10,000 vertices on four bones, skinned by one kind of record.
Vxm skin_model(const char* kind) {
    Vxm v = vxm_min();
    std::vector<float> pos, nrm;
    for (int i = 0; i < kVerts; ++i) {
        pos.insert(pos.end(), {float(i % 100), float(i / 100), float(i % 7)});
        nrm.insert(nrm.end(), {0, 0, 1});
    }
    v.vertices = {vxm_f32_array(pos, 3)};
    v.normals = {vxm_f32_array(nrm, 3)};
    for (int b = 0; b < 4; ++b) {
        VxmObject o;
        o.name = "bone" + std::to_string(b);
        o.parent = 0;
        o.xform.pos = {float(b), 0, 0};
        v.objects.push_back(o);
        v.objects[0].children.push_back(uint32_t(v.objects.size() - 1));
    }
    v.objects[1].mesh.env_count = 1;
    v.objects[1].mesh.env_first = 0;
    v.matrix = VxmMatrix{2, int32_t(v.objects.size())};
    VxmCenv env;
    env.name = "env";
    std::string k = kind;
    for (int s = 0; s < kVerts / 100; ++s) {
        uint16_t first = uint16_t(s * 100);
        if (k == "single")
            env.singles.push_back({uint32_t(2 + s % 4), first, 100, first, 100});
        else if (k == "dual")
            env.duals.push_back({uint32_t(2 + s % 4), uint32_t(2 + (s + 1) % 4),
                                 {{0.25f, first, 100, first, 100}}});
    }
    if (k == "multi")
        for (int i = 0; i < kVerts; ++i)
            env.multis.push_back({uint16_t(i), 0, uint16_t(i), 0,
                                  {{2, 0.1f}, {3, 0.2f}, {4, 0.3f}, {5, 0.4f}}});
    v.cenvs = {env};
    return v;
}

// The skinning arithmetic written out: K per record, its normal matrix, then the spans.
void plain_normal(const Mtx34 k, Mtx34 n) {
    Vec3 s;
    KyMtxScaleGet(k, &s);
    Mtx34 inv, sk;
    mtx_fwd_scale(inv, 1 / s.x, 1 / s.y, 1 / s.z);
    mtx_fwd_concat(inv, k, sk);
    mtx_fwd_inverse_transpose(s.x == 1 && s.y == 1 && s.z == 1 ? k : sk, n);
}

void plain_skin(const char* kind, const Mtx34* pal, int b, int st, const Vec3* sp, const Vec3* sn,
                Vec3* dp, Vec3* dn) {
    auto K = [&](int j, Mtx34 out) {
        mtx_fwd_concat(pal[0], pal[b + j], out);
        mtx_fwd_concat(out, pal[b + st + j], out);
    };
    auto mul = [](const Mtx34 m, const Vec3& v, bool t) {
        return Vec3{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + (t ? m[0][3] : 0),
                    m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + (t ? m[1][3] : 0),
                    m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + (t ? m[2][3] : 0)};
    };
    std::string k = kind;
    if (k != "multi") {
        for (int s = 0; s < kVerts / 100; ++s) {
            Mtx34 m, n;
            if (k == "single") {
                K(2 + s % 4, m);
            } else {
                Mtx34 a, c;
                K(2 + s % 4, a);
                K(2 + (s + 1) % 4, c);
                for (int r = 0; r < 3; ++r)
                    for (int q = 0; q < 4; ++q)
                        m[r][q] = 0.25f * a[r][q] + 0.75f * c[r][q];
            }
            plain_normal(m, n);
            for (int i = s * 100; i < s * 100 + 100; ++i) {
                dp[i] = mul(m, sp[i], true);
                dn[i] = mul(n, sn[i], false);
            }
        }
        return;
    }
    const float w[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (int i = 0; i < kVerts; ++i) {
        Vec3 d = {0, 0, 0}, e = {0, 0, 0};
        for (int q = 0; q < 4; ++q) {
            Mtx34 m, n;
            K(2 + q, m);
            mtx_fwd_inverse_transpose(m, n);
            Vec3 p = mul(m, sp[i], true), r = mul(n, sn[i], false);
            d = {d.x + (p.x - sp[i].x) * w[q], d.y + (p.y - sp[i].y) * w[q], d.z + (p.z - sp[i].z) * w[q]};
            e = {e.x + (r.x - sn[i].x) * w[q], e.y + (r.y - sn[i].y) * w[q], e.z + (r.z - sn[i].z) * w[q]};
        }
        dp[i] = {sp[i].x + d.x, sp[i].y + d.y, sp[i].z + d.z};
        dn[i] = {sn[i].x + e.x, sn[i].y + e.y, sn[i].z + e.z};
    }
}

void skin_figures(const char* kind) {
    void* image = vxm_in_heap(write_vxm(skin_model(kind)));
    int16_t id = Ky3DModelCreate(image);
    if (id < 0) {
        fprintf(stderr, "skin model refused\n");
        return;
    }
    VXMData* d = Ky3DModel[id].vxm;
    VXMObject& mesh = d->object[1];
    for (int b = 0; b < 4; ++b)
        d->object[2 + b].node.cur.rot.z = float(10 * b + 5);
    std::vector<Vec3> dp(kVerts), dn(kVerts);
    double best_e = 1e30, best_p = 1e30;
    for (int r = 0; r < 20; ++r) {
        Clock::time_point t0 = Clock::now();
        Ky3DDeformCountReset(d);
        Ky3DEnvelopeExec(d);
        best_e = std::min(best_e, ns_since(t0));
        t0 = Clock::now();
        plain_skin(kind, d->matrix->mtx, d->matrix->base, d->matrix->num,
                   reinterpret_cast<const Vec3*>(mesh.node.mesh.baseVtx),
                   reinterpret_cast<const Vec3*>(mesh.node.mesh.baseNrm), dp.data(), dn.data());
        best_p = std::min(best_p, ns_since(t0));
    }
    printf("skin %s: %.1f us, plain %.1f us, ratio %.2f\n", kind, best_e / 1000, best_p / 1000,
           best_e / best_p);
    Ky3DModelKill(id);
    KyMemDirectFree(image);
}
} // namespace

int main() {
    vxm_heaps();
    render_mode_record mode = render_mode_640();
    KyRenderModeSet(&mode);
    KyRetraceRateSet(1);
    KySprInit();
    Ky3DInit();
    motion_figures();
    for (const char* k : {"single", "dual", "multi"})
        skin_figures(k);
    return 0;
}
