// Board math. Lookups take no interpolation: an angle is truncated to a table step, so
// every caller of the board sees the console's exact sines.
#include "src/board/board_math.h"

#include "runtime/gx_bridge/game_math.h"
#include "runtime/gx_bridge/mtx_forwarders.h"
#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/scene/camera.h"
#include "src/game/fault.h"
#include "src/game/random.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/scene_state.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kDegToIndex = TQ_SIN_DEG_TO_INDEX;
constexpr float kRadToIndex = 1303.7972f;  // 8192 / (2 pi)
constexpr float kAspect = 1.2f;
constexpr double kPi = 3.14159265358979323846;

float* s_cos_table;

// The console's truncating conversion, which saturates where C++ would be undefined.
int32_t to_index(float v, const char* site) {
    if (v >= -2147483648.0f && v < 2147483648.0f)
        return static_cast<int32_t>(v);
    hwcast_saturation_report(v, site);
    return v > 0 ? INT32_MAX : INT32_MIN;
}

const float* table_or_fatal(const char* site) {
    if (!s_cos_table)
        OSPanic("board_math", __LINE__, "%s: no sine table (no board runs)\n", site);
    return s_cos_table;
}

float cos_of(int32_t k, const char* site) {
    return table_or_fatal(site)[board_cos_slot(k)];
}

float sin_of(int32_t k, const char* site) {
    return table_or_fatal(site)[board_sin_slot(k)];
}

// Rows a and b of m become c a - s b and s a + c b.
void rotate_rows(Mtx34 m, int a, int b, float s, float c) {
    for (int j = 0; j < 4; ++j) {
        float ra = m[a][j];
        float rb = m[b][j];
        m[a][j] = c * ra - s * rb;
        m[b][j] = s * ra + c * rb;
    }
}

void rot_x(Mtx34 m, float s, float c) {
    rotate_rows(m, 1, 2, s, c);
}
// About y the sine's sign is the other way round: r0' = c r0 + s r2, r2' = c r2 - s r0.
void rot_y(Mtx34 m, float s, float c) {
    rotate_rows(m, 2, 0, s, c);
}
void rot_z(Mtx34 m, float s, float c) {
    rotate_rows(m, 0, 1, s, c);
}

void set_rows(Mtx34 m, const float r[3][3]) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = r[i][j];
        m[i][3] = 0.0f;
    }
}

double norm180(double r) {
    if (r < -180.0)
        return r + 360.0;
    if (r > 180.0)
        return r - 360.0;
    return r;
}

// The short way from one angle to another, in -180..180.
double short_way(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d < 0.0)
        d += 360.0;
    return d > 180.0 ? d - 360.0 : d;
}

float wrap360(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0.0)
        r += 360.0;
    return static_cast<float>(r);
}

float half_tan(float fov) {
    float half = fov / 2.0f;
    return tqSinD(half) / tqCosD(half);
}

void view_of(const Vec3* eye, const Vec3* up, const Vec3* target, Mtx34 view) {
    MTXLookAt(view, eye, up, target);
}

void from_view(const Vec3* eye, const Vec3* up, const Vec3* target, const Vec3* v, Vec3* out) {
    Mtx34 view, inv;
    view_of(eye, up, target, view);
    if (!mtx_fwd_inverse(view, inv))
        mtx_fwd_identity(inv);
    mtx_fwd_mult_point(inv, v, out);
}

// Screen x, y and depth of a world point through the board camera; vz comes back too.
void board_project(const Vec3* world, Vec3* out) {
    const tqCameraWork* cam = tqCameraGet();
    Mtx34 view;
    view_of(&cam->eye, &cam->up, &cam->target, view);
    Vec3 v;
    mtx_fwd_mult_point(view, world, &v);
    float d = half_tan(cam->fov) * v.z;
    out->x = 288.0f / (-kAspect * d) * v.x + 288.0f;
    out->y = 240.0f / d * v.y + 240.0f;
    out->z = -v.z;
}

void board_unproject(const Vec3* screen, double t, Vec3* out) {
    const tqCameraWork* cam = tqCameraGet();
    double h = t * screen->z;
    Vec3 v;
    v.x = static_cast<float>(2.0 * kAspect * h * (screen->x / 576.0f - 0.5f));
    v.y = static_cast<float>(2.0 * h * (0.5f - screen->y / 480.0f));
    v.z = -screen->z;
    from_view(&cam->eye, &cam->up, &cam->target, &v, out);
}

