// The sound layer's state, its start-up at boot and the rules that switch it off.
#include "src/game/kyaud.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/overlay.h"
#include "src/game/wipe.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

int16_t KyAudGrpCur = -1;
int32_t KyAudAuxA, KyAudAuxB;
uint8_t KyAudSendA = KYAUD_SEND_NONE, KyAudSendB = KYAUD_SEND_NONE;
uint8_t KyAudStreamVol[VRX_STREAM_CHANS];
int32_t KyAudMusOff;
float KyAudListenerOfs[5];

extern "C" void KyAudInit(void) {
    enum : uint32_t { SOUND_HEAP_BYTES = 0xBFC00 };
    void* buffer = KyMemDirectMalloc(HEAP_SOUND, SOUND_HEAP_BYTES);
    const vrxSysInitParam init = {"/sound/JBX_SND.vrx",
                                  "/sound/JBX_Str.pdt",
                                  {nullptr, nullptr, nullptr},
                                  buffer,
                                  SOUND_HEAP_BYTES};
    const vrxSysInitParam2 second = {1, 0x808000};
    const int32_t rc = vrxSysInit(&init, &second);
    if (rc < 0) {
        sdk_report_printf("VRX(Sound Manager) Error:Error Code %d\n", rc);
        return;
    }
    vrxSysSetOutputMode(OSGetSoundMode() ? 1 : 0);
    KyAudGrpCur = -1;
    KyAudAuxA = KyAudAuxB = 0;
    KyAudSendA = KyAudSendB = KYAUD_SEND_NONE;
    omOvlStartHold = 0;
    KyAudMusOff = 0;
}

bool kyaud_off(void) {
    return KyAudSndOff != 0;
}

bool kyaud_off_or_wiping_out(void) {
    if (kyaud_off())
        return true;
    const KYWIPEWORK& w = KyWipeWork;
    return w.mode == KYWIPE_MODE_OUT && w.frame / w.duration > 0.5f;
}

uint32_t kyaud_ms_since(int64_t start_tick) {
    // The bus clock is set at boot; before that the console's own constant stands.
    const int64_t per_ms = os_bus_clock ? os_bus_clock / 4000 : OS_TIMER_CLOCK / 1000;
    const int64_t elapsed = OSGetTick() - start_tick;
    return elapsed > 0 ? static_cast<uint32_t>(elapsed / per_ms) : 0;
}

extern "C" void KyAudAuxSet(int32_t a, int32_t b) {
    KyAudAuxA = a == -1 ? 0 : a;
    KyAudAuxB = b == -1 ? 0 : b;
    vrxSysSetAux(KyAudAuxA, KyAudAuxB);
}

extern "C" void KyAudAuxSendSet(uint8_t a, uint8_t b) {
    KyAudSendA = a;
    KyAudSendB = b;
}

extern "C" int32_t KyAudZeroGet(void) {
    return 0;
}

extern "C" void KyAudNop(void) {}
