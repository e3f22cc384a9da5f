// The matrix arithmetic of a replayed frame: a 3x4 position matrix taken apart into
// translation, rotation and scale, moved on along its motion, and put together again.
#pragma once

#include <cstdint>

// Translation, per-axis scale and the rotation as a unit quaternion (w, x, y, z).
struct jbx_fi_trs {
    double t[3];
    double s[3];
    double q[4];
};

// What the pairing of two loads found.
enum {
    JBX_FI_DECOMP_EQUAL = 1,  // the 48 bytes are the same
    JBX_FI_DECOMP_FAILED = 2, // a matrix cannot be taken apart
    JBX_FI_DECOMP_OK = 3,
};

struct jbx_fi_pair_motion {
    // What every replayed frame of the tick reads first.
    jbx_fi_trs prev, cur;
    // The current matrix's rotation-and-scale elements (row by row, 3 x 3) minus those
    // of its decomposition put together again: what the decomposition cannot express.
    double residual[9];
    double dist2, qdot, scale_change;
    double prev_m[12], cur_m[12];
    double recomposed[12]; // the current decomposition put together again
};

// The 12 big-endian floats of a load as doubles, row by row.
void jbx_fi_read_matrix(const uint8_t* bytes, double m[12]);
void jbx_fi_write_matrix(uint8_t* bytes, const double m[12]);
// Writes the inverse transpose of m's 3x3 part as 9 big-endian floats; false (nothing
// written) when its determinant is not finite or too small.
bool jbx_fi_write_normal_matrix(uint8_t* bytes, const double m[12]);
bool jbx_fi_decompose_matrix(const double m[12], jbx_fi_trs* out);
void jbx_fi_compose_matrix(const jbx_fi_trs& trs, double m[12]);
// Takes both loads apart; the result code above. The current matrix is recomposed only
// when the motion passes the gate (jbx_fi_gate_passed).
int jbx_fi_decompose_pair(const uint8_t* prev, const uint8_t* cur, jbx_fi_pair_motion* out);
bool jbx_fi_gate_passed(const jbx_fi_pair_motion& m);
// The motion from prev to cur carried on by alpha; with hold_scale the current scale.
void jbx_fi_extrapolate_trs(const jbx_fi_trs& prev, const jbx_fi_trs& cur, double alpha,
                            bool hold_scale, jbx_fi_trs* out);
