#include "tests/scene3d/draw/model_fixture.h"

#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/game/scene3d/vxm_load.h"
#include "src/game/sprite.h"
#include "tests/scene3d/vxm_fixture.h"

#include "runtime/memory/game_heaps.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace jbx::contentpack;

// Model creation hands the fixture's records through unchanged.
extern "C" VXMData* LoadVXM(void* image) {
    return static_cast<VXMData*>(image);
}

// TODO(vxm-loader): the loader's own name key once it is in the program. After the
// first '-', up to an '_' not followed by a letter.
extern "C" char* Ky3DNameKey(const char* name) {
    static char key[768];
    const char* dash = strchr(name, '-');
    const char* p = dash ? dash + 1 : name;
    size_t n = 0;
    for (; p[n] && n + 1 < sizeof key; ++n)
        if (p[n] == '_' && !isalpha(static_cast<unsigned char>(p[n + 1])))
            break;
    memcpy(key, p, n);
    key[n] = 0;
    return key;
}

namespace {
render_mode_record s_mode = {0, 640, 480, 480};
uint32_t s_tag;

void* block(size_t bytes) {
    void* p = KyMemDirectMallocNum(HEAP_MODEL, static_cast<uint32_t>(bytes ? bytes : 1), s_tag);
    if (p)
        memset(p, 0, bytes ? bytes : 1);
    return p;
}
template <typename T> T* blocks(size_t n) {
    return static_cast<T*>(block(n * sizeof(T)));
}
const char* text(const std::string& s) {
    char* p = blocks<char>(s.size() + 1);
    memcpy(p, s.c_str(), s.size() + 1);
    return p;
}
const char* text(const VxmName& s) {
    return s ? text(*s) : nullptr;
}
uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// An array: f32 elements swapped to native, others copied.
VXMBuffer* arrays(const std::vector<VxmArray>& in, bool f32) {
    auto* out = blocks<VXMBuffer>(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        out[i].name = text(in[i].name);
        out[i].num = in[i].count;
        out[i].data = block(in[i].data.size());
        if (f32)
            for (size_t k = 0; k + 4 <= in[i].data.size(); k += 4) {
                uint32_t u = be32(&in[i].data[k]);
                memcpy(static_cast<uint8_t*>(out[i].data) + k, &u, 4);
            }
        else
            memcpy(out[i].data, in[i].data.data(), in[i].data.size());
    }
    return out;
}

VXMCorner corner(const VxmCorner& c) {
    return {c.vtx, c.nrm, c.col, c.st};
}

void transform(VXMTransform& t, const VxmTransform& x) {
    t.pos = {x.pos[0], x.pos[1], x.pos[2]};
    t.rot = {x.rot[0], x.rot[1], x.rot[2]};
    t.scale = {x.scale[0], x.scale[1], x.scale[2]};
}
} // namespace

