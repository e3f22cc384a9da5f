// The tick output (JBX_AUDIO_TICK_MIX): no device; the frame boundary mixes one tick's
// frames (a 60th of a second) into nothing. Voices, fades and stream stops then end after
// a fixed number of game ticks whatever the machine's speed, so that a scripted run that
// waits on them plays the same way every time.
#include "runtime/host/switch_text.h"
#include "sound/sound.h"
#include "sound/vrx.h"

#include <cstdio>
#include <cstdlib>

namespace {
enum { PASS_FRAMES = 1024, TICK_RATE = 60 };
bool s_on;
uint32_t s_rest; // sixtieths of a frame carried to the next tick
} // namespace

extern "C" bool audio_out_tick_open(void) {
    if (!jbx_switch_text_on(getenv("JBX_AUDIO_TICK_MIX")))
        return false;
    s_on = true;
    s_rest = 0;
    printf("[AUDIO] no device: one tick's frames mixed at each frame boundary\n");
    return true;
}

extern "C" void audio_out_tick_mix(void) {
    if (!s_on)
        return;
    // 32000 / 60: 533 frames a tick and one more every third tick.
    s_rest += VRX_OUT_RATE;
    uint32_t left = s_rest / TICK_RATE;
    s_rest %= TICK_RATE;
    int16_t buffer[2 * PASS_FRAMES];
    while (left > 0) {
        const uint32_t n = left < PASS_FRAMES ? left : static_cast<uint32_t>(PASS_FRAMES);
        vrx_mix(buffer, n);
        left -= n;
    }
}
