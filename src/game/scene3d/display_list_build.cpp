// Compiling every mesh of a model into display lists: batches of consecutive faces that
// share a material and a primitive kind, one indexed list each.
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/display_list_dump.h"
#include "src/game/scene3d/draw_context.h"
#include "src/game/scene3d/scene_state.h"

#include "src/game/game_main.h"
#include "src/game/gx_enums.h"

#include "features/features.h"
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_vertex_writers.h"
#include "runtime/gx_bridge/prism_bridge.h"
#include "runtime/memory/game_heaps.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
struct Build {
    int16_t model;
    uint32_t tag;
    const VXMData* data;
};
Build s_build;

// A GX primitive's list header: the opcode and the 16-bit vertex count.
constexpr uint32_t kPrimHeader = 3;

const VXMMaterial* face_material(const VXMObject* mesh, const VXMFace& f) {
    uint32_t index = f.material & 0xFFF;
    const VXMMesh& m = mesh->node.mesh;
    if (!m.materials || !s_build.data ||
        index >= uint32_t(std::max<int16_t>(0, s_build.data->materialNum)))
        return nullptr;
    return &m.materials[index];
}

const VXMAttribute* layer(const VXMObject* mesh, const VXMMaterial* mat, int32_t k) {
    const VXMMesh& m = mesh->node.mesh;
    if (!mat || !mat->attr || !m.attributes || k >= mat->attrNum)
        return nullptr;
    int32_t index = mat->attr[k];
    if (index < 0 || index >= s_build.data->attributeNum)
        return nullptr;
    return &m.attributes[index];
}

bool textured(const VXMMaterial* mat) {
    return mat && mat->attrNum > 0;
}

uint32_t vertex_bytes(const VXMObject* mesh, const VXMMaterial* mat) {
    bool colour = mat && mat->vtxMode == 5;
    if (!textured(mat))
        return colour ? 6 : 4;
    uint32_t n = 6 + (colour ? 2 : 0);
    for (int32_t k = 0; k < mat->attrNum; ++k)
        if (const VXMAttribute* a = layer(mesh, mat, k); a && a->bumpScale != 0.0f)
            n += 18;
    return n;
}

// Further strip corners the face really has.
uint32_t strip_corners(const VXMFace& f) {
    return f.strip && f.stripNum > 0 ? uint32_t(f.stripNum) : 0;
}

uint32_t face_vertices(const VXMFace& f) {
    switch (f.type & 7) {
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return strip_corners(f) + 3;
    default:
        return 0;
    }
}

uint32_t face_triangles(const VXMFace& f) {
    switch (f.type & 7) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return strip_corners(f);
    default:
        return 0;
    }
}

// One batch as the sizing pass found it: its first face, face count and vertices.
struct BatchPlan {
    int32_t first, count;
    uint32_t vertices, bytes;
};

bool breaks(const VXMFace& f, const VXMFace& prev) {
    uint32_t kind = f.type & 7;
    return (f.material & 0xFFF) != (prev.material & 0xFFF) || kind == 4 || kind != (prev.type & 7);
}

