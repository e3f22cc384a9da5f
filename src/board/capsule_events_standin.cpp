// Stand-in for the capsule events until they are built: each event, and each event a
// board restarts into, ends at once.
#include "src/board/capsule.h"

extern "C" {
void tqEventMiracleStart(int32_t, int32_t) {}
void tqEventDuelStart(int32_t, int32_t, int32_t) {}
void tqEventGuestStart(int32_t) {}
void tqEventAntagonistStart(int32_t) {}
void tqEventDuelStartV(int32_t) {}
void tqEventGuestStartV(int32_t) {}
void tqEventAntagonistStartV(int32_t) {}
}
