// The video interface and the console's FIFO objects: only the game's render mode is
// kept, because its size is the logical EFB size; the rest answers fixed values.
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_front/gx.h"

#include <cstring>

namespace {
render_mode_record g_mode;
bool g_configured;
GXFifoObj* g_cpu_fifo;
GXFifoObj* g_gp_fifo;
} // namespace

extern "C" void VIInit(void) {}

extern "C" uint64_t VIGetRenderModeSize(void) {
    if (!g_configured)
        return uint64_t{640} | uint64_t{480} << 32;
    return uint64_t{g_mode.fb_width} | uint64_t{g_mode.efb_height} << 32;
}

extern "C" void VIConfigure(const render_mode_record* mode) {
    const uint64_t old_size = VIGetRenderModeSize();
    if (mode) {
        std::memcpy(&g_mode, mode, sizeof g_mode);
        g_configured = true;
    } else {
        g_configured = false;
    }
    const uint64_t new_size = VIGetRenderModeSize();
    if (new_size != old_size) {
        prism::gx::rescale_viewport(old_size, new_size);
        // The window's aspect follows the logical size.
        prism::window::request_resize();
    }
}

extern "C" void VISetDisplayRegion(uint16_t, uint16_t, uint16_t, uint16_t) {}
extern "C" uint32_t VIGetTvFormat(void) {
    return 0;
}
extern "C" void VIFlush(void) {}
extern "C" void VISetNextFrameBuffer(void*) {}
extern "C" void VISetBlack(uint8_t) {}

extern "C" void GXInitFifoBase(GXFifoObj*, void*, uint32_t) {}
extern "C" void GXSetCPUFifo(GXFifoObj* fifo) {
    g_cpu_fifo = fifo;
}
extern "C" void GXSetGPFifo(GXFifoObj* fifo) {
    g_gp_fifo = fifo;
}
extern "C" GXFifoObj* GXGetCPUFifo(void) {
    return g_cpu_fifo;
}
extern "C" GXFifoObj* GXGetGPFifo(void) {
    return g_gp_fifo;
}

extern "C" void GXGetGPStatus(uint8_t* overhi, uint8_t* underlow, uint8_t* idle, uint8_t* cmdidle,
                              uint8_t* brkpt) {
    for (uint8_t* p : {overhi, underlow, cmdidle, brkpt})
        if (p)
            *p = 0;
    if (idle)
        *idle = 1;
}

extern "C" void GXGetFifoPtrs(GXFifoObj*, void** read, void** write) {
    if (read)
        *read = nullptr;
    if (write)
        *write = nullptr;
}
