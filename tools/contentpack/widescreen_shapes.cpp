#include "tools/contentpack/widescreen_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace jbx::contentpack {

namespace {
using P3 = std::array<float, 3>;

struct Mesh {
    std::vector<P3> vertices;
    std::vector<std::array<float, 2>> sts;
    std::vector<VxmFace> faces;
};

// A QUAD in strip order from an outline a -> b -> c -> d, each corner's ST its vertex's.
VxmFace quad(int a, int b, int c, int d, uint16_t material) {
    VxmFace f;
    f.type = 3;
    f.material = material;
    auto k = [](int i) { return VxmCorner{int16_t(i), 0, -1, int16_t(i)}; };
    f.corners = {{k(a), k(b), k(d), k(c)}};
    return f;
}

void add(Vxm& v, const std::string& name, const Mesh& m, VxmTransform xform = {}) {
    std::vector<float> xyz, st;
    P3 lo = m.vertices[0], hi = m.vertices[0];
    for (const P3& p : m.vertices) {
        xyz.insert(xyz.end(), p.begin(), p.end());
        for (int k = 0; k < 3; ++k)
            lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    }
    for (const auto& t : m.sts)
        st.insert(st.end(), t.begin(), t.end());
    VxmObject o;
    o.name = name;
    o.type = 2;
    o.parent = 0;
    o.xform = xform;
    o.mesh.bbox_min = lo;
    o.mesh.bbox_max = hi;
    o.mesh.vertex = static_cast<int32_t>(v.vertices.size());
    o.mesh.normal = static_cast<int32_t>(v.normals.size());
    o.mesh.st = static_cast<int32_t>(v.sts.size());
    o.mesh.face = static_cast<int32_t>(v.faces.size());
    v.vertices.push_back(vxm_f32_array(xyz, 3));
    v.normals.push_back(vxm_s8_normals({0, 0, 64}));
    v.sts.push_back(vxm_f32_array(st, 2));
    v.faces.push_back({std::nullopt, m.faces});
    vxm_root_child_add(v, o);
}
} // namespace

Vxm ws_model() {
    Vxm v;
    VxmMaterial plain;
    plain.name = "plain";
    plain.mat = {128, 128, 128};
    v.materials = {plain};
    VxmObject root;
    root.name = "root";
    v.objects = {root};
    return v;
}

Vxm ws_all_shapes() {
    Vxm v = ws_model();
    ws_add_strip(v, "sora", 3000, 3, 600, -600, -50, 0);
    ws_add_strip(v, "grid5", 288, 2, 100, -100, 0, 0);
    ws_add_fan(v, "CP", 100, 0);
    ws_add_pillar(v, "pillar", 0);
    ws_add_results_border(v, 0);
    ws_add_lattice(v, "yuka", 200, 100, 0);
    return v;
}

void ws_add_strip(Vxm& v, const std::string& name, float half_width, int columns, float y0,
                  float y1, float z, uint16_t material) {
    Mesh m;
    for (int c = 0; c <= columns; ++c) {
        // The ends exactly at +-half width.
        const float x = c == 0         ? -half_width
                        : c == columns ? half_width
                                       : -half_width + 2 * half_width * float(c) / float(columns);
        const float s = float(c) / float(columns);
        m.vertices.push_back({x, y0, z});
        m.vertices.push_back({x, y1, z});
        m.sts.push_back({s, 0});
        m.sts.push_back({s, 1});
    }
    for (int c = 0; c < columns; ++c)
        m.faces.push_back(quad(2 * c, 2 * c + 1, 2 * c + 3, 2 * c + 2, material));
    add(v, name, m);
}

