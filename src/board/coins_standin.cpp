// Stand-in for the coins on the board until they are built.
#include "src/board/coins.h"

extern "C" {
void tqCoinInit(void) {}
void tqCoinKill(void) {}
}
