// The game's main routine: console-style boot, the engine's initialisers in their
// fixed order, then one loop pass per game frame, each ending in the frame boundary.
#include "src/game/game_main.h"
#include "src/game/anm_native.h"
#include "runtime/memory/game_memory.h"

#include "characters/minigame.h"
#include "devices/pad.h"
#include "runtime/memory/arena.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "runtime/frame/run_state.h"
#include "sound/sound.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/fault.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/mic.h"
#include "src/game/overlay.h"
#include "src/game/pad.h"
#include "src/game/perf.h"
#include "src/game/print.h"
#include "src/game/random.h"
#include "src/game/save.h"
#include "src/game/scene.h"
#include "src/game/scene3d/draw.h"
#include "src/game/soft_reset.h"
#include "src/game/sprite.h"
#include "src/game/window.h"
#include "src/game/wipe.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cstring>

// clang-format off
extern "C" const render_mode_record KyBootRenderMode = {
    .tv_mode = 0, // NTSC interlaced
    .fb_width = 640, .efb_height = 480, .xfb_height = 480,
    .vi_x_origin = 40, .vi_y_origin = 0, .vi_width = 640, .vi_height = 480,
    .xfb_mode = 1, // double field
    .field_rendering = 0,
    .aa = 0,
    .sample_pattern = {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6},
                       {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}},
    .vfilter = {8, 8, 10, 12, 10, 8, 8},
};
// clang-format on

