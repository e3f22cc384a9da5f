// The light table and its operations, the lights of a model's light objects, and the
// loading of a model's lights into GX light objects.
#include "src/game/scene3d/light.h"

#include "src/game/gx_enums.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/game/scene3d/vxm_load.h"

#include "graphics/gx_front/gx.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstring>

KY3DLIGHT Ky3DLight[KY3D_LIGHT_MAX];

namespace {
constexpr float kPi = 3.14159265358979323846f;

void free_light(KY3DLIGHT& l) {
    l.kind = 0xFF;
    l.flags = 0xFF;
}

bool is_free(const KY3DLIGHT& l) {
    return Ky3DLightState(&l) == -1;
}

// The unit vector of v; (0, 0, 1) for a zero or non-finite length.
Vec3 unit_or_z(const Vec3& v) {
    float len = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(len > 0.0f) || !std::isfinite(len))
        return {0.0f, 0.0f, 1.0f};
    return {v.x / len, v.y / len, v.z / len};
}

void init_light(KY3DLIGHT& l, const Vec3& pos, const Vec3& dir, const uint8_t* color) {
    l.kind = KY3D_LIGHT_SPOT;
    l.flags = 0;
    l.func = GX_SP_COS;
    l.param0 = 30.0f;
    l.param1 = 0.0f;
    l.pos = pos;
    l.dir = unit_or_z(dir);
    memcpy(l.color, color, 4);
}

// A global light by index, or null with the operation's error line.
KY3DLIGHT* global(const char* op, int32_t light) {
    if (!Ky3DRangeCheck(op, "light", light, KY3D_GLIGHT_MAX))
        return nullptr;
    return &Ky3DLight[light];
}

// A model's local light by slot, or null with the operation's error line.
KY3DLIGHT* local(const char* op, int32_t model, int32_t slot) {
    KY3DMODEL* m = Ky3DModelLive(op, model);
    if (!m || !Ky3DRangeCheck(op, "slot", slot, 8))
        return nullptr;
    int32_t index = m->localLight[slot];
    if (!Ky3DRangeCheck(op, "light", index, KY3D_LLIGHT_MAX))
        return nullptr;
    return &Ky3DLight[KY3D_GLIGHT_MAX + index];
}

int16_t lowest_free(int32_t first, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (is_free(Ky3DLight[first + i]))
            return static_cast<int16_t>(i);
    return -1;
}

// The direction of an elevation and an azimuth in degrees.
Vec3 angle_dir(float elevation, float azimuth) {
    float e = elevation * kPi / 180.0f, a = (azimuth - 180.0f) * kPi / 180.0f;
    return unit_or_z({cosf(e) * sinf(a), -sinf(e), cosf(e) * cosf(a)});
}

void spot_set(KY3DLIGHT* l, float cutoff, int16_t func) {
    if (!l)
        return;
    l->kind = KY3D_LIGHT_SPOT;
    l->param0 = cutoff;
    l->func = func;
}

void point_set(KY3DLIGHT* l, float distance, float brightness, int16_t func) {
    if (!l)
        return;
    l->kind = KY3D_LIGHT_POINT;
    l->param0 = distance;
    l->param1 = brightness;
    l->func = func;
}

void color_set(KY3DLIGHT* l, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (!l)
        return;
    l->color[0] = r, l->color[1] = g, l->color[2] = b, l->color[3] = a;
}

void pos_dir_set(KY3DLIGHT* l, const Vec3& pos, const Vec3& dir) {
    if (!l)
        return;
    l->pos = pos;
    l->dir = unit_or_z(dir);
}

void aim_set(KY3DLIGHT* l, const Vec3& pos, const Vec3& target) {
    pos_dir_set(l, pos, {target.x - pos.x, target.y - pos.y, target.z - pos.z});
}

void static_set(KY3DLIGHT* l, int32_t flag) {
    if (!l)
        return;
    if (flag)
        l->flags |= KY3D_LIGHT_STATIC;
    else
        l->flags &= static_cast<uint8_t>(~KY3D_LIGHT_STATIC);
}

