// Operations over a model's materials and objects: transparency, highlight, shadow
// casting and receiving, hooks between models and the lookup of objects by name.
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_load.h"

#include "src/null/shims_manual.h"

#include <cstring>

namespace {
VXMObject s_dummy_object = {"", 0, {}, nullptr, 0, {}, {}};

// The VXM data of a live model that has any (hook-function and camera models have none).
VXMData* data_of(const char* op, int16_t id) {
    KY3DMODEL* m = Ky3DModelLive(op, id);
    if (!m)
        return nullptr;
    if (m->attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)) {
        sdk_report_printf("Error: %s: model %d has no VXM data\n", op, id);
        return nullptr;
    }
    return m->vxm;
}

template <typename F> void each_const(VXMData* d, F f) {
    for (int32_t i = 0; d && d->object && i < d->objectNum; ++i)
        if (VXMConstData* cd = Ky3DConstData(&d->object[i]))
            f(d->object[i], *cd);
}

template <typename F> void each_material(VXMData* d, F f) {
    for (int32_t i = 0; d && d->material && i < d->materialNum; ++i)
        f(d->material[i]);
}

bool name_is(const VXMObject& o, const char* key) {
    return o.name && strcmp(o.name, key) == 0;
}

// The first object with const data whose name is the name's key.
VXMObject* const_object(VXMData* d, const char* name) {
    if (!d || !name)
        return nullptr;
    const char* key = Ky3DNameKey(name);
    for (int32_t i = 0; d->object && i < d->objectNum; ++i)
        if (d->object[i].constData && name_is(d->object[i], key))
            return &d->object[i];
    return nullptr;
}

void recv_flag(const char* op, int16_t id, bool on) {
    each_const(data_of(op, id), [on](VXMObject&, VXMConstData& cd) {
        cd.flags = on ? cd.flags | KY3D_CONST_SHADOW_RECV : cd.flags & ~KY3D_CONST_SHADOW_RECV;
    });
}

void obj_recv_flag(const char* op, int16_t id, const char* name, bool on) {
    if (VXMObject* o = const_object(data_of(op, id), name)) {
        VXMConstData* cd = Ky3DConstData(o);
        cd->flags = on ? cd->flags | KY3D_CONST_SHADOW_RECV : cd->flags & ~KY3D_CONST_SHADOW_RECV;
    }
}

void recv_level(VXMConstData& cd, float x) {
    cd.flags |= KY3D_CONST_SHADOW_LEVEL | KY3D_CONST_SHADOW_RECV;
    cd.shadowLevel = static_cast<uint8_t>(static_cast<int32_t>(x * 255.0f));
}

void hooked_release(VXMConstData& cd) {
    int16_t h = cd.hookModel;
    if (h >= 0 && h < KY3D_MODEL_MAX && Ky3DModel[h].vxm)
        Ky3DModel[h].attr &= ~KY3D_ATTR_HOOKED;
    cd.hookModel = -1;
}
} // namespace

