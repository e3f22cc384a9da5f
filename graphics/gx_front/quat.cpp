// Quaternion arithmetic; w is the scalar part.
#include "graphics/gx_front/gxmath.h"

#include <cmath>

namespace {
float square_sum4(const Quat* q) {
    return q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w;
}

// Single-precision 0x3727C5AC.
constexpr float kNormalizeFloor = 0.00001f;
// Single-precision 0x3F7FFF58: above it slerp falls back to a linear blend.
constexpr float kSlerpLinear = 0.99999f;
} // namespace

extern "C" {

void QUATAdd(const Quat* p, const Quat* q, Quat* r) {
    r->x = p->x + q->x;
    r->y = p->y + q->y;
    r->z = p->z + q->z;
    r->w = p->w + q->w;
}

void QUATSubtract(const Quat* p, const Quat* q, Quat* r) {
    r->x = p->x - q->x;
    r->y = p->y - q->y;
    r->z = p->z - q->z;
    r->w = p->w - q->w;
}

void QUATMultiply(const Quat* p, const Quat* q, Quat* pq) {
    // Into a temporary: pq may be p or q.
    Quat t;
    t.w = p->w * q->w - p->x * q->x - p->y * q->y - p->z * q->z;
    t.x = p->w * q->x + p->x * q->w + p->y * q->z - p->z * q->y;
    t.y = p->w * q->y + p->y * q->w + p->z * q->x - p->x * q->z;
    t.z = p->w * q->z + p->z * q->w + p->x * q->y - p->y * q->x;
    *pq = t;
}

void QUATDivide(const Quat* p, const Quat* q, Quat* r) {
    Quat inv;
    QUATInverse(q, &inv);
    QUATMultiply(&inv, p, r);
}

void QUATInverse(const Quat* src, Quat* inv) {
    const float n = square_sum4(src);
    const float k = n == 0.0f ? 1.0f : 1.0f / n;
    const Quat t = {-src->x * k, -src->y * k, -src->z * k, src->w * k};
    *inv = t;
}

void QUATScale(const Quat* q, Quat* r, float scale) {
    r->x = q->x * scale;
    r->y = q->y * scale;
    r->z = q->z * scale;
    r->w = q->w * scale;
}

float QUATDotProduct(const Quat* p, const Quat* q) {
    return p->x * q->x + p->y * q->y + p->z * q->z + p->w * q->w;
}

void QUATNormalize(const Quat* src, Quat* unit) {
    const float n = square_sum4(src);
    if (n >= kNormalizeFloor) {
        QUATScale(src, unit, 1.0f / sqrtf(n));
    } else {
        *unit = Quat{0.0f, 0.0f, 0.0f, 0.0f};
    }
}

void QUATExp(const Quat* q, Quat* r) {
    const float theta = sqrtf(q->x * q->x + q->y * q->y + q->z * q->z);
    const float s = theta > 0.00001f ? sinf(theta) / theta : 1.0f;
    const Quat t = {q->x * s, q->y * s, q->z * s, cosf(theta)};
    *r = t;
}

void QUATLogN(const Quat* q, Quat* r) {
    const float n = q->x * q->x + q->y * q->y + q->z * q->z;
    const float s = sqrtf(n);
    const float theta = atan2f(s, q->w);
    const float k = n > 0.0f ? theta / s : s;
    const Quat t = {q->x * k, q->y * k, q->z * k, 0.0f};
    *r = t;
}

void QUATMakeClosest(const Quat* q, const Quat* qto, Quat* r) {
    if (QUATDotProduct(q, qto) < 0.0f) {
        *r = Quat{-q->x, -q->y, -q->z, -q->w};
    } else {
        *r = *q;
    }
}

void QUATRotAxisRad(Quat* r, const Vec3* axis, float rad) {
    Vec3 a;
    VECNormalize(axis, &a);
    const float half = rad * 0.5f;
    const float s = sinf(half);
    const float c = cosf(half);
    *r = Quat{a.x * s, a.y * s, a.z * s, c};
}

void QUATMtx(Quat* r, const Mtx34 m) {
    const float tr = m[0][0] + m[1][1] + m[2][2];
    if (tr > 0.0f) {
        float s = sqrtf(tr + 1.0f);
        r->w = s * 0.5f;
        s = 0.5f / s;
        r->x = (m[2][1] - m[1][2]) * s;
        r->y = (m[0][2] - m[2][0]) * s;
        r->z = (m[1][0] - m[0][1]) * s;
        return;
    }
    int i = m[1][1] > m[0][0] ? 1 : 0;
    if (m[2][2] > m[i][i])
        i = 2;
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    float s = sqrtf(m[i][i] - (m[j][j] + m[k][k]) + 1.0f);
    float q[3];
    q[i] = s * 0.5f;
    if (s != 0.0f)
        s = 0.5f / s;
    r->w = (m[k][j] - m[j][k]) * s;
    q[j] = (m[i][j] + m[j][i]) * s;
    q[k] = (m[i][k] + m[k][i]) * s;
    r->x = q[0];
    r->y = q[1];
    r->z = q[2];
}

void QUATLerp(const Quat* p, const Quat* q, Quat* r, float t) {
    r->x = (q->x - p->x) * t + p->x;
    r->y = (q->y - p->y) * t + p->y;
    r->z = (q->z - p->z) * t + p->z;
    r->w = (q->w - p->w) * t + p->w;
}

void QUATSlerp(const Quat* p, const Quat* q, Quat* r, float t) {
    const float c = QUATDotProduct(p, q);
    const float a = fabsf(c);
    float tp, tq;
    if (a <= kSlerpLinear) {
        const float theta = acosf(a);
        const float st = sinf(theta);
        tp = sinf((1.0f - t) * theta) / st;
        tq = sinf(t * theta) / st;
    } else {
        tp = 1.0f - t;
        tq = t;
    }
    if (c < 0.0f)
        tq = -tq;
    r->x = tp * p->x + tq * q->x;
    r->y = tp * p->y + tq * q->y;
    r->z = tp * p->z + tq * q->z;
    r->w = tp * p->w + tq * q->w;
}

void QUATSquad(const Quat* p, const Quat* a, const Quat* b, const Quat* q, Quat* r, float t) {
    Quat pq, ab;
    QUATSlerp(p, q, &pq, t);
    QUATSlerp(a, b, &ab, t);
    QUATSlerp(&pq, &ab, r, 2.0f * t * (1.0f - t));
}

void QUATCompA(const Quat* qprev, const Quat* q, const Quat* qnext, Quat* a) {
    Quat inv, lp, ln, sum;
    QUATInverse(q, &inv);
    QUATMultiply(&inv, qprev, &lp);
    QUATLogN(&lp, &lp);
    QUATMultiply(&inv, qnext, &ln);
    QUATLogN(&ln, &ln);
    QUATAdd(&lp, &ln, &sum);
    QUATScale(&sum, &sum, -0.25f);
    QUATExp(&sum, &sum);
    QUATMultiply(q, &sum, a);
}

} // extern "C"
