// Any bytes as a terrain mesh: the first byte is the vertex count, then that many
// positions (as far as the bytes go), then 64-byte face records. The outline build, the
// ray test and the clamp run over it in arrays of exactly that size, so a corner read
// outside them is caught by the sanitizer build.
#include "src/board/events/mapview.h"
#include "src/game/scene3d/vxm_data.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    size_t vtxNum = data[0];
    const uint8_t* p = data + 1;
    size_t left = size - 1;
    vtxNum = std::min(vtxNum, left / 12);
    std::unique_ptr<float[]> vtx(new float[vtxNum * 3 + (vtxNum == 0)]);
    std::memcpy(vtx.get(), p, vtxNum * 12);
    p += vtxNum * 12;
    left -= vtxNum * 12;
    const size_t faceNum = left / sizeof(VXMFace);
    std::unique_ptr<VXMFace[]> faces(new VXMFace[faceNum + (faceNum == 0)]);
    std::memcpy(static_cast<void*>(faces.get()), p, faceNum * sizeof(VXMFace));
    const tqMapViewMesh m = {static_cast<int32_t>(vtxNum), vtx.get(),
                             static_cast<int32_t>(faceNum), faces.get()};
    std::unique_ptr<VXMFace[]> outline(new VXMFace[faceNum + (faceNum == 0)]);
    const int32_t n = tq_mapview_outline_make(&m, outline.get());
    if (n < 0 || static_cast<size_t>(n) > faceNum)
        abort();
    const float k = 0.70710677f * 100.0f;
    const Vec3 dirs[] = {{0, -1, 0}, {0, k, k}, {30, -20, 10}, {0, 0, 0}};
    const Vec3 points[] = {{0, 0, 0}, {10, 100, 10}, {-500, 3, 250}};
    for (const Vec3& d : dirs)
        for (const Vec3& o : points) {
            Vec3 out = o, moved = o;
            tq_mapview_ray(&m, &o, &d, &out);
            tq_mapview_clamp(&m, outline.get(), n, &d, &o, &moved, &out);
        }
    return 0;
}
