// Stand-in for the board's pause screen and status panels until they are built: nobody
// may open the pause screen, no panel shows. The hook list is kept so that the parts
// that hide themselves on pause can register.
#include "src/board/pause_panels.h"

namespace {
tqPauseHook s_hooks[TQ_PAUSE_HOOKS];
int32_t s_hookCount;
} // namespace

extern "C" {
int32_t tqPauseHookAdd(tqPauseHook hook) {
    if (s_hookCount >= TQ_PAUSE_HOOKS)
        return -1;
    s_hooks[s_hookCount] = hook;
    return s_hookCount++;
}

int32_t tqPauseHookDel(tqPauseHook hook) {
    for (int32_t i = 0; i < s_hookCount; i++) {
        if (s_hooks[i] != hook)
            continue;
        for (int32_t j = i; j + 1 < s_hookCount; j++)
            s_hooks[j] = s_hooks[j + 1];
        s_hooks[--s_hookCount] = nullptr;
        break;
    }
    return s_hookCount;
}

void tqPauseLockSet(int32_t) {}
void tqPauseInit(void) {
    for (tqPauseHook& h : s_hooks)
        h = nullptr;
    s_hookCount = 0;
}
int32_t tqPauseCheck(void) {
    return -1;
}
void tqPauseOpen(int32_t) {}
int32_t tqPauseActive(void) {
    return 0;
}
}
