// Stand-in for the enhancements and developer tools until they are built.
#include "features/features_standin.h"
#include "features/features.h"

#include <cstdint>

extern "C" void jbx_motion_leak_test(void) {}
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
extern "C" void jbx_ws_frame_update(void) {}
extern "C" void jbx_freecam_reset_input(void) {}
extern "C" void jbx_freecam_handle_event(const void*) {}
extern "C" void jbx_freecam_poll_input(void) {}

// The 3D scene engine's calls: no free camera, no board scene capture for ambient
// occlusion.
extern "C" {
void jbx_freecam_apply(void) {}
void jbx_ao_scene_object_offset(const KY3DMODEL*, const VXMObject*, float (*)[4], int32_t) {}
const void* jbx_ao_scene_object_hook(const KY3DMODEL*, const VXMObject*) {
    return nullptr;
}
}

// The widescreen extension: the camera set-up at the logical width, nothing widened.
// The camera and width calls live in the program image; a program without them (a tool
// that links the features alone) sets up nothing.
extern "C" {
void Ky3DCameraPerspectiveSet(uint16_t mask, float fov, float near, float far, float aspect)
    __attribute__((weak));
void Ky3DCameraViewportSet(uint16_t mask, float x, float y, float w, float h, float nearZ,
                           float farZ) __attribute__((weak));
void Ky3DCameraScissorSet(uint16_t mask, int32_t x, int32_t y, int32_t w, int32_t h)
    __attribute__((weak));
float widescreen_x_scale(void) __attribute__((weak));
int32_t widescreen_render_width(void) __attribute__((weak));

void jbx_ws_setup_camera(uint16_t mask, float fov, float near, float far, float aspect,
                         float height) {
    if (!Ky3DCameraPerspectiveSet || !Ky3DCameraViewportSet || !Ky3DCameraScissorSet)
        return;
    float scale = widescreen_x_scale ? widescreen_x_scale() : 1.0f;
    int32_t width = widescreen_render_width ? widescreen_render_width() : 640;
    Ky3DCameraPerspectiveSet(mask, fov, near, far, aspect * scale);
    Ky3DCameraViewportSet(mask, 0, 0, static_cast<float>(width), height, 0, 1);
    Ky3DCameraScissorSet(mask, 0, 0, width, static_cast<int32_t>(height));
}
void jbx_ws_mirror_tile_strip(int16_t, const char*, float) {}
void jbx_ws_tile_strip(int16_t, const char*, float, int32_t, int32_t, int32_t, float) {}
int32_t jbx_ws_extend_group_mdsel(int16_t, const char*) {
    return 0;
}
void jbx_ws_stretch_object_mdsel_a(int16_t, const char*, int32_t, float) {}
void jbx_ws_stretch_object_mdsel_b(int16_t, const char*, int32_t, float, float) {}
void jbx_ws_track_model_boot(int16_t) {}
void jbx_ws_track_model_mdsel(int16_t) {}
void jbx_ws_track_model_filesel(int16_t) {}
}
