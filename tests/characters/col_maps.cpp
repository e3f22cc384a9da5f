#include "tests/characters/col_maps.h"

#include "characters/colman.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/game_main.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/sprite.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tests/support/render_mode_640.h"

#include <cstring>

using namespace jbx::contentpack;

void col_heaps() {
    static render_mode_record mode = render_mode_640();
    static bool done = (game_heaps_setup(), KyRenderModeSet(&mode), KySprInit(), Ky3DInit(), true);
    (void)done;
}

VxmFace col_tri(int16_t a, int16_t b, int16_t c, uint16_t material) {
    VxmFace f;
    f.type = 2;
    f.material = material;
    f.corners = {{{a, 0, -1, -1}, {b, 0, -1, -1}, {c, 0, -1, -1}, {}}};
    return f;
}

VxmFace col_quad(int16_t a, int16_t b, int16_t c, int16_t d) {
    VxmFace f;
    f.type = 3;
    f.corners = {{{a, 0, -1, -1}, {b, 0, -1, -1}, {c, 0, -1, -1}, {d, 0, -1, -1}}};
    return f;
}

ColTestMesh col_floor(float y, float s, uint32_t materialFlags) {
    ColTestMesh m;
    // Quad (r0, r3, r2), (r0, r1, r3): both wind to an upward normal.
    m.vertices = {-s, y, -s, -s, y, s, s, y, -s, s, y, s};
    m.faces = {col_quad(0, 1, 2, 3)};
    m.materialFlags = materialFlags;
    return m;
}

ColTestMesh col_wall_z(float z0, float s, uint32_t materialFlags) {
    ColTestMesh m;
    m.vertices = {s, -s, z0, -s, -s, z0, s, s, z0, -s, s, z0};
    m.faces = {col_quad(0, 1, 2, 3)};
    m.materialFlags = materialFlags;
    return m;
}

Vxm col_map_vxm(const std::vector<ColTestMesh>& meshes, int extraNullObjects) {
    Vxm v;
    VxmObject root;
    root.name = "root";
    v.objects.push_back(root);
    for (size_t i = 0; i < meshes.size(); ++i) {
        const ColTestMesh& m = meshes[i];
        VxmMaterial mat;
        mat.name = "m" + std::to_string(i);
        mat.flags = m.materialFlags;
        v.materials.push_back(mat);
        std::vector<VxmFace> faces = m.faces;
        for (auto& f : faces)
            f.material = static_cast<uint16_t>(i);
        v.vertices.push_back(vxm_f32_array(m.vertices, 3));
        v.normals.push_back(vxm_s8_normals({0, 64, 0}));
        v.faces.push_back({std::nullopt, faces});
        VxmObject o;
        o.name = "mesh" + std::to_string(i);
        o.type = 2;
        o.parent = 0;
        o.mesh.face = static_cast<int32_t>(i);
        o.mesh.vertex = static_cast<int32_t>(i);
        o.mesh.normal = static_cast<int32_t>(i);
        v.objects[0].children.push_back(static_cast<uint32_t>(v.objects.size()));
        v.objects.push_back(o);
    }
    for (int i = 0; i < extraNullObjects; ++i) {
        VxmObject o;
        o.name = "null" + std::to_string(i);
        o.parent = 0;
        v.objects[0].children.push_back(static_cast<uint32_t>(v.objects.size()));
        v.objects.push_back(o);
    }
    if (v.materials.empty()) {
        VxmMaterial mat;
        mat.name = "m";
        v.materials.push_back(mat);
    }
    return v;
}

int16_t col_model_create(const Vxm& v, void** image) {
    col_heaps();
    std::vector<uint8_t> bytes = write_vxm(v);
    *image = KyMemDirectMallocNum(HEAP_MODEL, static_cast<uint32_t>(bytes.size()), 0);
    memcpy(*image, bytes.data(), bytes.size());
    return Ky3DModelCreate(*image);
}

ColTestMesh col_terrain(int n, float cell, uint32_t seed, uint32_t materialFlags) {
    ColTestMesh m;
    m.materialFlags = materialFlags;
    uint32_t s = seed;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    const float half = n * cell * 0.5f;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            // Mostly rolling, now and then a spike steep enough to act as a wall.
            float h = next() * cell * 0.3f;
            if (next() < 0.08f)
                h += cell * 1.5f;
            m.vertices.insert(m.vertices.end(), {x * cell - half, h, z * cell - half});
        }
    auto at = [n](int x, int z) { return static_cast<int16_t>(z * (n + 1) + x); };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            if ((x + z) % 7 == 3) {
                // Two loose triangles instead of the quad.
                m.faces.push_back(col_tri(at(x, z), at(x, z + 1), at(x + 1, z)));
                m.faces.push_back(col_tri(at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)));
            } else {
                m.faces.push_back(col_quad(at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z + 1)));
            }
        }
    return m;
}

void col_trace_objects(int32_t count, std::vector<uint8_t>* out) {
    auto put = [out](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out->insert(out->end(), b, b + n);
    };
    for (int32_t i = 0; i < count; ++i) {
        const ColObj* o = ColObjGet(i);
        if (!o)
            continue;
        put(o->buf, sizeof o->buf);
        put(&o->start, sizeof o->start);
        put(&o->motion, sizeof o->motion);
        put(&o->flags, sizeof o->flags);
        put(&o->contactBits, sizeof o->contactBits);
        put(&o->surface, sizeof o->surface);
        put(&o->contactNum, sizeof o->contactNum);
        for (int32_t c = 0; c <= COL_CONTACT_MAX; ++c) {
            const ColContact& e = o->contact[c];
            put(&e.disp, sizeof e.disp);
            put(&e.normal, sizeof e.normal);
            put(&e.kind, sizeof e.kind);
            put(&e.mapModel, sizeof e.mapModel);
            put(&e.obj, sizeof e.obj);
            put(&e.group, sizeof e.group);
        }
    }
}