int16_t info_get(const KY3DLIGHT* l, Vec3* pos, Vec3* dir, uint32_t* color) {
    if (!l)
        return -1;
    if (pos)
        *pos = l->pos;
    if (dir)
        *dir = l->dir;
    if (color)
        memcpy(color, l->color, 4);
    return Ky3DLightState(l);
}
} // namespace

extern "C" {
int16_t Ky3DLightState(const KY3DLIGHT* light) {
    return static_cast<int16_t>(light->kind | light->flags << 8);
}

int16_t Ky3DGLightCreate(float px, float py, float pz, float dx, float dy, float dz, uint8_t r,
                         uint8_t g, uint8_t b) {
    int16_t i = lowest_free(0, KY3D_GLIGHT_MAX);
    if (i < 0)
        return -1;
    const uint8_t color[4] = {r, g, b, 128};
    init_light(Ky3DLight[i], {px, py, pz}, {dx, dy, dz}, color);
    return i;
}

int16_t Ky3DGLightCreateV(const Vec3* pos, Vec3* dir, const uint8_t* color) {
    int16_t i = lowest_free(0, KY3D_GLIGHT_MAX);
    if (i < 0)
        return -1;
    if (dir->x == 0.0f && dir->y == 0.0f && dir->z == 0.0f)
        dir->z = 1.0f;
    init_light(Ky3DLight[i], *pos, *dir, color);
    return i;
}

int16_t Ky3DLLightCreate(int16_t model, const Vec3* pos, Vec3* dir, const uint8_t* color) {
    KY3DMODEL* m = Ky3DModelLive("Ky3DLLightCreate", model);
    if (!m)
        return -1;
    int16_t slot = -1;
    for (int16_t s = 0; s < 8 && slot < 0; ++s)
        if (m->localLight[s] < 0)
            slot = s;
    int16_t index = lowest_free(KY3D_GLIGHT_MAX, KY3D_LLIGHT_MAX);
    if (slot < 0 || index < 0)
        return -1;
    if (dir->x == 0.0f && dir->y == 0.0f && dir->z == 0.0f)
        dir->z = 1.0f;
    init_light(Ky3DLight[KY3D_GLIGHT_MAX + index], *pos, *dir, color);
    m->localLight[slot] = index;
    m->attr |= KY3D_ATTR_LOCAL_LIGHT;
    return slot;
}

int16_t Ky3DLLightCreateF(int16_t model, float px, float py, float pz, float dx, float dy,
                          float dz, uint8_t r, uint8_t g, uint8_t b) {
    Vec3 pos = {px, py, pz}, dir = {dx, dy, dz};
    const uint8_t color[4] = {r, g, b, 255};
    return Ky3DLLightCreate(model, &pos, &dir, color);
}

void Ky3DGLightKill(int16_t light) {
    if (KY3DLIGHT* l = global("Ky3DGLightKill", light))
        free_light(*l);
}

void Ky3DLLightKill(int16_t model, int16_t slot) {
    KY3DLIGHT* l = local("Ky3DLLightKill", model, slot);
    if (!l)
        return;
    free_light(*l);
    KY3DMODEL& m = Ky3DModel[model];
    m.localLight[slot] = -1;
    bool any = false;
    for (int16_t s : m.localLight)
        any |= s >= 0;
    if (!any)
        m.attr &= ~KY3D_ATTR_LOCAL_LIGHT;
}

void Ky3DLightAllReset(void) {
    for (KY3DLIGHT& l : Ky3DLight)
        free_light(l);
}

void Ky3DLightAllKill(void) {
    Ky3DLightAllReset();
}

void Ky3DGLightSpotSet(int16_t light, float cutoff, int16_t func) {
    spot_set(global("Ky3DGLightSpotSet", light), cutoff, func);
}
void Ky3DLLightSpotSet(int16_t model, int16_t slot, float cutoff, int16_t func) {
    spot_set(local("Ky3DLLightSpotSet", model, slot), cutoff, func);
}
void Ky3DGLightInfiniteSet(int16_t light) {
    if (KY3DLIGHT* l = global("Ky3DGLightInfiniteSet", light))
        l->kind = KY3D_LIGHT_INFINITE;
}
void Ky3DLLightInfiniteSet(int16_t model, int16_t slot) {
    if (KY3DLIGHT* l = local("Ky3DLLightInfiniteSet", model, slot))
        l->kind = KY3D_LIGHT_INFINITE;
}
void Ky3DGLightPointSet(int16_t light, float distance, float brightness, int16_t func) {
    point_set(global("Ky3DGLightPointSet", light), distance, brightness, func);
}
void Ky3DLLightPointSet(int16_t model, int16_t slot, float distance, float brightness,
                        int16_t func) {
    point_set(local("Ky3DLLightPointSet", model, slot), distance, brightness, func);
}
void Ky3DGLightColorSet(int16_t light, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    color_set(global("Ky3DGLightColorSet", light), r, g, b, a);
}
void Ky3DLLightColorSet(int16_t model, int16_t slot, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    color_set(local("Ky3DLLightColorSet", model, slot), r, g, b, a);
}
void Ky3DGLightPosSetV(int16_t light, const Vec3* pos, const Vec3* dir) {
    pos_dir_set(global("Ky3DGLightPosSetV", light), *pos, *dir);
}
void Ky3DLLightPosSetV(int16_t model, int16_t slot, const Vec3* pos, const Vec3* dir) {
    pos_dir_set(local("Ky3DLLightPosSetV", model, slot), *pos, *dir);
}
void Ky3DGLightPosSet(int16_t light, float px, float py, float pz, float dx, float dy, float dz) {
    pos_dir_set(global("Ky3DGLightPosSet", light), {px, py, pz}, {dx, dy, dz});
}
void Ky3DLLightPosSet(int16_t model, int16_t slot, float px, float py, float pz, float dx,
                      float dy, float dz) {
    pos_dir_set(local("Ky3DLLightPosSet", model, slot), {px, py, pz}, {dx, dy, dz});
}
void Ky3DGLightPosAngleSet(int16_t light, float x, float y, float z, float elevation,
                           float azimuth) {
    if (KY3DLIGHT* l = global("Ky3DGLightPosAngleSet", light)) {
        l->pos = {x, y, z};
        l->dir = angle_dir(elevation, azimuth);
    }
}
void Ky3DLLightPosAngleSet(int16_t model, int16_t slot, float x, float y, float z,
                           float elevation, float azimuth) {
    if (KY3DLIGHT* l = local("Ky3DLLightPosAngleSet", model, slot)) {
        l->pos = {x, y, z};
        l->dir = angle_dir(elevation, azimuth);
    }
}
void Ky3DGLightPosAimSetV(int16_t light, const Vec3* pos, const Vec3* target) {
    aim_set(global("Ky3DGLightPosAimSetV", light), *pos, *target);
}
void Ky3DLLightPosAimSetV(int16_t model, int16_t slot, const Vec3* pos, const Vec3* target) {
    aim_set(local("Ky3DLLightPosAimSetV", model, slot), *pos, *target);
}
void Ky3DGLightPosAimSet(int16_t light, float px, float py, float pz, float tx, float ty,
                         float tz) {
    aim_set(global("Ky3DGLightPosAimSet", light), {px, py, pz}, {tx, ty, tz});
}
void Ky3DLLightPosAimSet(int16_t model, int16_t slot, float px, float py, float pz, float tx,
                         float ty, float tz) {
    aim_set(local("Ky3DLLightPosAimSet", model, slot), {px, py, pz}, {tx, ty, tz});
}
void Ky3DGLightStaticSet(int16_t light, int32_t flag) {
    static_set(global("Ky3DGLightStaticSet", light), flag);
}
void Ky3DLLightStaticSet(int16_t model, int16_t slot, int32_t flag) {
    static_set(local("Ky3DLLightStaticSet", model, slot), flag);
}
int16_t Ky3DGLightInfoGet(int16_t light, Vec3* pos, Vec3* dir, uint32_t* color) {
    return info_get(global("Ky3DGLightInfoGet", light), pos, dir, color);
}
int16_t Ky3DLLightInfoGet(int16_t index, Vec3* pos, Vec3* dir, uint32_t* color) {
    if (!Ky3DRangeCheck("Ky3DLLightInfoGet", "light", index, KY3D_LLIGHT_MAX))
        return -1;
    return info_get(&Ky3DLight[KY3D_GLIGHT_MAX + index], pos, dir, color);
}

void Ky3DGLightPosDirSet(int16_t light, float px, float py, float pz, float dx, float dy,
                         float dz) {
    Ky3DGLightPosSet(light, px, py, pz, dx, dy, dz);
}
int16_t Ky3DGLightGet(int16_t light, Vec3* pos, Vec3* dir, uint32_t* color) {
    return Ky3DGLightInfoGet(light, pos, dir, color);
}
void Ky3DLLightPosTargetSet(int16_t model, int16_t slot, const Vec3* pos, const Vec3* target) {
    Ky3DLLightPosAimSetV(model, slot, pos, target);
}
void Ky3DLLightAngleSet(int16_t model, int16_t slot, const Vec3* pos, float elevation,
                        float azimuth) {
    Ky3DLLightPosAngleSet(model, slot, pos->x, pos->y, pos->z, elevation, azimuth);
}
void Ky3DGLightEnable(int16_t) {}
void Ky3DLLightEnable(int16_t, int16_t) {}

int16_t Ky3DModelLightCreate(int16_t model, int32_t isStatic) {
    KY3DMODEL* m = Ky3DModelLive("Ky3DModelLightCreate", model);
    if (!m || (m->attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)))
        return 0;
    if (m->modelLightNum != 0)
        return static_cast<int16_t>(m->modelLightNum);
    VXMData* d = m->vxm;
    uint16_t n = 0;
    for (int32_t i = 0; d->object && i < d->objectNum && n < 8; ++i) {
        const VXMObject& o = d->object[i];
        if (o.type != VXM_OBJ_LIGHT)
            continue;
        int16_t g = lowest_free(0, KY3D_GLIGHT_MAX);
        m->modelLight[n++] = g;
        if (g < 0)
            continue;
        const VXMLight& lo = o.light;
        KY3DLIGHT& l = Ky3DLight[g];
        const uint8_t color[4] = {lo.color[0], lo.color[1], lo.color[2], 128};
        aim_set(&l, lo.pos, lo.target);
        init_light(l, lo.pos, l.dir, color);
        static_set(&l, isStatic);
        switch (lo.lightType) {
        case 0:
            l.param0 = lo.cutoff;
            l.func = GX_SP_COS;
            break;
        case 1:
            l.kind = KY3D_LIGHT_POINT;
            l.param0 = lo.dist2 - lo.dist1;
            l.param1 = 1.0f;
            l.func = GX_SP_COS;
            l.pos = lo.pos;
            l.dir = {0.0f, 1.0f, 0.0f};
            break;
        case 2:
            l.kind = KY3D_LIGHT_INFINITE;
            break;
        default:
            break;
        }
    }
    m->modelLightNum = n;
    return static_cast<int16_t>(n);
}

