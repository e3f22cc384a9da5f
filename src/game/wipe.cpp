// The screen wipes: the request rules, the per-frame step and the routines that draw
// each kind of transition over everything but the debug text.
#include "src/game/wipe.h"

#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/gx_enums.h"
#include "src/game/overlay.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"

#include "graphics/gx_front/gx.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/memory/game_heaps.h"

#include <cmath>
#include <cstring>

KYWIPEWORK KyWipeWork;
int32_t KyWipeStarted;

namespace {
constexpr uint32_t GX_TF_RGB565 = 4;
constexpr float kRad = static_cast<float>(M_PI) / 180.0f;

// The render width of the frame being drawn, read once per step.
int32_t s_width = 640;
float W() {
    return static_cast<float>(s_width);
}

void release_buffer() {
    KYWIPEWORK& w = KyWipeWork;
    if (w.buffer) {
        if (w.bufKind == KYWIPE_BUF_ANIM)
            KySprAnimKill(static_cast<KYANM*>(w.buffer));
        else
            KyMemDirectFree(w.buffer);
    }
    w.buffer = nullptr;
    w.bufKind = KYWIPE_BUF_NONE;
}

void release_warp() {
    if (KyWipeWork.warp)
        KySprAnimKill(KyWipeWork.warp);
    KyWipeWork.warp = nullptr;
}

// A read animation with the one reference the wipe holds.
KYANM* read_anim(void* data) {
    if (!data)
        return nullptr;
    KYANM* a = KySprAnimRead(data);
    if (a)
        KySprAnimLock(a);
    return a;
}

// The capture buffer: (W / 2) x 240 RGB565, so a wide screen fits at its own size.
void* capture_buffer() {
    KYWIPEWORK& w = KyWipeWork;
    if (w.buffer && w.bufKind == KYWIPE_BUF_CAPTURE)
        return w.buffer;
    release_buffer();
    uint16_t cw = static_cast<uint16_t>(W() / 2);
    w.buffer = KyMemDirectMalloc(HEAP_HEAP, uint32_t{cw} * 240 * 2);
    if (w.buffer) {
        w.bufKind = KYWIPE_BUF_CAPTURE;
        w.bufW = cw;
        w.bufH = 240;
        memset(w.buffer, 0, uint32_t{cw} * 240 * 2);
    }
    return w.buffer;
}

void capture(int32_t width) {
    if (void* b = capture_buffer())
        Ky3DScreenCopyTex(0, 0, width, 480, GX_TF_RGB565, 1, b);
}

void set_2d() {
    Mtx44 p;
    MTXOrtho(p, 0.0f, 480.0f, 0.0f, W(), 0.0f, 10.0f);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    Mtx34 id;
    PSMTXIdentity(id);
    GXLoadPosMtxImm(id, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0.0f, 0.0f, W(), 480.0f, 0.0f, 1.0f);
    GXSetScissor(0, 0, static_cast<uint32_t>(W()), 480);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(0);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_GEQUAL, 1);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetNumIndStages(0);
    GXSetTevDirect(GX_TEVSTAGE0);
}

// An untextured quad in one colour.
void colour_quad(float x0, float y0, float x1, float y1, uint8_t a) {
    const uint8_t* c = KyWipeWork.color;
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        GXPosition3f32(xs[i], ys[i], 0.0f);
        GXColor4u8(c[0], c[1], c[2], a);
    }
    GXEnd();
}

// A textured quad: texture colour times (r, g, b), alpha a.
void texture_quad(float x0, float y0, float x1, float y1, uint8_t r, uint8_t g, uint8_t b,
                  uint8_t a) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0, GX_PTIDENTITY);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    const float s[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        GXPosition3f32(xs[i], ys[i], 0.0f);
        GXColor4u8(r, g, b, a);
        GXTexCoord2f32(s[i], t[i]);
    }
    GXEnd();
}

void draw_capture(uint8_t a) {
    KYWIPEWORK& w = KyWipeWork;
    Ky3DTexObjLoad(w.buffer, w.bufW, w.bufH, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, 0, GX_TEXMAP0);
    texture_quad(0, 0, W(), 480, 255, 255, 255, a);
}

int32_t ending() {
    KYWIPEWORK& w = KyWipeWork;
    if (w.frame >= w.duration) {
        w.frame = w.duration;
        return 0;
    }
    return 1;
}

uint8_t ramp() {
    KYWIPEWORK& w = KyWipeWork;
    return static_cast<uint8_t>(static_cast<int32_t>(w.frame / w.duration * 255.0f));
}