// The engine camera a mask names, or null (reported once a run) when it names none.
const KY3DCAMERA* camera_of(uint16_t mask, const char* site, bool* told) {
    if (mask == 0) {
        if (!*told)
            sdk_report_printf("%s: camera mask 0 names no camera\n", site);
        *told = true;
        return nullptr;
    }
    return &Ky3DCamera[__builtin_ctz(mask)];
}
} // namespace

extern "C" {
void tqSinTblInit(void) {
    if (!s_cos_table)
        s_cos_table = static_cast<float*>(tqMemAllocZero(sizeof(float) * TQ_SIN_TABLE_SIZE));
    for (int i = 0; i < TQ_SIN_TABLE_SIZE; ++i) {
        float deg = static_cast<float>(i) * 0.17578125f;
        s_cos_table[i] = static_cast<float>(std::cos(static_cast<double>(deg) * kPi / 180.0));
    }
}

void tqSinTblKill(void) {
    if (!s_cos_table)
        return;
    KyMemDirectFree(s_cos_table);
    s_cos_table = nullptr;
}

const float* tqSinTblGet(void) {
    return s_cos_table;
}

float tqCosD(float degrees) {
    return cos_of(to_index(degrees * kDegToIndex, "tqCosD"), "tqCosD");
}
float tqSinD(float degrees) {
    return sin_of(to_index(degrees * kDegToIndex, "tqSinD"), "tqSinD");
}
void board_sin_cos_d(float degrees, float* sin, float* cos) {
    const float v = degrees * kDegToIndex;
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) {
        // Each lookup reports its own saturation.
        *sin = tqSinD(degrees);
        *cos = tqCosD(degrees);
        return;
    }
    const auto k = static_cast<int32_t>(v);
    *sin = sin_of(k, "tqSinD");
    *cos = cos_of(k, "tqCosD");
}
float tqCosR(float radians) {
    return cos_of(to_index(radians * kRadToIndex, "tqCosR"), "tqCosR");
}
float tqSinR(float radians) {
    return sin_of(to_index(radians * kRadToIndex, "tqSinR"), "tqSinR");
}

void tqMtxRotXTrig(Mtx34 m, float s, float c) {
    rot_x(m, s, c);
}
void tqMtxRotYTrig(Mtx34 m, float s, float c) {
    rot_y(m, s, c);
}
void tqMtxRotZTrig(Mtx34 m, float s, float c) {
    rot_z(m, s, c);
}
void tqMtxRotXD(Mtx34 m, float degrees) {
    rot_x(m, tqSinD(degrees), tqCosD(degrees));
}
void tqMtxRotYD(Mtx34 m, float degrees) {
    rot_y(m, tqSinD(degrees), tqCosD(degrees));
}
void tqMtxRotZD(Mtx34 m, float degrees) {
    rot_z(m, tqSinD(degrees), tqCosD(degrees));
}
void tqMtxRotXR(Mtx34 m, float radians) {
    rot_x(m, tqSinR(radians), tqCosR(radians));
}
void tqMtxRotYR(Mtx34 m, float radians) {
    rot_y(m, tqSinR(radians), tqCosR(radians));
}
void tqMtxRotZR(Mtx34 m, float radians) {
    rot_z(m, tqSinR(radians), tqCosR(radians));
}

void tqMtxRotAxisD(Mtx34 m, char axis, float degrees) {
    mtx_rotation_sincos(m, axis, tqSinD(degrees), tqCosD(degrees));
}
void tqMtxRotAxisR(Mtx34 m, char axis, float radians) {
    mtx_rotation_sincos(m, axis, tqSinR(radians), tqCosR(radians));
}

void tqMtxScaleRotXTrig(Mtx34 m, float s, float c, const Vec3* k) {
    const float r[3][3] = {{k->x, 0, 0}, {0, c * k->y, -s * k->z}, {0, s * k->y, c * k->z}};
    set_rows(m, r);
}
void tqMtxScaleRotYTrig(Mtx34 m, float s, float c, const Vec3* k) {
    const float r[3][3] = {{c * k->x, 0, s * k->z}, {0, k->y, 0}, {-s * k->x, 0, c * k->z}};
    set_rows(m, r);
}
void tqMtxScaleRotZTrig(Mtx34 m, float s, float c, const Vec3* k) {
    const float r[3][3] = {{c * k->x, -s * k->y, 0}, {s * k->x, c * k->y, 0}, {0, 0, k->z}};
    set_rows(m, r);
}
void tqMtxScaleRotXD(Mtx34 m, const Vec3* scale, float degrees) {
    tqMtxScaleRotXTrig(m, tqSinD(degrees), tqCosD(degrees), scale);
}
void tqMtxScaleRotYD(Mtx34 m, const Vec3* scale, float degrees) {
    tqMtxScaleRotYTrig(m, tqSinD(degrees), tqCosD(degrees), scale);
}
void tqMtxScaleRotZD(Mtx34 m, const Vec3* scale, float degrees) {
    tqMtxScaleRotZTrig(m, tqSinD(degrees), tqCosD(degrees), scale);
}

