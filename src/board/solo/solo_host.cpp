// The host's visit to a single-player game in its last turns: she greets the player by
// the board's name and leaves again.
#include "src/board/solo/solo.h"

#include "src/board/host/host_scripts.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/board_wipe.h"
#include "src/board/scene/camera.h"
#include "src/board/screens/windows.h"

namespace {
constexpr uint8_t kHostMotions[] = {1, 4, 5, 6, 7, 10, 12, 15, 17, 19, 20, 0xFF};
// The host names the board row; row 4 has no name of its own and takes row 3's.
constexpr int32_t kRowName[5] = {0x20006, 0x20007, 0x20008, 0x20008, 0x20008};
} // namespace

extern "C" {
void tqSoloHostAppear(void) {
    const int32_t p = tq_solo_player();
    tqPlayerMotionSet(p, 1, 0x40000001);
    tqCameraViewPlayerNoFocus(static_cast<int16_t>(p), 0);
    tqPlayerPosInit(p);
    if (tqBoardWipeHeld())
        tqFadeIn();
    Vec3 at;
    tqPlayerPosGet(p, &at);
    at.y += 100.0f;
    at.z -= 100.0f;
    OMOBJECT* host = tqHostCreate(&at, kHostMotions, 0, 0, 0);
    tqHostStateSet(host, 1);
    const int32_t row = tqSolo.row >= 0 && tqSolo.row < 5 ? tqSolo.row : 4;
    int32_t w = tqWinOpen(2, 0x2B002C, tqHostVoiceGet());
    tqWinInsertSet(w, kRowName[row], 0);
    tqHostMotionSet(host, 12, 1);
    tqWinWait(w);
    w = tqWinOpen(2, 0x2B002D, tqHostVoiceGet());
    tqHostMotionSet(host, 6, 1);
    tqWinWait(w);
    tqHostMotionSet(host, 7, 1);
    tq_solo_wait(30);
    tqHostExit(host);
}
}