int32_t KyWipeFade() {
    KYWIPEWORK& w = KyWipeWork;
    uint8_t a = ramp();
    uint8_t drawn = w.mode == KYWIPE_MODE_IN ? (w.frame <= 1.0f ? 255 : 255 - a) : a;
    set_2d();
    colour_quad(0, 0, W(), 480, drawn);
    if (w.mode == KYWIPE_MODE_HOLD)
        return 1;
    return ending();
}

bool has_capture() {
    return KyWipeWork.buffer && KyWipeWork.bufKind == KYWIPE_BUF_CAPTURE;
}

// The captured image fading out (in) or held (hold); the fade without a capture.
int32_t captured_in_or_hold() {
    KYWIPEWORK& w = KyWipeWork;
    if (!has_capture())
        return KyWipeFade();
    if (w.mode == KYWIPE_MODE_IN && w.frame >= w.duration) {
        w.frame = w.duration;
        release_buffer();
        return 0;
    }
    uint8_t a = ramp();
    set_2d();
    draw_capture(w.mode == KYWIPE_MODE_IN ? 255 - a : a);
    return 1;
}

int32_t KyWipeCrossFade() {
    KYWIPEWORK& w = KyWipeWork;
    if (w.mode == KYWIPE_MODE_OUT) {
        capture(static_cast<int32_t>(W()));
        w.frame = w.duration;
        return 0;
    }
    return captured_in_or_hold();
}

int32_t KyWipeSwirl() {
    KYWIPEWORK& w = KyWipeWork;
    if (w.mode == KYWIPE_MODE_HOLD) {
        KyWipeFade();
        return 1;
    }
    if (w.mode == KYWIPE_MODE_IN) {
        release_buffer();
        return KyWipeFade();
    }
    if (w.frame == 1.0f || !has_capture())
        capture(static_cast<int32_t>(W()));
    if (has_capture()) {
        set_2d();
        Mtx34 m, r;
        PSMTXTrans(m, -W() / 2, -240.0f, 0.0f);
        PSMTXRotRad(r, 'z', w.frame / 10.0f * kRad);
        PSMTXConcat(r, m, m);
        m[0][3] += W() / 2;
        m[1][3] += 240.0f;
        GXLoadPosMtxImm(m, GX_PNMTX0);
        Ky3DTexObjLoad(w.buffer, w.bufW, w.bufH, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, 0,
                       GX_TEXMAP0);
        if (w.type == 0x82)
            texture_quad(-19, -14, W() + 19, 494, 255, 255, 255, 224);
        else
            texture_quad(10, 10, W() - 10, 470, 255, 255, 255, 224);
        capture(static_cast<int32_t>(W()));
    }
    return KyWipeFade();
}

int32_t KyWipeTileFlip() {
    KYWIPEWORK& w = KyWipeWork;
    if (w.mode == KYWIPE_MODE_OUT) {
        capture(640);
        w.frame = w.duration;
        return 0;
    }
    if (w.mode == KYWIPE_MODE_HOLD || !has_capture())
        return captured_in_or_hold();
    if (w.frame >= w.duration) {
        w.frame = w.duration;
        release_buffer();
        return 0;
    }
    // Six rows of six cards, each turning about its vertical centre line.
    Mtx44 p;
    MTXPerspective(p, 20.0f, 1.3333334f, 100.0f, 3000.0f);
    GXSetProjection(p, GX_PERSPECTIVE);
    Vec3 eye = {0, 0, 1000}, up = {0, 1, 0}, at = {0, 0, 0};
    Mtx34 cam;
    MTXLookAt(cam, &eye, &up, &at);
    GXLoadPosMtxImm(cam, GX_PNMTX0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(0, GX_ALWAYS, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    Ky3DTexObjLoad(w.buffer, w.bufW, w.bufH, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, 0, GX_TEXMAP0);
    const float left = -235.10263f, top = 176.32698f, h = 235.0f;
    float span = std::fmax(w.duration - 36.0f, 1.0f);
    float vw = W() / 6;
    for (int n = 5; n >= 0; --n)
        for (int i = 0; i <= 5; ++i) {
            GXSetViewport(vw * i, 80.0f * n, vw, 80.0f, 0.0f, 1.0f);
            float pr = std::fmin(std::fmax((w.frame - 6 * n + i) / span, 0.0f), 1.0f);
            float t = 270.0f * pr * kRad, t2 = t + static_cast<float>(M_PI);
            float xr = std::cos(t) * h + left + h, zr = std::sin(t) * h;
            float xl = std::cos(t2) * h + left + h, zl = std::sin(t2) * h;
            float u0 = i / 6.0f, u1 = (i + 1) / 6.0f, v0 = n / 6.0f, v1 = (n + 1) / 6.0f;
            GXClearVtxDesc();
            GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
            GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
            GXSetNumTexGens(1);
            GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, 0,
                              GX_PTIDENTITY);
            GXSetNumTevStages(1);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
            GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
            GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, 6 /* constant */);
            GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
            GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, 1, GX_TEVPREV);
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            GXPosition3f32(xl, top, zl);
            GXTexCoord2f32(u0, v0);
            GXPosition3f32(xr, top, zr);
            GXTexCoord2f32(u1, v0);
            GXPosition3f32(xr, -top, zr);
            GXTexCoord2f32(u1, v1);
            GXPosition3f32(xl, -top, zl);
            GXTexCoord2f32(u0, v1);
            GXEnd();
        }
    return 1;
}

