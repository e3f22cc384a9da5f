// Stand-in for the sound bank, the groups, effect playback and the sound controls until
// they are built: the bank stays unloaded, so every effect and group call is the
// no-op the sound manager gives without a bank.
#include "sound/sound.h"
#include "sound/vrx.h"

#include <cstdio>

extern "C" {
uint8_t vrx_bank_loaded;

void vrx_se_bank_init(const char*) {
    vrx_bank_loaded = 0;
}

int32_t vrxSePlay(int32_t, const vrxSeParam*) {
    return VRX_ERR_OPENFAIL;
}

int32_t vrxSysLoadGroup(int32_t, void*, int32_t) {
    return 0;
}

void vrx_set_live_voice_limit(void) {
    if (vrx_initialised == 0)
        vrx_live_voice_limit = vrx_voice_limit_setting();
}

void vrxStreamPauseAll(int32_t, int32_t) {}
}
