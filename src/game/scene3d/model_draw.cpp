// Drawing a model: the walk over its object tree composing each node's matrix, the
// meshes drawn at once or queued, the deferred list sorted back to front, and the mesh
// draw that walks its display-list batches.
#include "src/game/scene3d/draw.h"

#include "src/game/gx_enums.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/draw_context.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include "features/features.h"
#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/gx_bridge/prism_bridge.h"
#include "runtime/memory/game_heaps.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

Ky3DDrawEntry* Ky3DDrawList;
int16_t Ky3DDrawListNum;

namespace {
Ky3DDrawContext& ctx = Ky3DDrawCtx;
// The entry a mesh is built in before it is drawn or queued.
Ky3DDrawEntry s_scratch;
int32_t s_census_tick = -2;

const char* name_of(const VXMObject* o) {
    return o && o->name ? o->name : "(null)";
}

int32_t model_index(const KY3DMODEL* m) {
    return Ky3DModel ? static_cast<int32_t>(m - Ky3DModel) : -1;
}

bool zero(const Vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

float translation_length(const Mtx34 m) {
    return sqrtf(m[0][3] * m[0][3] + m[1][3] * m[1][3] + m[2][3] * m[2][3]);
}

void census_mtx(const Mtx34 m) {
    printf(" mtxR0=(%.3f,%.3f,%.3f,%.1f) mtxR1=(%.3f,%.3f,%.3f,%.1f) mtxR2=(%.3f,%.3f,%.3f,%.1f)\n",
           m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3], m[2][0],
           m[2][1], m[2][2], m[2][3]);
}

// local = Rz x Ry x Rx x S then the translation, applied to level n - 1.
void compose_local(const VXMTransform* t, const Mtx34 parent, Mtx34 out) {
    Mtx34 local;
    PSMTXScale(local, t->scale.x, t->scale.y, t->scale.z);
    KyMtxRotApply(local, t->rot.x, t->rot.y, t->rot.z);
    KyMtxTransAdd(local, t->pos.x, t->pos.y, t->pos.z);
    PSMTXConcat(parent, local, out);
}

void scale_push(int16_t n, const Vec3& s) {
    const Vec3& p = ctx.scale[n];
    ctx.scale[n + 1] = {p.x * s.x, p.y * s.y, p.z * s.z};
}

// Writes level n (the counter) of a composing node and raises the counter.
void compose(KY3DMODEL* model, VXMObject* node, bool may_skip) {
    int16_t n = ctx.level;
    VXMTransform* t = Ky3DObjTransform(node);
    VXMConstData* cd = Ky3DConstData(node);
    bool skipped = may_skip && model->vxm->cenvNum != 0 && ctx.hookParent == -1;
    if (!skipped) {
        if (cd && cd->nodeCallback)
            cd->nodeCallback(node, t, ctx.mtx[n - 1], ctx.mtx[n]);
        else
            compose_local(t, ctx.mtx[n - 1], ctx.mtx[n]);
    }
    scale_push(n, t->scale);
    ++ctx.level;
}

// The billboard of a level: its translation only, with the accumulated scale.
void billboard(const Mtx34 level, const Vec3& s, Mtx34 out) {
    PSMTXIdentity(out);
    out[0][3] = level[0][3];
    out[1][3] = level[1][3];
    out[2][3] = level[2][3];
    KyMtxScaleApply(out, s.x, s.y, s.z);
}

void walk(KY3DMODEL* model, VXMObject* node);

void children(KY3DMODEL* model, VXMObject* node) {
    for (int32_t i = 0; i < node->node.childNum && node->node.child; ++i)
        if (VXMObject* c = node->node.child[i])
            walk(model, c);
}

void queue(const Ky3DDrawEntry& e) {
    if (Ky3DDrawListNum >= KY3D_DRAW_ENTRY_MAX) {
        sdk_report_printf("Error: DrawObjIdx Over\n");
        return;
    }
    Ky3DDrawList[Ky3DDrawListNum] = e;
    jbx_fi_assign_ordinal(Ky3DDrawListNum);
    ++Ky3DDrawListNum;
}

// The matrix-palette entry of a mesh with its own envelope slice, or null.
const Mtx34* palette_entry(const VXMData* d, const VXMObject* mesh) {
    if (!d->matrix || !d->matrix->mtx || !d->object)
        return nullptr;
    int64_t index = int64_t{d->matrix->base} + (mesh - d->object);
    int64_t held = jbx_heap_block_size(d->matrix->mtx) / sizeof(Mtx34);
    if (index < 0 || index >= held)
        return nullptr;
    return &d->matrix->mtx[index];
}

void mesh(KY3DMODEL* model, VXMObject* obj) {
    bool census = Ky3DObjCensusActive();
    VXMConstData* cd = Ky3DConstData(obj);
    uint32_t cflags = cd ? cd->flags : 0;
    if (cflags & KY3D_CONST_LOCK) {
        if (census) {
            printf("[CENSUS-OBJ]  mesh %s -> skip:LOCK\n", name_of(obj));
            fflush(stdout);
        }
        return;
    }
    Ky3DDrawEntry& e = s_scratch;
    VXMTransform* t = Ky3DObjTransform(obj);
    bool bb = obj->flags & 0x1;
    int16_t n = ctx.level;
    bool pushed = false;
    if (ctx.replicaTarget) {
        const Vec3& s = ctx.scale[n];
        if (bb)
            billboard(ctx.mtx[n - 1], s, e.matrix);
        else
            PSMTXCopy(ctx.mtx[n - 1], e.matrix);
        e.scale = s;
        ctx.replicaTarget = 0;
    } else {
        const Mtx34* pal = nullptr;
        if (cd && cd->nodeCallback)
            cd->nodeCallback(obj, t, ctx.mtx[n - 1], ctx.mtx[n]);
        else if (obj->node.mesh.envNum != 0 && ctx.hookParent == -1 &&
                 (pal = palette_entry(model->vxm, obj)))
            PSMTXConcat(ctx.mtx[0], *pal, ctx.mtx[n]);
        else
            compose_local(t, ctx.mtx[n - 1], ctx.mtx[n]);
        jbx_ao_scene_object_offset(model, obj, ctx.mtx[n], 1);
        scale_push(n, t->scale);
        e.scale = ctx.scale[n + 1];
        if (bb)
            billboard(ctx.mtx[n], e.scale, e.matrix);
        else
            PSMTXCopy(ctx.mtx[n], e.matrix);
        ++ctx.level;
        pushed = true;
    }
    jbx_ao_scene_object_offset(model, obj, e.matrix, 0);
    if (cd)
        PSMTXCopy(e.matrix, cd->worldMtx);

    int16_t hooked = cd ? cd->hookModel : -1;
    if (hooked >= 0 && hooked < KY3D_MODEL_MAX && Ky3DModel[hooked].vxm &&
        !(Ky3DModel[hooked].attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL))) {
        KY3DMODEL& hm = Ky3DModel[hooked];
        if (!(hm.attr & KY3D_ATTR_DISPOFF) && hm.vxm->root &&
            Ky3DWalkDepthOk(ctx.level + 1, "objCall")) {
            int32_t sel = ctx.transformSel;
            int16_t parent = ctx.hookParent;
            ctx.transformSel = hm.motId != -1;
            ctx.hookParent = hooked;
            int16_t h = ctx.level;
            Mtx34 local;
            PSMTXScale(local, hm.scale.x, hm.scale.y, hm.scale.z);
            KyMtxRotApply(local, hm.rot.x, hm.rot.y, hm.rot.z);
            KyMtxTransAdd(local, hm.pos.x, hm.pos.y, hm.pos.z);
            PSMTXConcat(local, hm.baseMtx, local);
            PSMTXConcat(e.matrix, local, ctx.mtx[h]);
            scale_push(h, hm.scale);
            ++ctx.level;
            walk(&hm, hm.vxm->root);
            --ctx.level;
            ctx.transformSel = sel;
            ctx.hookParent = parent;
        }
    } else {
        bool visible = true;
        if (model->attr & KY3D_ATTR_CULL)
            visible = ObjCullCheck(model, obj, e.matrix) != 0;
        if ((cflags & KY3D_CONST_HIDE) || (obj->flags & 0x400))
            visible = false;
        bool scaled = !zero(t->scale);
        bool now = (cflags & KY3D_CONST_IMMEDIATE) || !(cflags & 0x10801) || Ky3DShadowPassF;
        const char* verdict = !visible  ? "skip:dispF(cull/DISPOFF-flag)"
                              : !scaled ? "skip:zero-scale"
                              : now     ? ((model->attr & KY3D_ATTR_ZOFF_DEFER) ? "deferred-zoff"
                                                                                : "ObjDraw")
                                        : "deferred-xlu";
        if (census) {
            printf("[CENSUS-OBJ]  mesh %s -> %s constAttr=%08x objFlags=%08x "
                   "curScale=(%.2f,%.2f,%.2f)\n",
                   name_of(obj), verdict, cflags, obj->flags, t->scale.x, t->scale.y, t->scale.z);
            fflush(stdout);
        }
        if (visible && scaled) {
            e.model = model;
            e.object = obj;
            if (now) {
                if (model->attr & KY3D_ATTR_ZOFF_DEFER) {
                    e.depth = -1000000.0f;
                    queue(e);
                } else {
                    Ky3DDrawCacheState.lastMaterial = nullptr;
                    ObjDraw(&e);
                }
            } else {
                float d = translation_length(e.matrix);
                e.depth = (cflags & KY3D_CONST_XLU_FRONT) ? d - 900000.0f : d - 1000000.0f;
                queue(e);
            }
        }
    }
    children(model, obj);
    if (pushed)
        --ctx.level;
}

