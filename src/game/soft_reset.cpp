// The soft reset watcher's set-up. The watcher is a console thread, and console
// threads are never started here, so no reset is ever requested.
#include "src/game/soft_reset.h"

#include "devices/pad.h"
#include "runtime/frame/frame_boundary.h"
#include "src/null/sdk_stubs.h"

#include <cstring>

KYSOFTRESET KySoftReset;

namespace {
// Storage for the console thread records; the console calls never look inside here.
alignas(8) uint8_t s_thread[0x320];
alignas(8) uint8_t s_thread_stack[0x1000];
alignas(8) uint8_t s_queue[0x20];
alignas(8) uint8_t s_wake_queue[0x10];
void* s_messages[16];

void* watcher(void*) {
    return nullptr;
}

void wake_watcher(uint32_t) {
    OSWakeupThread(reinterpret_cast<OSThreadQueue*>(s_wake_queue));
}
} // namespace

extern "C" void KySoftResetThreadCreate(const render_mode_record* mode, void* frame_buffer0,
                                        void* frame_buffer1) {
    KySoftReset.requested = 0;
    KySoftReset.port = 255;
    KySoftReset.dvd_error_screen = 0;
    jbx_frame_boundary();
    jbx_frame_boundary();
    jbx_frame_boundary();

    PadStatus pads[4];
    memset(pads, 0, sizeof pads);
    read_pad_with_bindings(pads);
    for (int p = 0; p < 4; ++p) {
        // A port already holding the combination is ignored until it lets go.
        KySoftReset.held_at_boot[p] = pads[p].err == 0 && pads[p].buttons == KY_SOFT_RESET_BUTTONS;
    }

    KySoftReset.frame_buffer[0] = frame_buffer0;
    KySoftReset.frame_buffer[1] = frame_buffer1;
    KySoftReset.width = mode ? static_cast<uint16_t>((mode->fb_width + 15) & ~15) : 640;
    KySoftReset.height = mode ? mode->xfb_height : 480;

    OSInitMessageQueue(reinterpret_cast<OSMessageQueue*>(s_queue), s_messages, 16);
    OSThread* thread = reinterpret_cast<OSThread*>(s_thread);
    OSCreateThread(thread, watcher, nullptr, s_thread_stack + sizeof s_thread_stack,
                   sizeof s_thread_stack, 0, 1);
    OSResumeThread(thread);
    int32_t level = OSDisableInterrupts();
    vi_set_pre_retrace_callback(wake_watcher);
    OSRestoreInterrupts(level);
}

extern "C" int32_t KySoftResetCheck(void) {
    return KySoftReset.requested ? 1 : 0;
}
