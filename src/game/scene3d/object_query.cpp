#include "src/game/scene3d/object_query.h"

#include "src/game/scene3d/draw_context.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_load.h"

#include "runtime/memory/game_heaps.h"
#include "src/null/shims_manual.h"

#include <algorithm>
#include <cstring>

KY3DOBJPOSBOX Ky3DObjPosBox;

namespace {
constexpr uint32_t kNameTag = 0x10000000;
uint8_t s_found;
const char* s_key;
bool s_box_set;

Ky3DDrawContext& ctx() {
    return Ky3DDrawCtx;
}

// level n = level n - 1 x (R(rot) x S(scale), then the position).
void compose(const VXMTransform& t) {
    Ky3DDrawContext& c = ctx();
    Mtx34 local;
    KyMtxRotXYZ(local, t.rot.x, t.rot.y, t.rot.z);
    KyMtxScaleApply(local, t.scale.x, t.scale.y, t.scale.z);
    KyMtxTransAdd(local, t.pos.x, t.pos.y, t.pos.z);
    PSMTXConcat(c.mtx[c.level - 1], local, c.mtx[c.level]);
    ++c.level;
}

void box_add(const VXMObject* mesh, const Mtx34 m) {
    const VXMMesh& g = mesh->node.mesh;
    for (int k = 0; k < 8; ++k) {
        Vec3 p = {k & 1 ? g.bboxMax[0] : g.bboxMin[0], k & 2 ? g.bboxMax[1] : g.bboxMin[1],
                  k & 4 ? g.bboxMax[2] : g.bboxMin[2]};
        Vec3 w;
        PSMTXMultVec(m, &p, &w);
        if (!s_box_set) {
            Ky3DObjPosBox = {w, w};
            s_box_set = true;
        }
        Ky3DObjPosBox.min = {std::min(Ky3DObjPosBox.min.x, w.x), std::min(Ky3DObjPosBox.min.y, w.y),
                             std::min(Ky3DObjPosBox.min.z, w.z)};
        Ky3DObjPosBox.max = {std::max(Ky3DObjPosBox.max.x, w.x), std::max(Ky3DObjPosBox.max.y, w.y),
                             std::max(Ky3DObjPosBox.max.z, w.z)};
    }
}

void walk(VXMObject* o, int32_t depth) {
    Ky3DDrawContext& c = ctx();
    if (!o || o->type == VXM_OBJ_CAMERA || o->type == VXM_OBJ_LIGHT)
        return;
    if (!Ky3DWalkDepthOk(std::max<int32_t>(depth, c.level), "ObjPosGet"))
        return;
    bool composed = !c.replicaTarget;
    if (c.replicaTarget)
        c.replicaTarget = 0;
    else
        compose(*Ky3DObjTransform(o));
    if (o->type == VXM_OBJ_MESH)
        box_add(o, c.mtx[c.level - 1]);
    if (o->name && strcmp(o->name, s_key) == 0) {
        s_found = 1;
        return;
    }
    if (o->type == VXM_OBJ_REPLICA) {
        c.replicaTarget = 1;
        walk(o->node.replica.target, depth + 1);
        if (s_found)
            return;
        c.replicaTarget = 0;
        if (composed)
            --c.level;
        return;
    }
    const VXMConstData* cd = Ky3DConstData(o);
    int16_t h = cd ? cd->hookModel : -1;
    if (h >= 0 && h < KY3D_MODEL_MAX && Ky3DModel[h].vxm &&
        !(Ky3DModel[h].attr & (KY3D_ATTR_DISPOFF | KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL))) {
        KY3DMODEL& hm = Ky3DModel[h];
        int32_t sel = c.transformSel;
        int16_t parent = c.hookParent;
        c.transformSel = hm.motId != -1;
        c.hookParent = h;
        Mtx34 local;
        PSMTXScale(local, hm.scale.x, hm.scale.y, hm.scale.z);
        KyMtxRotApply(local, hm.rot.x, hm.rot.y, hm.rot.z);
        KyMtxTransAdd(local, hm.pos.x, hm.pos.y, hm.pos.z);
        PSMTXConcat(local, hm.baseMtx, local);
        PSMTXConcat(c.mtx[c.level - 1], local, c.mtx[c.level]);
        ++c.level;
        walk(hm.vxm->root, depth + 1);
        if (s_found)
            return;
        --c.level;
        c.transformSel = sel;
        c.hookParent = parent;
    }
    for (int32_t i = 0; o->node.child && i < o->node.childNum; ++i) {
        walk(o->node.child[i], depth + 1);
        if (s_found)
            return;
    }
    if (composed)
        --c.level;
}
} // namespace

extern "C" void ObjPosGet(int16_t id, const char* name, Mtx34 out) {
    KY3DMODEL* m = Ky3DModelLive("ObjPosGet", id);
    s_found = 0;
    if (!m)
        return;
    Ky3DDrawContext& c = ctx();
    KyMtxRotXYZ(c.mtx[0], m->rot.x, m->rot.y, m->rot.z);
    KyMtxScaleApply(c.mtx[0], m->scale.x, m->scale.y, m->scale.z);
    KyMtxTransAdd(c.mtx[0], m->pos.x, m->pos.y, m->pos.z);
    PSMTXConcat(c.mtx[0], m->baseMtx, c.mtx[0]);
    c.level = 1;
    c.replicaTarget = 0;
    c.hookParent = -1;
    auto* key = static_cast<char*>(KyMemDirectMallocNum(HEAP_HEAP, 512, kNameTag));
    if (key) {
        const char* k = name ? Ky3DNameKey(name) : "";
        strncpy(key, k, 511);
        key[511] = 0;
    }
    s_key = key ? key : "";
    c.transformSel = m->motId != -1;
    s_box_set = false;
    Ky3DObjPosBox = {};
    Ky3DWalkBegin();
    if (!(m->attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)))
        walk(m->vxm->root, 0);
    memcpy(out, c.mtx[c.level - 1], sizeof(Mtx34));
    if (!s_found && s_key[0])
        sdk_report_printf("Error: Not Found %s for ObjPosGet\n", name);
    s_key = "";
    if (key)
        KyMemDirectFree(key);
}

extern "C" void ObjPosVecGet(int16_t id, const char* name, Vec3* out) {
    Mtx34 m;
    ObjPosGet(id, name, m);
    if (!s_found) {
        if (Ky3DModelIdCheck("ObjPosVecGet", id))
            sdk_report_printf("Error: Not Found %s for ObjPosGet\n", name ? name : "(null)");
        *out = {0, 0, 0};
        return;
    }
    *out = {m[0][3], m[1][3], m[2][3]};
}

extern "C" VXMConstData* Ky3DModelObjCallbackSet(int16_t id, const char* name,
                                                 Ky3DNodeCallback callback) {
    KY3DMODEL* m = Ky3DModelLive("Ky3DModelObjCallbackSet", id);
    if (!m || (m->attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)))
        return nullptr;
    const char* key = name ? Ky3DNameKey(name) : "";
    VXMData* d = m->vxm;
    for (int32_t i = 0; d->object && i < d->objectNum; ++i) {
        VXMObject& o = d->object[i];
        if (!o.name || strcmp(o.name, key) != 0)
            continue;
        VXMConstData* cd = Ky3DConstData(&o);
        if (!cd)
            cd = Ky3DObjConstDataAlloc(&o, m->tag);
        cd->nodeCallback = callback;
        return cd;
    }
    sdk_report_printf("Error: Not Found ObjectName(%s)\n", name ? name : "(null)");
    return nullptr;
}
