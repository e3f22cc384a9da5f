// The game's main routine, its boot initialisation, and the frame's video state.
#pragma once

#include "graphics/gx_front/gx.h"

#include <cstdint>

extern "C" {
// The game's own entry; does not return in normal operation.
void GameMain(void);
// Console-style boot: video, frame buffers, OS heap, GX FIFO, heaps, sound, card.
void DEMOInit(const render_mode_record* mode);

// The render mode GameMain boots with.
extern const render_mode_record KyBootRenderMode;

// The render mode in force (null before boot).
const render_mode_record* KyRenderModeGet(void);
void KyRenderModeSet(const render_mode_record* mode);
// Makes a copy with another frame-buffer width current when width differs; returns
// the mode in force.
const render_mode_record* KyRenderModeWidthSet(int32_t width);
// The current mode's frame-buffer width, 640 before boot.
int32_t KyRenderModeWidthGet(void);

// The two external frame buffers and the one the next display copy targets.
struct KYFRAMEBUFFERS {
    void* buffer[2];
    void* current;
    bool blanking_cleared;
};
extern KYFRAMEBUFFERS KyFrameBuffers;

void KyFrameBegin(void);
void KyFrameEnd(uint32_t start_retrace);
// Retraces per game frame, kept as an integer and as the motions' f32 time step.
void KyRetraceRateSet(int32_t n);
int32_t KyRetraceRateGet(void);
uint16_t KyLoadProcMode(void);

// Retraces a game frame lasts.
extern int32_t KyRetraceRate;
extern float KyRetraceRateF;
// Main-loop passes so far; the pad read callback uses it to tell frames apart.
extern uint32_t KyPassCount;
}

// The pass counter by the name the 3D engine and the board stamp frames with.
inline uint32_t& GameFrameCount = KyPassCount;
