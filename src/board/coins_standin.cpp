// Stand-in for the coins on the board until they are built.
#include "src/board/coins.h"

extern "C" {
void tqCoinInit(void) {}
void tqCoinKill(void) {}
void tqMasuBlueExec(int32_t) {}
void tqMasuRedExec(int32_t) {}
void tqMasuOwnCapsuleExec(int32_t) {}
}