void walk(KY3DMODEL* model, VXMObject* node) {
    if (!Ky3DWalkDepthOk(ctx.level, "objCall"))
        return;
    if (Ky3DObjCensusActive()) {
        const VXMTransform& b = node->node.base;
        const VXMTransform& c = node->node.cur;
        bool hier = node->type != VXM_OBJ_CAMERA && node->type != VXM_OBJ_LIGHT;
        printf("[CENSUS-OBJ]  objCall type=%d name=%s childNum=%d baseRot=(%.1f,%.1f,%.1f) "
               "basePos=(%.1f,%.1f,%.1f) curRot=(%.1f,%.1f,%.1f)\n",
               node->type, name_of(node), hier ? node->node.childNum : 0, hier ? b.rot.x : 0.0f,
               hier ? b.rot.y : 0.0f, hier ? b.rot.z : 0.0f, hier ? b.pos.x : 0.0f,
               hier ? b.pos.y : 0.0f, hier ? b.pos.z : 0.0f, hier ? c.rot.x : 0.0f,
               hier ? c.rot.y : 0.0f, hier ? c.rot.z : 0.0f);
        fflush(stdout);
    }
    switch (node->type) {
    case VXM_OBJ_CAMERA:
    case VXM_OBJ_LIGHT:
        return;
    case VXM_OBJ_MESH:
        mesh(model, node);
        return;
    case VXM_OBJ_REPLICA: {
        VXMTransform* t = Ky3DObjTransform(node);
        int16_t n = ctx.level;
        Mtx34 local;
        KyMtxRotXYZ(local, t->rot.x, t->rot.y, t->rot.z);
        KyMtxScaleApply(local, t->scale.x, t->scale.y, t->scale.z);
        KyMtxTransAdd(local, t->pos.x, t->pos.y, t->pos.z);
        PSMTXConcat(ctx.mtx[n - 1], local, ctx.mtx[n]);
        scale_push(n, t->scale);
        ++ctx.level;
        if (VXMObject* target = node->node.replica.target) {
            ctx.replicaTarget = 1;
            walk(model, target);
        }
        ctx.replicaTarget = 0;
        --ctx.level;
        return;
    }
    case 5:
        if (node->name && node->name[0] == 'e')
            return;
        [[fallthrough]];
    case 0:
    case 6:
    case VXM_OBJ_NULL:
    case 4: {
        if (ctx.replicaTarget) {
            ctx.replicaTarget = 0;
            children(model, node);
            return;
        }
        if (node->type != 4 && zero(Ky3DObjTransform(node)->scale)) {
            if (Ky3DObjCensusActive()) {
                printf("[CENSUS-OBJ]  node %s -> skip:zero-scale (subtree pruned, childNum=%d)\n",
                       name_of(node), node->node.childNum);
                fflush(stdout);
            }
            return;
        }
        compose(model, node, true);
        children(model, node);
        --ctx.level;
        return;
    }
    case 9:
        compose_local(Ky3DObjTransform(node), ctx.mtx[ctx.level - 1], ctx.mtx[ctx.level]);
        scale_push(ctx.level, Ky3DObjTransform(node)->scale);
        ++ctx.level;
        children(model, node);
        --ctx.level;
        return;
    default:
        return;
    }
}

