// Stand-in for board sound and music, windows, banners and the language directories until
// they are built: nothing plays, no window or banner opens.
#include "src/board/windows.h"

extern "C" {
void tqLangDataLoad(void) {}
void tqAudioInit(void) {}
void tqAudioKill(void) {}
void tqMusicPlayBoard(void) {}
int32_t tqSePlayPos(int32_t, const Vec3*) {
    return -1;
}
void tqWinInit(void) {}
void tqWinKill(void) {}
void tqTurnCountShow(void) {}
void tqTurnBannerCreate(void) {}
int32_t tqTurnBannerActive(void) {
    return 0;
}
void tqTurnBannerClose(void) {}
}