void tqMtxRotXYZ(Mtx34 m, float x, float y, float z) {
    if (x == 0.0f)
        mtx_fwd_identity(m);
    else
        mtx_rotation_sincos(m, 'x', tqSinD(x), tqCosD(x));
    if (y != 0.0f)
        tqMtxRotYD(m, y);
    if (z != 0.0f)
        tqMtxRotZD(m, z);
}

void tqMtxTransAdd(Mtx34 m, float dx, float dy, float dz) {
    m[0][3] += dx;
    m[1][3] += dy;
    m[2][3] += dz;
}

void tqMtxLookAtRot(Mtx34 m, const Vec3* eye, const Vec3* up, const Vec3* target) {
    Vec3 z, x, y;
    vec_fwd_sub(eye, target, &z);
    PSVECNormalize(&z, &z);
    vec_fwd_cross(up, &z, &x);
    PSVECNormalize(&x, &x);
    vec_fwd_cross(&z, &x, &y);
    const float r[3][3] = {{x.x, x.y, x.z}, {y.x, y.y, y.z}, {z.x, z.y, z.z}};
    set_rows(m, r);
}

uint32_t tqRand(uint32_t n) {
    uint32_t r = KyRand();
    uint32_t f = (r & 0x7FFFFFFFu) | (r << 31);
    return static_cast<uint32_t>((static_cast<uint64_t>(f) * n) >> 32);
}

float tqAngleNorm180(float a) {
    return static_cast<float>(norm180(std::fmod(static_cast<double>(a), 360.0)));
}

void tqAngleNorm180V(Vec3* angles) {
    angles->x = tqAngleNorm180(angles->x);
    angles->y = tqAngleNorm180(angles->y);
    angles->z = tqAngleNorm180(angles->z);
}

float tqAngleDiff(float a, float b) {
    double d = std::fmod(static_cast<double>(a) - static_cast<double>(b), 360.0);
    if (d < 0.0)
        d += 360.0;
    return static_cast<float>(d >= 180.0 ? d - 360.0 : d);
}

int32_t tqAngleApproach(float* angle, float target, float step) {
    double d = std::fmod(static_cast<double>(target) - static_cast<double>(*angle), 360.0);
    if (step > std::fabs(d)) {
        *angle = target;
        return 1;
    }
    if (d < 0.0)
        d += 360.0;
    double a = d > 180.0 ? static_cast<double>(*angle) - step : static_cast<double>(*angle) + step;
    *angle = static_cast<float>(norm180(std::fmod(a, 360.0)));
    return 0;
}

int32_t tqAngleChase(float* angle, float target, float rate) {
    double d = std::fmod(static_cast<double>(target) - static_cast<double>(*angle), 360.0);
    if (std::fabs(d) < 1.0) {
        *angle = target;
        return 1;
    }
    double w = short_way(*angle, target);
    *angle = wrap360(static_cast<double>(*angle) + static_cast<double>(rate) * w);
    return 0;
}

float tqAngleLerp(float from, float to, float t) {
    return wrap360(from + short_way(from, to) * t);
}
float tqAngleLerpSin(float from, float to, float t) {
    double e = std::sin(static_cast<double>(t) * 90.0 * kPi / 180.0);
    return wrap360(from + short_way(from, to) * e);
}
float tqAngleLerpCos(float from, float to, float t) {
    double e = 1.0 - std::cos(static_cast<double>(t) * 90.0 * kPi / 180.0);
    return wrap360(from + short_way(from, to) * e);
}

float tqDistXZ(const Vec3* p, const Vec3* q) {
    float dx = p->x - q->x;
    float dz = p->z - q->z;
    return std::sqrt(dx * dx + dz * dz);
}

int32_t tqDistXZCheck(const Vec3* p, const Vec3* q, float r) {
    return r >= tqDistXZ(p, q) ? 1 : 0;
}

int32_t tqDistCheck(const Vec3* p, const Vec3* q, float r) {
    float dx = p->x - q->x;
    float dy = p->y - q->y;
    float dz = p->z - q->z;
    return dx * dx + dy * dy + dz * dz < r * r ? 1 : 0;
}

