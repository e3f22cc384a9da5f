// Position matrices taken apart and put together again, in doubles: a rotation and a
// per-axis scale (no mirroring, no shear) and a translation.
#include "features/interp/fi_matrix.h"

#include <cmath>
#include <cstring>

namespace {

double read_f32(const uint8_t* p) {
    const uint32_t w = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

void write_f32(uint8_t* p, double v) {
    const float f = static_cast<float>(v);
    uint32_t w;
    std::memcpy(&w, &f, 4);
    p[0] = static_cast<uint8_t>(w >> 24);
    p[1] = static_cast<uint8_t>(w >> 16);
    p[2] = static_cast<uint8_t>(w >> 8);
    p[3] = static_cast<uint8_t>(w);
}

double qdot4(const double a[4], const double b[4]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

constexpr double kTiny = 1e-9;

} // namespace

void jbx_fi_read_matrix(const uint8_t* bytes, double m[12]) {
    for (int i = 0; i < 12; ++i)
        m[i] = read_f32(bytes + 4 * i);
}

void jbx_fi_write_matrix(uint8_t* bytes, const double m[12]) {
    for (int i = 0; i < 12; ++i)
        write_f32(bytes + 4 * i, m[i]);
}

bool jbx_fi_write_normal_matrix(uint8_t* bytes, const double m[12]) {
    const double a = m[0], b = m[1], c = m[2];
    const double d = m[4], e = m[5], f = m[6];
    const double g = m[8], h = m[9], k = m[10];
    const double det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    if (!std::isfinite(det) || std::fabs(det) < 1e-12)
        return false;
    const double inv = 1.0 / det;
    // The inverse transpose is the cofactor matrix over the determinant.
    const double n[9] = {(e * k - f * h) * inv, -(d * k - f * g) * inv, (d * h - e * g) * inv,
                         -(b * k - c * h) * inv, (a * k - c * g) * inv, -(a * h - b * g) * inv,
                         (b * f - c * e) * inv, -(a * f - c * d) * inv, (a * e - b * d) * inv};
    for (int i = 0; i < 9; ++i)
        write_f32(bytes + 4 * i, n[i]);
    return true;
}

bool jbx_fi_decompose_matrix(const double m[12], jbx_fi_trs* out) {
    double r[3][3]; // r[row][column]
    for (int col = 0; col < 3; ++col) {
        const double x = m[col], y = m[4 + col], z = m[8 + col];
        const double s = std::sqrt(x * x + y * y + z * z);
        if (!std::isfinite(s) || s < kTiny)
            return false;
        out->s[col] = s;
        r[0][col] = x / s;
        r[1][col] = y / s;
        r[2][col] = z / s;
    }
    const double det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                       r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                       r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    if (!std::isfinite(det) || det < 0.5)
        return false;
    double* q = out->q;
    const double trace = r[0][0] + r[1][1] + r[2][2];
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        q[0] = 0.25 * s;
        q[1] = (r[2][1] - r[1][2]) / s;
        q[2] = (r[0][2] - r[2][0]) / s;
        q[3] = (r[1][0] - r[0][1]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const double s = std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2;
        q[0] = (r[2][1] - r[1][2]) / s;
        q[1] = 0.25 * s;
        q[2] = (r[0][1] + r[1][0]) / s;
        q[3] = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        const double s = std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2;
        q[0] = (r[0][2] - r[2][0]) / s;
        q[1] = (r[0][1] + r[1][0]) / s;
        q[2] = 0.25 * s;
        q[3] = (r[1][2] + r[2][1]) / s;
    } else {
        const double s = std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2;
        q[0] = (r[1][0] - r[0][1]) / s;
        q[1] = (r[0][2] + r[2][0]) / s;
        q[2] = (r[1][2] + r[2][1]) / s;
        q[3] = 0.25 * s;
    }
    const double len = std::sqrt(qdot4(q, q));
    if (!std::isfinite(len) || len < kTiny)
        return false;
    for (int i = 0; i < 4; ++i)
        q[i] /= len;
    for (int i = 0; i < 3; ++i) {
        out->t[i] = m[4 * i + 3];
        if (!std::isfinite(out->t[i]))
            return false;
    }
    return true;
}

void jbx_fi_compose_matrix(const jbx_fi_trs& trs, double m[12]) {
    const double w = trs.q[0], x = trs.q[1], y = trs.q[2], z = trs.q[3];
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            m[4 * row + col] = r[row][col] * trs.s[col];
        m[4 * row + 3] = trs.t[row];
    }
}

bool jbx_fi_gate_passed(const jbx_fi_pair_motion& m) {
    return m.dist2 < 2500.0 && std::fabs(m.qdot) > 0.99619;
}

int jbx_fi_decompose_pair(const uint8_t* prev, const uint8_t* cur, jbx_fi_pair_motion* out) {
    if (std::memcmp(prev, cur, 48) == 0)
        return JBX_FI_DECOMP_EQUAL;
    jbx_fi_read_matrix(prev, out->prev_m);
    jbx_fi_read_matrix(cur, out->cur_m);
    if (!jbx_fi_decompose_matrix(out->prev_m, &out->prev) ||
        !jbx_fi_decompose_matrix(out->cur_m, &out->cur))
        return JBX_FI_DECOMP_FAILED;
    out->dist2 = 0;
    out->scale_change = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = out->cur.t[i] - out->prev.t[i];
        out->dist2 += d * d;
        const double a = out->cur.s[i] / out->prev.s[i], b = out->prev.s[i] / out->cur.s[i];
        const double change = (a > b ? a : b) - 1.0;
        if (change > out->scale_change)
            out->scale_change = change;
    }
    out->qdot = std::fabs(qdot4(out->prev.q, out->cur.q));
    if (jbx_fi_gate_passed(*out)) {
        jbx_fi_compose_matrix(out->cur, out->recomposed);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                out->residual[3 * row + col] =
                    out->cur_m[4 * row + col] - out->recomposed[4 * row + col];
    }
    return JBX_FI_DECOMP_OK;
}

void jbx_fi_extrapolate_trs(const jbx_fi_trs& prev, const jbx_fi_trs& cur, double alpha,
                            bool hold_scale, jbx_fi_trs* out) {
    for (int i = 0; i < 3; ++i) {
        out->t[i] = cur.t[i] + (cur.t[i] - prev.t[i]) * alpha;
        double s = cur.s[i];
        if (!hold_scale) {
            s = cur.s[i] + (cur.s[i] - prev.s[i]) * alpha;
            if (s < kTiny)
                s = cur.s[i];
        }
        out->s[i] = s;
    }
    double p[4];
    std::memcpy(p, prev.q, sizeof p);
    double d = qdot4(p, cur.q);
    if (d < 0) {
        for (double& v : p)
            v = -v;
        d = -d;
    }
    const double t = 1.0 + alpha;
    if (d > 0.9995) {
        double q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = p[i] + (cur.q[i] - p[i]) * t;
        const double len = std::sqrt(qdot4(q, q));
        if (!(len >= kTiny)) {
            std::memcpy(out->q, cur.q, sizeof out->q);
            return;
        }
        for (int i = 0; i < 4; ++i)
            out->q[i] = q[i] / len;
        return;
    }
    const double theta = std::acos(d);
    const double sin_theta = std::sin(theta);
    const double a = std::sin((1.0 - t) * theta) / sin_theta, b = std::sin(t * theta) / sin_theta;
    for (int i = 0; i < 4; ++i)
        out->q[i] = p[i] * a + cur.q[i] * b;
}
