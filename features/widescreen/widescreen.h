// Widescreen scenes: the service the game's scene set-up calls so that cameras, models
// and named objects follow the width factor, the per-frame re-application, and the
// geometry extenders that continue authored backdrops past the 4:3 edge.
//
// Everything runs on the main thread. The tables are program data (a save state brings
// them back); the host-heap copies they own live in the snapshot's copy tables.
#pragma once

#include <cstdint>

struct VXMObject;
struct VXMFace;

extern "C" {
// True when the widescreen setting, the enhancement or JBX_WIDESCREEN is on.
bool jbx_ws_active(void);
// The logical render width W (640 when inactive) and f = W / 640 (1 when inactive).
int32_t jbx_ws_width(void);
float jbx_ws_factor(void);

// A scene's object-name filter: non-zero selects the object.
typedef int (*jbx_ws_name_filter)(const char* name);

// Cameras: perspective with aspect x f, viewport and scissor over W; recorded (when
// active) and re-applied every frame.
void jbx_ws_setup_camera(uint16_t mask, float fov, float near, float far, float aspect,
                         float height);
// Re-places and re-scales a model about its hierarchy box centre by f; mode 0 all axes,
// 1 x and y, 2 x and z, 3 x only.
void jbx_ws_track_model(int16_t model, int32_t mode);
void jbx_ws_track_model_boot(int16_t model);
void jbx_ws_track_model_filesel(int16_t model);
void jbx_ws_track_model_mdsel(int16_t model);
// Moves the base position x of every selected mesh object away from the pivot.
void jbx_ws_stretch_objects(int16_t model, jbx_ws_name_filter filter, float strength,
                            float pivot, float minimum);
void jbx_ws_stretch_object_mdsel_a(int16_t model, jbx_ws_name_filter filter, float strength,
                                   float pivot);
void jbx_ws_stretch_object_mdsel_b(int16_t model, jbx_ws_name_filter filter, float strength,
                                   float pivot, float minimum);
// Widens one named mesh in x and z about its box centre (only its box-face vertices move).
void jbx_ws_widen_object(int16_t model, const char* name);
// The pivot x for the scene's stretchers; changes nothing.
float jbx_ws_extend_group_mdsel(int16_t model, const char* name);
// The further adapters, which no scene uses: the model grown uniformly about its centre
// with its textures keeping their texel size; the selected meshes stretched in model x;
// each mesh split at its centre and spread apart, optionally pushed back by depth x (f - 1).
void jbx_ws_scale_model(int16_t model);
void jbx_ws_stretch_meshes(int16_t model, jbx_ws_name_filter filter);
void jbx_ws_spread_model(int16_t model, float depth);
void jbx_ws_spread_model_flat(int16_t model);
void jbx_ws_spread_model_depth(int16_t model, int32_t u, int32_t v);
// Re-applies every live entry with the current f.
void jbx_ws_frame_update(void);

// The model-space box of an object tree (the model's own transform not applied): false
// when no mesh with a vertex buffer was found.
bool jbx_ws_hierarchy_box(const VXMObject* root, const float parent[3][4], float min[3],
                          float max[3]);
// The x of the hierarchy box centre; 0 when inactive or without a box.
float jbx_ws_model_centre_x(int16_t model);

// Diagnostics for scene authors, printed only with JBX_WS_VXM_DIAG set.
void jbx_ws_diag_model(int16_t model, const char* label);
void jbx_ws_diag_verts(int16_t model, const char* name, const char* label);
void jbx_ws_diag_world_box(int16_t model, const char* label);

// Geometry extenders. Each measures the mesh first and refuses (one line with
// JBX_WS_VXM_DIAG set) anything but the layout it was made for.
void jbx_ws_refuse(const char* name, const char* reason);
VXMObject* jbx_ws_grow_object_buffers(int16_t model, const char* name);
int jbx_ws_tile_strip(int16_t model, const char* name, float half_width, int32_t texture_width,
                      int32_t left_tile, int32_t right_tile, float max_factor);
int jbx_ws_mirror_tile_strip(int16_t model, const char* name, float half_width);
void jbx_ws_fan_extend(int16_t model, const char* name);
void jbx_ws_pillar_extend(int16_t model, const char* name);
void jbx_ws_results_border(int16_t model);
// A second, widened copy of a floor model under the first; released with the stage.
void jbx_ws_floor_duplicate(uint32_t data_number, const char* name);
void jbx_ws_release_floor_copies(void);
}
