// Stand-in for the capsule shops until they are built: no shop opens.
#include "src/board/events.h"

extern "C" {
void tqShopCreate(uint32_t) {}
void tqShopExec(int32_t, int32_t) {}
void tqShopEnableSet(int32_t) {}
}
