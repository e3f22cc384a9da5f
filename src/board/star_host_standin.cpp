// Stand-in for the star host until it is built: there is none.
#include "src/board/events.h"

extern "C" {
void tqStarHostInit(void) {}
void tqStarHostNop(void) {}
void tqStarHostDisp(int32_t) {}
}
