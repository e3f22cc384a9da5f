// Sprite tables, groups, animation playback and drawing.
#pragma once

#include "graphics/gx_front/gxmath.h"
#include "src/game/anm_native.h"

#include <cstdint>

enum {
    KYSPR_MAX = 400,
    KYSPRGRP_MAX = 256,
    KySprOrderMax = 768,
    KYSPR_LAYERHOOK_MAX = 16,
};

enum : uint16_t {
    KYSPR_ATTR_NOANIM = 0x0001,
    KYSPR_ATTR_NOLOOP = 0x0002,
    KYSPR_ATTR_DISPOFF = 0x0004,
    KYSPR_ATTR_BILINEAR = 0x0008,
    KYSPR_ATTR_FUNC = 0x0010,
    KYSPR_ATTR_NOPAUSE = 0x0020,
    KYSPR_ATTR_REVERSE = 0x0040,
    KYSPR_ATTR_ADDCOL = 0x0080,
    KYSPR_ATTR_INVCOL = 0x0100,
    KYSPR_ATTR_USERDATA = 0x0200,
    KYSPR_ATTR_VTXCOLOR = 0x0400,
    KYSPR_ATTR_VTXCOLORADD = 0x0800,
};

enum : uint16_t {
    KYSPR_CHANGE_ATTR = 0x1,
    KYSPR_CHANGE_POS = 0x2,
    KYSPR_CHANGE_COLOR = 0x4,
};

struct KYSPRITE;
typedef void (*KySprFunc)(KYSPRITE* sprite);
// Replaces one layer's quad: quad {x0, y0, x1, y1}, coordinates {s0, t0, s1, t1}.
typedef void (*KySprLayerFunc)(KYSPRITE* sprite, Mtx34 mtx, int32_t layer, const float quad[4],
                               const float coord[4]);

struct KYSPRITE {
    uint8_t r, g, b;
    uint8_t dispLayer;
    int16_t frame;
    int16_t bank;
    uint16_t attr;
    uint16_t change;
    int16_t pri;
    float time;
    float x, y;
    float zRot;
    float scaleX, scaleY;
    float speed;
    float tpLvl; // 0..255
    uint32_t wrapS, wrapT;
    int16_t repeatS, repeatT;
    Mtx34* grpMtx;
    KYANM* anim; // a KySprFunc for a function sprite
    KYANMPAT* patCur;
    KYANMFRAME* frameCur;
    int16_t owner;
    KYANM* bgAnim;
    int16_t bgBank;
    int16_t scissorX, scissorY, scissorW, scissorH;
    uint8_t vtxColor[4][4]; // RGBA8: top-left, top-right, bottom-right, bottom-left
    KySprLayerFunc layerFunc;
    void* userData;
};

struct KYSPRGRP {
    int16_t num; // member count, 0 = free
    float x, y;
    float zRot;
    float scaleX, scaleY;
    float centerX, centerY;
    int16_t* member;
    Mtx34 mtx;
};

struct KYSPRORDER {
    uint16_t grp;
    uint16_t spr;
    int16_t pri;
    int16_t next;
};

struct KYSPRLAYERHOOK {
    int16_t sprLayer;
    int16_t layer3D; // -1 = free
    int16_t cameraMask;
};

// Followed in its block by (gx + 1) x (gy + 1) positions (three floats) and then as
// many texture coordinates (two floats): the block copies as it is.
struct KYSPRROT3D {
    int32_t gx, gy;
    float perspective;
    float rotX, rotY, rotZ;
};
inline float (*KySprRot3DPos(KYSPRROT3D* r))[3] {
    return reinterpret_cast<float(*)[3]>(r + 1);
}
inline float (*KySprRot3DCoord(KYSPRROT3D* r))[2] {
    return reinterpret_cast<float(*)[2]>(KySprRot3DPos(r) + (r->gx + 1) * (r->gy + 1));
}

