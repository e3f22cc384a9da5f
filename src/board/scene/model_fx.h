// Model effect records: a record rides on a board model's engine record and its material
// hook adds TEV stages after each material's own set-up (a colour ramp, the metal look, a
// tint). The create, kill and setter calls the board makes are declared in events.h.
#pragma once

#include "src/board/events/events.h"

#include <cstdint>

struct KYANM;
struct Ky3DDrawEntry;
struct VXMMaterial;

enum : uint32_t {
    TQ_FX_TAG_TV01 = 0x54563031,
    TQ_FX_TAG_TV02 = 0x54563032,
    TQ_FX_MAT_HOOK = 0x2000, // the material flag that hands the set-up to the hook
    TQ_FX_RAMP_TEX = 0x50067,
    TQ_FX_HILITE_TEX = 0x50068,
    TQ_FX_SPHERE_TEX = 0x50069,
};
// "VTQT" in memory order.
extern const uint32_t TQ_FX_TAG_VTQT;

// The colour ramp projected from a point along a direction, added in a colour.
struct tqModelFxVtqt {
    uint32_t tag;
    KYANM* tex;
    float origin[3];
    float rot[3]; // degrees
    float length;
    uint8_t color[4];
};
// The metal look: a sphere map blended over the model plus two highlight layers.
struct tqModelFxTv01 {
    uint32_t tag;
    KYANM* sphere;
    KYANM* hilite;
    float k;
    uint8_t color1[4];
    uint8_t color2[4];
};
// A tint: mode 0 blend to the colour, 1 add, 2 subtract, 3 invert, by k.
struct tqModelFxTv02 {
    uint32_t tag;
    int32_t mode;
    float k;
    uint8_t color[4];
};

extern "C" {
void tqModelFxVtqtHook(Ky3DDrawEntry* entry, VXMMaterial* material);
void tqModelFxTv01Hook(Ky3DDrawEntry* entry, VXMMaterial* material);
void tqModelFxTv02Hook(Ky3DDrawEntry* entry, VXMMaterial* material);
// A hook's material set-up, and the TEV stages and coordinates it used.
void tqModelFxMatSet(Ky3DDrawEntry* entry, VXMMaterial* material, uint32_t* stages,
                     uint32_t* coords);
void tqModelFxStageCountLit(const Ky3DDrawEntry* entry, const VXMMaterial* material,
                            uint32_t* stages, uint32_t* coords);
void tqModelFxStageCountTex(const Ky3DDrawEntry* entry, const VXMMaterial* material,
                            uint32_t* stages, uint32_t* coords);
}

// The record a board model carries, null when none or of another kind.
tqModelFxVtqt* tq_model_fx_vtqt(int16_t model);
tqModelFxTv01* tq_model_fx_tv01(int16_t model);
tqModelFxTv02* tq_model_fx_tv02(int16_t model);
// Any record's tag, 0 when the model carries none.
uint32_t tq_model_fx_tag(int16_t model);
// The TV01 konst select of an intensity: int((1 - k) x 7.9) into 8/8, 7/8, ..., 1/8.
uint32_t tq_model_fx_tv01_sel(float k);