namespace {
constexpr uint32_t kFifoBytes = 0x80000;
constexpr uint32_t kBlackYuv = 0x00800080;
constexpr const char* kBuildDate = "Sep 25 2004";

uintptr_t round_down32(uintptr_t v) {
    return v & ~uintptr_t{31};
}

void fill_black(void* buffer, uint32_t bytes) {
    auto* w = static_cast<uint32_t*>(buffer);
    for (uint32_t i = 0; i < bytes / 4; ++i)
        w[i] = kBlackYuv;
}

// Two frame buffers from the low end of the arena, filled black.
void place_frame_buffers(const render_mode_record* mode) {
    uint32_t bytes = ((mode->fb_width + 15u) & ~15u) * mode->xfb_height * 2u;
    uintptr_t lo = reinterpret_cast<uintptr_t>(OSGetArenaLo());
    (void)OSGetArenaHi();
    uintptr_t first = round_up32(lo);
    uintptr_t second = round_up32(first + bytes);
    KyFrameBuffers.buffer[0] = reinterpret_cast<void*>(first);
    KyFrameBuffers.buffer[1] = reinterpret_cast<void*>(second);
    for (void* b : KyFrameBuffers.buffer) {
        fill_black(b, bytes);
        DCStoreRangeNoSync(b, bytes);
    }
    OSSetArenaLo(reinterpret_cast<void*>(round_up32(second + bytes)));
}

// One OS heap over the rest of the arena, made current; returns its id.
int32_t create_os_heap(void) {
    void* lo = OSInitAlloc(OSGetArenaLo(), OSGetArenaHi(), 1);
    uintptr_t start = round_up32(reinterpret_cast<uintptr_t>(lo));
    uintptr_t end = round_down32(reinterpret_cast<uintptr_t>(OSGetArenaHi()));
    int32_t heap = OSCreateHeap(reinterpret_cast<void*>(start), reinterpret_cast<void*>(end));
    OSSetCurrentHeap(heap);
    OSSetArenaLo(reinterpret_cast<void*>(end));
    return heap;
}

void set_up_video(const render_mode_record* mode) {
    GXSetViewport(0, 0, mode->fb_width, mode->xfb_height, 0, 1);
    GXSetScissor(0, 0, mode->fb_width, mode->efb_height);
    GXSetDispCopySrc(0, 0, mode->fb_width, mode->efb_height);
    GXSetDispCopyDst(mode->fb_width, mode->xfb_height);
    GXSetDispCopyYScale(GXGetYScaleFactor(mode->efb_height, mode->xfb_height));
    GXSetCopyFilter(mode->aa, mode->sample_pattern, 1, mode->vfilter);
    GXSetPixelFmt(mode->aa ? GX_PF_RGB565_Z16 : GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    GXCopyDisp(KyFrameBuffers.current, 1);
    GXSetDispCopyGamma(GX_GM_1_0);
    VISetNextFrameBuffer(KyFrameBuffers.buffer[0]);
    KyFrameBuffers.current = KyFrameBuffers.buffer[1];
    VIFlush();
    jbx_frame_boundary();
    if (mode->tv_mode & 1)
        jbx_frame_boundary();
}

void loop_pass(void) {
    uint32_t start = vi_retrace_count();
    if (KySoftResetCheck())
        return;
    KyPerfZero();
    KyPerfBegin(2);
    KyFrameBegin();
    KyPerfBegin(0);
    Ky3DFrameStart();
    KyPadRead();
    KyPrintClear();
    KyPrcRunAll(1);
    MgSeqExec();
    KyPerfBegin(1);
    Ky3DExec();
    KyDvdErrorCheck();
    KyWipeExec();
    KyPerfEnd(0);
    KyPrintDraw();
    KyPerfEnd(1);
    vrxMusFdoutEnd();
    KyFrameEnd(start);
    KyRand();
    KyRandByte();
    KyPerfEnd(2);
    ++KyPassCount;
}
} // namespace

extern "C" void DEMOInit(const render_mode_record* mode) {
    OSInit();
    DVDInit();
    VIInit();
    PADInit();
    KyRenderModeSet(mode);
    int32_t width = widescreen_render_width();
    if (width > 0 && width != mode->fb_width)
        KyRenderModeWidthSet(width);
    const render_mode_record* current = KyRenderModeGet();

    KyFrameBuffers.current = nullptr;
    KyFrameBuffers.blanking_cleared = false;
    place_frame_buffers(current);
    KyFrameBuffers.current = KyFrameBuffers.buffer[1];
    int32_t heap = create_os_heap();
    VIConfigure(current);
    GXInit(OSAllocFromHeap(heap, kFifoBytes), kFifoBytes);
    set_up_video(current);

    KyFaultScreenInit(current);
    KyFaultFrameBufferSet(0, KyFrameBuffers.buffer[0]);
    KyFaultFrameBufferSet(1, KyFrameBuffers.buffer[1]);
    KySoftResetThreadCreate(current, KyFrameBuffers.buffer[0], KyFrameBuffers.buffer[1]);
    KyRand();
    KyMemHeapsInit();
    anm_cache_forget_all();
    // The tables kept for the run lay in the old heaps too (a stale header left in the
    // arena would pass for a live block): sprites, models, the draw list, the card work
    // and the windows' kept data are made anew.
    KySprWork = nullptr;
    Ky3DModel = nullptr;
    Ky3DDrawList = nullptr;
    KyCardWork = nullptr;
    KyWinHeapsForget();
    KyAudInit();
    KyAramInit();
    KyRetraceRateSet(1);
    KyCardInit();
}

extern "C" void GameMain(void) {
    GwBootSeen = 0;
    DEMOInit(&KyBootRenderMode);
    KyPrcListReset();
    KyPadInit();
    GwInit();
    KyPrintInit();
    KyPassCount = 0;
    KyDataInit();
    KySprInit();
    Ky3DInit();
    KySaveEnableSet(0);
    KyPerfInit();
    KyPerfCreate("USR0", 255, 255, 255, 255);
    KyPerfCreate("USR1", 0, 255, 255, 255);
    KyWipeInit();
    KyMCInit();
    for (GWPLAYERCONF& conf : GwPlayerConf)
        conf.character = -1;
    omOvlSysInit(0, omOvlTbl, OM_OVL_COUNT, 1);
    jbx_frame_boundary();
    if (vi_field_parity() == 0) {
        sdk_report_printf("VI_FIELD_BELOW\n");
        jbx_frame_boundary();
    }
    sdk_report_printf("%s USA Mode\n", kBuildDate);
    KySaveEnableSet(0);
    for (;;)
        loop_pass();
}
