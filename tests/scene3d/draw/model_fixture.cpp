#include "tests/scene3d/draw/model_fixture.h"

#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/game/sprite.h"
#include "tests/scene3d/vxm_fixture.h"
#include "tests/support/render_mode_640.h"

#include "graphics/gx_front/gx_fifo.h"
#include "runtime/memory/game_heaps.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace jbx::contentpack;

namespace {
render_mode_record s_mode = render_mode_640();
// The file images of the models made: their string tables hold the names.
std::vector<void*> s_images;
} // namespace

int16_t draw_model(const Vxm& v) {
    void* image = vxm_in_heap(write_vxm(v));
    s_images.push_back(image);
    return Ky3DModelCreate(image);
}

void draw_scene_start() {
    vxm_heaps();
    KyRenderModeSet(&s_mode);
    KySprInit();
    Ky3DInit();
    fflush(stdout);
    Ky3DCameraCreate(1);
    Ky3DPauseSet(1);
    fflush(stdout);
}

void draw_scene_stop() {
    Ky3DAllKill();
    KySprClose();
    for (void* p : s_images)
        KyMemDirectFree(p);
    s_images.clear();
}

void draw_frame() {
    Ky3DFrameStart();
    Ky3DExec();
}

prism::gx::DrawState draw_snapshot_state;

void draw_snapshot(int32_t) {
    prism::gx::fifo::flush();
    draw_snapshot_state = prism::gx::draw_state;
}

namespace {
VxmObject root_of(std::vector<uint32_t> children) {
    VxmObject root;
    root.name = "root";
    root.children = std::move(children);
    return root;
}
} // namespace

Vxm draw_square(float edge, uint8_t r, uint8_t g, uint8_t b, const std::string& name) {
    Vxm v;
    VxmMaterial mat;
    mat.name = "mat0";
    mat.flags = 0x2;
    mat.mat = {r, g, b};
    v.materials = {mat};
    float h = edge / 2;
    v.vertices = {vxm_f32_array({-h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0}, 3)};
    v.normals = {vxm_s8_normals({0, 0, 64, 0, 0, 64, 0, 0, 64, 0, 0, 64})};
    VxmFace f0, f1;
    f0.corners = {{{0, 0, -1, -1}, {1, 1, -1, -1}, {2, 2, -1, -1}, {}}};
    f1.corners = {{{0, 0, -1, -1}, {2, 2, -1, -1}, {3, 3, -1, -1}, {}}};
    v.faces = {{std::nullopt, {f0, f1}}};
    VxmObject mesh;
    mesh.name = name;
    mesh.type = 2;
    mesh.parent = 0;
    mesh.mesh.bbox_min = {-h, -h, 0};
    mesh.mesh.bbox_max = {h, h, 0};
    mesh.mesh.face = 0;
    mesh.mesh.vertex = 0;
    mesh.mesh.normal = 0;
    v.objects = {root_of({1}), mesh};
    return v;
}

Vxm draw_sphere(float radius, uint8_t r, uint8_t g, uint8_t b) {
    constexpr int kRings = 16, kSegments = 24;
    constexpr float kPi = 3.14159265358979f;
    Vxm v;
    VxmMaterial mat;
    mat.name = "lit";
    mat.flags = 0x2;
    mat.vtx_mode = 1;
    mat.mat = {r, g, b};
    mat.amb = {0, 0, 0};
    v.materials = {mat};
    std::vector<float> pos;
    std::vector<int8_t> nrm;
    auto add = [&](float th, float ph) {
        float x = sinf(th) * cosf(ph), y = sinf(th) * sinf(ph), z = cosf(th);
        pos.insert(pos.end(), {radius * x, radius * y, radius * z});
        nrm.insert(nrm.end(), {int8_t(lroundf(64 * x)), int8_t(lroundf(64 * y)), int8_t(lroundf(64 * z))});
    };
    add(0, 0);
    for (int i = 1; i < kRings; ++i)
        for (int k = 0; k < kSegments; ++k)
            add(kPi * i / kRings, 2 * kPi * k / kSegments);
    add(kPi, 0);
    const int16_t last = int16_t(pos.size() / 3 - 1);
    auto ring = [&](int i, int k) { return int16_t(1 + (i - 1) * kSegments + (k % kSegments)); };
    std::vector<VxmFace> faces;
    auto tri = [&](int16_t a, int16_t b2, int16_t c) {
        VxmFace f;
        f.corners = {{{a, a, -1, -1}, {b2, b2, -1, -1}, {c, c, -1, -1}, {}}};
        faces.push_back(f);
    };
    for (int k = 0; k < kSegments; ++k)
        tri(0, ring(1, k), ring(1, k + 1));
    for (int i = 1; i + 1 < kRings; ++i)
        for (int k = 0; k < kSegments; ++k) {
            tri(ring(i, k), ring(i + 1, k), ring(i + 1, k + 1));
            tri(ring(i, k), ring(i + 1, k + 1), ring(i, k + 1));
        }
    for (int k = 0; k < kSegments; ++k)
        tri(ring(kRings - 1, k), last, ring(kRings - 1, k + 1));
    v.vertices = {vxm_f32_array(pos, 3)};
    v.normals = {vxm_s8_normals(nrm)};
    v.faces = {{std::nullopt, faces}};
    VxmObject mesh;
    mesh.name = "sphere";
    mesh.type = 2;
    mesh.parent = 0;
    mesh.mesh.bbox_min = {-radius, -radius, -radius};
    mesh.mesh.bbox_max = {radius, radius, radius};
    mesh.mesh.face = 0;
    mesh.mesh.vertex = 0;
    mesh.mesh.normal = 0;
    v.objects = {root_of({1}), mesh};
    return v;
}
