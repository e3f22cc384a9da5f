// Stand-in for the enhancements and developer tools until they are built.
#include "features/features_standin.h"
#include "features/features.h"

#include <cstdint>

namespace {
features_standin_counts g_calls;
} // namespace

extern "C" const features_standin_counts* features_standin_calls(void) {
    return &g_calls;
}
extern "C" void features_standin_reset_calls(void) {
    g_calls = {};
}

// No board scene capture: the board's calls are only counted.
extern "C" void jbx_ao_scene_set_board(int32_t model) {
    ++g_calls.ao_set_board;
    g_calls.ao_set_board_model = model;
}
extern "C" void jbx_ao_scene_add_model(int32_t model) {
    ++g_calls.ao_add_model;
    g_calls.ao_add_model_model = model;
}
extern "C" void jbx_ao_scene_note_model(int32_t model) {
    ++g_calls.ao_note_model;
    g_calls.ao_note_model_model = model;
}
extern "C" void jbx_ao_scene_reset(void) {
    ++g_calls.ao_reset;
}

// The 3D scene engine's calls: no board scene capture for ambient occlusion.
extern "C" {
void jbx_ao_scene_object_offset(const KY3DMODEL*, const VXMObject*, float (*)[4], int32_t) {}
const void* jbx_ao_scene_object_hook(const KY3DMODEL*, const VXMObject*) {
    return nullptr;
}
}