int32_t KyWipeWarp() {
    KYWIPEWORK& w = KyWipeWork;
    if (w.mode == KYWIPE_MODE_HOLD || (w.mode == KYWIPE_MODE_IN && !has_capture()))
        return KyWipeFade();
    float x;
    if (w.mode == KYWIPE_MODE_OUT) {
        if (!has_capture()) {
            capture_buffer();
            release_warp();
            w.warp = read_anim(KyDataRead(0xF20031));
        }
        x = 1.0f - w.frame / w.duration;
    } else {
        if (w.frame >= w.duration) {
            w.frame = w.duration;
            release_buffer();
            release_warp();
            return 0;
        }
        x = w.frame / w.duration;
    }
    if (!has_capture() || !w.warp)
        return KyWipeFade(); // nothing to warp: the plain fade stands in
    capture(640);
    set_2d();
    Ky3DTexObjLoad(w.buffer, w.bufW, w.bufH, GX_TF_RGB565, GX_CLAMP, GX_CLAMP, 0, GX_TEXMAP0);
    KySprTexLoad(w.warp, 0, GX_TEXMAP1, GX_CLAMP, GX_CLAMP, 1);
    GXSetNumIndStages(1);
    GXSetIndTexOrder(GX_INDTEXSTAGE0, GX_TEXCOORD0, GX_TEXMAP1);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, 0, 0);
    const float mtx[2][3] = {{1 - x, 0, 0}, {0, 1 - x, 0}};
    GXSetIndTexMtx(GX_ITM_0, mtx, -1);
    GXSetTevIndWarp(GX_TEVSTAGE0, GX_INDTEXSTAGE0, 1, 0, GX_ITM_0);
    uint8_t k = static_cast<uint8_t>(static_cast<int32_t>(255 * x));
    texture_quad(0, 0, 640, 480, k, k, k, 255);
    GXSetNumIndStages(0);
    GXSetTevDirect(GX_TEVSTAGE0);
    GXSetTexCoordScaleManually(GX_TEXCOORD0, 0, 0, 0);
    return ending();
}

bool has_shape() {
    return KyWipeWork.buffer && KyWipeWork.bufKind == KYWIPE_BUF_ANIM;
}

void read_shape(uint32_t num) {
    release_buffer();
    KYANM* a = read_anim(KyAramDataRead(num, static_cast<uint32_t>(-256), 2));
    if (a) {
        KyWipeWork.buffer = a;
        KyWipeWork.bufKind = KYWIPE_BUF_ANIM;
    }
}

int32_t KyWipeShape(uint32_t num) {
    KYWIPEWORK& w = KyWipeWork;
    if (w.mode == KYWIPE_MODE_HOLD)
        return KyWipeFade();
    float e;
    if (w.mode == KYWIPE_MODE_OUT) {
        if (!w.buffer)
            read_shape(num);
        e = std::sin(90.0f * w.frame / w.duration * kRad);
    } else {
        if (w.frame == 1.0f || !has_shape())
            read_shape(num);
        if (w.frame >= w.duration) {
            w.frame = w.duration;
            release_buffer();
            return 0;
        }
        e = w.frame == 1.0f ? 1.0f : std::cos(90.0f * w.frame / w.duration * kRad);
    }
    if (!has_shape())
        return KyWipeFade();
    set_2d();
    Mtx34 m;
    PSMTXScale(m, 3.0f, 3.0f, 1.0f);
    m[0][3] = -640.0f;
    m[1][3] = -480.0f;
    GXLoadPosMtxImm(m, GX_PNMTX0);
    float ml = std::trunc(320 * e), o = std::trunc(240 * e);
    float r = std::trunc(640 - 320 * e), t = std::trunc(480 - 240 * e);
    uint8_t A = static_cast<uint8_t>(static_cast<int32_t>(255 * e));
    KySprTexLoad(static_cast<KYANM*>(w.buffer), 0, GX_TEXMAP0, GX_CLAMP, GX_CLAMP, 1);
    texture_quad(ml, o, r, t, w.color[0], w.color[1], w.color[2], A);
    colour_quad(0, 0, 640, o, A);
    colour_quad(0, t, 640, 480, A);
    colour_quad(0, o, ml, t, A);
    colour_quad(r, o, 640, t, A);
    return ending();
}

