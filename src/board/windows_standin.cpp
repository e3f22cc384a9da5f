// Stand-in for the board banners and the turn counter until
// they are built: no banner opens.
#include "src/board/windows.h"

extern "C" {
void tqTurnCountShow(void) {}
void tqTurnBannerCreate(void) {}
int32_t tqTurnBannerActive(void) {
    return 0;
}
void tqTurnBannerClose(void) {}
}
