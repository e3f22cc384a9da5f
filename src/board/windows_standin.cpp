// Stand-in for the board banners, the turn counter and the language directories until
// they are built: no banner opens.
#include "src/board/windows.h"

extern "C" {
void tqLangDataLoad(void) {}
void tqTurnCountShow(void) {}
void tqTurnBannerCreate(void) {}
int32_t tqTurnBannerActive(void) {
    return 0;
}
void tqTurnBannerClose(void) {}
}