// The batch table's length, from its heap block: batches are never read past it.
int32_t batch_count(const VXMConstData* cd) {
    return static_cast<int32_t>(jbx_heap_block_size(cd->batch) / sizeof(Ky3DDLBatch));
}

} // namespace

void Ky3DDrawEntryMtxLoad(Ky3DDrawEntry* e, bool invalidate) {
    VXMConstData* cd = Ky3DConstData(e->object);
    gx_load_pos_mtx_bridge(e->matrix, GX_PNMTX0);
    Mtx34 nrm;
    if (!PSMTXInvXpose(e->matrix, nrm))
        PSMTXIdentity(nrm);
    GXLoadNrmMtxImm(nrm, GX_PNMTX0);
    if (invalidate)
        GXInvalidateVtxCache();

    uint32_t cflags = cd ? cd->flags : 0;
    bool receiver = Ky3DShadowSwitch && Ky3DShadowCasterNum != 0 &&
                    (cflags & KY3D_CONST_SHADOW_RECV) && Ky3DShadowCur;
    // The mesh's world matrix, for the shadow and projection texture matrices only.
    Mtx34 world;
    if (receiver || (e->model->projMask & 0xF)) {
        Mtx34 view_inv;
        if (!PSMTXInverse(Ky3DCameraMtx, view_inv))
            PSMTXIdentity(view_inv);
        PSMTXConcat(view_inv, e->matrix, world);
    }
    if (receiver) {
        Mtx34 m;
        PSMTXConcat(Ky3DShadowCur->viewMtx, world, m);
        PSMTXConcat(Ky3DShadowCur->texMtx, m, m);
        Ky3DTexMtxLoad(m, GX_TEXMTX9, GX_MTX3x4);
    }
    for (int32_t b = 0; b < KY3D_PROJECTION_MAX; ++b) {
        if (!(e->model->projMask & (1u << b)))
            continue;
        Mtx34 m;
        PSMTXConcat(Ky3DProjection[b].viewMtx, world, m);
        PSMTXConcat(Ky3DProjection[b].texMtx, m, m);
        Ky3DTexMtxLoad(m, GX_TEXMTX3 + 3 * b, GX_MTX3x4);
    }
    if ((e->model->attr & KY3D_ATTR_HILITE) || (cflags & KY3D_CONST_HILITE))
        HiliteMtxSet(e);
}

