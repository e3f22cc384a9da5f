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

// The 3D scene engine's calls: no ambient-occlusion capture.
extern "C" {
void jbx_ao_depth_token_a(int32_t) {}
void jbx_ao_depth_token_b(int32_t) {}
void jbx_ao_capture_camera(int32_t) {}
void jbx_ao_set_camera_viewport(int32_t) {}
int jbx_ao_foliage_receiver_begin(int32_t) {
    return 0;
}
void jbx_ao_foliage_receiver_end(int32_t) {}
void jbx_ao_scene_object_offset(const KY3DMODEL*, const VXMObject*, float (*)[4], int32_t) {}
const void* jbx_ao_scene_object_hook(const KY3DMODEL*, const VXMObject*) {
    return nullptr;
}
}

extern "C" {
void jbx_ao_camera_pass(int16_t, int32_t) {}
}

// No ambient-occlusion resources exist to report or release.
extern "C" void jbx_ao_report(void) {}
