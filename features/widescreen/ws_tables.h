// The widescreen tables: program data, so a save state brings them back with the image.
// Entries never leave a table; they go stale when their model slot no longer holds the
// VXM data they were made with, and stale entries are reused before a table grows. The
// host-heap copies of the widened objects live in the snapshot's copy table of the same
// index (class 2).
#pragma once

#include <cstdint>

struct VXMData;
struct VXMObject;

extern "C" {
enum {
    JBX_WS_CAMERAS_MAX = 8,
    JBX_WS_TRACKED_MAX = 32,
    JBX_WS_STRETCH_MAX = 16,
    JBX_WS_WIDENED_MAX = 4,
    JBX_WS_EXTENSIONS_MAX = 8,
    JBX_WS_FLOOR_COPIES_MAX = 4,
    JBX_WS_POINTS_MAX = 16,
    JBX_WS_SCALED_MAX = 32,
    JBX_WS_MESHES_MAX = 16,
    JBX_WS_SPREAD_MAX = 4,
};

struct jbx_ws_camera_entry {
    int32_t mask;
    float fov, near, far, aspect, height;
};

struct jbx_ws_tracked_model {
    int16_t model;
    VXMData* data;
    float pos[3], scale[3]; // as read when first tracked
    float centre[3];        // hierarchy box centre
    int32_t mode;
};

struct jbx_ws_stretch_entry {
    VXMObject* object;
    float x0; // base position x when recorded
    float pivot, strength, minimum;
    int16_t model;
    VXMData* data;
};

struct jbx_ws_widened_object {
    float* vertices; // the object's live vertex array
    int32_t count;
    float box_min[3], box_max[3]; // as first recorded
    float centre[3];
    float* obj_min; // the object's box
    float* obj_max;
    int16_t model;
    VXMData* data;
    VXMObject* object; // checked to still own the array before each write
};

// A mesh grown by an extender: its appended vertices are laid out again every frame.
struct jbx_ws_extension {
    int16_t model;
    VXMData* data;
    VXMObject* object;
    int32_t kind; // 0 tile strip, 1 mirrored strip, 2 fan, 3 pillar, 4 results border
    float* vertices; // the object's arrays right after the growth
    float* sts;
    int32_t first_vertex, first_st;
    int32_t added_vertices, added_sts;
    float half_width;
    float edge_y[2]; // max y, min y
    float z;
    float edge_t[2]; // top t, bottom t
    float tile_width[2], tile_frac[2];
    int16_t tiles[2];
    int16_t points;
    int16_t point_vertex[JBX_WS_POINTS_MAX];
    float point_x[JBX_WS_POINTS_MAX], point_y[JBX_WS_POINTS_MAX], point_z[JBX_WS_POINTS_MAX];
    float box_min[3], box_max[3]; // before the growth
    bool taken;
};

// The further adapters (no scene uses them): a uniformly scaled array, a mesh stretched
// in model x, an object split at its centre and spread apart. Their copies live in the
// snapshot's copy tables of classes 0, 1 and 3 at the same index.
struct jbx_ws_scaled_array {
    float* array; // vertices, a box point or texture coordinates of `object`
    int32_t count;
    int16_t width; // 3 positions and box points, 2 texture coordinates
    int16_t what;  // 0 vertices, 1 box min, 2 box max, 3 texture coordinates
    VXMObject* object;
    float pivot[3];
    float st_pivot[2];
    int16_t model;
    VXMData* data;
};

struct jbx_ws_stretched_mesh {
    float* vertices;
    int32_t count;
    float centre[3];       // the model's hierarchy box centre
    float m[3][4], mi[3][4]; // the object's local matrix and its inverse
    float* obj_min;
    float* obj_max;
    VXMObject* object;
    int16_t model;
    VXMData* data;
};

struct jbx_ws_spread_object {
    float* vertices;
    int32_t count;
    float centre_x, half_width, depth;
    float box_min[3], box_max[3]; // as first recorded
    float* obj_min;
    float* obj_max;
    VXMObject* object;
    int16_t model;
    VXMData* data;
};

struct jbx_ws_floor_copy {
    int16_t model;
    VXMData* data;
};

struct jbx_ws_table_state {
    int32_t cameras, tracked, stretched, floor_copies;
    jbx_ws_camera_entry camera[JBX_WS_CAMERAS_MAX];
    jbx_ws_tracked_model track[JBX_WS_TRACKED_MAX];
    jbx_ws_stretch_entry stretch[JBX_WS_STRETCH_MAX];
    jbx_ws_widened_object widened[JBX_WS_WIDENED_MAX]; // count: the copy table's class 2
    jbx_ws_floor_copy floor[JBX_WS_FLOOR_COPIES_MAX];
    jbx_ws_extension extension[JBX_WS_EXTENSIONS_MAX];
    // Counts: the copy tables' classes 0, 1 and 3.
    jbx_ws_scaled_array scaled[JBX_WS_SCALED_MAX];
    jbx_ws_stretched_mesh meshes[JBX_WS_MESHES_MAX];
    jbx_ws_spread_object spread[JBX_WS_SPREAD_MAX];
};
extern jbx_ws_table_state jbx_ws_tables;
// Empties every table and frees the widened objects' copies (a fresh start for tests).
void jbx_ws_tables_reset(void);
}
