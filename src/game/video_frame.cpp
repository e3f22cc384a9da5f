// The render mode in force and the start and end of every frame's drawing.
#include "src/game/game_main.h"

#include "runtime/frame/frame_boundary.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/frame/run_state.h"

KYFRAMEBUFFERS KyFrameBuffers;
int32_t KyRetraceRate;
float KyRetraceRateF;
uint32_t KyPassCount;

namespace {
const render_mode_record* s_mode;
// Width changes work on a copy, so the boot record keeps its own width.
render_mode_record s_mode_copy;
} // namespace

extern "C" const render_mode_record* KyRenderModeGet(void) {
    return s_mode;
}
extern "C" void KyRenderModeSet(const render_mode_record* mode) {
    s_mode = mode;
}

extern "C" const render_mode_record* KyRenderModeWidthSet(int32_t width) {
    if (s_mode && width > 0 && width != s_mode->fb_width) {
        s_mode_copy = *s_mode;
        s_mode_copy.fb_width = static_cast<uint16_t>(width);
        s_mode = &s_mode_copy;
        VIConfigure(s_mode);
    }
    return s_mode;
}

extern "C" int32_t KyRenderModeWidthGet(void) {
    return s_mode ? s_mode->fb_width : 640;
}

extern "C" void KyFrameBegin(void) {
    float w = s_mode->fb_width;
    float h = s_mode->xfb_height;
    if (s_mode->field_rendering)
        GXSetViewportJitter(0, 0, w, h, 0, 1, vi_field_parity());
    else
        GXSetViewport(0, 0, w, h, 0, 1);
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
}

extern "C" void KyFrameEnd(uint32_t start_retrace) {
    framescope_zmode(1, GX_LEQUAL, 1);
    GXSetColorUpdate(1);
    GXDrawDone();
    GXCopyDisp(KyFrameBuffers.current, 1);
    if (KyRetraceRate != 0) {
        while (vi_retrace_count() - start_retrace < static_cast<uint32_t>(KyRetraceRate) - 1)
            jbx_frame_boundary();
    }
    VISetNextFrameBuffer(KyFrameBuffers.current);
    if (!KyFrameBuffers.blanking_cleared) {
        VISetBlack(0);
        KyFrameBuffers.blanking_cleared = true;
    }
    VIFlush();
    jbx_frame_boundary();
    KyFrameBuffers.current = KyFrameBuffers.current == KyFrameBuffers.buffer[0]
                                 ? KyFrameBuffers.buffer[1]
                                 : KyFrameBuffers.buffer[0];
}

extern "C" void KyRetraceRateSet(int32_t n) {
    KyRetraceRate = n;
    KyRetraceRateF = static_cast<float>(n);
}

extern "C" int32_t KyRetraceRateGet(void) {
    return KyRetraceRate;
}

extern "C" uint16_t KyLoadProcMode(void) {
    return 0;
}