// The sizing pass: batches, the buffer estimate and the triangle count. A batch also
// ends before a face that would take its list past the recording capacity or its
// vertex count past 16 bits.
void plan(const VXMObject* mesh, std::vector<BatchPlan>* batches, uint32_t* estimate,
          uint32_t* triangles) {
    const VXMBuffer* group = mesh->node.mesh.face;
    int32_t n = group && group->data ? group->num : 0;
    const auto* faces = static_cast<const VXMFace*>(group ? group->data : nullptr);
    uint64_t est = 0;
    uint32_t tris = 0, bpv = 0;
    const VXMMaterial* last_mat = nullptr;
    // The open batch, stored when the next one starts or the faces end, and the most
    // vertices it may hold: its list within the recording capacity (a multiple of 32,
    // so the list's rounding up never crosses it) and its count within 16 bits.
    static_assert(KY3D_DL_BATCH_CAP % 32 == 0);
    BatchPlan open{0, 0, 0, 0};
    uint32_t room = 0;
    for (int32_t i = 0; i < n; ++i) {
        const VXMFace& f = faces[i];
        bool start = i == 0 || breaks(f, faces[i - 1]);
        // The material changes only where the faces break.
        if (start) {
            const VXMMaterial* mat = face_material(mesh, f);
            if (i == 0 || mat != last_mat) {
                last_mat = mat;
                bpv = vertex_bytes(mesh, mat);
            }
        }
        uint32_t kind = f.type & 7;
        uint32_t v = face_vertices(f);
        if (kind < 2 || kind > 4) {
            sdk_report_printf("Error\n");
            v = 0;
        }
        if (!start)
            start = open.vertices + v > room;
        if (start) {
            if (i > 0) {
                batches->push_back(open);
                est = (est & ~uint64_t{31}) + 64;
            }
            open = {i, 0, 0, bpv};
            room = std::min<uint32_t>(0xFFFF, (KY3D_DL_BATCH_CAP - kPrimHeader) / bpv);
        }
        ++open.count;
        open.vertices += v;
        est += uint64_t(v) * bpv;
        tris += face_triangles(f);
    }
    if (n > 0)
        batches->push_back(open);
    est = (est & ~uint64_t{31}) + 64;
    *estimate = est > 0x7FFFFFE0u ? 0x7FFFFFE0u : uint32_t(est);
    *triangles = tris;
}

void* heap_alloc(uint32_t bytes) {
    void* p = KyMemDirectMallocNum(HEAP_MODEL, bytes, s_build.tag);
    if (!p) {
        fprintf(stderr, "[FATAL] VXM display-list allocation failed (%u bytes)\n", bytes);
        jbx_exit(1);
    }
    return p;
}

// Moves the material's last bump layer to the front of its attribute list; the layers
// before it move one place back.
void bump_to_front(VXMMaterial* mat, int32_t bump) {
    if (bump <= 0)
        return;
    int32_t keep = mat->attr[bump];
    for (int32_t k = bump; k > 0; --k)
        mat->attr[k] = mat->attr[k - 1];
    mat->attr[0] = keep;
}

uint32_t material_flags(const VXMMaterial* mat) {
    if (!mat)
        return 0;
    uint32_t c = 0;
    if (mat->transparency != 0.0f || (mat->word0 & 0xF) != 0)
        c |= KY3D_CONST_XLU;
    if (mat->flags & 0x8030)
        c |= KY3D_CONST_BLEND;
    if (mat->flags & 0x2000)
        c |= KY3D_CONST_20000;
    if (mat->reflection != 0.0f)
        c |= KY3D_CONST_REFLECT;
    if (mat->flags & 0x100)
        c |= KY3D_CONST_HILITE;
    if (mat->flags & 0x1000)
        c |= KY3D_CONST_XLU_FRONT;
    if (mat->flags & 0x4000)
        c |= KY3D_CONST_IMMEDIATE;
    return c;
}

uint32_t object_flags(uint32_t flags) {
    uint32_t c = 0;
    if (flags & 0x4)
        c |= KY3D_CONST_SHADOW;
    if (flags & 0x8)
        c |= KY3D_CONST_SHADOW_RECV;
    if (flags & 0x8030)
        c |= KY3D_CONST_BLEND;
    if (flags & 0x100)
        c |= KY3D_CONST_HILITE;
    if (flags & 0x2000)
        c |= KY3D_CONST_20000;
    if (flags & 0x4000)
        c |= KY3D_CONST_IMMEDIATE;
    return c;
}

// Normal of a corner as unit f32: stored floats with envelopes, else s8 normalised.
Vec3 corner_normal(const VXMObject* mesh, int32_t index) {
    const VXMBuffer* nb = mesh->node.mesh.normal;
    Vec3 n = {0, 0, 1.0f};
    if (!nb || !nb->data || index < 0 || index >= nb->num)
        return n;
    if (s_build.data->cenvNum != 0) {
        const float* f = static_cast<const float*>(nb->data) + 3 * index;
        return {f[0], f[1], f[2]};
    }
    const int8_t* s = static_cast<const int8_t*>(nb->data) + 3 * index;
    n = {float(s[0]), float(s[1]), float(s[2])};
    float len = sqrtf(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0.0f)
        n = {n.x / len, n.y / len, n.z / len};
    return n;
}

