// Stand-in for the game's sound layer and the per-frame audio service until they are
// built: the start-up brings the sound manager up, the per-frame service reaps, and
// everything else (scene groups, pauses, stress starters, the timeline, the bank's
// reports) does nothing.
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

void vrx_tick(void) {
    vrx_reap_finished();
}

int32_t vrx_timeline_enabled(void) {
    return 0;
}

// The bank's three reports (effect census, envelope census, macro dump).
void vrx_se_census(void) {}
void vrx_se_env_census(void) {}
void vrx_se_macro_dump(void) {}

void vrx_stress_stream_start(void) {}
void vrx_stress_se_start(void) {}
void vrx_stress_group_start(void) {}

void KyAudSndGrpSetSet(int32_t) {}
void KyAudSePauseAll(int32_t) {}
void KyAudMusPauseAll(int32_t) {}
}
