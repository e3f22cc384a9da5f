// The collision manager's state, records and map building, the per-kind settings, the
// owners' position buffers and the segment test against the map.
#include "characters/col_internal.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstring>

ColManWork ColWork;

namespace {
constexpr uint32_t kColTag = 0x10000000;
} // namespace

void* ColAlloc(uint32_t size) {
    void* p = KyMemDirectMallocNum(HEAP_MODEL, size, kColTag);
    if (p)
        memset(p, 0, size);
    return p;
}

void ColFree(void* p) {
    if (p)
        KyMemDirectFree(p);
}

namespace {

bool IsMesh(const VXMObject* o) {
    return o && o->type == VXM_OBJ_MESH;
}

// The engine model of a map model id, null for a free slot or a hook-function model.
const KY3DMODEL* MapModel(int16_t id) {
    if (!Ky3DModel || id < 0 || id >= KY3D_MODEL_MAX)
        return nullptr;
    const KY3DMODEL* m = &Ky3DModel[id];
    return (m->vxm && !(m->attr & KY3D_ATTR_HOOKFUNC)) ? m : nullptr;
}

VXMData* ModelData(int16_t id) {
    const KY3DMODEL* m = MapModel(id);
    return m ? m->vxm : nullptr;
}

void Sub(const Vec3& a, const Vec3& b, Vec3* out) {
    out->x = a.x - b.x;
    out->y = a.y - b.y;
    out->z = a.z - b.z;
}

// Local = T x R x S of a transform; the rotation as ColRotMtxMake builds it.
void TransformMtx(const VXMTransform& t, Mtx34 out) {
    Mtx34 s, r;
    PSMTXScale(s, t.scale.x, t.scale.y, t.scale.z);
    ColRotMtxMake(r, &t.rot);
    PSMTXConcat(r, s, out);
    out[0][3] += t.pos.x;
    out[1][3] += t.pos.y;
    out[2][3] += t.pos.z;
}

void ObjMtxUpdate(VXMObject* o, const Mtx34 parent, int32_t depth, int32_t limit) {
    if (!o || depth > limit)
        return;
    int32_t type = o->type;
    if (type == 1 || type == 7 || type == 8 || type > 9)
        return;
    Mtx34 local, world;
    TransformMtx(ColWork.animF ? o->node.cur : o->node.base, local);
    PSMTXConcat(parent, local, world);
    for (int32_t i = static_cast<int32_t>(ColWork.setNum) - 1; i >= 0; --i) {
        if (ColWork.sets[i].obj == o) {
            PSMTXCopy(world, ColWork.sets[i].mtx);
            break;
        }
    }
    for (int32_t c = 0; c < o->node.childNum; ++c)
        ObjMtxUpdate(o->node.child ? o->node.child[c] : nullptr, world, depth + 1, limit);
}

void BuildSet(ColMapSet* set, VXMObject* o, int32_t modelIndex) {
    int32_t faceNum = 0, vtxNum = 0;
    const VXMFace* faces = ColMeshFaces(o, &faceNum);
    const Vec3* vtx = ColMeshVertices(o, &vtxNum);
    int32_t triNum = 0;
    for (int32_t g = 0; g < faceNum; ++g)
        triNum += ColFaceTriangleCount(&faces[g]);
    auto* tri = static_cast<ColTri*>(ColAlloc(static_cast<uint32_t>(triNum) * sizeof(ColTri)));
    int32_t k = 0;
    for (int32_t g = 0; tri && g < faceNum; ++g) {
        int32_t n = ColFaceTriangleCount(&faces[g]);
        for (int32_t j = 0; j < n; ++j, ++k) {
            int16_t idx[3];
            ColFaceTriangleAt(&faces[g], j, idx);
            // A corner outside the vertex list leaves the triangle degenerate (skipped).
            if (idx[0] < 0 || idx[1] < 0 || idx[2] < 0 || idx[0] >= vtxNum || idx[1] >= vtxNum ||
                idx[2] >= vtxNum)
                continue;
            ColTriangleBuild(&vtx[idx[0]], &vtx[idx[1]], &vtx[idx[2]], &tri[k]);
        }
    }
    if (ColWork.setNum == COL_OBJ_MAX)
        sdk_report_printf(
            "( colman.c : ColMapInit ) | テンポラリのバッファをオーバーライトしています\n");
    memset(set, 0, sizeof *set);
    set->obj = o;
    set->tri = tri;
    uint32_t n = static_cast<uint32_t>(ColWork.objNum);
    auto* block = static_cast<Vec3*>(ColAlloc(2 * (n ? n : 1) * sizeof(Vec3)));
    set->local = block;
    set->carried = block ? block + n : nullptr;
    set->mapModel = modelIndex;
    set->mask = -1;
    if (vtxNum > 0) {
        Vec3 lo = vtx[0], hi = vtx[0];
        for (int32_t i = 1; i < vtxNum; ++i) {
            lo.x = fminf(lo.x, vtx[i].x), hi.x = fmaxf(hi.x, vtx[i].x);
            lo.y = fminf(lo.y, vtx[i].y), hi.y = fmaxf(hi.y, vtx[i].y);
            lo.z = fminf(lo.z, vtx[i].z), hi.z = fmaxf(hi.z, vtx[i].z);
        }
        set->center = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f};
        float best = 0.0f;
        for (int32_t i = 0; i < vtxNum; ++i) {
            Vec3 d;
            Sub(vtx[i], set->center, &d);
            float q = VECSquareMag(&d);
            if (q > best)
                best = q;
        }
        set->radius = sqrtf(best) * 1.25f;
    }
}
} // namespace