Vec3 corner_position(const VXMObject* mesh, int32_t index) {
    const VXMBuffer* vb = mesh->node.mesh.vertex;
    if (!vb || !vb->data || index < 0 || index >= vb->num)
        return {0, 0, 0};
    const float* f = static_cast<const float*>(vb->data) + 3 * index;
    return {f[0], f[1], f[2]};
}

// A vertex record's big-endian 16-bit words.
struct Record {
    uint16_t w[13];
    int n = 0;
    void add(int32_t v) { w[n++] = uint16_t(v); }
    // In 8.8 fixed point; a file's degenerate corners can make a tangent far outside it
    // (or NaN), which is held at the ends (NaN as 0).
    static int16_t fixed88(float v) {
        const float f = v * 256.0f;
        return f >= 32767.0f ? 32767 : f > -32768.0f ? int16_t(f) : f <= -32768.0f ? -32768 : 0;
    }
    void nbt(const Vec3& v) {
        add(fixed88(v.x));
        add(fixed88(v.y));
        add(fixed88(v.z));
    }
    // Three words a writer call where it can: the list holds the same bytes as one
    // index writer a word, at a third of the calls.
    void put() const {
        int k = 0;
        for (; k + 3 <= n; k += 3)
            GXPosition3u16(w[k], w[k + 1], w[k + 2]);
        if (n - k == 2)
            GXPosition2u16(w[k], w[k + 1]);
        else if (n - k == 1)
            GXPosition1x16(w[k]);
    }
};

// Plain faces' words, written when the room fills, a face of another kind comes or the
// batch ends.
struct PlainWords {
    static constexpr uint32_t kWords = 1536;
    uint16_t w[kWords];
    uint32_t n = 0;
    void flush() {
        if (n)
            prism::gx::fifo::write_vertex_words(w, n);
        n = 0;
    }
};

struct Emit {
    const VXMObject* mesh;
    const VXMMaterial* mat;
    bool bump, colour, tex;
    Vec3 tangent, binormal, firstNormal;
    VXMConstData* cd;
    PlainWords run;
};

void emit_corner(Emit& e, const VXMCorner& c, bool strip_tail) {
    if (!e.bump && !e.colour) { // the common records: position, normal [, st]
        if (e.tex)
            GXPosition3u16(uint16_t(c.vtx), uint16_t(c.nrm), uint16_t(c.st));
        else
            GXPosition2u16(uint16_t(c.vtx), uint16_t(c.nrm));
        return;
    }
    Record r;
    r.add(c.vtx);
    if (e.bump) {
        r.nbt(strip_tail ? e.firstNormal : corner_normal(e.mesh, c.nrm));
        r.nbt(e.tangent);
        r.nbt(e.binormal);
    } else {
        r.add(c.nrm);
    }
    if (e.colour) {
        r.add(c.col);
        const VXMBuffer* cb = e.mesh->node.mesh.color;
        if (cb && cb->data && c.col >= 0 && c.col < cb->num &&
            static_cast<const uint8_t*>(cb->data)[4 * c.col + 3] != 255)
            e.cd->flags |= KY3D_CONST_XLU | KY3D_CONST_VTX_ALPHA;
    }
    if (e.tex)
        r.add(c.st);
    r.put();
}