int32_t routine() {
    switch (KyWipeWork.type & 0x7F) {
    case 1:
        return KyWipeCrossFade();
    case 2:
    case 3:
        return KyWipeSwirl();
    case 4:
        return KyWipeTileFlip();
    case 7:
        return KyWipeShape(0xF2002C);
    case 8:
        return KyWipeWarp();
    case 9:
        return KyWipeShape(0xF2002D);
    case 10:
        return KyWipeShape(0xF2002E);
    case 11:
        return KyWipeShape(0xF2002F);
    case 12:
        return KyWipeShape(0xF20030);
    default:
        return KyWipeFade();
    }
}
} // namespace

extern "C" void KyWipeInit(void) {
    KYWIPEWORK& w = KyWipeWork;
    w.color[0] = w.color[1] = w.color[2] = 0;
    w.color[3] = 255;
    w.type = 0;
    w.mode = KYWIPE_MODE_HOLD;
    w.frame = 100.0f;
    w.duration = 100.0f;
    w.buffer = nullptr;
    w.bufKind = KYWIPE_BUF_NONE;
}

extern "C" void KyWipeCreate(int16_t mode, int16_t type, int16_t duration) {
    KYWIPEWORK& w = KyWipeWork;
    if (omSysExitReq) {
        if (w.mode == KYWIPE_MODE_OUT || w.mode == KYWIPE_MODE_HOLD)
            return;
        if (w.mode == KYWIPE_MODE_IN) {
            if (mode != KYWIPE_MODE_OUT)
                return;
            w.mode = KYWIPE_MODE_IDLE;
        }
    } else if (w.mode == KYWIPE_MODE_IN || w.mode == KYWIPE_MODE_OUT) {
        return;
    }
    if (mode != KYWIPE_MODE_IN && mode != KYWIPE_MODE_OUT)
        return;
    uint8_t t = type == 5 ? w.type : static_cast<uint8_t>(type);
    if (t == 6) {
        if (w.mode != KYWIPE_MODE_OUT && w.mode != KYWIPE_MODE_HOLD)
            w.color[0] = w.color[1] = w.color[2] = 255;
        t = 0;
    }
    if ((t & 0x7F) > 12)
        return; // no routine of that number
    if (mode == KYWIPE_MODE_IN) {
        KyWipeStarted = 1;
        if (!(t & KYWIPE_TYPE_KEEP)) {
            release_buffer();
            release_warp();
        }
    }
    w.duration = duration < 1 ? 1.0f : static_cast<float>(duration);
    w.type = t;
    w.mode = static_cast<uint8_t>(mode);
    w.frame = 0.0f;
}

extern "C" void KyWipeExec(void) {
    KYWIPEWORK& w = KyWipeWork;
    if (w.mode != KYWIPE_MODE_IDLE) {
        int32_t width = widescreen_render_width();
        s_width = width > 0 ? width : 640;
    }
    switch (w.mode) {
    case KYWIPE_MODE_IN:
        w.frame += 1.0f;
        if (!routine()) {
            w.mode = KYWIPE_MODE_IDLE;
            w.color[0] = w.color[1] = w.color[2] = 0;
        }
        break;
    case KYWIPE_MODE_OUT:
        w.frame += 1.0f;
        if (!routine())
            w.mode = KYWIPE_MODE_HOLD;
        break;
    case KYWIPE_MODE_HOLD:
        routine();
        break;
    default:
        break;
    }
}

extern "C" void KyWipeColorSet(uint8_t r, uint8_t g, uint8_t b) {
    KYWIPEWORK& w = KyWipeWork;
    if (w.mode == KYWIPE_MODE_OUT || w.mode == KYWIPE_MODE_HOLD)
        return;
    w.color[0] = r, w.color[1] = g, w.color[2] = b;
}

extern "C" int32_t KyWipeStatGet(void) {
    return KyWipeWork.mode == KYWIPE_MODE_IN || KyWipeWork.mode == KYWIPE_MODE_OUT;
}

extern "C" int32_t KyWipeCheck(void) {
    return KyWipeWork.mode != KYWIPE_MODE_IDLE;
}

extern "C" uint8_t KyWipeTypeGet(void) {
    return KyWipeWork.type;
}
