// Music (the console's sequencer, which this system does not have: every call reaches a
// stub) and the routines that stop everything at once.
#include "src/game/kyaud.h"

#include "src/null/sdk_stubs.h"

extern "C" {
int32_t KyAudMusPlay(int16_t id) {
    if (KyAudMusOff || kyaud_off())
        return 0;
    return vrxMusPlay(id, nullptr);
}

void KyAudMusStop(int32_t slot) {
    if (!KyAudMusOff && !kyaud_off())
        vrxMusStop(slot, 0);
}

void KyAudMusStopAlways(int32_t slot, int32_t speed) {
    if (!KyAudMusOff)
        vrxMusStop(slot, speed);
}

void KyAudMusPauseAll(int32_t pause) {
    vrxMusPauseAll(static_cast<uint32_t>(pause), 100);
}

int32_t KyAudMusMidiCtrlGet(int32_t slot, int8_t a, int8_t b) {
    if (KyAudMusOff || kyaud_off())
        return 0;
    return vrxMusGetMidiCtrl(slot, a, b);
}

void KyAudMusFadeOutAll(int32_t speed) {
    for (int32_t slot = 0; slot < 4; ++slot)
        if (vrxMusGetStatus(slot) == 2)
            vrxMusStop(slot, speed);
}

void KyAudAllStopNow(void) {
    vrxMusStopAll(0, 0);
    vrxSeStopAll(0, 0);
    vrxStreamStopAll(0);
}

void KyAudAllStop(int32_t speed) {
    vrxSeStopAll(0, 0);
    KyAudMusFadeOutAll(speed);
    vrxStreamStopAll(speed);
}

void KyAudMusAllStopNow(void) {
    vrxMusStopAll(0, 0);
}

void KyAudMusicAllStop(void) {
    vrxMusStopAll(0, 0);
    vrxStreamStopAll(0);
}

void KyAudSeAllStopNow(void) {
    vrxSeStopAll(0, 0);
}

void KyAudStreamAllStopNow(void) {
    vrxStreamStopAll(0);
}

void KyAudStreamAllStop(int32_t speed) {
    vrxStreamStopAll(speed);
}
}
