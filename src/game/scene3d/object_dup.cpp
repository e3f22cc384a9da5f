#include "src/game/scene3d/object_dup.h"

#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/texanim.h"
#include "src/game/scene3d/vxm_load.h"

#include "features/features.h"
#include "runtime/memory/game_heaps.h"

#include <cstdio>
#include <cstring>

namespace {
[[noreturn]] void fatal(const char* text) {
    fprintf(stderr, "[FATAL] %s\n", text);
    jbx_exit(1);
}

void* alloc(uint64_t bytes, uint32_t tag, const char* failure) {
    void* p = bytes < 0x7FFFFFE0u
                  ? KyMemDirectMallocNum(HEAP_MODEL, uint32_t(bytes ? bytes : 1), tag)
                  : nullptr;
    if (!p)
        fatal(failure);
    return p;
}

// The same element of the new array, for a pointer into the source array.
VXMObject* rebase(VXMObject* p, const VXMObject* src, VXMObject* dst, int32_t n) {
    if (!p)
        return nullptr;
    if (!src)
        fatal("invalid VXM duplicate object array");
    auto at = reinterpret_cast<uintptr_t>(p), base = reinterpret_cast<uintptr_t>(src);
    if (at < base || at >= base + uintptr_t(n) * sizeof(VXMObject) ||
        (at - base) % sizeof(VXMObject) != 0)
        fatal("VXM duplicate pointer outside source object array");
    return dst + (at - base) / sizeof(VXMObject);
}

bool has_node(const VXMObject& o) {
    return o.type != VXM_OBJ_CAMERA && o.type != VXM_OBJ_LIGHT;
}
} // namespace

extern "C" VXMObject* Ky3DObjArrayDup(VXMData* data, uint32_t tag) {
    if (!data || !data->object || data->objectNum <= 0)
        fatal("invalid VXM object duplicate request");
    int32_t n = data->objectNum;
    VXMObject* src = data->object;
    auto* dst = static_cast<VXMObject*>(
        alloc(uint64_t(n) * sizeof(VXMObject), tag, "VXM object duplicate allocation failed"));
    memcpy(dst, src, size_t(n) * sizeof(VXMObject));
    for (int32_t i = 0; i < n; ++i) {
        VXMObject& o = dst[i];
        if (!has_node(o))
            continue;
        if (o.type == VXM_OBJ_REPLICA)
            o.node.replica.target = rebase(o.node.replica.target, src, dst, n);
        o.node.parent = rebase(o.node.parent, src, dst, n);
        if (o.node.child && o.node.childNum > 0) {
            auto** kids =
                static_cast<VXMObject**>(alloc(uint64_t(o.node.childNum) * sizeof(VXMObject*), tag,
                                               "VXM duplicate child allocation failed"));
            for (int32_t k = 0; k < o.node.childNum; ++k)
                kids[k] = rebase(src[i].node.child[k], src, dst, n);
            o.node.child = kids;
        }
        if (o.constData) {
            void* cd =
                alloc(sizeof(VXMConstData), tag, "VXM duplicate const-data allocation failed");
            memcpy(cd, o.constData, sizeof(VXMConstData));
            o.constData = cd;
        }
    }
    return dst;
}

extern "C" VXMAttribute* Ky3DAttrArrayDup(VXMData* data, uint32_t tag) {
    int32_t n = data->attributeNum;
    VXMAttribute* src = data->attribute;
    if (!src || n <= 0)
        return src;
    auto* dst = static_cast<VXMAttribute*>(alloc(uint64_t(n) * sizeof(VXMAttribute), tag,
                                                 "VXM attribute duplicate allocation failed"));
    memcpy(dst, src, size_t(n) * sizeof(VXMAttribute));
    for (int32_t i = 0; i < n; ++i)
        if (dst[i].texAnim)
            dst[i].texAnim = Ky3DTexAnimRecordDup(dst[i].texAnim, tag);
    for (int32_t i = 0; i < data->objectNum; ++i) {
        VXMObject& o = data->object[i];
        if (o.type == VXM_OBJ_MESH && o.node.mesh.attributes)
            o.node.mesh.attributes = dst + (o.node.mesh.attributes - src);
    }
    data->attribute = dst;
    return dst;
}

extern "C" VXMMaterial* Ky3DMatArrayDup(VXMData* data, uint32_t tag) {
    int32_t n = data->materialNum;
    VXMMaterial* src = data->material;
    if (!src || n <= 0)
        return src;
    auto* dst = static_cast<VXMMaterial*>(
        alloc(uint64_t(n) * sizeof(VXMMaterial), tag, "VXM material duplicate allocation failed"));
    memcpy(dst, src, size_t(n) * sizeof(VXMMaterial));
    for (int32_t i = 0; i < data->objectNum; ++i) {
        VXMObject& o = data->object[i];
        if (o.type == VXM_OBJ_MESH && o.node.mesh.materials)
            o.node.mesh.materials = dst + (o.node.mesh.materials - src);
    }
    data->material = dst;
    return dst;
}

void Ky3DModelDataDup(VXMData* copy, const VXMData* from, uint32_t tag) {
    if (!from->object || from->objectNum <= 0)
        return;
    VXMObject* objects = Ky3DObjArrayDup(copy, tag);
    if (copy->root) {
        auto at = reinterpret_cast<uintptr_t>(copy->root),
             base = reinterpret_cast<uintptr_t>(from->object);
        if (at < base || at >= base + uintptr_t(from->objectNum) * sizeof(VXMObject) ||
            (at - base) % sizeof(VXMObject) != 0)
            fatal("VXM object rebase pointer outside array");
        copy->root = objects + (at - base) / sizeof(VXMObject);
    }
    copy->object = objects;
    Ky3DAttrArrayDup(copy, tag);
    Ky3DMatArrayDup(copy, tag);
}

void Ky3DModelClusterRebind(int16_t model, int16_t motion) {
    Ky3DClusterBind(Ky3DModel[model].vxm, Ky3DMotionDataGet(motion));
}