// Tangent and binormal of a face from its first corner.
void face_frame(Emit& e, const VXMFace& f) {
    if (!e.bump)
        return;
    Vec3 n = corner_normal(e.mesh, f.corner[0].nrm);
    Vec3 p0 = corner_position(e.mesh, f.corner[0].vtx),
         p1 = corner_position(e.mesh, f.corner[1].vtx);
    Vec3 t = {p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
    float len = sqrtf(t.x * t.x + t.y * t.y + t.z * t.z);
    if (len > 0.0f)
        t = {t.x / len, t.y / len, t.z / len};
    e.firstNormal = n;
    e.tangent = t;
    e.binormal = {t.y * n.z - t.z * n.y, t.z * n.x - t.x * n.z, t.x * n.y - t.y * n.x};
}

// The common records (position, normal [, st]) of a face's own corners, in list order,
// appended to the run of plain faces' words: the list holds the same bytes as a writer
// call a corner, written a run at a time.
template <int N, int W> void emit_plain(PlainWords& run, const VXMCorner* c, const int (&order)[N]) {
    if (run.n + N * W > PlainWords::kWords)
        run.flush();
    uint16_t* w = run.w + run.n;
    for (int i = 0; i < N; ++i) {
        const VXMCorner& v = c[order[i]];
        w[W * i] = uint16_t(v.vtx);
        w[W * i + 1] = uint16_t(v.nrm);
        if constexpr (W == 3)
            w[W * i + 2] = uint16_t(v.st);
    }
    run.n += N * W;
}

void emit_face(Emit& e, const VXMFace& f) {
    static constexpr int kTri[3] = {0, 2, 1};
    static constexpr int kQuad[4] = {0, 2, 3, 1};
    // Most faces carry neither a bump frame nor colours: their corners go out directly.
    if (!e.bump && !e.colour && (f.type & 7) != 4) {
        if ((f.type & 7) == 2)
            e.tex ? emit_plain<3, 3>(e.run, f.corner, kTri) : emit_plain<3, 2>(e.run, f.corner, kTri);
        else if ((f.type & 7) == 3)
            e.tex ? emit_plain<4, 3>(e.run, f.corner, kQuad)
                  : emit_plain<4, 2>(e.run, f.corner, kQuad);
        return;
    }
    e.run.flush();
    face_frame(e, f);
    switch (f.type & 7) {
    case 2:
        for (int k = 0; k < 3; ++k)
            emit_corner(e, f.corner[kTri[k]], false);
        break;
    case 3:
        for (int k = 0; k < 4; ++k)
            emit_corner(e, f.corner[kQuad[k]], false);
        break;
    case 4:
        for (int k = 0; k < 3; ++k)
            emit_corner(e, f.stripHead[kTri[k]], false);
        for (uint32_t k = 0; k < strip_corners(f); ++k)
            emit_corner(e, f.strip[k], true);
        break;
    default:
        break;
    }
}

void mesh_build(VXMObject* mesh) {
    std::vector<BatchPlan> batches;
    uint32_t estimate = 0, triangles = 0;
    plan(mesh, &batches, &estimate, &triangles);

    auto* cd = static_cast<VXMConstData*>(heap_alloc(sizeof(VXMConstData)));
    memset(cd, 0, sizeof *cd);
    cd->hookModel = -1;
    cd->triNum = triangles;
    uint32_t nb = uint32_t(batches.size());
    cd->batch = static_cast<Ky3DDLBatch*>(heap_alloc(nb ? nb * sizeof(Ky3DDLBatch) : 16));
    // The draw counts the records by the block's size, which the heap rounds up: the
    // records past the built ones are empty lists, never what the block held before.
    memset(cd->batch, 0, jbx_heap_block_size(cd->batch));
    auto* buf = static_cast<uint8_t*>(heap_alloc(estimate));
    mesh->constData = cd;

    cd->flags |= object_flags(mesh->flags);
    if (mesh->flags & 0x4)
        Ky3DModel[s_build.model].attr |= KY3D_ATTR_SHADOW;

    // The vertex count of each batch, from the sizing pass.
    auto* counts = static_cast<uint32_t*>(heap_alloc(nb ? nb * 4 : 4));
    for (uint32_t b = 0; b < nb; ++b)
        counts[b] = batches[b].vertices;

    const auto* faces = static_cast<const VXMFace*>(mesh->node.mesh.face->data);
    uint32_t written = 0;
    for (uint32_t b = 0; b < nb; ++b) {
        const BatchPlan& p = batches[b];
        Ky3DDLBatch& batch = cd->batch[b];
        batch.dlOfs = int32_t(written);
        const VXMFace& head = faces[p.first];
        auto* mat = const_cast<VXMMaterial*>(face_material(mesh, head));
        uint32_t cap = std::min<uint32_t>(KY3D_DL_BATCH_CAP, estimate - written);
        int32_t bump = -1;
        for (int32_t k = 0; mat && k < mat->attrNum; ++k)
            if (const VXMAttribute* a = layer(mesh, mat, k); a && a->bumpScale != 0.0f)
                bump = k;
        // The list's vertex count holds only under the descriptor it is drawn with.
        Ky3DVtxDescSet(s_build.data, mat, bump >= 0 ? 0x2 : 0, false, false);
        Ky3DVtxFmtKey = -1;
        bool masked = KyLoadProcMode() != 0;
        int32_t level = masked ? OSDisableInterrupts() : 0;
        dlrec_begin(buf + written, cap);
        GXResetWriteGatherPipe();
        if (bump >= 0) {
            cd->flags |= KY3D_CONST_BUMP;
            batch.flags |= 0x2;
            bump_to_front(mat, bump);
        }
        cd->flags |= material_flags(mat);
        Emit e{mesh, mat, bump >= 0, mat && mat->vtxMode == 5, textured(mat), {}, {}, {}, cd, {}};
        uint32_t kind = head.type & 7;
        // A strip too long for one list stays without drawable faces.
        bool fits = counts[b] <= 0xFFFF && kPrimHeader + uint64_t(counts[b]) * p.bytes <= cap;
        if (kind >= 2 && kind <= 4 && counts[b] > 0 && fits) {
            uint32_t prim = kind == 2 ? GX_TRIANGLES : kind == 3 ? GX_QUADS : GX_TRIANGLESTRIP;
            gx_begin_bridge(prim, GX_VTXFMT0, uint16_t(counts[b]));
            for (int32_t i = 0; i < p.count; ++i)
                emit_face(e, faces[p.first + i]);
            e.run.flush();
            gx_end_bridge();
        }
        uint32_t size = dlrec_end();
        if (masked)
            OSRestoreInterrupts(level);
        batch.dlSize = size;
        batch.faceNum = kind == 2   ? uint16_t(counts[b] / 3)
                        : kind == 3 ? uint16_t(counts[b] / 4)
                        : kind == 4 ? uint16_t(strip_corners(head) + 1)
                                    : 0;
        written += size;
        // The next batch starts on a 32-byte boundary of the estimate's spacing.
        written = std::min<uint32_t>(estimate, (written + 31) & ~31u);
    }
    KyMemDirectFree(counts);
    // No over-run report: each list is recorded within what is left of the estimate and the
    // write position is held inside it, so the bytes written never exceed it.
    cd->dl = buf;
    Ky3DDLDump(mesh, s_build.data, cd, nb, written, estimate);
}

void build(VXMObject* object, int32_t depth) {
    if (!object || !Ky3DWalkDepthOk(depth, "ObjDLBuild"))
        return;
    switch (object->type) {
    case 7:
    case 8:
        return;
    case 2:
        if (object->node.mesh.face)
            mesh_build(object);
        break;
    default:
        break;
    }
    for (int32_t i = 0; i < object->node.childNum; ++i)
        if (object->node.child && object->node.child[i])
            build(object->node.child[i], depth + 1);
}
} // namespace

extern "C" void ObjDLBuild(VXMObject* object) {
    build(object, 0);
}

extern "C" void Ky3DModelDLBuild(int16_t id, uint32_t tag) {
    KY3DMODEL* m = Ky3DModelLive("Ky3DModelDLBuild", id);
    if (!m || (m->attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)))
        return;
    s_build = {id, tag, m->vxm};
    bool caster = m->attr & KY3D_ATTR_SHADOW;
    Ky3DWalkBegin();
    build(m->vxm->root, 0);
    if (!caster && (m->attr & KY3D_ATTR_SHADOW))
        ++Ky3DShadowCasterNum;
}

extern "C" VXMConstData* Ky3DObjConstDataAlloc(VXMObject* object, uint32_t tag) {
    auto* cd =
        static_cast<VXMConstData*>(KyMemDirectMallocNum(HEAP_MODEL, sizeof(VXMConstData), tag));
    if (!cd) {
        fprintf(stderr, "[FATAL] VXM const-data allocation failed\n");
        jbx_exit(1);
    }
    memset(cd, 0, sizeof *cd);
    cd->hookModel = -1;
    object->constData = cd;
    return cd;
}
