// The single-player opening's state and its curve helpers, shared with the tests.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct KYPROCESS;
struct OMOBJECT;

struct tqSoloOpening {
    KYPROCESS* proc; // cleared by the process's destructor
    int32_t skippable;
    int32_t done;
    OMOBJECT* host;
    float* points;  // the path from the star end to the start space, 3 floats a point
    float* corners; // the kept corner points
    float* lengths; // per segment between corners
    int32_t cornerNum;
    int32_t win;     // the host's window while shown, -1 none
    int32_t skipWin; // -1 none
    int16_t trail;   // effect, -1 none
    int32_t flightSe; // -1 none
    int32_t emitting;
    Vec3 hostPos;
};
extern tqSoloOpening tqSoloOpen;

// A cubic Hermite segment between two corner points.
struct tq_hermite_seg {
    Vec3 p0, p1, m0, m1;
};

// The corners kept of n path points (a turn sharper than the 0.7 dot product, and both
// ends; one point gives itself twice); returns how many.
int32_t tq_solo_corners(const float* points, int32_t n, float* out);
// Segment i between corners i and i + 1, tangents from the neighbours (the ends repeat).
tq_hermite_seg tq_solo_segment(const float* corners, int32_t count, int32_t i);
float tq_solo_segment_length(const tq_hermite_seg& s);
// The parameter at a distance along the segment, by Newton's method from a guess.
float tq_solo_param_at(const tq_hermite_seg& s, float travelled, float guess);
