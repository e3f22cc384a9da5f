// What the board's create, main process and kill share while one board runs.
#pragma once

#include "src/board/board.h"

struct tqBoardWork {
    int32_t nextOvl;  // overlay to call at the end, -1 none
    int32_t newGame;  // 1: create found no board game running
    int32_t fromSave; // 1: the game continues from a save
    KYPROCESS* objMan;
    KYPROCESS* mainProc;
    tqBoardCreateHook createHook;
    tqBoardHook killHook;
    tqBoardLightHook lightHook;
    tqBoardLightHook lightHook2;
    tqBoardHook phaseHook;
    tqBoardHook turnHook;
    tqBoardHook turnEndHook;
    tqBoardHook scriptHook;
    int32_t paramA;
    int32_t paramB;
};

extern tqBoardWork tqBoard;

// Game-mode and flag tests the board makes everywhere.
inline bool tq_party(void) {
    return (GwSystem.mode & TQ_MODE_PARTY) != 0;
}
inline bool tq_team(void) {
    return (GwSystem.mode & TQ_MODE_TEAM) != 0;
}
inline bool tq_scripted(void) {
    return KyFlagCheck(TQ_FLAG_SCRIPTED) != 0;
}

// The caller's process sleeps until the board kills it.
[[noreturn]] void tq_sleep_forever(void);