extern "C" {
extern KYSPRITE* KySprWork; // KYSPR_MAX records
extern KYSPRGRP KySprGrpWork[KYSPRGRP_MAX];
extern int32_t KySprPause;
// One past the highest group slot in use: the frame's order build looks no further.
extern int32_t spr_group_bound;
extern KYSPRORDER KySprOrder[KySprOrderMax];
extern int32_t KySprOrderNum;
extern KYSPRLAYERHOOK KySprLayerHook[KYSPR_LAYERHOOK_MAX];

void KySprInit(void);
void KySprClose(void);
int16_t KySprCreate(KYANM* anim, int16_t pri, int16_t bank);
int16_t KySprFuncCreate(KySprFunc func, int16_t pri);
void KySprKill(int16_t sprite);
int16_t KySprGrpCreate(int16_t count);
void KySprGrpKill(int16_t grp);
int16_t KySprGrpCopy(int16_t grp);
void KySprGrpMemberSet(int16_t grp, int16_t member, int16_t sprite);
void KySprGrpMemberKill(int16_t grp, int16_t member);
// The member's sprite record, or null when the group, member or sprite is not live.
KYSPRITE* KySprMemberGet(int16_t grp, int16_t member);

void KySprAttrSet(int16_t grp, int16_t member, uint16_t bits);
void KySprAttrReset(int16_t grp, int16_t member, uint16_t bits);
void KySprPosSet(int16_t grp, int16_t member, float x, float y);
void KySprZRotSet(int16_t grp, int16_t member, float degrees);
void KySprScaleSet(int16_t grp, int16_t member, float sx, float sy);
void KySprTPLvlSet(int16_t grp, int16_t member, float level);
void KySprColorSet(int16_t grp, int16_t member, uint8_t r, uint8_t g, uint8_t b);
void KySprSpeedSet(int16_t grp, int16_t member, float speed);
void KySprBankSet(int16_t grp, int16_t member, int16_t bank);
void KySprLayerSet(int16_t grp, int16_t member, uint8_t layer);
void KySprPriSet(int16_t grp, int16_t member, int16_t pri);
void KySprBGSet(int16_t grp, int16_t member, KYANM* bg, int16_t bank);
void KySprVtxColorSet(int16_t grp, int16_t member, const uint8_t c0[4], const uint8_t c1[4],
                      const uint8_t c2[4], const uint8_t c3[4]);

void KySprGrpAttrSet(int16_t grp, uint16_t bits);
void KySprGrpAttrReset(int16_t grp, uint16_t bits);
void KySprGrpPosSet(int16_t grp, float x, float y);
void KySprGrpCenterSet(int16_t grp, float cx, float cy);
void KySprGrpZRotSet(int16_t grp, float degrees);
void KySprGrpScaleSet(int16_t grp, float sx, float sy);
void KySprGrpTPLvlSet(int16_t grp, float level);
void KySprGrpLayerSet(int16_t grp, uint8_t layer);
void KySprGrpScissorSet(int16_t grp, int16_t x, int16_t y, int16_t w, int16_t h);

void KySprPauseSet(int32_t on);
// The animation step; after all drawing.
void KySprExec(void);
// The current bank's frame of a sprite, or null when the bank or frame is out of range.
KYANMFRAME* KySprFrameGet(const KYSPRITE* sprite);

// Builds the frame's draw order list; before anything is drawn.
void KySprOrderBuild(void);
// The next sprite of the order list; null at its end (the walk then restarts).
KYSPRITE* KySprCall(void);
// Sets the common 2D GX state before a layer draw.
void KySprDrawSetup(void);
// The render width the last draw set-up read (640 before any).
int32_t KySprRenderWidthGet(void);
// Draws every listed sprite of one display layer.
void KySprLayerDraw(int32_t layer);
void KySprDraw(KYSPRITE* sprite);
void KySprTexLoad(KYANM* anim, int32_t bmpNo, int32_t texMap, uint32_t wrapS, uint32_t wrapT,
                  int32_t bilinear);
// KySprTexLoad into `count` maps from firstMap on, the same calls as one per map in turn.
void spr_tex_load_maps(KYANM* anim, int32_t bmpNo, int32_t firstMap, int32_t count, uint32_t wrapS,
                       uint32_t wrapT, int32_t bilinear);
void KySprRot3DSet(int16_t sprite);
void KySprRot3DAngleSet(int16_t sprite, float x, float y, float z);
void KySprDispLayerHookSet(int16_t sprLayer, int16_t cameraMask, int16_t layer3D);
void KySprLayerHookSet(int16_t sprLayer, int16_t layer3D);
void KySprLayerHookFunc(int16_t layer3D);
// Clears the layer hook table.
void KySprLayerHookReset(void);
}