VXMData* draw_vxm_build(const Vxm& v) {
    vxm_heaps();
    auto* d = static_cast<VXMData*>(KyMemDirectMallocNum(HEAP_MODEL, sizeof(VXMData), 0));
    memset(d, 0, sizeof *d);
    s_tag = jbx_model_tag(d);
    memcpy(d->magic, v.magic.data(), 8);

    d->materialNum = static_cast<int16_t>(v.materials.size());
    d->material = blocks<VXMMaterial>(v.materials.size());
    for (size_t i = 0; i < v.materials.size(); ++i) {
        const VxmMaterial& s = v.materials[i];
        VXMMaterial& m = d->material[i];
        m.name = text(s.name);
        m.word0 = s.word0;
        m.vtxMode = s.vtx_mode;
        memcpy(m.ambColor, s.amb.data(), 3);
        memcpy(m.matColor, s.mat.data(), 3);
        m.shininess = s.shininess;
        m.transparency = s.transparency;
        m.reflection = s.reflection;
        m.flags = s.flags;
        m.attrNum = static_cast<int32_t>(s.attrs.size());
        m.attr = s.attrs.empty() ? nullptr : blocks<int32_t>(s.attrs.size());
        for (size_t k = 0; k < s.attrs.size(); ++k)
            m.attr[k] = static_cast<int32_t>(s.attrs[k]);
    }
    d->bitmapNum = static_cast<int16_t>(v.bitmaps.size());
    d->bitmap = blocks<VXMBitmap>(v.bitmaps.size());
    for (size_t i = 0; i < v.bitmaps.size(); ++i) {
        const VxmBitmap& s = v.bitmaps[i];
        VXMBitmap& b = d->bitmap[i];
        b.name = text(s.name);
        b.lodNum = s.lods;
        b.format = s.format;
        b.bpp = s.bpp;
        b.width = s.width;
        b.height = s.height;
        b.palNum = s.palette_entries;
        memcpy(b.tint, s.tint.data(), 4);
        b.pixels = block(s.pixels.size());
        memcpy(b.pixels, s.pixels.data(), s.pixels.size());
        if (s.palette >= 0 && size_t(s.palette) < v.palettes.size()) {
            const auto& e = v.palettes[s.palette].entries;
            auto* p = blocks<uint8_t>(e.size() * 2);
            for (size_t k = 0; k < e.size(); ++k)
                p[2 * k] = uint8_t(e[k] >> 8), p[2 * k + 1] = uint8_t(e[k]);
            b.palData = p;
        }
    }
    d->attributeNum = static_cast<int16_t>(v.attributes.size());
    d->attribute = blocks<VXMAttribute>(v.attributes.size());
    for (size_t i = 0; i < v.attributes.size(); ++i) {
        const VxmAttribute& s = v.attributes[i];
        VXMAttribute& a = d->attribute[i];
        a.name = text(s.name);
        a.bytes8[2] = s.layer_mode;
        a.layerAlpha = s.layer_alpha;
        a.bumpScale = s.bump_scale;
        a.blendWeight = s.blend_weight;
        a.scaleS = s.scale_s, a.scaleT = s.scale_t, a.offsetS = s.offset_s, a.offsetT = s.offset_t;
        a.wrapS = s.wrap_s, a.wrapT = s.wrap_t;
        a.maxLod = s.max_lod, a.texFlags = s.tex_flags;
        a.bitmap = s.bitmap >= 0 && s.bitmap < d->bitmapNum ? &d->bitmap[s.bitmap] : nullptr;
    }
    d->vertexNum = static_cast<int16_t>(v.vertices.size());
    d->vertex = arrays(v.vertices, true);
    d->normalNum = static_cast<int16_t>(v.normals.size());
    d->normal = arrays(v.normals, false);
    d->stNum = static_cast<int16_t>(v.sts.size());
    d->st = arrays(v.sts, true);
    d->colorNum = static_cast<int16_t>(v.colors.size());
    d->color = arrays(v.colors, false);
    d->faceNum = static_cast<int16_t>(v.faces.size());
    d->face = blocks<VXMBuffer>(v.faces.size());
    for (size_t g = 0; g < v.faces.size(); ++g) {
        const auto& src = v.faces[g].faces;
        d->face[g].name = text(v.faces[g].name);
        d->face[g].num = static_cast<int32_t>(src.size());
        auto* f = blocks<VXMFace>(src.size());
        d->face[g].data = f;
        for (size_t k = 0; k < src.size(); ++k) {
            f[k].type = src[k].type;
            f[k].material = src[k].material;
            for (int c = 0; c < 4; ++c)
                f[k].corner[c] = corner(src[k].corners[c]);
            if ((src[k].type & 7) == 4) {
                f[k].stripNum = static_cast<int32_t>(src[k].strip.size());
                f[k].strip = src[k].strip.empty() ? nullptr : blocks<VXMCorner>(src[k].strip.size());
                for (size_t s = 0; s < src[k].strip.size(); ++s)
                    f[k].strip[s] = corner(src[k].strip[s]);
            }
            memcpy(f[k].normal, src[k].normal.data(), 12);
        }
    }
    d->objectNum = static_cast<int16_t>(v.objects.size());
    d->object = blocks<VXMObject>(v.objects.size());
    for (size_t i = 0; i < v.objects.size(); ++i) {
        const VxmObject& s = v.objects[i];
        VXMObject& o = d->object[i];
        o.name = text(s.name);
        o.type = static_cast<int32_t>(s.type);
        o.flags = s.flags;
        if (o.type == VXM_OBJ_CAMERA || o.type == VXM_OBJ_LIGHT)
            continue;
        o.node.parent = s.parent >= 0 ? &d->object[s.parent] : nullptr;
        o.node.childNum = static_cast<int32_t>(s.children.size());
        o.node.child = blocks<VXMObject*>(s.children.size());
        for (size_t k = 0; k < s.children.size(); ++k)
            o.node.child[k] = &d->object[s.children[k]];
        transform(o.node.base, s.xform);
        transform(o.node.cur, s.xform);
        if (o.type == VXM_OBJ_REPLICA) {
            o.node.replica.target = s.replica >= 0 && size_t(s.replica) < v.objects.size()
                                        ? &d->object[s.replica]
                                        : nullptr;
        } else if (o.type == VXM_OBJ_MESH) {
            VXMMesh& m = o.node.mesh;
            memcpy(m.bboxMin, s.mesh.bbox_min.data(), 12);
            memcpy(m.bboxMax, s.mesh.bbox_max.data(), 12);
            auto pick = [](VXMBuffer* b, int32_t n, int32_t i) { return i >= 0 && i < n ? &b[i] : nullptr; };
            m.face = pick(d->face, d->faceNum, s.mesh.face);
            m.vertex = pick(d->vertex, d->vertexNum, s.mesh.vertex);
            m.normal = pick(d->normal, d->normalNum, s.mesh.normal);
            m.color = pick(d->color, d->colorNum, s.mesh.color);
            m.st = pick(d->st, d->stNum, s.mesh.st);
            m.materials = d->material;
            m.attributes = s.mesh.attr_selector >= 0 ? d->attribute : nullptr;
        }
    }
    for (size_t i = 0; i < v.objects.size() && !d->root; ++i)
        if (v.objects[i].parent < 0)
            d->root = &d->object[i];
    return d;
}

int16_t draw_model(const Vxm& v) {
    return Ky3DModelCreate(draw_vxm_build(v));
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
}

void draw_frame() {
    Ky3DFrameStart();
    Ky3DExec();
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
