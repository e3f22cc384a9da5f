// Stand-in for the dice and the board effect objects until they are built.
#include "src/board/dice.h"

extern "C" {
void tqDiceInit(void) {}
void tqDiceKillAll(void) {}
void tqEffInit(void) {}
void tqEffExit(void) {}
void tqDiceHit(int32_t) {}
void tqDiceEffKill(int32_t) {}
}
