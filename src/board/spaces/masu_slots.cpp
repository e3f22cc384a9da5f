// Where players who share a space stand: eight directions around it, the ones that point
// away from the neighbouring spaces first.
#include "src/board/board_math.h"
#include "src/board/spaces/spaces.h"

#include <cmath>
#include <utility>

namespace {
constexpr int kNeighbourMax = 20;
constexpr double kPi = 3.14159265358979323846;

int octant_of(const Vec3& from, const Vec3& to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dz = static_cast<double>(to.z) - from.z;
    double a = std::atan2(-dz, dx) * 180.0 / kPi;
    // Positions from the disc may be NaN or infinite: such a neighbour counts due +x.
    if (!std::isfinite(a))
        return 0;
    if (a < 0.0)
        a += 360.0;
    return static_cast<int>((a + 22.5) / 45.0) % 8;
}

int slot_octant(int32_t space, int32_t slot) {
    int16_t around[kNeighbourMax];
    int found = 0;
    const int32_t own = tqMasuLinkNumGet(space);
    for (int n = 0; n < own && found < kNeighbourMax; ++n)
        around[found++] = static_cast<int16_t>(tqMasuLinkGet(space, n));
    for (int k = 1; k < tqMasuNumGet() && found < kNeighbourMax; ++k) {
        const int32_t links = tqMasuLinkNumGet(k);
        for (int n = 0; n < links && found < kNeighbourMax; ++n)
            if (tqMasuLinkGet(k, n) == space)
                around[found++] = static_cast<int16_t>(k);
    }
    int count[8] = {};
    Vec3 at;
    tqMasuPosGet(space, &at);
    for (int i = 0; i < found; ++i) {
        Vec3 to;
        tqMasuPosGet(around[i], &to);
        ++count[octant_of(at, to)];
    }
    int octant[8] = {3, 1, 7, 5, 4, 2, 0, 6};
    int pairCount[8];
    for (int i = 0; i < 8; ++i)
        pairCount[i] = count[octant[i]];
    for (int i = 0; i < 7; ++i)
        for (int j = i + 1; j < 8; ++j)
            if (pairCount[j] < pairCount[i]) {
                std::swap(pairCount[i], pairCount[j]);
                std::swap(octant[i], octant[j]);
            }
    return octant[slot & 7];
}
} // namespace

extern "C" {
void tqMasuSlotDirGet(int32_t space, int32_t slot, Vec3* out) {
    const float deg = 45.0f * static_cast<float>(slot_octant(space, slot));
    *out = {100.0f * tqCosD(deg), 0.0f, -100.0f * tqSinD(deg)};
}

void tqMasuSlotPosGet(int32_t space, int32_t slot, Vec3* out) {
    Vec3 d, p, r;
    tqMasuSlotDirGet(space, slot, &d);
    tqMasuPosGet(space, &p);
    tqMasuRotGet(space, &r);
    const float sx = tqSinD(r.x), cx = tqCosD(r.x), sz = tqSinD(r.z), cz = tqCosD(r.z);
    out->x = p.x + d.x * cz + d.y * sz;
    out->y = p.y + d.x * sz + d.y * cz * cx - d.z * sx;
    out->z = p.z + d.y * sx + d.z * cx;
}
}
