// Particle models: creation with the one display list every draw calls, the draw hook
// that turns each particle's quad toward the camera, and the setters.
#include "src/game/scene3d/particles.h"

#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/draw_cache.h"
#include "src/game/scene3d/flipbook.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/scene_state.h"

#include "src/game/anm_native.h"
#include "src/game/game_main.h"
#include "src/game/gx_enums.h"
#include "src/game/random.h"
#include "src/game/sprite.h"

#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/gx_bridge/gxarray_registry.h"
#include "runtime/gx_bridge/mtx_forwarders.h"
#include "runtime/memory/game_heaps.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cstring>

namespace {
constexpr uint32_t GX_LEQUAL = 3;
constexpr uint8_t kIntensityI8 = 7, kIntensityI4 = 8;

const Vec3 kCorner[4] = {
    {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}};
// The texture coordinates of the corners, shared by every particle model. Not const:
// the draws read it as a vertex array, and those must lie in game memory (the image's
// data, not its read-only part).
alignas(32) float kCornerSt[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

bool paused(const KY3DMODEL* model) {
    return Ky3DPauseF && !(model->attr & KY3D_ATTR_PAUSE_MOVE);
}

void* model_block(uint32_t tag, uint64_t size) {
    if (size >= 0x7FFFFFE1u)
        return nullptr;
    return KyMemDirectMallocNum(HEAP_MODEL, static_cast<uint32_t>(size), tag);
}

// Position index 4i + j, colour index i and coordinate index j for every corner.
void list_record(Ky3DParticleWork* w, uint32_t capacity) {
    uint32_t n = static_cast<uint32_t>(w->particleNum);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
    Ky3DVtxFmtKey = -1;
    bool masked = KyLoadProcMode() != 0;
    int32_t level = masked ? OSDisableInterrupts() : 0;
    dlrec_begin(w->dl, capacity);
    GXBegin(GX_QUADS, GX_VTXFMT0, static_cast<uint16_t>(4 * n));
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < 4; ++j)
            GXPosition3u16(static_cast<uint16_t>(4 * i + j), static_cast<uint16_t>(i),
                           static_cast<uint16_t>(j));
    GXEnd();
    w->dlSize = static_cast<int32_t>(dlrec_end());
    if (masked)
        OSRestoreInterrupts(level);
}

// Builds the four corners of every particle; answers how many are visible.
int32_t corners_build(Ky3DParticleWork* w, const Mtx34 basis) {
    Vec3 c[4];
    for (int j = 0; j < 4; ++j)
        mtx_fwd_mult_dir(basis, &kCorner[j], &c[j]);
    int32_t visible = 0;
    Vec3* out = w->corner;
    for (int32_t i = 0; i < w->particleNum; ++i, out += 4) {
        const Ky3DParticle& p = w->particle[i];
        float s = p.size;
        if (s == 0.0f || !(p.camBit & Ky3DCameraBit)) {
            for (int j = 0; j < 4; ++j)
                out[j] = {0.0f, 0.0f, 0.0f};
            continue;
        }
        ++visible;
        if ((p.attr & KY3D_PARTICLE_HEIGHT) || p.rot != 0.0f) {
            Mtx34 turn;
            mtx_fwd_rotation_axis_letter(turn, 'Z', p.rot);
            mtx_fwd_concat(basis, turn, turn);
            float h = (p.attr & KY3D_PARTICLE_HEIGHT) ? p.height : s;
            for (int j = 0; j < 4; ++j) {
                Vec3 v = {kCorner[j].x * s, kCorner[j].y * h, 0.0f};
                mtx_fwd_mult_dir(turn, &v, &out[j]);
                out[j].x += p.pos.x;
                out[j].y += p.pos.y;
                out[j].z += p.pos.z;
            }
            continue;
        }
        for (int j = 0; j < 4; ++j)
            out[j] = {c[j].x * s + p.pos.x, c[j].y * s + p.pos.y, c[j].z * s + p.pos.z};
    }
    return visible;
}

// Texture map 0 and its coordinate generation: bitmap 0, or the flipbook's current
// frame, stepped afterwards unless paused.
void texture_set(KY3DMODEL* model, Ky3DParticleWork* w) {
    KYANM* anim = w->anim;
    if (!(w->flags & KY3D_PARTICLE_FLIPBOOK)) {
        KySprTexLoad(anim, 0, 0, GX_CLAMP, GX_CLAMP, 1);
        return;
    }
    const KYANMFRAME* f = Ky3DFlipbookFrame(anim, w->animBank, w->animFrame);
    Ky3DFlipbookPicture pic;
    bool shown = f && Ky3DFlipbookPictureGet(anim, f->patNo, &pic);
    KySprTexLoad(anim, shown ? pic.bitmap : 0, 0, GX_CLAMP, GX_CLAMP, 1);
    if (!paused(model))
        Ky3DFlipbookStep(anim, w->animBank, &w->animFrame, &w->animTime, w->animSpeed,
                         static_cast<float>(KyRetraceRate), KY3D_FLIPBOOK_WRAP);
    Mtx34 tex;
    PSMTXIdentity(tex);
    if (shown) {
        PSMTXScale(tex, pic.scaleU, pic.scaleV, 1.0f);
        KyMtxTransAdd(tex, pic.transU, pic.transV, 0.0f);
    }
    Ky3DTexMtxLoad(tex, GX_TEXMTX0, GX_MTX2x4);
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
}

bool intensity(const KYANM* anim) {
    if (!anim->bmp || (anim->bmpNum & 0x7FFF) <= 0)
        return false;
    uint8_t fmt = anim->bmp[0].dataFmt & 0xF;
    return fmt == kIntensityI8 || fmt == kIntensityI4;
}

void list_draw(KY3DMODEL* model, Ky3DParticleWork* w, Mtx34 mtx) {
    DCFlushRangeNoSync(w->corner, 48u * static_cast<uint32_t>(w->particleNum));
    GXLoadPosMtxImm(mtx, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    framescope_num_tev_stages(1);
    GXSetNumTexGens(1);
    Ky3DTexGen(0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    Ky3DTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    if (Ky3DShadowPassF) {
        Ky3DTevCol(0, GX_CC_ONE, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
        framescope_zmode(0, GX_LEQUAL, 0);
    } else {
        Ky3DTevCol(0, GX_CC_ZERO, intensity(w->anim) ? GX_CC_ONE : GX_CC_TEXC, GX_CC_RASC,
                   GX_CC_ZERO);
        framescope_zmode(1, GX_LEQUAL, (model->attr & KY3D_ATTR_PARTICLE_ZWRITE) ? 1 : 0);
    }
    Ky3DTevAlp(0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
    texture_set(model, w);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetZCompLoc(0);
    switch (w->blendMode) {
    case KY3D_PARTICLE_BLEND_ALPHA:
        framescope_blend_mode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
        break;
    case KY3D_PARTICLE_BLEND_ADD:
        framescope_blend_mode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_NOOP);
        break;
    case KY3D_PARTICLE_BLEND_SUB:
        framescope_blend_mode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCCLR, GX_LO_NOOP);
        break;
    default:
        break;
    }
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    Ky3DVtxFmtKey = -1;
    GXSetArray(GX_VA_POS, w->corner, sizeof(Vec3));
    GXSetArray(GX_VA_CLR0, w->particle[0].color, sizeof(Ky3DParticle));
    GXSetArray(GX_VA_TEX0, kCornerSt, sizeof kCornerSt[0]);
    GXCallDisplayList(w->dl, static_cast<uint32_t>(w->dlSize));
    Ky3DPolyCnt += w->particleNum;
}
} // namespace

extern "C" {
int16_t Ky3DParticleCreate(KYANM* anim, int16_t count) {
    if (count < 1 || count > KY3D_PARTICLE_MAX) {
        sdk_report_printf("Error: Ky3DParticleCreate: count %d out of range\n", count);
        return -1;
    }
    if (!anim) {
        sdk_report_printf("Error: Ky3DParticleCreate: no sprite animation\n");
        return -1;
    }
    int16_t id = Ky3DHookFuncCreate(Ky3DParticleDraw);
    if (id < 0)
        return -1;
    Ky3DModelAttrSet(id, KY3D_ATTR_PARTICLE);
    KY3DMODEL& m = Ky3DModel[id];
    uint32_t n = static_cast<uint32_t>(count);
    uint32_t list_capacity = 96 * n + 128;
    auto* w = static_cast<Ky3DParticleWork*>(model_block(m.tag, sizeof(Ky3DParticleWork)));
    auto* particle = static_cast<Ky3DParticle*>(model_block(m.tag, uint64_t{72} * n));
    auto* corner = static_cast<Vec3*>(model_block(m.tag, uint64_t{48} * n));
    void* dl = model_block(m.tag, list_capacity);
    if (!w || !particle || !corner || !dl) {
        // Killing the model frees every block of its tag.
        Ky3DModelKill(id);
        return -1;
    }
    memset(w, 0, sizeof *w);
    m.hookData = w;
    KySprAnimLock(anim);
    w->anim = anim;
    w->particleNum = count;
    w->lastFrame = -1;
    w->particle = particle;
    w->corner = corner;
    w->dl = dl;
    memset(particle, 0, sizeof(Ky3DParticle) * n);
    for (uint32_t i = 0; i < n; ++i) {
        Ky3DParticle& p = particle[i];
        p.camBit = 0xFFFF;
        uint32_t r1 = KyRand(), r2 = KyRand(), r3 = KyRand();
        p.pos = {20.0f * static_cast<float>(r1 & 127) - 1280.0f,
                 30.0f * static_cast<float>(r2 & 127) - 1920.0f,
                 20.0f * static_cast<float>(r3 & 127) - 1280.0f};
        memset(p.color, 255, sizeof p.color);
    }
    memset(corner, 0, sizeof(Vec3) * 4 * n);
    gxarray_registry_record(corner, static_cast<int32_t>(48 * n));
    gxarray_registry_record(particle[0].color, static_cast<int32_t>(72 * n - 68));
    gxarray_registry_record(kCornerSt, sizeof kCornerSt);
    list_record(w, list_capacity);
    return id;
}

void Ky3DParticleDraw(KY3DMODEL* model, Mtx34 mtx) {
    auto* w = static_cast<Ky3DParticleWork*>(model->hookData);
    if (!w)
        return;
    Mtx34 basis;
    PSMTXIdentity(basis);
    KyMtxNormalGet(mtx, basis);
    bool still = paused(model);
    if (still && w->lastFrame == -1)
        return;
    if (!still && w->hook && w->lastFrame != static_cast<int32_t>(GameFrameCount))
        w->hook(model, w, mtx);
    if (corners_build(w, basis) > 0)
        list_draw(model, w, mtx);
    if (Ky3DShadowPassF)
        return;
    if (!(w->flags & KY3D_PARTICLE_TIME_STOP) && !Ky3DPauseF)
        ++w->time;
    if (w->timeMax != 0 && static_cast<uint32_t>(w->time) >= static_cast<uint32_t>(w->timeMax))
        w->time = w->timeMax;
    w->lastFrame = static_cast<int32_t>(GameFrameCount);
}

KYANM* Ky3DParticleAnimGet(void* work) {
    return work ? static_cast<Ky3DParticleWork*>(work)->anim : nullptr;
}
}

Ky3DParticleWork* Ky3DParticleWorkGet(const char* op, int32_t id) {
    if (!Ky3DRangeCheck(op, "model", id, KY3D_MODEL_MAX))
        return nullptr;
    const KY3DMODEL* m = Ky3DModel ? &Ky3DModel[id] : nullptr;
    if (m && m->vxm && (m->attr & KY3D_ATTR_PARTICLE) && m->hook == Ky3DParticleDraw && m->hookData)
        return static_cast<Ky3DParticleWork*>(m->hookData);
    sdk_report_printf("Error: %s: model %d out of range\n", op, id);
    return nullptr;
}

namespace {
template <typename F> void each_particle(const char* op, int16_t id, F f) {
    if (Ky3DParticleWork* w = Ky3DParticleWorkGet(op, id))
        for (int32_t i = 0; i < w->particleNum; ++i)
            f(w->particle[i]);
}
} // namespace

extern "C" {
void Ky3DParticleValueSet(int16_t id, float size) {
    each_particle("Ky3DParticleValueSet", id, [&](Ky3DParticle& p) { p.size = size; });
}

void Ky3DParticleRotSet(int16_t id, float rad) {
    each_particle("Ky3DParticleRotSet", id, [&](Ky3DParticle& p) { p.rot = rad; });
}

void Ky3DParticleColorSet(int16_t id, uint8_t r, uint8_t g, uint8_t b) {
    each_particle("Ky3DParticleColorSet", id, [&](Ky3DParticle& p) {
        p.color[0] = r;
        p.color[1] = g;
        p.color[2] = b;
    });
}

void Ky3DParticleAlphaSet(int16_t id, float a) {
    uint8_t alpha = Ky3DByteOf(a * 255.0f);
    each_particle("Ky3DParticleAlphaSet", id, [&](Ky3DParticle& p) { p.color[3] = alpha; });
}

void Ky3DParticleAttrSet(int16_t id, uint8_t mode) {
    if (Ky3DParticleWork* w = Ky3DParticleWorkGet("Ky3DParticleAttrSet", id))
        w->blendMode = mode;
}

void Ky3DParticleHookSet(int16_t id, Ky3DParticleHook hook) {
    if (Ky3DParticleWork* w = Ky3DParticleWorkGet("Ky3DParticleHookSet", id))
        w->hook = hook;
}

void Ky3DParticleFlagSet(int16_t id, uint8_t bits) {
    if (Ky3DParticleWork* w = Ky3DParticleWorkGet("Ky3DParticleFlagSet", id))
        w->flags |= bits;
}

void Ky3DParticleFlagReset(int16_t id, uint8_t bits) {
    if (Ky3DParticleWork* w = Ky3DParticleWorkGet("Ky3DParticleFlagReset", id))
        w->flags &= static_cast<uint8_t>(~bits);
}

void Ky3DParticleTimeSet(int16_t id, int16_t value) {
    if (Ky3DParticleWork* w = Ky3DParticleWorkGet("Ky3DParticleTimeSet", id))
        w->time = value;
}

void Ky3DParticleAnimSet(int16_t id, int16_t bank) {
    if (Ky3DParticleWork* w = Ky3DParticleWorkGet("Ky3DParticleAnimSet", id)) {
        w->flags |= KY3D_PARTICLE_FLIPBOOK;
        w->animBank = bank;
        w->animFrame = 0;
        w->animSpeed = 1.0f;
        w->animTime = 0.0f;
    }
}

void Ky3DParticleAnimBankSet(int16_t id, int16_t bank) {
    Ky3DParticleAnimSet(id, bank);
}
}
