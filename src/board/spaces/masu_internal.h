// What the space files share among themselves.
#pragma once

#include "runtime/memory/process.h"
#include "src/board/spaces/spaces.h"
#include "src/game/scene3d/ky_mtx.h"

#include <cstdint>
#include <cstring>

// True when the space file bytes hold a header and every entry with its links, at most
// 255 spaces, at most five links each, every link inside the file; else logs why.
bool tq_masu_file_check(const uint8_t* file, uint32_t size, uint32_t dataNum);
void tq_masu_hooks_clear(void);
tqMasuHook tq_masu_step_hook(void);
tqMasuHook tq_masu_pass_hook(void);
tqMasuHook tq_masu_land_hook(void);

// The record's position and matrix: the stored matrix's when it drives the space, else
// its position with its rotation (degrees, z after y after x).
inline void tq_masu_pos_of(const tqMasuData* r, Vec3* out) {
    if (r->flags & 1)
        *out = {r->mtx[0][3], r->mtx[1][3], r->mtx[2][3]};
    else
        *out = r->pos;
}
inline void tq_masu_mtx_of(const tqMasuData* r, Mtx34 out) {
    if (r->flags & 1) {
        std::memcpy(out, r->mtx, sizeof(Mtx34));
        return;
    }
    if (r->rot.x == 0.0f && r->rot.y == 0.0f && r->rot.z == 0.0f) {
        // KyMtxRotXYZ's identity, made here: a flat space needs no call, and a loop over
        // spaces keeps its own values in registers.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                out[i][j] = i == j ? 1.0f : 0.0f;
        out[0][3] = r->pos.x;
        out[1][3] = r->pos.y;
        out[2][3] = r->pos.z;
        return;
    }
    KyMtxRotXYZ(out, r->rot.x, r->rot.y, r->rot.z);
    out[0][3] = r->pos.x;
    out[1][3] = r->pos.y;
    out[2][3] = r->pos.z;
}

struct KYANM;

// What the space drawing draws with. The quad lists hold one quad each of direct f32
// positions and f32 texture coordinates (vertex format 0); -1: no model.
struct tqMasuDrawRes {
    KYANM* spaceAnm; // 4 x 3 type tiles
    KYANM* ownerAnm; // 13 rows of owner colours
    KYANM* glowAnm;
    void* tileList; // flat, corners (+-100, 0, +-100)
    uint32_t tileSize;
    void* markerList; // upright, corners (+-100, 0..200, 0)
    uint32_t markerSize;
    int16_t spaceModel, glowModel;
};
// The atlases, the quad lists and the space hook model.
void tq_masu_draw_init(void);
// The glow hook model and the glow texture.
void tq_masu_glow_draw_init(void);
// Lets go of the atlas archive once its files are read.
void tq_masu_draw_release(void);
void tq_masu_draw_kill(void);
const tqMasuDrawRes* tq_masu_draw_res(void);
// The drawing switches that have no getter of their own.
int32_t tq_masu_marker_disp(void);
int32_t tq_masu_marker_fade_off(void);
int32_t tq_masu_glow_disp(void);
// The glow slots and the process that runs them (a child of the board main process).
void tq_masu_glow_init(void);
void tq_masu_glow_kill(void);
KYPROCESS* tq_masu_glow_proc(void);
// One frame of every glow slot.
void tq_masu_glow_frame(void);
