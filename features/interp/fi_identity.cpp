// The draw identity: which camera, model or hook and which of its sub-objects the game is
// drawing, so that each position-matrix load can be told apart from the others and found
// again in the next tick. The 3D scene engine sets it while it draws.
#include "features/interp/fi_state.h"

#include "src/game/scene3d/scene_state.h"

#include <cstring>

// The model table lives in the program image; a program without the scene engine has none.
#pragma weak Ky3DModel

namespace {

struct identity_state {
    int32_t camera, model, hook_slot, sub;
    uint32_t owner;
    uint16_t ordinal;
    uint32_t generations[JBX_FI_MODELS]; // 0 = never used
    int16_t object_model[JBX_FI_MODELS];
    uint16_t object_ordinal[JBX_FI_MODELS];
    uint16_t next_ordinal[JBX_FI_MODELS];
};
identity_state g_id = {-1, -1, -1, -1, 0, 0, {}, {}, {}, {}};

void set_identity(int32_t camera_keep, int32_t model, int32_t hook_slot, int32_t sub) {
    g_id.camera = camera_keep;
    g_id.model = model;
    g_id.hook_slot = hook_slot;
    g_id.sub = sub;
    g_id.ordinal = 0;
}

void bump(int32_t model) {
    uint32_t& g = g_id.generations[model];
    g += g == 0xFFFFFFFFu ? 2 : 1;
}

int32_t use_model(int32_t model) {
    if (model < 0 || model >= JBX_FI_MODELS)
        return -1;
    if (g_id.generations[model] == 0)
        g_id.generations[model] = 1;
    return model;
}

bool slot_in_use(int32_t model) {
    return &Ky3DModel && Ky3DModel && Ky3DModel[model].vxmPtr;
}

} // namespace

extern "C" void jbx_fi_clear_identity(void) {
    set_identity(-1, -1, -1, -1);
}

extern "C" void jbx_fi_set_camera(int32_t camera) {
    set_identity(camera >= 0 && camera < JBX_FI_CAMERAS ? camera : -1, -1, -1, -1);
}

extern "C" void jbx_fi_set_model(int32_t model) {
    set_identity(g_id.camera, use_model(model), -1, -1);
}

extern "C" void jbx_fi_set_camera_attached(int32_t slot, void (*hook)(int32_t)) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(hook);
    if (slot >= 0 && slot < JBX_FI_HOOK_SLOTS && address) {
        set_identity(g_id.camera, -1, slot, -1);
        g_id.owner = static_cast<uint32_t>(address >> 4) | 1u;
    } else {
        set_identity(g_id.camera, -1, -1, -1);
    }
}

extern "C" int32_t jbx_fi_set_model_sub(int32_t model, int32_t object) {
    jbx_fi_set_model(model);
    if (object >= 0 && object < 0x4000)
        g_id.sub = 0x8000 | object;
    else
        g_id.model = -1;
    return g_id.model;
}

extern "C" void jbx_fi_clear_model(void) {
    set_identity(g_id.camera, -1, -1, -1);
}

extern "C" void jbx_fi_bump_model_generation(int32_t model) {
    if (model >= 0 && model < JBX_FI_MODELS)
        bump(model);
}

// Runs at every draw-list reset: whole-table fills (all bytes 0xFF is -1).
extern "C" void jbx_fi_reset_ordinals(void) {
    memset(g_id.object_model, 0xFF, sizeof g_id.object_model);
    memset(g_id.object_ordinal, 0, sizeof g_id.object_ordinal);
    memset(g_id.next_ordinal, 0, sizeof g_id.next_ordinal);
}

extern "C" void jbx_fi_assign_ordinal(int32_t object) {
    if (object < 0 || object >= JBX_FI_MODELS)
        return;
    if (g_id.model < 0) {
        g_id.object_model[object] = -1;
        g_id.object_ordinal[object] = 0xFFFF;
        return;
    }
    uint16_t& next = g_id.next_ordinal[g_id.model];
    g_id.object_model[object] = static_cast<int16_t>(g_id.model);
    g_id.object_ordinal[object] = next;
    if (next < 0xFFFE)
        ++next;
}

extern "C" int16_t jbx_fi_restore_identity(int32_t object) {
    g_id.ordinal = 0;
    g_id.hook_slot = -1;
    if (object < 0 || object >= JBX_FI_MODELS || g_id.object_model[object] < 0) {
        g_id.model = -1;
        g_id.sub = -1;
        return -1;
    }
    g_id.model = use_model(g_id.object_model[object]);
    g_id.sub = g_id.object_ordinal[object];
    return static_cast<int16_t>(g_id.sub);
}

extern "C" int32_t jbx_fi_current_camera(void) {
    return g_id.camera;
}

extern "C" int jbx_fi_take_identity(int32_t* camera, int32_t* key, uint32_t* generation,
                                    uint16_t* sub, uint16_t* ordinal) {
    if (g_id.camera < 0 || (g_id.model < 0 && g_id.hook_slot < 0))
        return 0;
    if (camera)
        *camera = g_id.camera;
    if (key)
        *key = g_id.model >= 0 ? g_id.model : JBX_FI_MODELS + g_id.hook_slot;
    if (generation)
        *generation = g_id.model >= 0 ? g_id.generations[g_id.model] : g_id.owner;
    if (sub)
        *sub = g_id.sub >= 0 ? static_cast<uint16_t>(g_id.sub) : 0xFFFF;
    if (ordinal)
        *ordinal = g_id.ordinal;
    if (g_id.ordinal < 0xFFFF)
        ++g_id.ordinal;
    return 1;
}

uint32_t* jbx_fi_model_generations(void) {
    return g_id.generations;
}

void jbx_fi_clear_identity_tables(void) {
    jbx_fi_clear_identity();
    jbx_fi_reset_ordinals();
}

extern "C" void jbx_fi_reset_identity(void) {
    jbx_fi_forget_cameras();
    jbx_fi_clear_identity_tables();
    // Nothing drawn before the reset may pair with what is drawn after it.
    for (int32_t i = 0; i < JBX_FI_MODELS; ++i)
        if (slot_in_use(i))
            bump(i);
}
