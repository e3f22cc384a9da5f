// One display-list batch of a mesh: the pixel state, textures and set-up of its material
// when it changed since the last batch, then the batch's list.
#include "src/game/scene3d/draw.h"

#include "src/game/anm_native.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/effects.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/texanim.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/game/sprite.h"

#include "features/features.h"
#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/gx_bridge/prism_bridge.h"
#include "src/null/sdk_shim_log.h"
#include "src/null/shims_manual.h"

#include <cstdio>
#include <cstring>

Ky3DDrawCache Ky3DDrawCacheState;

namespace {
Ky3DDrawCache& c = Ky3DDrawCacheState;

constexpr uint32_t kLargeBits = 262145;
// The layer counts reported as cut to 8, once per material.
constexpr int kReportedMax = 64;
const VXMMaterial* s_reported[kReportedMax];
int s_reported_num;
// The texture a map of an unusable format samples.
alignas(32) const uint8_t kWhiteI8[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

const char* attr_name(const VXMAttribute* a) {
    return a && a->name ? a->name : "(null)";
}

bool large(const VXMBitmap* b) {
    return uint64_t{b->width} * b->height * b->bpp >= kLargeBits;
}

bool two_palette(const VXMBitmap* b) {
    return b && b->format == 11;
}

void call_batch(const Ky3DDrawEntry* e) {
    const VXMConstData* cd = Ky3DConstData(e->object);
    const Ky3DDLBatch& b = cd->batch[c.batch];
    if (b.dlSize)
        gx_call_display_list_bridge(cd->dl + b.dlOfs, b.dlSize);
    ++c.batch;
}

void slots_empty() {
    for (const VXMAttribute*& s : c.slot)
        s = nullptr;
}

// A layer's attribute, or null for an index outside the model's attributes.
VXMAttribute* layer(const Ky3DDrawEntry* e, const VXMMaterial* m, int32_t k) {
    const VXMMesh& mesh = e->object->node.mesh;
    if (!mesh.attributes || !m->attr)
        return nullptr;
    int32_t index = m->attr[k];
    if (index < 0 || index >= e->model->vxm->attributeNum)
        return nullptr;
    return &mesh.attributes[index];
}

int32_t layers_used(const VXMMaterial* m, int32_t material) {
    if (m->attrNum <= KY3D_TEXMAP_MAX)
        return m->attrNum;
    bool seen = false;
    for (int i = 0; i < s_reported_num; ++i)
        seen |= s_reported[i] == m;
    if (!seen) {
        if (s_reported_num < kReportedMax)
            s_reported[s_reported_num++] = m;
        sdk_report_printf("Error: FaceDraw: material %d has %d layers, 8 used\n", material,
                          m->attrNum);
    }
    return KY3D_TEXMAP_MAX;
}

void sprite_tex(KYANM* anim, uint32_t map) {
    if (anim && map < KY3D_TEXMAP_MAX) {
        KySprTexLoad(anim, 0, static_cast<int32_t>(map), GX_CLAMP, GX_CLAMP, 1);
        c.slot[map] = nullptr;
    }
}

// The reflection, shadow, toon, projection and highlight textures from map n on; the
// first map after them.
uint32_t special_textures(Ky3DDrawEntry* e, const VXMMaterial* m, uint32_t flags, bool textured,
                      uint32_t n) {
    KY3DMODEL* model = e->model;
    const VXMConstData* cd = Ky3DConstData(e->object);
    if (!textured) {
        c.reflectMap = 0, c.shadowMap = 1, c.toonMap = 2, c.projMap = 3;
        c.hiliteMap = 3;
        for (int b = KY3D_PROJECTION_MAX - 1; b >= 0; --b)
            if (model->projMask & (1u << b)) {
                c.hiliteMap = 4 + static_cast<uint32_t>(b);
                break;
            }
    }
    if (m->reflection != 0.0f) {
        if (textured)
            c.reflectMap = n++;
        int32_t index = model->reflectTex != -1 ? model->reflectTex : Ky3DReflectTexNo;
        if (index >= 0 && index < KY3D_REFLECT_TEX_MAX)
            sprite_tex(Ky3DReflectTex[index], c.reflectMap);
    }
    if (Ky3DShadowSwitch && Ky3DShadowCasterNum != 0 && cd && (cd->flags & KY3D_CONST_SHADOW_RECV) &&
        Ky3DShadowCur && Ky3DShadowCur->tex) {
        if (textured)
            c.shadowMap = n++;
        if (c.shadowMap < KY3D_TEXMAP_MAX) {
            int32_t edge = jbx_shadow_track_texture(Ky3DShadowCur->tex, Ky3DShadowCur->size);
            GXTexObj obj;
            GXInitTexObj(&obj, Ky3DShadowCur->tex, static_cast<uint16_t>(edge),
                         static_cast<uint16_t>(edge), GX_TF_I8, GX_CLAMP, GX_CLAMP, 0);
            GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
            framescope_load_tex_obj(&obj, c.shadowMap);
            c.slot[c.shadowMap] = nullptr;
        }
    }
    if (model->attr & 0x200) {
        if (textured)
            c.toonMap = n++;
        sprite_tex(Ky3DBuiltinTex[0], c.toonMap);
    }
    if (textured)
        c.projMap = n;
    for (int b = 0; b < KY3D_PROJECTION_MAX; ++b)
        if (model->projMask & (1u << b)) {
            sprite_tex(static_cast<KYANM*>(Ky3DProjection[b].tex), c.projMap + b);
            if (textured)
                n = c.projMap + b + 1;
        }
    if ((flags & 0x100) || (model->attr & KY3D_ATTR_HILITE)) {
        if (textured)
            c.hiliteMap = n;
        int32_t no = m->flags ? (m->word0 >> 4) & 0xF : e->object->node.mesh.meshByte3 >> 4;
        KYANM* anim = cd && cd->hiliteAnim ? cd->hiliteAnim : Ky3DBuiltinTex[1 + (no & 3)];
        sprite_tex(anim, c.hiliteMap);
        if (textured)
            ++n;
    }
    return n;
}

// Loads a layer's bitmap into map i; a two-palette bitmap also into the next free map.
void layer_load(KY3DMODEL* model, VXMBitmap* bitmap, const VXMAttribute* a, uint32_t i,
                uint32_t* next) {
    c.map[i].kind = 0;
    Ky3DTexLoad(model, bitmap, a, i);
    if (bitmap && two_palette(bitmap) && *next < KY3D_TEXMAP_MAX) {
        Ky3DTexLoad(model, bitmap, a, *next | 0x8000);
        c.map[i] = {static_cast<uint8_t>(*next), 0, 0, 2};
        ++*next;
    }
}
} // namespace

void Ky3DTexCacheReset(void) {
    slots_empty();
    c.lastMaterial = nullptr;
}

void Ky3DDrawCachesReset(void) {
    Ky3DTexCacheReset();
    Ky3DVtxFmtKey = -1;
    c.lightKey = -1;
    c.indirectUsed = 0;
}

void Ky3DTexLoad(KY3DMODEL* model, VXMBitmap* b, const VXMAttribute* a, uint32_t slot) {
    if (!b) {
        sdk_report_printf("Error: No Texture\n");
        return;
    }
    uint32_t map = slot & 0x7FFF;
    if (map >= KY3D_TEXMAP_MAX)
        return;
    bool second = slot & 0x8000;
    uint32_t ws = a && a->wrapS == 1 ? GX_REPEAT : GX_CLAMP;
    uint32_t wt = a && a->wrapT == 1 ? GX_REPEAT : GX_CLAMP;
    uint32_t tex_flags = a ? a->texFlags : 0;
    // Mipmaps only over levels the bitmap holds.
    uint8_t mip = (tex_flags & VXM_TEX_MIPMAP) && b->lodNum > 1 ? 1 : 0;
    GXTexObj obj;
    uint32_t fmt = 0;
    bool plain = b->pixels != nullptr;
    switch (b->format) {
    case 0:
    case 1:
    case 2:
    case 3:
        fmt = b->format;
        c.map[map] = {b->tint[0], b->tint[1], b->tint[2], 1};
        break;
    case 4:
    case 5:
    case 6:
        fmt = b->format;
        break;
    case 7:
        fmt = GX_TF_CMPR;
        break;
    case 9:
    case 10:
    case 11: {
        if (!b->pixels || !b->palData) {
            plain = false;
            break;
        }
        uint32_t tlut_fmt = b->format == 9 ? GX_TL_RGB565 : b->format == 10 ? GX_TL_RGB5A3 : GX_TL_IA8;
        const uint8_t* pal = static_cast<const uint8_t*>(b->palData);
        if (b->format == 11 && second)
            pal += ((uint32_t{b->palNum} + 15) & ~15u) * 2;
        if (b->format == 11)
            c.swapDirty = 1;
        framescope_init_tlut_obj(&c.tlut[map], pal, tlut_fmt, b->palNum);
        framescope_load_tlut(&c.tlut[map], map);
        framescope_init_tex_obj_ci(&obj, b->pixels, b->width, b->height,
                                   b->bpp > 7 ? GX_TF_C8 : GX_TF_C4, ws, wt, mip, map);
        break;
    }
    default:
        plain = false;
        break;
    }
    bool ci = b->format >= 9 && b->format <= 11 && plain;
    if (!plain) {
        // Formats that make no texture object sample white.
        GXInitTexObj(&obj, kWhiteI8, 1, 1, GX_TF_I8, GX_CLAMP, GX_CLAMP, 0);
        GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
    } else {
        if (!ci)
            GXInitTexObj(&obj, b->pixels, b->width, b->height, fmt, ws, wt, mip);
        if ((model && (model->attr & KY3D_ATTR_TEXANIM_NEAR)) || (tex_flags & VXM_TEX_POINT)) {
            GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
        } else if (tex_flags & VXM_TEX_MIPMAP) {
            float top = b->lodNum > 1 ? static_cast<float>(b->lodNum - 1) : 0.0f;
            float lod = static_cast<float>(a->maxLod);
            GXInitTexObjLOD(&obj, mip ? GX_LIN_MIP_LIN : GX_LINEAR, GX_LINEAR, 0,
                            lod < top ? lod : top, 0, 0, 1, GX_ANISO_2);
        } else if (b->lodNum > 0) {
            GXInitTexObjLOD(&obj, GX_LIN_MIP_LIN, GX_LINEAR, 0,
                            static_cast<float>(b->lodNum - 1), 0, 1, 1, GX_ANISO_1);
        } else {
            GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, 0, 0, GX_ANISO_1);
        }
    }
    framescope_load_tex_obj(&obj, map);
    if (Ky3DObjCensusActive()) {
        printf("[CENSUS-OBJ]    LoadTexture bmp=%s data=%p fmt=%d %dx%d texId=%d attr=%s "
               "tint=(%d,%d,%d,%d)\n",
               b->name ? b->name : "(null)", b->pixels, b->format, b->width, b->height, map,
               attr_name(a), b->tint[0], b->tint[1], b->tint[2], b->tint[3]);
        fflush(stdout);
    }
}

