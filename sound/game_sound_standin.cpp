// Stand-in for the game's sound layer and the bank's reports until they are built: the
// start-up brings the sound manager up, and everything else (scene groups, pauses, the
// bank's reports) does nothing.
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

// The bank's three reports (effect census, envelope census, macro dump).
void vrx_se_census(void) {}
void vrx_se_env_census(void) {}
void vrx_se_macro_dump(void) {}

void KyAudSndGrpSetSet(int32_t) {}
void KyAudSePauseAll(int32_t) {}
void KyAudMusPauseAll(int32_t) {}
}