namespace {
// The last direct draw when its set-up can serve its object again at another matrix: it
// set up at most one material, read nothing of the entry's own matrix, reported nothing
// and left no state behind for the end of the draw to undo.
struct Again {
    const KY3DMODEL* model;
    const VXMObject* object;
    int32_t changes;             // the material changes it counted
    const VXMMaterial* material; // the material it left set up
    const Ky3DDLBatch* table;    // its batch table and that table's length
    int32_t batches;
};
Again s_again;

// ObjDraw's steps 1 to 8; `post` is the deferred list's position, -1 for a draw at once.
// `again` draws with the material state the last direct draw left (see Again).
void mesh_draw(Ky3DDrawEntry* e, int32_t post, bool again = false) {
    const Again last = s_again;
    s_again = {};
    const int32_t changes = Ky3DMatChgCnt;
    const uint32_t reports = sdk_report_count();
    VXMObject* obj = e->object;
    VXMConstData* cd = Ky3DConstData(obj);
    const VXMBuffer* group = obj->node.mesh.face;
    int32_t faces = group && group->data ? group->num : 0;
    if (Ky3DObjCensusActive()) {
        if (post < 0) {
            printf("[CENSUS-OBJ]   ObjDraw model=%d obj=%s faceCount=%d", model_index(e->model),
                   name_of(obj), group ? group->num : -1);
            census_mtx(e->matrix);
        } else {
            printf("[CENSUS-OBJ]   PostDraw #%d model=%d obj=%s z=%.1f\n", post,
                   model_index(e->model), name_of(obj), e->depth);
        }
        fflush(stdout);
    }
    Ky3DDrawCache& c = Ky3DDrawCacheState;
    Ky3DDrawEntryMtxLoad(e, post < 0);

    c.batch = 0;
    c.perEntry = 0;
    c.again = again;
    if (!again) {
        c.lightKey = -1;
        Ky3DVtxFmtKey = -1;
        c.indirectUsed = 0;
        c.lastMaterial = nullptr;
    }
    int32_t batches = 0;
    if (cd && cd->batch && cd->dl) {
        auto* list = static_cast<VXMFace*>(group ? group->data : nullptr);
        batches = again && last.table == cd->batch ? last.batches : batch_count(cd);
        int32_t i = 0;
        while (i < faces && c.batch < batches) {
            int32_t drawn = c.batch;
            if (Ky3DShadowPassF) {
                GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
                GXSetChanMatColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
                GXSetTevColor(GX_TEVREG1, GXColor{0, 0, 0, Ky3DShadowCur ? Ky3DShadowCur->color[3]
                                                                        : uint8_t{0}});
                GXSetNumChans(1);
                GXSetZCompLoc(1);
                ShadowFaceDraw(e, &list[i]);
            } else {
                FaceDraw(e, &list[i]);
            }
            int32_t step = (list[i].type & 7) == VXM_FACE_STRIP ? 1 : cd->batch[drawn].faceNum;
            i += step > 0 ? step : 1;
        }
    }
    c.again = 0;
    if (cd)
        Ky3DPolyCnt += static_cast<int32_t>(cd->triNum);
    // Counted as the set-up it stands for.
    if (again && Ky3DMatChgCnt == changes)
        Ky3DMatChgCnt += last.changes;
    const int32_t counted = Ky3DMatChgCnt - changes;
    if (post < 0 && counted <= 1 && !c.perEntry && !c.swapDirty && !c.indirectUsed &&
        !Ky3DShadowPassF && !jbx_ao_foliage_redrawing && !(e->model->attr & 0x4000000) &&
        sdk_report_count() == reports)
        s_again = {e->model, obj, counted, c.lastMaterial, cd ? cd->batch : nullptr, batches};
    Ky3DSwapIndirectReset();
    // Drawn again, the colour update is still on from the draw it repeats.
    if (!again)
        GXSetColorUpdate(1);
}

// Fills the scratch entry for a direct object draw; `again` keeps the last draw's set-up
// when that draw was of the same object and may serve it again.
void direct(int16_t id, VXMObject* obj, Mtx34 mtx, bool again) {
    if (!Ky3DModelIdCheck("ObjDrawMtx", id) || !obj || obj->type != VXM_OBJ_MESH)
        return;
    Ky3DDrawEntry& e = s_scratch;
    e.model = &Ky3DModel[id];
    e.object = obj;
    e.depth = 0.0f;
    PSMTXCopy(mtx, e.matrix);
    e.scale = {1.0f, 1.0f, 1.0f};
    again = again && s_again.model == e.model && s_again.object == obj &&
            s_again.material == Ky3DDrawCacheState.lastMaterial &&
            !Ky3DObjCensusActive() && !framescope_capturing();
    mesh_draw(&e, -1, again);
}
} // namespace

