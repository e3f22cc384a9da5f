// The vertex format and arrays of a display-list batch, set only when the key changes.
#include "src/game/scene3d/display_list.h"

#include "src/game/gx_enums.h"

#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/prism_bridge.h"

int32_t Ky3DVtxFmtKey = -1;

void Ky3DVtxDescSet(const VXMData* data, const VXMMaterial* material, uint32_t batch_flags,
                    bool colours, bool shadow) {
    bool colour = shadow ? colours : material && material->vtxMode == 5;
    bool tex = !shadow && material && material->attrNum > 0;
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    if (!shadow) {
        if (tex && (batch_flags & 0x2)) {
            GXSetVtxDesc(GX_VA_NBT, GX_DIRECT);
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NBT, GX_NRM_NBT, GX_S16, 8);
        } else {
            bool f32 = data && data->cenvNum != 0;
            GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, f32 ? GX_F32 : GX_S8, 0);
        }
    }
    if (colour) {
        GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    }
    if (tex) {
        GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    }
}

void Ky3DVtxFmtSet(const VXMData* data, const VXMObject* mesh, const VXMMaterial* material,
                   const Ky3DDLBatch* batch, const void* positions, bool shadow) {
    const VXMMesh& m = mesh->node.mesh;
    bool colour = material && material->vtxMode == 5;
    bool tex = !shadow && material && material->attrNum > 0;
    int32_t key;
    if (shadow)
        key = 4 * (m.color != nullptr);
    else if (tex)
        key = 1 + int32_t(batch->flags & 0x2) + 4 * colour;
    else
        key = 4 * colour;
    if (key == Ky3DVtxFmtKey)
        return;
    Ky3DVtxFmtKey = key;
    Ky3DVtxDescSet(data, material, batch->flags, m.color != nullptr, shadow);
    gx_set_array_bridge(GX_VA_POS, positions ? positions : (m.vertex ? m.vertex->data : nullptr),
                        12);
    if (shadow) {
        if (m.color)
            gx_set_array_bridge(GX_VA_CLR0, m.color->data, 4);
        return;
    }
    if (!(tex && (batch->flags & 0x2))) {
        bool f32 = data && data->cenvNum != 0;
        gx_set_array_bridge(GX_VA_NRM, m.normal ? m.normal->data : nullptr, f32 ? 12 : 3);
    }
    if (colour)
        gx_set_array_bridge(GX_VA_CLR0, m.color ? m.color->data : nullptr, 4);
    if (tex)
        gx_set_array_bridge(GX_VA_TEX0, m.st ? m.st->data : nullptr, 8);
    // Textured batches compare depth after texturing, so alpha-tested texels write none.
    GXSetZCompLoc(tex ? 0 : 1);
}
