// Stand-in for the command processor, the copy calls and the video interface until
// they are built: a stream is only kept for tests, copies and VI calls do nothing.
#include "graphics/gx_front/gx_decode_standin.h"
#include "graphics/gx_front/command_processor.h"
#include "graphics/gx_front/gx.h"

namespace {
std::vector<prism::gx::u8> g_last;
int g_decoded;
GXFifoObj* g_cpu_fifo;
GXFifoObj* g_gp_fifo;
} // namespace

namespace prism::gx {
void command_processor(const u8* data, u32 size, bool) {
    g_last.assign(data, data + size);
    ++g_decoded;
}

namespace decode_standin {
const std::vector<u8>& last_stream() {
    return g_last;
}
int streams_decoded() {
    return g_decoded;
}
} // namespace decode_standin
} // namespace prism::gx

extern "C" void GXSetCopyClear(GXColor, uint32_t) {}
extern "C" void GXSetDispCopySrc(uint16_t, uint16_t, uint16_t, uint16_t) {}
extern "C" void GXSetDispCopyDst(uint16_t, uint16_t) {}
extern "C" uint32_t GXSetDispCopyYScale(float) {
    return 0;
}
extern "C" void GXSetCopyFilter(uint8_t, const uint8_t[12][2], uint8_t, const uint8_t[7]) {}
extern "C" void GXCopyDisp(void*, uint8_t) {}
extern "C" void GXSetDispCopyGamma(uint32_t) {}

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

extern "C" void VIInit(void) {}
extern "C" void VIConfigure(const render_mode_record*) {}
extern "C" void VIFlush(void) {}
extern "C" void VISetNextFrameBuffer(void*) {}
extern "C" void VISetBlack(uint8_t) {}
