// The board scene ambient occlusion adapts: the floor, the start platform lifted with the
// floor under it, decorations dropped onto the ground and objects snapped to it, captured
// once from the models' rest transforms at board creation. It holds game memory pointers
// and lives in the program image with the game.
#pragma once

#include "src/game/scene3d/model.h"
#include "src/game/scene3d/vxm_data.h"

#include <cstdint>

enum {
    JBX_AO_SCENE_EXTRA_MAX = 8,
    JBX_AO_SCENE_PATCH_MAX = 19,
    JBX_AO_SCENE_DROP_MAX = 128,
    JBX_AO_SCENE_FLOOR_MAX = 2048,
    JBX_AO_SCENE_PATCH_VERTICES = 768,
    JBX_AO_SCENE_START_VERTICES = 64,
};

// A model of the capture; no data: none (the index is then -1 or left over).
struct jbx_ao_scene_model {
    int16_t model;
    const VXMData* data;
};

// One object whose positions are replaced while the model stays as captured.
struct jbx_ao_scene_patch {
    jbx_ao_scene_model owner;
    const VXMObject* object;
    const float* positions; // the object's own array
    uint32_t count;
    Vec3 pos, rot, scale;
    Mtx34 base;
    float unpatched[JBX_AO_SCENE_PATCH_VERTICES * 3];
    float replaced[JBX_AO_SCENE_PATCH_VERTICES * 3];
};

// A decoration moved along world up by `offset` when drawn.
struct jbx_ao_scene_drop {
    jbx_ao_scene_model owner;
    const VXMObject* object;
    float offset;
};

struct jbx_ao_scene_state {
    jbx_ao_scene_model main;
    jbx_ao_scene_model extra[JBX_AO_SCENE_EXTRA_MAX];
    int32_t extra_count;
    jbx_ao_scene_model noted;
    // The start platform; no object: not captured.
    const VXMObject* start;
    const float* start_positions;
    uint32_t start_count;
    float start_copy[JBX_AO_SCENE_START_VERTICES * 3];
    float start_shift, floor_shift, start_top;
    // Set A: the floor as drawn; set B: the floor before the shift (empty without one).
    float floor_a[JBX_AO_SCENE_FLOOR_MAX][9];
    int32_t floor_a_count;
    float floor_b[JBX_AO_SCENE_FLOOR_MAX][9];
    int32_t floor_b_count;
    jbx_ao_scene_patch patches[JBX_AO_SCENE_PATCH_MAX];
    int32_t patch_count;
    jbx_ao_scene_drop drops[JBX_AO_SCENE_DROP_MAX];
    int32_t drop_count;
};

extern "C" {
extern jbx_ao_scene_state jbx_ao_scene;
// The highest ground of a floor set under (x, z) within reach of height y; false for none.
bool jbx_ao_scene_ground_height(const float (*set)[9], int32_t count, float x, float y, float z,
                                float* ground);
// Whether the capture applies now: the board model unchanged and ambient occlusion on.
bool jbx_ao_scene_valid(void);
}
