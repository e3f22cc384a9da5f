// Stand-in for the board windows, banners and the language directories until they are
// built: no window or banner opens.
#include "src/board/windows.h"

extern "C" {
void tqLangDataLoad(void) {}
void tqWinInit(void) {}
void tqWinKill(void) {}
void tqTurnCountShow(void) {}
void tqTurnBannerCreate(void) {}
int32_t tqTurnBannerActive(void) {
    return 0;
}
void tqTurnBannerClose(void) {}
}
