// One big-endian GX stream decoded in a recorded frame. A fatal report ends the input,
// not the process: the hook throws, and the frame is closed after it (an offscreen pass
// the stream left open is closed first).
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/frame_services.h"
#include "graphics/gx_front/command_processor.h"
#include "graphics/log.h"

#include <cstddef>
#include <cstdint>

namespace {
struct FatalReport {};

[[noreturn]] void throw_fatal() {
    throw FatalReport{};
}

void quiet(uint32_t, const char*, const char*, size_t) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        prism::set_fatal_hook(throw_fatal);
        prism::set_log_callback(quiet);
        return true;
    }();
    (void)once;
    prism::gfx::begin_frame();
    try {
        prism::gx::command_processor(data, static_cast<uint32_t>(size), true);
    } catch (const FatalReport&) {
    }
    // A stream may open an offscreen pass and never close it (or stop inside it);
    // the frame cannot end while one is open.
    if (prism::gfx::is_offscreen_active())
        prism::gfx::end_offscreen();
    prism::gfx::finish();
    prism::gfx::end_frame();
    return 0;
}
