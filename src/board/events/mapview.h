// The map view: an overview of the whole board with player and star icons, a cursor view
// that scrolls the board camera over the terrain, the terrain's ray test and outline
// clamp, and the camera pan across the map. Create and kill are declared in events.h.
#pragma once

#include "graphics/gx_front/gxmath.h"
#include "src/board/events/events.h"
#include "src/game/anm_native.h"

#include <cstdint>

struct VXMFace;
struct KY3DMODEL;
// The terrain's faces prepared for the ray test and the clamp.
struct tqMapViewTerrain;

enum { TQ_MAPVIEW_ICON_MAX = 32, TQ_MAPVIEW_FACE_SIZE = 64 };

typedef int16_t (*tqMapViewTargetFunc)(int32_t player);
typedef void (*tqMapViewHook)(int32_t on);

struct tqMapViewIcon {
    int32_t inUse;
    int32_t shown;
    int16_t sprite;
    int16_t sprite2; // star marks only, -1 otherwise
    int32_t mask;    // bit 0 view mode 0, bit 2 view mode 1; 0 always shown, never laid out
    int32_t kind;    // 0..15 a character, 16..20 a board mark, -1 star space, -2 type-10 space
    int32_t space;
    uint8_t color[4];
    int16_t frame; // a character's leader, -1 otherwise
    Vec3 screen;
    Vec3 disp;
    Vec3 push;
};

struct tqMapViewIcons {
    int32_t count;
    int32_t mode; // 0 current player, 1 all players, 2 none
    int32_t pulse;
    int32_t scroll;
    float scrollValue;
    tqMapViewIcon icon[TQ_MAPVIEW_ICON_MAX];
};

// One board's map view.
struct tqMapViewWork {
    int16_t model; // terrain, -1 none; never drawn
    int32_t outlineNum;
    VXMFace* outline; // board heap
    // The prepared faces are host data that a save state does not carry: the record keeps
    // only their key (0 none), and tqMapViewTerrainGet rebuilds them for a key this process
    // did not make.
    uint64_t terrainKey;
    tqMapViewTargetFunc target;
    float rot[3];
    float centre[3];
    float distance;
    tqMapViewHook hook;
    tqMapViewHook cursorHook;
    KYANM* spaceTex; // 4 x 3 atlas of space icons
    KYANM* pathTex;
    Vec3 cursor;
    tqMapViewIcons icons;
};

// A terrain mesh as the map view reads it; faces whose corners name positions outside
// the vertex count are skipped by every routine.
struct tqMapViewMesh {
    int32_t vtxNum;
    const float* vtx; // three floats a position
    int32_t faceNum;
    const VXMFace* face;
};

extern "C" {
tqMapViewWork* tqMapViewWorkGet(void);

void tqMapViewExec(int32_t player, int32_t overviewFirst);
void tqMapViewExecCursor(int32_t player);
void tqMapViewCameraSet(const float* rot, const float* centre, float distance);
void tqMapViewHookSet(tqMapViewHook hook);
void tqMapViewCursorHookSet(tqMapViewHook hook);
void tqMapViewTargetFuncSet(tqMapViewTargetFunc func);
int16_t tqMapViewTargetDefault(int32_t player);

void tqMapViewIconAdd(int32_t kind, int32_t space);
void tqMapViewIconLayout(void);

// The board's prepared terrain faces, rebuilt from the terrain model when the record's key
// came from another process (a loaded save state); null without a terrain.
tqMapViewTerrain* tqMapViewTerrainGet(void);
int32_t tqMapViewRayHit(const Vec3* origin, const Vec3* dir, Vec3* out);
// 1 when an outline point was found (moved and out set), else 0 with both untouched.
int32_t tqMapViewOutlineClamp(const Vec3* dir, const Vec3* point, Vec3* moved, Vec3* out);
void tqMapViewPan(const Vec3* from, const Vec3* to, int16_t frames);

// The overview's draw: the hook model's callback, and its path strips.
void tqMapViewDraw(KY3DMODEL* model, Mtx34 mtx);
void tqMapViewPathDraw(void);
}

// The terrain routines over any mesh (the fuzz target and the benchmark call them too).
// The outline build writes at most m->faceNum faces into out and answers how many.
int32_t tq_mapview_outline_make(const tqMapViewMesh* m, VXMFace* out);
// A mesh and its outline prepared once (copied: the arrays may go); the ray test and the
// clamp over it answer as the one-off calls below.
tqMapViewTerrain* tq_mapview_terrain_make(const tqMapViewMesh* m, const VXMFace* outline,
                                          int32_t outlineNum);
void tq_mapview_terrain_free(tqMapViewTerrain* t);
int32_t tq_mapview_terrain_ray(const tqMapViewTerrain* t, const Vec3* origin, const Vec3* dir,
                               Vec3* out);
int32_t tq_mapview_terrain_clamp(tqMapViewTerrain* t, const Vec3* dir, const Vec3* point,
                                 Vec3* moved, Vec3* out);
int32_t tq_mapview_ray(const tqMapViewMesh* m, const Vec3* origin, const Vec3* dir, Vec3* out);
int32_t tq_mapview_clamp(const tqMapViewMesh* m, const VXMFace* outline, int32_t outlineNum,
                         const Vec3* dir, const Vec3* point, Vec3* moved, Vec3* out);
// The ray test, else the clamp (moving the point when moved is given); out untouched when
// both fail. Answers 1 when out was set.
int32_t tq_mapview_focus(const Vec3* point, const Vec3* dir, Vec3* moved, Vec3* out);
// The terrain model's root mesh; false when there is none.
bool tq_mapview_mesh(tqMapViewMesh* out);
// A world point carried to the ground along a camera pitched -45 degrees.
Vec3 tq_mapview_ground(const Vec3& p);
