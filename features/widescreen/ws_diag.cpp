// Diagnostics for scene authors: a model's objects, one object's arrays and materials,
// and the objects' boxes in model space, printed only with JBX_WS_VXM_DIAG set.
#include "features/widescreen/ws_internal.h"

#include "src/game/scene3d/scene_state.h"

#include <cstdio>

namespace jbx::ws {
namespace {
const char* text(const char* s) {
    return s ? s : "(null)";
}

// The attribute of the mesh's first face's material's first layer, or null.
const VXMAttribute* own_attribute(const VXMData* d, const VXMObject* o) {
    const VXMMesh& m = o->node.mesh;
    if (!m.face || m.face->num <= 0 || !m.face->data || !d->material)
        return nullptr;
    const int32_t mi = faces(o)[0].material & 0xFFF;
    if (mi >= d->materialNum || d->material[mi].attrNum <= 0 || !d->material[mi].attr)
        return nullptr;
    const int32_t ai = d->material[mi].attr[0];
    return d->attribute && ai >= 0 && ai < d->attributeNum ? &d->attribute[ai] : nullptr;
}

const char* bitmap_name(const VXMAttribute* a) {
    return a && a->bitmap ? text(a->bitmap->name) : "(null)";
}

void attrs(const VXMData* d, const VXMMaterial& m) {
    for (int32_t k = 0; k < m.attrNum && m.attr; ++k) {
        const int32_t i = m.attr[k];
        if (i >= 0 && i < d->attributeNum && d->attribute)
            printf("%d:%s ", i, text(d->attribute[i].name));
        else
            printf("%d:(?) ", i);
    }
}

bool invalid(int16_t model) {
    return model < 0 || model >= kModelMax || !Ky3DModel;
}
} // namespace
} // namespace jbx::ws

using namespace jbx::ws;

extern "C" void jbx_ws_diag_model(int16_t model, const char* label) {
    if (!diag_on())
        return;
    label = text(label);
    if (invalid(model)) {
        printf("[JBX-WS-DIAG] %s: modelId=%d (invalid)\n", label, model);
    } else if (const VXMData* d = model_data(model); !d) {
        printf("[JBX-WS-DIAG] %s: modelId=%d vxm=NULL\n", label, model);
    } else {
        const KY3DMODEL& m = Ky3DModel[model];
        float mn[3] = {}, mx[3] = {}, c[3] = {};
        if (model_box(d, mn, mx))
            for (int k = 0; k < 3; ++k)
                c[k] = (mn[k] + mx[k]) / 2;
        printf("[JBX-WS-DIAG] %s: modelId=%d objectNum=%d attributeNum=%d "
               "topPos=(%.2f,%.2f,%.2f) topRot=(%.2f,%.2f,%.2f) topScale=(%.2f,%.2f,%.2f) "
               "hierCenter=(%.2f,%.2f,%.2f)\n",
               label, model, d->objectNum, d->attributeNum, m.pos.x, m.pos.y, m.pos.z, m.rot.x,
               m.rot.y, m.rot.z, m.scale.x, m.scale.y, m.scale.z, c[0], c[1], c[2]);
        for (int32_t i = 0; i < d->objectNum && d->object; ++i) {
            const VXMObject& o = d->object[i];
            if (o.type != VXM_OBJ_MESH)
                continue;
            const VXMMesh& me = o.node.mesh;
            const VXMTransform& b = o.node.base;
            const VXMAttribute* a = own_attribute(d, &o);
            printf("[JBX-WS-DIAG]   obj[%d] name=%s vtx=%d vtxBuf=%p vtxData=%p childNum=%u "
                   "min=(%.2f,%.2f,%.2f) max=(%.2f,%.2f,%.2f) basePos=(%.2f,%.2f,%.2f) "
                   "baseRot=(%.2f,%.2f,%.2f) baseScale=(%.2f,%.2f,%.2f) ownAttr wrapS=%d "
                   "wrapT=%d bitmap=%s\n",
                   i, text(o.name), me.vertex ? me.vertex->num : -1,
                   static_cast<const void*>(me.vertex), me.vertex ? me.vertex->data : nullptr,
                   static_cast<unsigned>(o.node.childNum), me.bboxMin[0], me.bboxMin[1],
                   me.bboxMin[2], me.bboxMax[0], me.bboxMax[1], me.bboxMax[2], b.pos.x, b.pos.y,
                   b.pos.z, b.rot.x, b.rot.y, b.rot.z, b.scale.x, b.scale.y, b.scale.z,
                   a ? static_cast<int>(a->wrapS) : -1, a ? static_cast<int>(a->wrapT) : -1,
                   bitmap_name(a));
        }
        for (int32_t i = 0; i < d->attributeNum && d->attribute; ++i) {
            const VXMAttribute& a = d->attribute[i];
            printf("[JBX-WS-DIAG]   attr[%d] name=%s wrapS=%u wrapT=%u bitmap=%s\n", i,
                   text(a.name), a.wrapS, a.wrapT, bitmap_name(&a));
        }
    }
    fflush(stdout);
}

