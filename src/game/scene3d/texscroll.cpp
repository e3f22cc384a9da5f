// Texture scrolls: a texture matrix that moves and turns the coordinates of every layer
// of a model whose bitmap has a given name, rebuilt once a frame.
#include "src/game/scene3d/texanim.h"

#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/texanim_layers.h"

#include "src/game/game_main.h"

#include "src/null/shims_manual.h"

KY3DTEXSCROLL Ky3DTexScroll[KY3D_TEXSCROLL_MAX];

namespace {
KY3DTEXSCROLL* scroll(const char* op, int32_t id) {
    if (!Ky3DRangeCheck(op, "scroll", id, KY3D_TEXSCROLL_MAX))
        return nullptr;
    KY3DTEXSCROLL* s = &Ky3DTexScroll[id];
    return s->model != -1 ? s : nullptr;
}

float wrap(float v, float limit) {
    if (v > limit)
        v -= limit;
    if (v < -limit)
        v += limit;
    return v;
}
} // namespace

extern "C" {
void Ky3DTexScrollInit(void) {
    for (KY3DTEXSCROLL& s : Ky3DTexScroll) {
        s = {};
        s.model = -1;
        PSMTXIdentity(s.mtx);
    }
}

int16_t Ky3DTexScrollCreate(int16_t model, const char* name) {
    VXMData* d = Ky3DTexLayerModelData("Ky3DTexScrollCreate", model);
    if (!d)
        return -1;
    int16_t id = -1;
    for (int16_t i = 0; i < KY3D_TEXSCROLL_MAX && id < 0; ++i)
        if (Ky3DTexScroll[i].model == -1)
            id = i;
    if (id < 0) {
        sdk_report_printf("Error: TexScroll Over\n");
        return -1;
    }
    int32_t found = Ky3DTexLayerEach(model, d, name, [&](Ky3DAttrAnim& a) {
        a.flags |= KY3D_ATTRANIM_SCROLL;
        a.scrollId = id;
        Ky3DTexLayerCoordReset(a);
    });
    if (found == 0) {
        sdk_report_printf("Error: Not Found TexAnim Name\n");
        return -1;
    }
    KY3DTEXSCROLL& s = Ky3DTexScroll[id];
    s = {};
    s.model = model;
    PSMTXIdentity(s.mtx);
    return id;
}

void Ky3DTexScrollKill(int16_t id) {
    if (KY3DTEXSCROLL* s = scroll("Ky3DTexScrollKill", id)) {
        Ky3DTexLayerUnbind(s->model, KY3D_ATTRANIM_SCROLL, id);
        s->model = -1;
    }
}

void Ky3DTexScrollAllKill(void) {
    for (int16_t i = 0; i < KY3D_TEXSCROLL_MAX; ++i)
        if (Ky3DTexScroll[i].model != -1)
            Ky3DTexScrollKill(i);
}

void Ky3DTexScrollOffsetSet(int16_t id, float x, float y, float z) {
    if (KY3DTEXSCROLL* s = scroll("Ky3DTexScrollOffsetSet", id)) {
        s->pos = {x, y, z};
        s->attr &= static_cast<uint16_t>(~KY3D_TEXSCROLL_MOVE);
    }
}

void Ky3DTexScrollSpeedSet(int16_t id, float x, float y, float z) {
    if (KY3DTEXSCROLL* s = scroll("Ky3DTexScrollSpeedSet", id)) {
        float r = static_cast<float>(KyRetraceRate);
        s->speed = {x * r, y * r, z * r};
        s->attr |= KY3D_TEXSCROLL_MOVE;
    }
}

void Ky3DTexScrollRotSet(int16_t id, float angle) {
    if (KY3DTEXSCROLL* s = scroll("Ky3DTexScrollRotSet", id)) {
        s->rot = angle;
        s->attr &= static_cast<uint16_t>(~KY3D_TEXSCROLL_ROTATE);
    }
}

float Ky3DTexScrollRotSpeedSet(int16_t id, float speed) {
    KY3DTEXSCROLL* s = scroll("Ky3DTexScrollRotSpeedSet", id);
    if (!s)
        return 0.0f;
    s->rotSpeed = static_cast<float>(KyRetraceRate) * speed;
    s->attr |= KY3D_TEXSCROLL_ROTATE;
    return s->rotSpeed;
}

void Ky3DTexScrollPauseSet(int16_t id, int32_t flag) {
    if (KY3DTEXSCROLL* s = scroll("Ky3DTexScrollPauseSet", id)) {
        if (flag)
            s->attr |= KY3D_TEXSCROLL_NOPAUSE;
        else
            s->attr &= static_cast<uint16_t>(~KY3D_TEXSCROLL_NOPAUSE);
    }
}

void Ky3DTexScrollExec(void) {
    for (KY3DTEXSCROLL& s : Ky3DTexScroll) {
        if (s.model == -1)
            continue;
        if (!Ky3DPauseF || (s.attr & KY3D_TEXSCROLL_NOPAUSE)) {
            if (s.attr & KY3D_TEXSCROLL_MOVE) {
                s.pos = {s.pos.x + s.speed.x, s.pos.y + s.speed.y, s.pos.z + s.speed.z};
                s.pos = {wrap(s.pos.x, 1.0f), wrap(s.pos.y, 1.0f), wrap(s.pos.z, 1.0f)};
            }
            if (s.attr & KY3D_TEXSCROLL_ROTATE)
                s.rot = wrap(s.rot + s.rotSpeed, 360.0f);
        }
        KyMtxRotXYZ(s.mtx, 0.0f, 0.0f, s.rot);
        KyMtxTransAdd(s.mtx, s.pos.x, s.pos.y, s.pos.z);
    }
}

void Ky3DTexScrollMtxGet(int16_t id, Mtx34 out) {
    if (id >= 0 && id < KY3D_TEXSCROLL_MAX && Ky3DTexScroll[id].model != -1)
        PSMTXCopy(Ky3DTexScroll[id].mtx, out);
    else
        PSMTXIdentity(out);
}
}
