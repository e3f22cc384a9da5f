// Stand-in for the board models' effect records until they are built: nothing is drawn;
// each model keeps what its effects were last given, so the callers can be checked.
#include "src/board/events.h"
#include "src/board/mapview.h"
#include "src/board/model.h"

#include <cstring>

namespace {
tqModelFxRecord s_fx[TQ_MODEL_MAX];

tqModelFxRecord* rec(int16_t model) {
    return model > 0 && model < TQ_MODEL_MAX ? &s_fx[model] : nullptr;
}
} // namespace

extern "C" {
tqModelFxRecord* tqModelFxRecordGet(int16_t model) {
    return rec(model);
}
void tqModelFxTv02Create(int16_t model) {
    if (tqModelFxRecord* r = rec(model)) {
        r->tv02 = 1;
        ++r->tv02Made;
        r->tv02Mode = 0;
        r->tv02K = 0.0f;
    }
}
void tqModelFxTv02ParamSet(int16_t model, int32_t mode, float amount, int32_t third) {
    tqModelFxRecord* r = rec(model);
    if (!r || !r->tv02)
        return;
    r->tv02Mode = mode;
    r->tv02K = amount;
    r->tv02Third = third;
}
int32_t tqModelFxTv02Kill(int16_t model) {
    tqModelFxRecord* r = rec(model);
    if (!r || !r->tv02)
        return 0;
    r->tv02 = 0;
    return 1;
}
KYANM* tqModelFxTv01Create(int16_t model) {
    if (tqModelFxRecord* r = rec(model)) {
        r->tv01 = 1;
        ++r->tv01Made;
    }
    return nullptr;
}
int32_t tqModelFxTv01Kill(int16_t model) {
    tqModelFxRecord* r = rec(model);
    if (!r || !r->tv01)
        return 0;
    r->tv01 = 0;
    return 1;
}
void tqModelFxTv01ParamSet(int16_t model, float k) {
    if (tqModelFxRecord* r = rec(model))
        r->tv01K = k;
}
void tqModelFxTv01ValueSet(int16_t model, uint32_t colour1, uint32_t colour2) {
    if (tqModelFxRecord* r = rec(model)) {
        r->tv01Colour[0] = colour1;
        r->tv01Colour[1] = colour2;
    }
}
KYANM* tqModelFxVtqtCreate(int16_t model, const float* origin) {
    if (tqModelFxRecord* r = rec(model)) {
        r->vtqt = 1;
        ++r->vtqtMade;
        memcpy(r->vtqtOrigin, origin, sizeof r->vtqtOrigin);
        r->vtqtLength = 1.0f;
        memset(r->vtqtColor, 255, sizeof r->vtqtColor);
    }
    return nullptr;
}
void tqModelFxVtqtKill(int16_t model) {
    if (tqModelFxRecord* r = rec(model))
        r->vtqt = 0;
}
void tqModelFxVtqtPosSet(int16_t model, const float* origin, const float*) {
    tqModelFxRecord* r = rec(model);
    if (r && r->vtqt)
        memcpy(r->vtqtOrigin, origin, sizeof r->vtqtOrigin);
}
void tqModelFxVtqtColorSet(int16_t model, uint8_t cr, uint8_t cg, uint8_t cb, float length) {
    tqModelFxRecord* r = rec(model);
    if (!r || !r->vtqt)
        return;
    r->vtqtColor[0] = cr;
    r->vtqtColor[1] = cg;
    r->vtqtColor[2] = cb;
    r->vtqtLength = length;
}
// No frozen picture: the board shows through behind the option menu.
void tqMenuCaptureCreate(void) {}
void tqMenuCaptureKill(void) {}
// The map view's overview draws nothing.
void tqMapViewDraw(KY3DMODEL*, Mtx34) {}
void tqMapViewPathDraw(void) {}
}