int16_t Ky3DModelLightGet(int16_t model, const char* name) {
    KY3DMODEL* m = Ky3DModelLive("Ky3DModelLightGet", model);
    if (m && !(m->attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)) && name) {
        VXMData* d = m->vxm;
        int32_t k = 0;
        for (int32_t i = 0; d->object && i < d->objectNum; ++i) {
            const VXMObject& o = d->object[i];
            if (o.type != VXM_OBJ_LIGHT)
                continue;
            if (k < 8 && k < m->modelLightNum && o.name && strcmp(Ky3DNameKey(o.name), name) == 0)
                return m->modelLight[k];
            ++k;
        }
    }
    sdk_report_printf("Error: Not Find Light Name.(%s)\n", name ? name : "(null)");
    return -1;
}

void Ky3DModelLightMaskSet(int16_t model, int16_t light) {
    KY3DMODEL* m = Ky3DModelLive("Ky3DModelLightMaskSet", model);
    if (m && Ky3DRangeCheck("Ky3DModelLightMaskSet", "light", light, KY3D_GLIGHT_MAX))
        m->lightMask |= static_cast<uint8_t>(1u << light);
}

void Ky3DModelLightMaskReset(int16_t model, int16_t light) {
    KY3DMODEL* m = Ky3DModelLive("Ky3DModelLightMaskReset", model);
    if (m && Ky3DRangeCheck("Ky3DModelLightMaskReset", "light", light, KY3D_GLIGHT_MAX))
        m->lightMask &= static_cast<uint8_t>(~(1u << light));
}

