// Pad input: the per-retrace read of the four ports and the per-frame copy the game
// reads.
#include "src/game/pad.h"

#include "devices/pad.h"
#include "runtime/frame/frame_boundary.h"
#include "sound/sound.h"
#include "src/game/game_main.h"
#include "src/game/mic.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstring>

KYPADSTATE KyPadState;

namespace {
// Rumble record of one port, in frames.
struct rumble {
    int16_t duration; // 0 = off
    int16_t on;
    int16_t off;
    int16_t elapsed;
    int16_t start; // countdown before the pattern starts
};

// What the callback keeps between frames.
struct live_state {
    KYPADSTATE pad; // held is raw; pressed and repeat unused (pressed_acc; the game's repeat)
    uint16_t pressed_acc[4];
    uint16_t repeat_count[4];
    uint8_t last_dir[4];
    uint8_t dir_countdown[4];
    int32_t prev_error[4];
    rumble rumbles[4];
    uint16_t mask;
    uint32_t retraces_in_frame;
    uint32_t last_pass;
};
live_state s_live;

constexpr float kStick = 56.0f;
constexpr float kSubstick = 44.0f;
constexpr uint8_t kTriggerThreshold = 106;
constexpr uint16_t kFirstRepeatFrames = 21;
constexpr uint8_t kDirFirstRepeat = 20;
constexpr uint8_t kDirNextRepeat = 2;
constexpr uint32_t kSiNoResponse = 0x88000000u;

float combine(float a, float b) {
    if (a * a > 0.04f && b * b > 0.04f)
        return (a + b) * 0.5f;
    if (a * a > 0.04f)
        return a;
    return b;
}

void clear_port(int p) {
    KYPADSTATE& l = s_live.pad;
    KyPadState.repeat[p] = 0;
    l.dirEdge[p] = 0;
    l.dir[p] = 0;
    l.dirRepeat[p] = 0;
    l.stickX[p] = l.stickY[p] = l.substickX[p] = l.substickY[p] = 0;
    l.triggerL[p] = l.triggerR[p] = 0;
    l.held[p] = 0;
    s_live.pressed_acc[p] = 0;
}

void step_rumble(int p) {
    rumble& r = s_live.rumbles[p];
    if (r.duration == 0)
        return;
    if (r.start > 0) {
        if (r.elapsed == 0)
            PADRumbleControl(p, PAD_MOTOR_RUMBLE);
        --r.start;
    } else {
        // A pattern without on and off frames has no phase: the motor keeps its state.
        int32_t period = r.on + r.off;
        if (period > 0) {
            int32_t phase = r.elapsed % period;
            if (phase == 0)
                PADRumbleControl(p, PAD_MOTOR_RUMBLE);
            else if (phase == r.on)
                PADRumbleControl(p, PAD_MOTOR_STOP);
        }
    }
    ++r.elapsed;
    if (r.elapsed > r.duration) {
        PADRumbleControl(p, PAD_MOTOR_STOP_HARD);
        r.duration = 0;
    }
}

void read_connected(int p, const PadStatus& in) {
    KYPADSTATE& l = s_live.pad;
    bool first_run = s_live.retraces_in_frame == 0;

    uint16_t b = in.buttons & ~s_live.mask;
    if (in.trigger_l >= kTriggerThreshold)
        b |= KYPAD_TRIGGER_L;
    if (in.trigger_r >= kTriggerThreshold)
        b |= KYPAD_TRIGGER_R;

    if (b != 0 && b == l.held[p]) {
        if (s_live.repeat_count[p] >= kFirstRepeatFrames) {
            KyPadState.repeat[p] = b;
        } else {
            if (first_run)
                KyPadState.repeat[p] = 0;
            ++s_live.repeat_count[p];
        }
    } else {
        s_live.repeat_count[p] = 0;
        KyPadState.repeat[p] = b;
    }

    float x = combine(in.stick_x / kStick, in.substick_x / kSubstick);
    float y = combine(in.stick_y / kStick, in.substick_y / kSubstick);
    uint8_t bits = 0;
    if (std::fabs(y) > 0.3f)
        bits |= y > 0 ? KYPAD_DIR_UP : KYPAD_DIR_DOWN;
    if (std::fabs(x) > 0.4f)
        bits |= x < 0 ? KYPAD_DIR_LEFT : KYPAD_DIR_RIGHT;
    uint8_t prev_dir = l.dir[p];
    l.dir[p] = bits;

    bool centred = std::fabs(x) + std::fabs(y) < 0.3f;
    if (centred)
        s_live.last_dir[p] = 0;
    if (s_live.dir_countdown[p] != 0) {
        s_live.dir_countdown[p] = centred ? 0 : s_live.dir_countdown[p] - 1;
        if (first_run)
            l.dirRepeat[p] = 0;
    } else {
        l.dirRepeat[p] = bits;
        if (bits != 0) {
            s_live.dir_countdown[p] = bits == s_live.last_dir[p] ? kDirNextRepeat : kDirFirstRepeat;
            s_live.last_dir[p] = bits;
        }
    }

    s_live.pressed_acc[p] |= b & ~l.held[p];
    l.dirEdge[p] = bits & ~prev_dir;

    // Several retraces in one game frame: what any of them saw counts for the frame.
    if (s_live.retraces_in_frame >= 1 && s_live.retraces_in_frame <= 3) {
        l.held[p] |= b;
        l.stickX[p] |= in.stick_x;
        l.stickY[p] |= in.stick_y;
        l.substickX[p] |= in.substick_x;
        l.substickY[p] |= in.substick_y;
        l.triggerL[p] |= in.trigger_l;
        l.triggerR[p] |= in.trigger_r;
    } else {
        l.held[p] = b;
        l.stickX[p] = in.stick_x;
        l.stickY[p] = in.stick_y;
        l.substickX[p] = in.substick_x;
        l.substickY[p] = in.substick_y;
        l.triggerL[p] = in.trigger_l;
        l.triggerR[p] = in.trigger_r;
        s_live.retraces_in_frame = 0;
    }
    l.error[p] = 0;
    step_rumble(p);
}

void copy_for_game(void) {
    const KYPADSTATE& l = s_live.pad;
    KYPADSTATE& g = KyPadState;
    for (int p = 0; p < 4; ++p) {
        g.held[p] = l.held[p] & ~s_live.mask;
        g.pressed[p] = s_live.pressed_acc[p] & ~s_live.mask;
        s_live.pressed_acc[p] = 0;
        g.stickX[p] = l.stickX[p];
        g.stickY[p] = l.stickY[p];
        g.substickX[p] = l.substickX[p];
        g.substickY[p] = l.substickY[p];
        g.triggerL[p] = l.triggerL[p];
        g.triggerR[p] = l.triggerR[p];
        g.dir[p] = l.dir[p];
        g.dirRepeat[p] = l.dirRepeat[p];
        g.dirEdge[p] = l.dirEdge[p];
        g.error[p] = l.error[p];
    }
}
} // namespace

