// Stand-in for the game's sound layer until it is built: the start-up brings the sound
// manager up, and the scene groups and pauses do nothing.
#include "runtime/game_heaps.h"
#include "sound/sound.h"
#include "sound/vrx.h"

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

void KyAudSndGrpSetSet(int32_t) {}
void KyAudSePauseAll(int32_t) {}
void KyAudMusPauseAll(int32_t) {}
}
