// The board's capture wipe: transitions that freeze the picture into a texture and play it
// away in one of eight kinds, or cover the screen through a shaped hole that closes and
// opens. Used in pairs: the in pass freezes or covers, the caller changes the scene, the
// out pass plays the same kind away.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct KYANM;
struct KY3DMODEL;
struct Ky3DDrawEntry;
struct VXMMaterial;

enum {
    TQ_WIPE_IN = 1,
    TQ_WIPE_OUT = 2,
    TQ_WIPE_KINDS = 8,
    TQ_WIPE_TILE_COLS = 11,
    TQ_WIPE_TILE_ROWS = 8,
    TQ_WIPE_PAPER_STATIONS = 64,
    // The capture is half the render width; the copy's registers stop at 1024.
    TQ_WIPE_CAPTURE_WIDTH_MAX = 1024,
};

struct tqBoardWipeTile {
    Vec3 pos;
    Mtx34 mtx;
};
struct tqBoardWipeTiles {
    uint32_t cols, rows, count;
    tqBoardWipeTile tile[TQ_WIPE_TILE_COLS * TQ_WIPE_TILE_ROWS];
};

struct tqBoardWipeStation {
    float dist;  // along the peel line
    float strip; // degrees
    float tilt;  // degrees
    Vec3 end[2]; // the cross line through the station, z -500
    float st[2][2];
};
struct tqBoardWipePaper {
    Vec3 start, end, dir, cross;
    float length;
    tqBoardWipeStation station[TQ_WIPE_PAPER_STATIONS];
    // Where each station lies this step: along the line and above the sheet.
    float along[TQ_WIPE_PAPER_STATIONS], height[TQ_WIPE_PAPER_STATIONS];
};

struct tqBoardWipeCover {
    int32_t mask; // kind - 6
    float cx, cy;
    float unused;
    float hole; // side of the open square
    float opacity;
};

struct tqBoardWipeWork {
    int32_t active;
    int32_t direction;
    int32_t held;
    int16_t kind; // 0 idle
    int16_t counter;
    int16_t frames;
    int16_t shape[3];
    int16_t hook;
    uint32_t captureSize;
    void* capture; // RGB565, half the render width x 240
    void* work;
    int32_t drawing; // the kind the hook draws, kept while held
    KYANM* mask[3];
    uint16_t captureW, captureH; // the last capture's size in texels
};

extern "C" {
void tqBoardWipeInit(void);
void tqBoardWipeKill(void);
void tqBoardWipeReset(void);
void tqBoardWipeStart(int32_t direction, int32_t kind, int32_t frames);
void tqBoardWipeIn(int32_t kind, int32_t frames);
void tqBoardWipeOut(int32_t kind, int32_t frames);
void tqBoardWipeWait(void);
int32_t tqBoardWipeBusy(void);
int32_t tqBoardWipeHeld(void);
// The hook model's draw and the shape models' material hook.
void tqBoardWipeDraw(KY3DMODEL* model, Mtx34 mtx);
void tqBoardWipeModelDraw(Ky3DDrawEntry* entry, VXMMaterial* material);
}

tqBoardWipeWork* tq_board_wipe_work(void);
// The kinds' routines (one step each) and their draws, and what they share.
void tq_wipe_shape(tqBoardWipeWork* w);
void tq_wipe_tiles(tqBoardWipeWork* w);
void tq_wipe_paper(tqBoardWipeWork* w);
void tq_wipe_cover(tqBoardWipeWork* w);
void tq_wipe_tiles_draw(const tqBoardWipeWork* w);
void tq_wipe_paper_draw(const tqBoardWipeWork* w);
void tq_wipe_cover_draw(const tqBoardWipeWork* w);
// This step's t; false once the counter has passed the frames (after counting this step).
float tq_wipe_t(const tqBoardWipeWork* w);
bool tq_wipe_count(tqBoardWipeWork* w);
void tq_wipe_capture(tqBoardWipeWork* w);
// Back to idle: the work block freed, kind, active, drawing kind and held cleared.
void tq_wipe_idle(tqBoardWipeWork* w);
void* tq_wipe_block(tqBoardWipeWork* w, uint32_t size);
// The peel direction of a current player (255 takes row 0).
Vec3 tq_wipe_peel_dir(int32_t player);
// The paper's stations for a step t of the out pass (along and height, strip and tilt).
void tq_wipe_paper_step(tqBoardWipePaper* p, float t);