extern "C" void KyPadReadCB(uint32_t) {
    PadStatus pads[4];
    memset(pads, 0, sizeof pads);
    read_pad_with_bindings(pads);
    PADClampRound(pads);

    if (KyPassCount != s_live.last_pass) {
        s_live.last_pass = KyPassCount;
        s_live.retraces_in_frame = 0;
    } else {
        ++s_live.retraces_in_frame;
    }

    uint32_t reset_bits = 0;
    for (int p = 0; p < 4; ++p) {
        int32_t err = pads[p].err;
        if (s_live.prev_error[p] != 0 && err == 0) {
            // A controller just connected: it starts without a running pattern.
            PADRumbleControl(p, PAD_MOTOR_STOP_HARD);
            s_live.rumbles[p].duration = 0;
        }
        s_live.prev_error[p] = err;
        if (err == 0) {
            read_connected(p, pads[p]);
            continue;
        }
        s_live.pad.error[p] = static_cast<int8_t>(err);
        if (err != PAD_ERR_NOT_READY && err != PAD_ERR_TRANSFER)
            reset_bits |= 0x80000000u >> p;
        if (err == PAD_ERR_NO_CONTROLLER && SIProbe(p) == kSiNoResponse) {
            s_live.pad.error[p] = 0;
            reset_bits |= 0x80000000u >> p;
        }
        if (err == PAD_ERR_TRANSFER) {
            s_live.pad.error[p] = 0;
            s_live.pad.dirEdge[p] = 0;
            s_live.pressed_acc[p] = 0;
        } else {
            clear_port(p);
        }
    }
    if (reset_bits)
        PADResetPorts(reset_bits);
    vrx_tick();
    KyMCAlarmSet();
}

extern "C" void KyPadRead(void) {
    copy_for_game();
}

extern "C" void KyPadInit(void) {
    PADSelectSpec(5);
    PADInit();
    SISetSamplingRate(0);
    int32_t level = OSDisableInterrupts();
    vi_set_post_retrace_callback(KyPadReadCB);
    OSRestoreInterrupts(level);
    for (int p = 0; p < 4; ++p)
        s_live.prev_error[p] = PAD_ERR_NOT_READY;
    jbx_frame_boundary();
    jbx_frame_boundary();
    copy_for_game();
    for (int p = 0; p < 4; ++p) {
        if (KyPadState.error[p] == 0)
            PADRumbleControl(p, PAD_MOTOR_STOP_HARD);
        s_live.rumbles[p].duration = 0;
        s_live.repeat_count[p] = 0;
    }
    s_live.mask = PAD_BUTTON_LEFT | PAD_BUTTON_RIGHT | PAD_BUTTON_DOWN | PAD_BUTTON_UP;
}

extern "C" void KyPadRumbleSet(int32_t port, int16_t duration, int16_t on, int16_t off) {
    if (port < 0 || port >= 4 || KyPadState.error[port] != 0)
        return;
    s_live.rumbles[port] = {duration, on, off, 0, 3};
}

extern "C" void KyPadRumbleAllStop(void) {
    for (int p = 0; p < 4; ++p) {
        s_live.rumbles[p].duration = 0;
        if (KyPadState.error[p] == 0)
            PADRumbleControl(p, PAD_MOTOR_STOP_HARD);
    }
}

extern "C" int32_t KyPadErrGet(int32_t port) {
    if (port < 0 || port >= 4)
        return PAD_ERR_NO_CONTROLLER;
    return KyPadState.error[port];
}
