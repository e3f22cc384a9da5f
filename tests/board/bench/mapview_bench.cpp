// One cursor-view focus a frame on a 10,000-face terrain whose every face lies beside the
// cursor (the ray test misses them all, then the clamp walks the outline), against a
// plain loop over the same faces computing n.P0 - n.origin in the same run.
#include "src/board/events/mapview.h"
#include "src/game/scene3d/vxm_data.h"
#include "tests/board/bench/best_time.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
volatile float s_sink;
}

int main() {
    // A strip of 5,000 quads along x, each two triangles, every one of them open at its
    // outer edge: all 10,000 faces are outline faces.
    constexpr int kQuads = 5000, kFaces = 2 * kQuads;
    std::vector<float> vtx;
    std::vector<VXMFace> faces(kFaces);
    std::memset(faces.data(), 0, faces.size() * sizeof(VXMFace));
    for (int q = 0; q <= kQuads; ++q)
        vtx.insert(vtx.end(), {q * 10.0f, 0.0f, 0.0f, q * 10.0f, 0.0f, 10.0f});
    for (int q = 0; q < kQuads; ++q) {
        const int16_t a = static_cast<int16_t>(2 * q), b = static_cast<int16_t>(a + 1),
                      c = static_cast<int16_t>(a + 3), d = static_cast<int16_t>(a + 2);
        const int16_t tri[2][3] = {{a, b, c}, {a, c, d}};
        for (int t = 0; t < 2; ++t) {
            VXMFace& f = faces[static_cast<size_t>(2 * q + t)];
            f.type = VXM_FACE_TRI;
            for (int k = 0; k < 3; ++k)
                f.corner[k].vtx = tri[t][k];
            f.normal[1] = 1.0f;
        }
    }
    // Indices are s16: the strip's vertices stay below 32768.
    const tqMapViewMesh mesh = {static_cast<int32_t>(vtx.size() / 3), vtx.data(), kFaces,
                                faces.data()};
    std::vector<VXMFace> outline(kFaces);
    const int32_t n = tq_mapview_outline_make(&mesh, outline.data());
    const float k = 0.70710677f * 100.0f;
    const Vec3 dir = {0, k, k};
    const Vec3 cursor = {25000.0f, 0.0f, 400.0f};
    // Prepared once, as the board's set-up does.
    tqMapViewTerrain* terrain = tq_mapview_terrain_make(&mesh, outline.data(), n);
    int hits = 0;
    const double focusNs = best_ns(21, [&] {
        Vec3 point = cursor, focus = {};
        if (tq_mapview_terrain_ray(terrain, &point, &dir, &focus))
            ++hits;
        tq_mapview_terrain_clamp(terrain, &dir, &point, &point, &focus);
        s_sink = focus.x;
    });
    tq_mapview_terrain_free(terrain);
    const double plainNs = best_ns(21, [&] {
        float sum = 0.0f;
        for (const VXMFace& f : faces) {
            const float* p0 = &vtx[3 * static_cast<size_t>(f.corner[0].vtx)];
            sum += f.normal[0] * p0[0] + f.normal[1] * p0[1] + f.normal[2] * p0[2] -
                   (f.normal[0] * cursor.x + f.normal[1] * cursor.y + f.normal[2] * cursor.z);
        }
        s_sink = sum;
    });
    std::printf("mapview_bench: focus over %d faces (%d outline, %d hits): %.1f us a frame, "
                "plain loop %.1f us (%.2fx plain loop)\n",
                kFaces, n, hits, focusNs / 1000.0, plainNs / 1000.0, focusNs / plainNs);
    return 0;
}