int32_t ColKindSelect(uint32_t mask) {
    if (mask & COL_KIND_GROUP_A) {
        uint32_t low = mask & 0x7F;
        return low ? __builtin_ctz(low) : -1;
    }
    if (mask & COL_KIND_GROUP_B) {
        uint32_t low = mask & 0x3F80;
        return low ? __builtin_ctz(low) : -1;
    }
    return -1;
}

uint32_t ColFaceKindBit(const VXMObject* obj, const VXMFace* face) {
    const VXMMaterial* mats = obj->node.mesh.materials;
    if (!mats)
        return 0;
    uint32_t code = (mats[face->material & 0xFFF].flags >> 16) & 0x3F;
    if (code >= 1 && code <= 7)
        return 1u << (code - 1);
    if (code >= 8 && code % 8 == 0)
        return 1u << (code / 8 + 6);
    return 0;
}

const VXMFace* ColMeshFaces(const VXMObject* obj, int32_t* num) {
    const VXMBuffer* b = obj->node.mesh.face;
    *num = (b && b->data && b->num > 0) ? b->num : 0;
    return *num ? static_cast<const VXMFace*>(b->data) : nullptr;
}

const Vec3* ColMeshVertices(const VXMObject* obj, int32_t* num) {
    const VXMBuffer* b = obj->node.mesh.vertex;
    *num = (b && b->data && b->num > 0) ? b->num : 0;
    return *num ? static_cast<const Vec3*>(b->data) : nullptr;
}

int32_t ColFaceTriangleCount(const VXMFace* face) {
    switch (face->type & 7) {
    case VXM_FACE_TRI:
        return 1;
    case VXM_FACE_QUAD:
        return 2;
    case VXM_FACE_STRIP:
        return face->stripNum >= 0 && (face->stripNum == 0 || face->strip) ? face->stripNum + 1 : 0;
    default:
        return 0;
    }
}

void ColFaceTriangleAt(const VXMFace* face, int32_t j, int16_t* idx) {
    const VXMCorner* c = face->corner;
    switch (face->type & 7) {
    case VXM_FACE_TRI:
        idx[0] = c[0].vtx, idx[1] = c[1].vtx, idx[2] = c[2].vtx;
        return;
    case VXM_FACE_QUAD:
        if (j == 0)
            idx[0] = c[0].vtx, idx[1] = c[3].vtx, idx[2] = c[2].vtx;
        else
            idx[0] = c[0].vtx, idx[1] = c[1].vtx, idx[2] = c[3].vtx;
        return;
    default: {
        auto s = [face](int32_t k) {
            return k < 3 ? face->stripHead[k].vtx : face->strip[k - 3].vtx;
        };
        if (j % 2 == 0)
            idx[0] = s(j), idx[1] = s(j + 2), idx[2] = s(j + 1);
        else
            idx[0] = s(j), idx[1] = s(j + 1), idx[2] = s(j + 2);
        return;
    }
    }
}

