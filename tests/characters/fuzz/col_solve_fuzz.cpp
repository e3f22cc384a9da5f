// Any object descriptors, positions and motions over a fixed map of floors, walls, a slope,
// bumpy ground and a moving part, in both solver variants: every solve ends and stays in its
// tables, and the triangle grid changes no result (each input runs with it and without).
#include "characters/col_internal.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/characters/col_maps.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
int16_t s_map = -1;

ColTestMesh Slope() {
    ColTestMesh m;
    m.vertices = {-40, 0, 40, 40, 0, 40, -40, 30, 80, 40, 30, 80};
    m.faces = {col_quad(0, 2, 1, 3)};
    m.materialFlags = 0x100000; // kind code 16
    return m;
}

ColTestMesh Strip() {
    ColTestMesh m;
    m.vertices = {-20, 5, -20, -10, 5, -30, 0, 8, -20, 10, 5, -30, 20, 5, -20, 20, 5, -20};
    jbx::contentpack::VxmFace f;
    f.type = 4;
    f.corners = {{{0, 0, -1, -1}, {1, 0, -1, -1}, {2, 0, -1, -1}, {}}};
    f.strip = {{3, 0, -1, -1}, {4, 0, -1, -1}, {5, 0, -1, -1}}; // the last one degenerate
    m.faces = {f};
    m.materialFlags = 0; // no kind
    return m;
}

void MapOnce() {
    if (s_map >= 0)
        return;
    void* image = nullptr;
    s_map = col_model_create(
        col_map_vxm({col_floor(0, 100), col_wall_z(50, 100, 0x80000), col_wall_z(-50, 100, 0x30000),
                     Slope(), Strip(), col_terrain(8, 20.0f, 11u, 0x20000)}),
        &image);
}

struct Reader {
    const uint8_t* p;
    size_t n;
    template <class T> T get() {
        T v{};
        size_t k = n < sizeof v ? n : sizeof v;
        if (k)
            memcpy(&v, p, k);
        p += k;
        n -= k;
        return v;
    }
};

void Run(const uint8_t* data, size_t size, bool gridOff, std::vector<uint8_t>* trace) {
    Reader r{data, size};
    KyRandState = 1;
    uint8_t head = r.get<uint8_t>();
    int32_t objects = 1 + head % 12;
    ColManInit();
    ColMapInit(&s_map, 1, objects);
    ColWork.gridOff = gridOff;
    if (head & 0x80)
        ColSolverModeSet();
    for (int32_t k = 0; k < 3; ++k) {
        ColContactParam p{r.get<int8_t>() % 3, r.get<float>(), r.get<float>(), r.get<float>(), 0};
        ColContactSave(&p, 1u << (r.get<uint8_t>() % 16));
    }
    for (int32_t i = 0; i < objects; ++i) {
        ColObjDesc d{};
        d.height = r.get<float>();
        d.radius = r.get<float>();
        d.bounce = r.get<float>();
        d.owner = r.get<uint8_t>();
        d.mask = r.get<int32_t>();
        d.flags = r.get<uint32_t>() | 1;
        ColObjSet(&d, i);
    }
    for (int frame = 0; frame < 4 && r.n > 0; ++frame) {
        Ky3DModel[s_map].pos.y = static_cast<float>(r.get<int8_t>()) / 8.0f;
        ColFrameReset();
        for (int32_t i = 0; i < objects; ++i) {
            Vec3 p{r.get<float>(), r.get<float>(), r.get<float>()};
            ColObjPosSet(&p, r.get<int8_t>() % (objects + 2)); // indices outside too
        }
        ColMapSolve();
        Vec3 out;
        for (int32_t i = -1; i <= objects; ++i)
            ColObjPosGet(&out, i);
        Vec3 a{r.get<float>(), 100, r.get<float>()}, b{a.x, -100, a.z};
        int32_t hit = ColRayCheck(&a, &b, -1, &out, nullptr, nullptr, nullptr, nullptr);
        col_trace_objects(objects, trace);
        trace->push_back(static_cast<uint8_t>(hit));
        if (hit) {
            const auto* o = reinterpret_cast<const uint8_t*>(&out);
            trace->insert(trace->end(), o, o + sizeof out);
        }
    }
    Ky3DModel[s_map].pos.y = 0;
    ColManKill();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    col_heaps();
    MapOnce();
    std::vector<uint8_t> with, without;
    Run(data, size, false, &with);
    Run(data, size, true, &without);
    if (with != without) {
        fprintf(stderr, "col_solve: the triangle grid changed a result\n");
        abort();
    }
    return 0;
}