extern "C" {
void FaceDraw(Ky3DDrawEntry* e, VXMFace* face) {
    KY3DMODEL* model = e->model;
    VXMObject* obj = e->object;
    const VXMData* d = model->vxm;
    const VXMConstData* cd = Ky3DConstData(obj);
    int32_t index = face->material & 0xFFF;
    const VXMMesh& mesh = obj->node.mesh;
    if (!cd || !cd->batch || !cd->dl)
        return;
    VXMMaterial* m = mesh.materials && index < d->materialNum ? &mesh.materials[index] : nullptr;
    Ky3DFoliageRecord(e, face, m, c.batch);
    if (!m) {
        call_batch(e);
        return;
    }
    uint32_t flags = m->flags | obj->flags;
    KonstReset();
    if (m == c.lastMaterial) {
        // A draw again stands in for its first set-up, which logs nothing.
        if (c.again)
            c.again = 0;
        else
            SDK_SHIM_ONCE("GX", "GXFastCallDisplayList (forwarded to real GXCallDisplayList, "
                                "see dolphin_compat.h)");
        call_batch(e);
        return;
    }
    c.lastMaterial = m;
    ++Ky3DMatChgCnt;
    if (flags & 0x10)
        framescope_blend_mode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_NOOP);
    else if (flags & 0x20)
        framescope_blend_mode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCCLR, GX_LO_NOOP);
    else if (flags & 0x8000)
        framescope_blend_mode(GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_SRCCLR, GX_LO_NOOP);
    else
        framescope_blend_mode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);

    GXColor amb = {Ky3DByteOf(model->factor[0] * Ky3DFactor[0] * m->ambColor[0]),
                   Ky3DByteOf(model->factor[1] * Ky3DFactor[1] * m->ambColor[1]),
                   Ky3DByteOf(model->factor[2] * Ky3DFactor[2] * m->ambColor[2]), 255};
    GXSetChanAmbColor(GX_COLOR0A0, amb);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{m->matColor[0], m->matColor[1], m->matColor[2], 255});

    bool opaque = m->transparency == 0.0f && (m->word0 & 0xF) == 0 &&
                  !(cd && (cd->flags & KY3D_CONST_BLEND));
    uint8_t update = !(model->attr & KY3D_ATTR_REFLECT) && !(flags & 0x4000) &&
                     (opaque || (model->attr & KY3D_ATTR_PARTICLE_ZWRITE) || (flags & 0x1200));
    framescope_zmode(!(model->attr & KY3D_ATTR_ZOFF_DEFER), GX_LEQUAL, update);
    GXSetColorUpdate(!(model->attr & 0x4000000));
    if (flags & 0x1200)
        GXSetAlphaCompare(GX_GEQUAL, 128, GX_AOP_OR, GX_GEQUAL, 128);
    else
        GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetCullMode((flags & 0x2) ? GX_CULL_NONE
                  : (model->attr & 0x800000) ? GX_CULL_FRONT
                                             : GX_CULL_BACK);
    Ky3DSwapIndirectReset();
    for (uint32_t s = 0; s < KY3D_TEXMAP_MAX; ++s)
        framescope_kalpha_sel(s, GX_TEV_KASEL_1);

    const Ky3DDLBatch* batch = &cd->batch[c.batch];
    const void* positions = jbx_ao_scene_object_hook(model, obj);
    // Null attributes (a negative selector) draw untextured.
    bool textured = m->attrNum > 0 && mesh.attributes && m->attr;
    uint32_t next = 0;
    if (textured) {
        Ky3DVtxFmtSet(d, obj, m, batch, positions, false);
        int32_t n = layers_used(m, index);
        next = static_cast<uint32_t>(n);
        for (int32_t i = 0; i < n; ++i) {
            VXMAttribute* a = layer(e, m, i);
            if (!a) {
                sdk_report_printf("Error: No Texture\n");
                c.slot[i] = nullptr;
                continue;
            }
            auto* anim = static_cast<Ky3DAttrAnim*>(a->texAnim);
            if (anim) {
                c.map[i].kind = 0;
                if ((anim->flags & KY3D_ATTRANIM_TEXANIM) &&
                    !(Ky3DTexAnimAttrGet(anim->texAnimId) & 0x4)) {
                    if (Ky3DTexAnimLoad(model, a, static_cast<uint32_t>(i)) == 1) {
                        c.slot[i] = nullptr;
                        continue;
                    }
                } else if (anim->flags & KY3D_ATTRANIM_BITMAP) {
                    layer_load(model, anim->bitmap, a, static_cast<uint32_t>(i), &next);
                    if (anim->bitmap && large(anim->bitmap))
                        slots_empty();
                    else
                        c.slot[i] = nullptr;
                    continue;
                }
            }
            const VXMAttribute* held = c.slot[i];
            if (held == a)
                continue;
            if (held && a->bitmap && held->bitmap == a->bitmap && held->wrapS == a->wrapS &&
                held->wrapT == a->wrapT) {
                if (two_palette(a->bitmap))
                    c.swapDirty = 1;
                continue;
            }
            layer_load(model, a->bitmap, a, static_cast<uint32_t>(i), &next);
            if (!a->bitmap)
                c.slot[i] = nullptr;
            else if (large(a->bitmap))
                slots_empty();
            else
                c.slot[i] = a;
        }
        next = special_textures(e, m, flags, true, next);
    } else {
        Ky3DVtxFmtSet(d, obj, m, batch, positions, false);
        special_textures(e, m, flags, false, 0);
    }

    if ((flags & 0x2000) && model->userWork) {
        reinterpret_cast<Ky3DMaterialHook>(model->userWork)(e, m);
        c.indirectUsed = 1;
        slots_empty();
    } else if (textured) {
        Ky3DMaterialSet(e, m, static_cast<int32_t>(next));
    } else {
        Ky3DMaterialLightSet(e, m);
    }
    Ky3DFoliageRedrawState();
    call_batch(e);
}

void ShadowFaceDraw(Ky3DDrawEntry* e, VXMFace* face) {
    const VXMConstData* cd = Ky3DConstData(e->object);
    if (!cd || !cd->batch || !cd->dl)
        return;
    if (!(cd->flags & KY3D_CONST_SHADOW)) {
        ++c.batch;
        return;
    }
    const VXMData* d = e->model->vxm;
    const VXMMesh& mesh = e->object->node.mesh;
    int32_t index = face->material & 0xFFF;
    VXMMaterial* m = mesh.materials && index < d->materialNum ? &mesh.materials[index] : nullptr;
    if (m && m != c.lastMaterial) {
        c.lastMaterial = m;
        GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, Ky3DByteOf((1.0f - m->transparency) * 255.0f)});
        framescope_zmode(0, GX_LEQUAL, 0);
        Ky3DVtxFmtSet(d, e->object, m, &cd->batch[c.batch],
                      jbx_ao_scene_object_hook(e->model, e->object), true);
        GXSetNumTexGens(0);
        framescope_num_tev_stages(1);
        Ky3DTevOrder(0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        Ky3DTevCol(0, GX_CC_A1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
        Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
        GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetChanCtrl(GX_COLOR1A1, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    }
    call_batch(e);
}
}