extern "C" {

void ColManInit(void) {
    memset(&ColWork, 0, sizeof ColWork);
}

void ColTriangleBuild(const Vec3* p0, const Vec3* p1, const Vec3* p2, ColTri* tri) {
    Vec3 a, b, c, n;
    Sub(*p1, *p0, &a);
    Sub(*p2, *p1, &b);
    VECCrossProduct(&a, &b, &c);
    // A degenerate triangle keeps its zero normal and is skipped by every test.
    if (c.x == 0.0f && c.y == 0.0f && c.z == 0.0f)
        return;
    PSVECNormalize(&c, &n);
    tri->normal = n;
    tri->d = -(n.x * p0->x + n.y * p0->y + n.z * p0->z);
    const Vec3* p[3] = {p0, p1, p2};
    for (int i = 0; i < 3; ++i) {
        Vec3 e, x;
        Sub(*p[(i + 1) % 3], *p[i], &e);
        VECCrossProduct(&n, &e, &x);
        if (x.x != 0.0f || x.y != 0.0f || x.z != 0.0f)
            PSVECNormalize(&x, &tri->edge[i]);
    }
    tri->centroid = {(p0->x + p1->x + p2->x) / 3.0f, (p0->y + p1->y + p2->y) / 3.0f,
                     (p0->z + p1->z + p2->z) / 3.0f};
    float best = 0.0f;
    for (int i = 0; i < 3; ++i) {
        Vec3 d;
        Sub(*p[i], tri->centroid, &d);
        float l = PSVECMag(&d);
        if (l > best)
            best = l;
    }
    tri->r2 = best * best;
}

void ColRotMtxMake(Mtx34 out, const Vec3* rot) {
    constexpr float kRad = 0.017453292f;
    if (rot->x != 0.0f)
        PSMTXRotRad(out, 'x', rot->x * kRad);
    else
        PSMTXIdentity(out);
    Mtx34 r;
    if (rot->y != 0.0f) {
        PSMTXRotRad(r, 'y', rot->y * kRad);
        PSMTXConcat(r, out, out);
    }
    if (rot->z != 0.0f) {
        PSMTXRotRad(r, 'z', rot->z * kRad);
        PSMTXConcat(r, out, out);
    }
}

void ColMapInit(const int16_t* models, int16_t num, int32_t objNum) {
    if (ColWork.built)
        return;
    if (num < 0)
        num = 0;
    ColWork.modelNum = num;
    ColWork.models = static_cast<int16_t*>(ColAlloc(static_cast<uint32_t>(num ? num : 1) * 2));
    if (ColWork.models && num)
        memcpy(ColWork.models, models, static_cast<size_t>(num) * 2);
    ColWork.state = COL_STATE_INIT;
    if (objNum > COL_OBJ_MAX) {
        sdk_report_printf("( colman.c : ColMapInit ) | %d objects asked for: %d are kept\n", objNum,
                          COL_OBJ_MAX);
        objNum = COL_OBJ_MAX;
    }
    if (objNum < 0)
        objNum = 0;
    ColWork.objNum = objNum;
    if (!ColWork.obj)
        ColWork.obj = static_cast<ColObj*>(ColAlloc(COL_OBJ_MAX * sizeof(ColObj)));
    // The pairs of objNum objects, and the range queue of their sort: at least 1024 each.
    int32_t pairs = objNum * (objNum + 1) / 2;
    ColWork.pairMax = pairs > 1024 ? pairs : 1024;
    ColWork.stackMax = 2 * ColWork.pairMax + 2;
    if (!ColWork.sort)
        ColWork.sort = static_cast<ColSortEntry*>(
            ColAlloc(static_cast<uint32_t>(ColWork.pairMax) * sizeof(ColSortEntry)));
    for (auto& p : ColWork.param)
        p = {1, 1.0f, 1.0f, 1.0f, 0};
    ColWork.pairs =
        static_cast<ColPair*>(ColAlloc(static_cast<uint32_t>(ColWork.pairMax) * sizeof(ColPair)));
    ColWork.stackL = static_cast<int32_t*>(ColAlloc(static_cast<uint32_t>(ColWork.stackMax) * 4));
    ColWork.stackR = static_cast<int32_t*>(ColAlloc(static_cast<uint32_t>(ColWork.stackMax) * 4));
    if (!ColWork.obj || !ColWork.sort || !ColWork.pairs || !ColWork.stackL || !ColWork.stackR) {
        ColWork.objNum = 0;
        return;
    }
    for (int32_t i = 0; i < objNum; ++i) {
        ColObj* o = &ColWork.obj[i];
        o->cb1 = o->cb2 = nullptr;
        o->owner = 0;
        o->user1 = o->user2 = 0;
        o->mask = -1;
        o->flags = 0;
        o->bounce = 0.2f;
        o->height = o->radius = 0.0f;
        o->sweepStart = 0.0f;
        o->contactTime = 1.0f;
        o->contactNum = 0;
    }
    uint32_t setNum = 0;
    for (int32_t m = 0; m < num; ++m) {
        VXMData* d = ModelData(models[m]);
        for (int32_t i = 0; d && d->object && i < d->objectNum; ++i)
            setNum += IsMesh(&d->object[i]);
    }
    ColWork.sets = static_cast<ColMapSet*>(ColAlloc((setNum ? setNum : 1) * sizeof(ColMapSet)));
    ColWork.setNum = 0;
    for (int32_t m = num - 1; ColWork.sets && m >= 0; --m) {
        VXMData* d = ModelData(models[m]);
        for (int32_t i = 0; d && d->object && i < d->objectNum; ++i) {
            if (!IsMesh(&d->object[i]))
                continue;
            BuildSet(&ColWork.sets[ColWork.setNum], &d->object[i], m);
            ++ColWork.setNum;
        }
    }
    ColWork.state |= COL_STATE_MTX;
    ColMapObjUpdate();
    for (uint32_t i = 0; i < ColWork.setNum; ++i) {
        ColMapSet* s = &ColWork.sets[i];
        PSMTXInverse(s->mtx, s->inv);
        PSMTXCopy(s->mtx, s->prevMtx);
        PSMTXCopy(s->inv, s->prevInv);
    }
    ColGridBuild();
    ColWork.built = 1;
}

uint8_t ColReadyCheck(void) {
    return ColWork.built;
}

void ColMapObjUpdate(void) {
    for (int32_t m = ColWork.modelNum - 1; m >= 0; --m) {
        const KY3DMODEL* mv = MapModel(ColWork.models[m]);
        if (!mv)
            continue;
        Mtx34 s, r, br, model;
        PSMTXScale(s, mv->scale.x, mv->scale.y, mv->scale.z);
        ColRotMtxMake(r, &mv->rot);
        PSMTXConcat(mv->baseMtx, r, br);
        PSMTXConcat(br, s, model);
        model[0][3] += mv->pos.x;
        model[1][3] += mv->pos.y;
        model[2][3] += mv->pos.z;
        ColWork.animF = mv->motId != -1;
        ObjMtxUpdate(mv->vxm->root, model, 0, mv->vxm->objectNum);
    }
}

void ColAttrValueSet(int32_t mapModel, int32_t mask) {
    if (!ColWork.built)
        return;
    for (uint32_t i = 0; i < ColWork.setNum; ++i)
        if ((ColWork.sets[i].mapModel & 0xFF) == mapModel)
            ColWork.sets[i].mask = mask;
}

int32_t ColAttrValueGet(int32_t mapModel) {
    if (!ColWork.built)
        return 0;
    for (uint32_t i = 0; i < ColWork.setNum; ++i)
        if (ColWork.sets[i].mapModel == mapModel)
            return ColWork.sets[i].mask;
    return 0;
}

int32_t ColSolverModeClear(void) {
    int32_t old = (ColWork.state & COL_STATE_CYLINDER) != 0;
    ColWork.state &= ~COL_STATE_CYLINDER;
    return old;
}

int32_t ColSolverModeSet(void) {
    int32_t was = (ColWork.state & COL_STATE_CYLINDER) == 0;
    ColWork.state |= COL_STATE_CYLINDER;
    return was;
}

void ColManKill(void) {
    ColWork.animF = 0;
    ColWork.built = 0;
    ColFree(ColWork.pairs);
    ColFree(ColWork.models);
    ColFree(ColWork.obj);
    ColFree(ColWork.sort);
    ColFree(ColWork.stackL);
    ColFree(ColWork.stackR);
    ColGridFree();
    for (uint32_t i = 0; ColWork.sets && i < ColWork.setNum; ++i) {
        ColFree(ColWork.sets[i].tri);
        ColFree(ColWork.sets[i].local);
    }
    ColFree(ColWork.sets);
    memset(&ColWork, 0, sizeof ColWork);
}

void ColFrameReset(void) {
    ColWork.state &= ~(COL_STATE_SOLVED | COL_STATE_MTX);
}

void ColContactSave(const ColContactParam* param, uint32_t mask) {
    int32_t k = ColKindSelect(mask);
    if (param && k >= 0)
        ColWork.param[k] = *param;
}

void ColContactLoad(ColContactParam* param, uint32_t mask) {
    int32_t k = ColKindSelect(mask);
    if (param && k >= 0)
        *param = ColWork.param[k];
}

void ColObjPosSet(const Vec3* pos, int32_t index) {
    ColObj* o = ColObjGet(index);
    if (!o)
        return;
    int32_t w = (ColWork.state & COL_STATE_WBUF) ? 1 : 0;
    o->buf[w] = *pos;
    if (o->flags & 0x1000000)
        o->buf[1 - w] = *pos;
}

void ColObjPosGet(Vec3* pos, int32_t index) {
    ColObj* o = ColObjGet(index);
    if (!o)
        return;
    int32_t b = ((ColWork.state & COL_STATE_SOLVED) != 0) ^ ((ColWork.state & COL_STATE_WBUF) != 0);
    *pos = o->buf[b];
}

void ColObjSet(const ColObjDesc* desc, int32_t index) {
    ColObj* o = ColObjGet(index);
    if (o && desc)
        memcpy(o, desc, offsetof(ColObjDesc, flags) + sizeof desc->flags);
}

ColObj* ColObjGet(int32_t index) {
    if (!ColWork.obj || index < 0 || index >= ColWork.objNum)
        return nullptr;
    return &ColWork.obj[index];
}

ColObj* ColObjPtr(int32_t index) {
    return ColObjGet(index);
}

int32_t ColRayCheck(const Vec3* start, const Vec3* end, int32_t mask, Vec3* hit, uint32_t* kind,
                    int32_t* mapModel, VXMObject** obj, int32_t* group) {
    if (!ColWork.setNum || !ColWork.sets)
        return 0;
    float best = 1.0f;
    bool found = false;
    uint32_t hitKind = 0;
    int32_t hitModel = 0, hitGroup = 0;
    VXMObject* hitObj = nullptr;
    for (uint32_t i = 0; i < ColWork.setNum; ++i) {
        ColMapSet* s = &ColWork.sets[i];
        if (!(s->mask & mask) || !s->tri)
            continue;
        Vec3 p0, p1, d;
        PSMTXMultVec(s->inv, start, &p0);
        PSMTXMultVec(s->inv, end, &p1);
        Sub(p1, p0, &d);
        float d2 = VECSquareMag(&d);
        int32_t vtxNum = 0;
        const Vec3* vtx = ColMeshVertices(s->obj, &vtxNum);
        int32_t faceNum = 0;
        const VXMFace* faces = ColMeshFaces(s->obj, &faceNum);
        auto all = [](const ColTri*) { return false; };
        ColSetTriangles(s, {p0, d2}, all, [&](int32_t g, const ColTri* tri, const int16_t* idx) {
            Vec3 c;
            Sub(tri->centroid, p0, &c);
            if (VECSquareMag(&c) > tri->r2 + d2)
                return true;
            float t;
            if (ColTriSweep(&p0, &p1, &d, 0.0f, best, 0.0f, vtx, idx, tri, &t) == 0) {
                best = t;
                found = true;
                hitKind = ColFaceKindBit(s->obj, &faces[g]);
                hitModel = s->mapModel;
                hitObj = s->obj;
                hitGroup = g;
            }
            return true;
        });
    }
    if (!found)
        return 0;
    if (hit) {
        hit->x = start->x + (end->x - start->x) * best;
        hit->y = start->y + (end->y - start->y) * best;
        hit->z = start->z + (end->z - start->z) * best;
    }
    if (kind)
        *kind = hitKind;
    if (mapModel)
        *mapModel = hitModel;
    if (obj)
        *obj = hitObj;
    if (group)
        *group = hitGroup;
    return 1;
}

} // extern "C"