bool Ky3DObjCensusActive(void) {
    return Ky3DCensusLever(&s_census_tick, "JBX_DRAW_CENSUS_OBJ");
}

void Ky3DObjCensusReset(void) {
    s_census_tick = -2;
}

extern "C" {
void Ky3DDrawListInit(void) {
    if (!Ky3DDrawList) {
        Ky3DDrawList = static_cast<Ky3DDrawEntry*>(
            KyMemDirectMalloc(HEAP_HEAP, KY3D_DRAW_ENTRY_MAX * sizeof(Ky3DDrawEntry)));
        if (!Ky3DDrawList) {
            fprintf(stderr, "[FATAL] draw list allocation failed\n");
            fflush(stdout);
            fflush(stderr);
            _exit(1);
        }
    }
    Ky3DDrawListNum = 0;
}

void Ky3DDrawListReset(void) {
    Ky3DDrawListNum = 0;
    jbx_fi_reset_ordinals();
}

void Ky3DDraw(KY3DMODEL* model, Mtx34 mtx, Vec3* scale) {
    int32_t id = model_index(model);
    if (Ky3DObjCensusActive()) {
        if (model->attr & KY3D_ATTR_HOOKFUNC) {
            printf("[CENSUS-OBJ] Ky3DDraw model=%d attr=%08x HOOKFUNC hook=%p motId=%d (no VXM: "
                   "union holds the hook)\n",
                   id, model->attr, model->vxmPtr, model->motId);
        } else if (!model->vxm) {
            printf("[CENSUS-OBJ] Ky3DDraw model=%d attr=%08x vxm=NULL motId=%d\n", id, model->attr,
                   model->motId);
        } else {
            VXMObject* root = model->vxm->root;
            printf("[CENSUS-OBJ] Ky3DDraw model=%d attr=%08x vxm=%p root=%p rootType=%d "
                   "objectNum=%d motId=%d\n",
                   id, model->attr, static_cast<void*>(model->vxm), static_cast<void*>(root),
                   root ? root->type : -1, model->vxm->objectNum, model->motId);
        }
        fflush(stdout);
    }
    if (model->attr & KY3D_ATTR_HOOKFUNC) {
        Ky3DDrawEntry e{};
        PSMTXCopy(mtx, e.matrix);
        e.depth = translation_length(mtx);
        e.model = model;
        e.scale = *scale;
        queue(e);
        return;
    }
    if (!model->vxm || !model->vxm->root)
        return;
    GXSetCullMode(GX_CULL_BACK);
    Ky3DDrawCachesReset();
    PSMTXCopy(mtx, ctx.mtx[0]);
    ctx.scale[1] = *scale;
    ctx.level = 1;
    ctx.replicaTarget = 0;
    ctx.hookParent = -1;
    ctx.transformSel = model->motId != -1;
    Ky3DWalkBegin();
    walk(model, model->vxm->root);
    framescope_num_tev_stages(1);
}

void ObjDrawDeferred(void) {
    int32_t n = Ky3DDrawListNum;
    int16_t order[KY3D_DRAW_ENTRY_MAX];
    for (int32_t i = 0; i < n; ++i)
        order[i] = static_cast<int16_t>(i);
    const Ky3DDrawEntry* list = Ky3DDrawList;
    if (!Ky3DShadowPassF && n > 0) {
        int32_t h = 1;
        while (h <= n)
            h = 3 * h + 1;
        do {
            h /= 3;
            for (int32_t i = h; i < n; ++i) {
                int16_t v = order[i];
                float d = list[v].depth;
                int32_t j = i;
                while (j >= h && list[order[j - h]].depth < d) {
                    order[j] = order[j - h];
                    j -= h;
                }
                order[j] = v;
            }
        } while (h > 1);
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = i + 1; j < n && list[order[j]].depth == list[order[i]].depth; ++j)
                if (order[j] < order[i]) {
                    int16_t t = order[i];
                    order[i] = order[j];
                    order[j] = t;
                }
    }
    GXInvalidateTexAll();
    GXInvalidateVtxCache();
    Ky3DTexCacheReset();
    GXSetCullMode(GX_CULL_BACK);
    for (int32_t i = 0; i < n; ++i) {
        Ky3DDrawEntry* e = &Ky3DDrawList[order[i]];
        jbx_fi_restore_identity(order[i]);
        if (e->model->attr & KY3D_ATTR_HOOKFUNC) {
            if (Ky3DObjCensusActive()) {
                printf("[CENSUS-OBJ]   PostDraw #%d model=%d HOOKFUNC hook=%p z=%.1f", i,
                       model_index(e->model), e->model->vxmPtr, e->depth);
                census_mtx(e->matrix);
                fflush(stdout);
            }
            GXSetColorUpdate(1);
            if (e->model->hook)
                e->model->hook(e->model, e->matrix);
            Ky3DTexCacheReset();
            if (!Ky3DShadowPassF)
                Ky3DCameraApply(Ky3DCameraNo, Ky3DCameraMtx);
        } else {
            mesh_draw(e, i);
        }
    }
    jbx_fi_clear_model();
}