extern "C" {
void Ky3DModelAlphaSet(int16_t id, float x) {
    VXMData* d = data_of("Ky3DModelAlphaSet", id);
    if (!d)
        return;
    each_material(d, [x](VXMMaterial& m) {
        m.transparency = 1.0f - x;
        m.word0 = static_cast<uint16_t>((m.word0 & 0xF0) | (x != 1.0f ? 1 : 0));
    });
    for (int32_t i = 0; d->object && i < d->objectNum; ++i)
        if (d->object[i].type == VXM_OBJ_MESH && d->object[i].constData)
            Ky3DConstData(&d->object[i])->flags |= KY3D_CONST_XLU;
    Ky3DModel[id].attr |= KY3D_ATTR_ALPHA;
}

void Ky3DModelHiliteSet(int16_t id, int16_t texNo) {
    VXMData* d = data_of("Ky3DModelHiliteSet", id);
    if (!d)
        return;
    each_material(d, [texNo](VXMMaterial& m) {
        m.word0 = static_cast<uint16_t>((m.word0 & 0xF) | (texNo & 0xF) << 4);
        m.flags |= 0x100;
    });
    Ky3DModel[id].attr |= KY3D_ATTR_HILITE;
}

void Ky3DModelShadowSet(int16_t id) {
    VXMData* d = data_of("Ky3DModelShadowSet", id);
    if (!d)
        return;
    if (!(Ky3DModel[id].attr & KY3D_ATTR_SHADOW))
        ++Ky3DShadowCasterNum;
    Ky3DModel[id].attr |= KY3D_ATTR_SHADOW;
    each_const(d, [](VXMObject&, VXMConstData& cd) { cd.flags |= KY3D_CONST_SHADOW; });
}

void Ky3DModelShadowReset(int16_t id) {
    VXMData* d = data_of("Ky3DModelShadowReset", id);
    if (!d)
        return;
    if (Ky3DModel[id].attr & KY3D_ATTR_SHADOW)
        --Ky3DShadowCasterNum;
    Ky3DModel[id].attr &= ~KY3D_ATTR_SHADOW;
    each_const(d, [](VXMObject&, VXMConstData& cd) { cd.flags &= ~KY3D_CONST_SHADOW; });
}

void Ky3DModelShadowRecvSet(int16_t id) {
    recv_flag("Ky3DModelShadowRecvSet", id, true);
}
void Ky3DModelShadowRecvReset(int16_t id) {
    recv_flag("Ky3DModelShadowRecvReset", id, false);
}
void Ky3DModelObjBit8Set(int16_t id) {
    recv_flag("Ky3DModelObjBit8Set", id, true);
}
void Ky3DModelObjBit8Reset(int16_t id) {
    recv_flag("Ky3DModelObjBit8Reset", id, false);
}
void Ky3DModelObjShadowRecvSet(int16_t id, const char* name) {
    obj_recv_flag("Ky3DModelObjShadowRecvSet", id, name, true);
}
void Ky3DModelObjShadowRecvReset(int16_t id, const char* name) {
    obj_recv_flag("Ky3DModelObjShadowRecvReset", id, name, false);
}
void Ky3DModelShadowRecvLevelSet(int16_t id, float x) {
    each_const(data_of("Ky3DModelShadowRecvLevelSet", id),
               [x](VXMObject&, VXMConstData& cd) { recv_level(cd, x); });
}
void Ky3DModelObjShadowRecvLevelSet(int16_t id, const char* name, float x) {
    if (VXMObject* o = const_object(data_of("Ky3DModelObjShadowRecvLevelSet", id), name))
        recv_level(*Ky3DConstData(o), x);
}

void Ky3DModelHiliteMapSet(int16_t id, uint64_t value) {
    VXMData* d = data_of("Ky3DModelHiliteMapSet", id);
    for (int32_t i = 0; d && d->object && i < d->objectNum; ++i) {
        VXMObject& o = d->object[i];
        if (o.type != VXM_OBJ_MESH)
            continue;
        o.flags |= 0x100;
        if (VXMConstData* cd = Ky3DConstData(&o)) {
            cd->flags |= KY3D_CONST_HILITE;
            cd->hiliteAnim = reinterpret_cast<KYANM*>(static_cast<uintptr_t>(value));
        }
    }
}

void HookSet(int16_t id, const char* name, int16_t hooked) {
    VXMData* d = data_of("HookSet", id);
    if (!d || !Ky3DModelLive("HookSet", hooked))
        return;
    Ky3DModelMotionExec(id);
    VXMObject* o = const_object(d, name);
    if (!o) {
        sdk_report_printf("Error: Not Found %s for HookSet\n", name ? name : "(null)");
        return;
    }
    Ky3DConstData(o)->hookModel = hooked;
    Ky3DModel[hooked].attr |= KY3D_ATTR_HOOKED;
}

void HookReset(int16_t id, const char* name) {
    VXMObject* o = const_object(data_of("HookReset", id), name);
    if (!o) {
        if (Ky3DModelIdCheck("HookReset", id))
            sdk_report_printf("Error: Not Found %s for HookReset\n", name ? name : "(null)");
        return;
    }
    hooked_release(*Ky3DConstData(o));
}

void Ky3DModelHookAllReset(int16_t id) {
    each_const(data_of("Ky3DModelHookAllReset", id),
               [](VXMObject&, VXMConstData& cd) { hooked_release(cd); });
}

void Ky3DModelHookApply(int16_t id) {
    Ky3DModelHookAllReset(id);
}

VXMObject* Ky3DModelObjPtrGet(int16_t id, const char* name) {
    VXMData* d = data_of("Ky3DModelObjPtrGet", id);
    if (d && name) {
        const char* key = Ky3DNameKey(name);
        for (int32_t i = 0; d->object && i < d->objectNum; ++i)
            if (name_is(d->object[i], key))
                return &d->object[i];
    }
    sdk_report_printf("Error: OBJPtr Error! %s\n", name ? name : "(null)");
    memset(&s_dummy_object, 0, sizeof s_dummy_object);
    s_dummy_object.name = "";
    return &s_dummy_object;
}
}