uint16_t Ky3DModelLightLoad(KY3DMODEL* model, Mtx34 posMtx, Mtx34 dirMtx, float specular) {
    uint32_t id = 1;
    uint16_t mask = 0;
    // GX has eight light objects: further lights are not loaded.
    auto load = [&](KY3DLIGHT& l) {
        if (id > 0x80 || is_free(l))
            return;
        Ky3DLightLoad(&l, id, dirMtx, posMtx, specular);
        mask = static_cast<uint16_t>(mask | id);
        id <<= 1;
    };
    for (int32_t i = 0; i < KY3D_GLIGHT_MAX; ++i)
        if (model->lightMask & (1u << i))
            load(Ky3DLight[i]);
    if (model->attr & KY3D_ATTR_LOCAL_LIGHT)
        for (int16_t s : model->localLight)
            if (s >= 0 && s < KY3D_LLIGHT_MAX)
                load(Ky3DLight[KY3D_GLIGHT_MAX + s]);
    return mask;
}

void Ky3DLightLoad(KY3DLIGHT* light, uint32_t id, Mtx34 dirMtx, Mtx34 posMtx, float specular) {
    GXLightObj obj;
    memset(&obj, 0, sizeof obj);
    switch (light->kind) {
    case KY3D_LIGHT_SPOT:
        GXInitLightAttn(&obj, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        GXInitLightSpot(&obj, light->param0, static_cast<uint32_t>(light->func));
        break;
    case KY3D_LIGHT_INFINITE:
        GXInitLightAttnA(&obj, 1.0f, 0.0f, 0.0f);
        GXInitLightDistAttn(&obj, 0.0f, 1.0f, GX_DA_OFF);
        light->pos = {light->dir.x * -1000000.0f, light->dir.y * -1000000.0f,
                      light->dir.z * -1000000.0f};
        break;
    case KY3D_LIGHT_POINT:
        GXInitLightAttn(&obj, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        GXInitLightDistAttn(&obj, light->param0, light->param1, static_cast<uint32_t>(light->func));
        break;
    default:
        break;
    }
    Vec3 pos = light->pos, dir = light->dir;
    if (light->flags & KY3D_LIGHT_STATIC) {
        PSMTXMultVec(posMtx, &light->pos, &pos);
        PSMTXMultVec(dirMtx, &light->dir, &dir);
    }
    GXInitLightPos(&obj, pos.x, pos.y, pos.z);
    if (specular == 0.0f) {
        GXInitLightDir(&obj, dir.x, dir.y, dir.z);
    } else {
        GXInitSpecularDir(&obj, dir.x, dir.y, dir.z);
        GXInitLightAttn(&obj, 0.0f, 0.0f, 1.0f, specular / 2.0f, 0.0f, 1.0f - specular / 2.0f);
    }
    GXColor c = {light->color[0], light->color[1], light->color[2], light->color[3]};
    GXInitLightColor(&obj, c);
    GXLoadLightObjImm(&obj, id);
}
}