void ObjDraw(Ky3DDrawEntry* entry) {
    mesh_draw(entry, -1);
}

int32_t ObjCullCheck(KY3DMODEL* model, VXMObject* mesh, Mtx34 mtx) {
    (void)model;
    float fov, near, far, aspect;
    if (Ky3DShadowPassF && Ky3DShadowCur) {
        fov = Ky3DShadowCur->fov, near = Ky3DShadowCur->near, far = Ky3DShadowCur->far;
        aspect = 1.0f;
    } else {
        const KY3DCAMERA& c = Ky3DCamera[Ky3DCameraNo & (KY3D_CAMERA_MAX - 1)];
        fov = c.fov, near = c.near, far = c.far, aspect = c.aspect;
    }
    const Vec3& acc = ctx.scale[ctx.level];
    float s = fmaxf(acc.x, fmaxf(acc.y, acc.z));
    const VXMMesh& m = mesh->node.mesh;
    Vec3 half = {(m.bboxMax[0] - m.bboxMin[0]) * 0.5f, (m.bboxMax[1] - m.bboxMin[1]) * 0.5f,
                 (m.bboxMax[2] - m.bboxMin[2]) * 0.5f};
    Vec3 centre = {m.bboxMin[0] + half.x, m.bboxMin[1] + half.y, m.bboxMin[2] + half.z};
    float radius = sqrtf(half.x * half.x + half.y * half.y + half.z * half.z) * s;
    Vec3 p;
    PSMTXMultVec(mtx, &centre, &p);
    if (near > radius - p.z || -p.z - radius > far)
        return 0;
    float h = tanf(fov * 0.5f * 3.14159265358979323846f / 180.0f) * -p.z;
    float w = aspect * h;
    return fabsf(w) + radius > fabsf(p.x) && radius + fabsf(h) > fabsf(p.y) ? 1 : 0;
}

void ObjDrawInit(void) {
    Ky3DDrawCachesReset();
    s_again = {};
    ctx.replicaTarget = 0;
    ctx.hookParent = -1;
    ctx.transformSel = 0;
    GXSetCullMode(GX_CULL_BACK);
}

void Ky3DDrawCacheReset(void) {
    ObjDrawInit();
}

void Ky3DModelObjDraw(int16_t model, const char* name, Mtx34 mtx) {
    if (!Ky3DModelIdCheck("Ky3DModelObjDraw", model))
        return;
    direct(model, Ky3DModelObjPtrGet(model, name), mtx, false);
}

void ObjDrawMtx(int16_t model, VXMObject* object, Mtx34 mtx) {
    direct(model, object, mtx, false);
}

void Ky3DObjDrawMtxAgain(int16_t model, VXMObject* object, Mtx34 mtx) {
    direct(model, object, mtx, true);
}

void Ky3DObjDrawByName(int16_t model, const char* name, Mtx34 mtx) {
    Ky3DModelObjDraw(model, name, mtx);
}

void Ky3DObjDrawMtx(int16_t model, VXMObject* object, Mtx34 mtx) {
    ObjDrawMtx(model, object, mtx);
}
}