void tqScreenPosGet(const Vec3* world, Vec3* out) {
    board_project(world, out);
}

void tqScreenPosToWorld(const Vec3* screen, Vec3* out) {
    board_unproject(screen, half_tan(tqCameraGet()->fov), out);
}

void tqScreenPosGetEx(const Vec3* world, uint16_t mask, Vec3* out) {
    static bool told;
    const KY3DCAMERA* cam = camera_of(mask, "tqScreenPosGetEx", &told);
    if (!cam) {
        *out = {0.0f, 0.0f, 0.0f};
        return;
    }
    Mtx34 view;
    view_of(&cam->pos, &cam->up, &cam->target, view);
    Vec3 v;
    mtx_fwd_mult_point(view, world, &v);
    float f = -v.z * half_tan(cam->fov);
    out->x = v.x / (kAspect * f);
    out->y = v.y / f;
    out->z = v.z;
}

void tqWorldPosGet(const Vec3* view, uint16_t mask, Vec3* out) {
    static bool told;
    const KY3DCAMERA* cam = camera_of(mask, "tqWorldPosGet", &told);
    if (!cam) {
        *out = {0.0f, 0.0f, 0.0f};
        return;
    }
    float d = half_tan(cam->fov) * std::fabs(view->z);
    Vec3 v = {kAspect * d * view->x, d * view->y, view->z};
    from_view(&cam->pos, &cam->up, &cam->target, &v, out);
}

void tqNdcToScreen(const Vec3* ndc, Vec3* out) {
    Vec3 s = {(ndc->x + 1.0f) * 288.0f, (1.0f - ndc->y) * 240.0f, ndc->z};
    *out = s;
}

void tqViewPosScale(const Vec3* p, float k, Vec3* out) {
    Vec3 screen;
    board_project(p, &screen);
    screen.z = screen.z / k;
    double half = static_cast<double>(tqCameraGet()->fov / 2.0f) * kPi / 180.0;
    board_unproject(&screen, std::sin(half) / std::cos(half), out);
}

float tqBezier2Calc(float p0, float p1, float p2, float t) {
    float u = 1.0f - t;
    return p0 * u * u + 2.0f * u * t * p1 + t * t * p2;
}

void tqBezier2(const Vec3* p0, const Vec3* p1, const Vec3* p2, Vec3* out, float t) {
    Vec3 r = {tqBezier2Calc(p0->x, p1->x, p2->x, t), tqBezier2Calc(p0->y, p1->y, p2->y, t),
              tqBezier2Calc(p0->z, p1->z, p2->z, t)};
    *out = r;
}

void tqBezier2Pts(const Vec3* points, Vec3* out, float t) {
    tqBezier2(&points[0], &points[1], &points[2], out, t);
}

float tqBezier2Slope(float p0, float p1, float p2, float t) {
    return ((p0 - 2.0f * p1 + p2) * t + (p1 - p0)) * 2.0f;
}

void tqBezier2SlopeV(const Vec3* p0, const Vec3* p1, const Vec3* p2, Vec3* out, float t) {
    Vec3 r = {tqBezier2Slope(p0->x, p1->x, p2->x, t), tqBezier2Slope(p0->y, p1->y, p2->y, t),
              tqBezier2Slope(p0->z, p1->z, p2->z, t)};
    *out = r;
}

float tqHermiteCalc(float p0, float p1, float m0, float m1, float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    return p0 * (2.0f * t3 - 3.0f * t2 + 1.0f) + p1 * (3.0f * t2 - 2.0f * t3) +
           m0 * (t3 - 2.0f * t2 + t) + m1 * (t3 - t2);
}

void tqHermite(const Vec3* p0, const Vec3* p1, const Vec3* m0, const Vec3* m1, Vec3* out,
               float t) {
    Vec3 r = {tqHermiteCalc(p0->x, p1->x, m0->x, m1->x, t),
              tqHermiteCalc(p0->y, p1->y, m0->y, m1->y, t),
              tqHermiteCalc(p0->z, p1->z, m0->z, m1->z, t)};
    *out = r;
}

float tqHermiteD(float p0, float p1, float m0, float m1, float t) {
    float t2 = t * t;
    return p0 * (6.0f * t2 - 6.0f * t) + p1 * (6.0f * t - 6.0f * t2) +
           m0 * (3.0f * t2 - 4.0f * t + 1.0f) + m1 * (3.0f * t2 - 2.0f * t);
}
}