extern "C" void jbx_ws_diag_verts(int16_t model, const char* name, const char* label) {
    if (!diag_on())
        return;
    label = text(label);
    VXMData* d = invalid(model) ? nullptr : model_data(model);
    if (!d) {
        printf("[JBX-WS-VERTS] %s/%s: invalid model\n", label, text(name));
        fflush(stdout);
        return;
    }
    const VXMObject* o = find_mesh(d, name);
    if (!o) {
        printf("[JBX-WS-VERTS] %s/%s: object not found (objectNum=%d)\n", label, text(name),
               d->objectNum);
        fflush(stdout);
        return;
    }
    const VXMMesh& m = o->node.mesh;
    const int32_t nv = m.vertex && m.vertex->data ? m.vertex->num : 0;
    const int32_t ns = m.st && m.st->data ? m.st->num : 0;
    printf("[JBX-WS-VERTS] %s/%s: obj[%d] vtxCount=%d stCount=%d\n", label, text(name),
           static_cast<int>(o - d->object), nv, ns);
    if (const VXMMaterial* mat = m.materials) {
        printf("[JBX-WS-VERTS]   material name=%s vtxMode=%u pass=%u attrNum=%u attrs=[",
               text(mat->name), mat->vtxMode, mat->word0 & 0xFu,
               static_cast<unsigned>(mat->attrNum));
        attrs(d, *mat);
        printf("] (NOTE: mesh.material is a WHOLE-ARRAY pointer -- ctx->material,\n"
               "[JBX-WS-VERTS]   always material[0] regardless of THIS object -- see REAL "
               "below)\n");
    } else {
        printf("[JBX-WS-VERTS]   material=NULL\n");
    }
    const int32_t mi = m.face && m.face->num > 0 && m.face->data ? faces(o)[0].material & 0xFFF : -1;
    if (mi >= 0 && d->material && mi < d->materialNum) {
        const VXMMaterial& mat = d->material[mi];
        printf("[JBX-WS-VERTS]   REAL(per-face) material[%d] name=%s attrNum=%u attrs=[", mi,
               text(mat.name), static_cast<unsigned>(mat.attrNum));
        attrs(d, mat);
        printf("]\n");
    } else {
        printf("[JBX-WS-VERTS]   REAL(per-face) material: no face/material data\n");
    }
    printf("[JBX-WS-VERTS]   verts(x,y,z):");
    const auto* v = nv ? vertices(o) : nullptr;
    for (int32_t i = 0; i < nv && i < 80; ++i)
        printf(" [%d](%.1f,%.1f,%.1f)", i, v[3 * i], v[3 * i + 1], v[3 * i + 2]);
    printf("\n[JBX-WS-VERTS]   st(s,t):");
    const float* st = ns ? sts(o) : nullptr;
    for (int32_t i = 0; i < ns && i < 80; ++i)
        printf(" [%d](%.3f,%.3f)", i, st[2 * i], st[2 * i + 1]);
    printf("\n[JBX-WS-VERTS]   faceBufCount=%d\n", m.face ? m.face->num : 0);
    fflush(stdout);
}

extern "C" void jbx_ws_diag_world_box(int16_t model, const char* label) {
    if (!diag_on())
        return;
    label = text(label);
    const VXMData* d = invalid(model) ? nullptr : model_data(model);
    if (invalid(model)) {
        printf("[JBX-WS-WBBOX] %s: modelId=%d (invalid)\n", label, model);
    } else if (!d) {
        printf("[JBX-WS-WBBOX] %s: modelId=%d vxm=NULL\n", label, model);
    } else {
        Mtx34 id;
        MTXIdentity(id);
        walk(d->root, id, 0, [&](const VXMObject* o, const Mtx34 h) {
            if (o->type != VXM_OBJ_MESH || !has_vertices(o))
                return;
            const float* lo = o->node.mesh.bboxMin;
            const float* hi = o->node.mesh.bboxMax;
            float mn[3] = {}, mx[3] = {};
            for (int c = 0; c < 8; ++c) {
                const float p[3] = {c & 1 ? hi[0] : lo[0], c & 2 ? hi[1] : lo[1], c & 4 ? hi[2] : lo[2]};
                float q[3];
                transform(h, p, q);
                for (int k = 0; k < 3; ++k) {
                    mn[k] = c == 0 || q[k] < mn[k] ? q[k] : mn[k];
                    mx[k] = c == 0 || q[k] > mx[k] ? q[k] : mx[k];
                }
            }
            printf("[JBX-WS-WBBOX] %s: obj name=%s worldMin=(%.2f,%.2f,%.2f) "
                   "worldMax=(%.2f,%.2f,%.2f)\n",
                   label, text(o->name), mn[0], mn[1], mn[2], mx[0], mx[1], mx[2]);
        });
    }
    fflush(stdout);
}
