// Validating and loading a 4 MiB model (20,000 textured triangles in four meshes, four
// 256 x 256 RGB5A3 bitmaps, a map-attribute stream) beside a memcpy of its bytes, and
// refusing hostile files that spend the whole work budget at 1 MiB and 4 MiB.
#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/vxm_load.h"
#include "src/game/scene3d/vxm_validate.h"
#include "tests/gx_back/bench/seconds_per_call.h"
#include "tests/scene3d/vxm_fixture.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace jbx::contentpack;

namespace {
constexpr uint32_t kMiB = 1u << 20;

Bytes bench_model() {
    Vxm v;
    v.objects.push_back({});
    v.objects[0].name = "root";
    for (int m = 0; m < 4; ++m) {
        // 5000 triangles of their own three vertices each.
        std::vector<float> pos, st;
        std::vector<int8_t> nrm;
        VxmFaceGroup g;
        for (int t = 0; t < 5000; ++t) {
            VxmFace f;
            f.material = static_cast<uint16_t>(m);
            for (int k = 0; k < 3; ++k) {
                int16_t i = static_cast<int16_t>(3 * t + k);
                pos.insert(pos.end(), {float(t % 100) + k, float(t / 100), float(m)});
                st.insert(st.end(), {k * 0.5f, t * 0.001f});
                nrm.insert(nrm.end(), {0, 0, 64});
                f.corners[k] = {i, i, -1, i};
            }
            g.faces.push_back(f);
        }
        v.vertices.push_back(vxm_f32_array(pos, 3));
        v.normals.push_back(vxm_s8_normals(nrm));
        v.sts.push_back(vxm_f32_array(st, 2));
        v.faces.push_back(g);
        VxmBitmap b = vxm_bitmap("tex" + std::to_string(m), 5, 16, 256, 256);
        v.bitmaps.push_back(b);
        VxmAttribute a;
        a.layer_mode = 1;
        a.bitmap = m;
        v.attributes.push_back(a);
        VxmMaterial mat;
        mat.name = "mat" + std::to_string(m);
        mat.attrs = {uint32_t(m)};
        v.materials.push_back(mat);
        VxmObject o;
        o.name = "mesh" + std::to_string(m);
        o.type = 2;
        o.parent = 0;
        o.mesh.face = o.mesh.vertex = o.mesh.normal = o.mesh.st = m;
        v.objects.push_back(o);
        v.objects[0].children.push_back(1 + m);
    }
    // Floor triangles over the first mesh's vertices up to 4 MiB.
    size_t now = write_vxm(v).size();
    VxmMapAttr map;
    map.bounds = {0, 0, 100, 100};
    for (size_t t = 0; now + 8 * (t + 1) + 24 < 4 * kMiB; ++t)
        map.words.insert(map.words.end(), {3, uint16_t(t % 15000), uint16_t((t + 1) % 15000),
                                           uint16_t((t + 2) % 15000)});
    v.map_attrs.push_back(map);
    return write_vxm(v);
}

double best_ms(const std::function<void()>& run) {
    return jbx_bench::seconds_per_call(run) * 1e3;
}

void hostile(const char* label, const Bytes& b, double* ms_out) {
    std::string reason;
    double ms = best_ms([&] { reason = vxm_reason(b); });
    printf("hostile %s: refused in %.3f ms (%s)\n", label, ms, reason.c_str());
    *ms_out = ms;
}
} // namespace

int main() {
    vxm_heaps();
    Bytes model = bench_model();
    uint32_t size = static_cast<uint32_t>(model.size());
    void* image = vxm_in_heap(model);
    void* copy = KyMemDirectMalloc(HEAP_MODEL, size);
    uint32_t capacity = jbx_heap_block_size(image);
    VXMValidateResult r;
    char reason[VXM_REASON_SIZE];
    if (!VXMValidate(image, capacity, &r, reason)) {
        fprintf(stderr, "bench model rejected: %s\n", reason);
        return 1;
    }
    double mb = size / 1e6;
    double validate_ms = best_ms([&] { VXMValidate(image, capacity, &r, reason); });
    double memcpy_ms = best_ms([&] { memcpy(copy, image, size); });
    printf("model: %u bytes\n", size);
    printf("validate: %.0f MB/s, memcpy %.0f MB/s, ratio %.2f\n", mb / (validate_ms / 1e3),
           mb / (memcpy_ms / 1e3), validate_ms / memcpy_ms);
    // The loader's lines go nowhere while it is timed.
    fflush(stdout);
    FILE* out = fopen("/dev/null", "w");
    int saved = dup(1);
    dup2(fileno(out), 1);
    double load_ms = best_ms([&] {
        VXMData* d = VXMNativeLoad(image, nullptr);
        uint32_t tag = jbx_model_tag(d);
        KyMemDirectFree(d);
        KyMemDirectFreeNum(HEAP_MODEL, tag);
    });
    fflush(stdout);
    dup2(saved, 1);
    printf("validate+load: %.3f ms, memcpy %.3f ms, ratio %.2f\n", load_ms, memcpy_ms,
           load_ms / memcpy_ms);

    double c1, c4, s1, s4;
    hostile("1MiB", vxm_hostile_children(kMiB), &c1);
    hostile("4MiB", vxm_hostile_children(4 * kMiB), &c4);
    printf("hostile ratio 4MiB/1MiB: %.2f\n", c4 / c1);
    hostile("1MiB", vxm_hostile_strips(kMiB), &s1);
    hostile("4MiB", vxm_hostile_strips(4 * kMiB), &s4);
    printf("hostile ratio 4MiB/1MiB: %.2f\n", s4 / s1);
    return 0;
}
