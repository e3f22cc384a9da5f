// Stand-in for the game's sound layer until it is built: the start-up brings the sound
// manager up, effects play at the default volume and pan, and the scene groups and
// pauses do nothing.
#include "runtime/game_heaps.h"
#include "sound/sound.h"
#include "sound/vrx.h"
#include "src/game/wipe.h"

// Game data of the executable; weak, so that programs without the game still load.
extern "C" {
extern int16_t omSysExitReq __attribute__((weak));
extern KYWIPEWORK KyWipeWork __attribute__((weak));
}

extern "C" {
void KyAudInit(void) {
    enum : uint32_t { SOUND_HEAP_BYTES = 0xBFC00 };
    void* buffer = KyMemDirectMalloc(HEAP_SOUND, SOUND_HEAP_BYTES);
    const vrxSysInitParam init = {"/sound/JBX_SND.vrx",
                                  "/sound/JBX_Str.pdt",
                                  {nullptr, nullptr, nullptr},
                                  buffer,
                                  SOUND_HEAP_BYTES};
    const vrxSysInitParam2 second = {1, 0x808000};
    vrxSysInit(&init, &second);
}

int32_t KyAudSePlay(int32_t se) {
    if (&omSysExitReq && omSysExitReq)
        return 0;
    if (&KyWipeWork && KyWipeWork.mode == KYWIPE_MODE_OUT && KyWipeWork.duration > 0.0f &&
        KyWipeWork.frame / KyWipeWork.duration > 0.5f)
        return 0;
    vrxSeParam param{};
    param.volume = 127;
    param.pan = 64;
    return vrxSePlay(se, &param);
}

void KyAudSndGrpSetSet(int32_t) {}
void KyAudSePauseAll(int32_t) {}
void KyAudMusPauseAll(int32_t) {}
}