void ws_add_fan(Vxm& v, const std::string& name, float radius, uint16_t material) {
    Mesh m;
    m.vertices.push_back({0, 0, 0});
    m.sts.push_back({0.5f, 0.5f});
    for (int i = 0; i < 16; ++i) {
        const float a = float(i) * 6.2831853f / 16;
        m.vertices.push_back({radius * std::cos(a), radius * std::sin(a), 0});
        m.sts.push_back({0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
    }
    for (int i = 0; i < 16; ++i) {
        VxmFace f;
        f.type = 2;
        f.material = material;
        const int16_t b = int16_t(1 + i), d = int16_t(1 + (i + 1) % 16);
        f.corners = {{{0, 0, -1, 0}, {b, 0, -1, b}, {d, 0, -1, d}, {}}};
        m.faces.push_back(f);
    }
    add(v, name, m);
}

void ws_add_pillar(Vxm& v, const std::string& name, uint16_t material) {
    Mesh m;
    auto vertex = [&m](float x, float y, float z) {
        m.vertices.push_back({x, y, z});
        m.sts.push_back({x / 1600 + 0.5f, y / 600});
        return int(m.vertices.size() - 1);
    };
    for (float sign : {-1.0f, 1.0f}) {
        // A sheet: three edge vertices at x = sign 800 and three inner ones at sign 700,
        // joined by two quads wound the same way on both sides.
        auto sheet = [&](float z, float y0) {
            int e[3], in[3];
            for (int i = 0; i < 3; ++i) {
                e[i] = vertex(sign * 800, y0 + 100 * float(i), z);
                in[i] = vertex(sign * 700, y0 + 100 * float(i), z);
            }
            for (int i = 0; i < 2; ++i)
                m.faces.push_back(sign < 0 ? quad(e[i], in[i], in[i + 1], e[i + 1], material)
                                           : quad(in[i], e[i], e[i + 1], in[i + 1], material));
            return in[0];
        };
        sheet(-750, 0);
        const int arch_in = sheet(-700, 300);
        const int arch0 = int(m.vertices.size()) - 6; // the arch sheet's lowest edge vertex
        const int rim = vertex(sign * 800, 300, -800);
        const int rim_in = vertex(sign * 700, 300, -800);
        m.faces.push_back(sign < 0 ? quad(arch0, rim, rim_in, arch_in, material)
                                   : quad(rim, arch0, arch_in, rim_in, material));
    }
    add(v, name, m);
}

void ws_add_border(Vxm& v, const std::string& name, int vertices, int edge, float edge_x,
                   float base_x, float rot_y, uint16_t material) {
    Mesh m;
    for (int i = 0; i < edge; ++i) {
        m.vertices.push_back({edge_x, 10 * float(i), 0});
        m.vertices.push_back({edge_x - 40, 10 * float(i), 0});
    }
    for (int i = 0; i + 1 < edge; ++i)
        m.faces.push_back(quad(2 * i + 1, 2 * i, 2 * i + 2, 2 * i + 3, material));
    // The rest of the object: quads well inside the edge.
    while (int(m.vertices.size()) < vertices)
        m.vertices.push_back({edge_x - 100 - float(m.vertices.size()), 0, 0});
    for (const P3& p : m.vertices)
        m.sts.push_back({(p[0] - edge_x) / 300 + 1, p[1] / 50});
    VxmTransform x;
    x.pos = {base_x, 0, 0};
    x.rot = {0, rot_y, 0};
    add(v, name, m, x);
}

void ws_add_results_border(Vxm& v, uint16_t material) {
    ws_add_border(v, "obj28", 67, 5, 237.645f, -562.355f, 180, material);
    ws_add_border(v, "obj29", 67, 5, 237.645f, 562.355f, 0, material);
    ws_add_border(v, "stage_base", 68, 3, 262.67099f, 537.32898f, 0, material);
    ws_add_border(v, "stage_base2", 68, 3, 262.67099f, -537.32898f, 180, material);
}

void ws_add_lattice(Vxm& v, const std::string& name, float hx, float hz, uint16_t material) {
    Mesh m;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            m.vertices.push_back({hx * float(c - 2) / 2, 0, hz * float(r - 2) / 2});
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const int a = 5 * r + c;
            const int corner[4] = {a, a + 5, a + 1, a + 6}; // strip order
            VxmFace f;
            f.type = 3;
            f.material = material;
            for (int k = 0; k < 4; ++k) {
                const P3& p = m.vertices[size_t(corner[k])];
                f.corners[k] = {int16_t(corner[k]), 0, -1, int16_t(m.sts.size())};
                m.sts.push_back({p[0] / (2 * hx) + 0.5f, p[2] / (2 * hz) + 0.5f});
            }
            m.faces.push_back(f);
        }
    add(v, name, m);
}

} // namespace jbx::contentpack
