// The duel: its minigame is never available here, so it reports the skip and ends.
#include "src/board/capsules/capsule_events.h"

#include "characters/minigame.h"
#include "runtime/memory/process.h"
#include "src/board/events/event_internal.h"

extern "C" {
void tqEventDuelProc(void) {
    tqCapsuleWorkDirWait(tqev::work_self());
    // The result comes before any variant test: every start ends here.
    if (jbx_minigame_result_event(6) == 0)
        jbx_minigame_skip_duel();
    KyPrcEnd();
}

void tqEventDuelClean(void) {}
}
