// What the scripted-play files share: the script and watcher processes, the skip, the
// page counters of the engine windows and the resources a script registered.
#pragma once

#include "src/board/host/host_scripts.h"
#include "src/game/window.h"

#include <cstdint>

struct KYPROCESS;

enum { TQ_SCRIPT_SPR_MAX = 16, TQ_SCRIPT_GRP_MAX = 16, TQ_SCRIPT_MODEL_MAX = 32 };

// Synchronisation words between the game and the script.
extern "C" {
extern int32_t tqScriptAwaited; // event the script waits for, -1 any
extern int32_t tqScriptRepeat;  // events still to pass before the hand-over
extern int32_t tqScriptAnswer;  // handed back to the game, -1 by default
extern int32_t tqScriptTurn;    // 0 script busy, 1 script waits, -1 released
}

struct tqScriptPage {
    uint8_t state;     // 255 untracked
    uint8_t countdown;
    int16_t pages;     // -1 the window is free
};

struct tqScriptWork {
    KYPROCESS* script;
    KYPROCESS* watcher;
    tqScriptFunc entry;
    uint8_t skipped;
    int32_t hintShown;
    int32_t value;
    tqScriptPage page[KYWIN_MAX];
    int16_t spr[TQ_SCRIPT_SPR_MAX];
    int16_t grp[TQ_SCRIPT_GRP_MAX];
    int16_t model[TQ_SCRIPT_MODEL_MAX];
    OMOBJECT* host;
};
extern tqScriptWork tqScript;

// One frame of the page counters.
void tq_script_pages_update(void);
// The script-side frame: once skipped, the caller sleeps until it is ended.
void tq_script_frame(void);
// Every registered sprite, group and model killed, the host hidden.
void tq_script_resources_kill(void);
