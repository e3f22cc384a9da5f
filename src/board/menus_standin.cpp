// Stand-in for the board menus until they are built: no option menu, taunts or phase
// banner.
#include "src/board/events.h"

extern "C" {
void tqMenuFirstRowEnable(int32_t) {}
void tqTauntCreate(void*, int32_t) {}
void tqTauntKill(void) {}
void tqTurnBannerCreate(void) {}
int32_t tqTurnBannerActive(void) {
    return 0;
}
void tqTurnBannerClose(void) {}
int32_t tqMenuOpen(int32_t, int32_t) {
    return 0;
}
}
