// The coin spaces: blue gives 3 coins, red takes 3, a space holding one of the player's
// own capsules gives 5. The camera comes onto the player, the number floats up, the
// character cheers or despairs, and the coins are counted.
#include "src/board/coins/coins.h"

#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/game/gamework.h"
#include "src/game/sysobj.h"

namespace {
constexpr int32_t kJoy = 12, kDismay = 13;
constexpr int32_t kJoyVoice = 579, kDismayVoice = 585;

void space_exec(int32_t player, int32_t amount) {
    tqCameraFollowSet(1);
    tqCameraViewPlayer(static_cast<int16_t>(player), 0);
    tqMasuCoinExec(player, amount);
}
} // namespace

extern "C" {
void tqMasuBlueExec(int32_t player) {
    space_exec(player, 3);
}

void tqMasuRedExec(int32_t player) {
    space_exec(player, -3);
}

void tqMasuOwnCapsuleExec(int32_t player) {
    space_exec(player, 5);
}

void tqMasuCoinExec(int32_t player, int32_t amount) {
    if (amount < 0)
        omPlayerRumble(player, 20, 4, 4);
    tqPlayerTurnTo(player, 0.0f, 15);
    if (GwSystem.coinTriple == 1)
        amount *= 3;
    bool gain = amount >= 0;
    tqSePlay(gain ? 1101 : 1102);
    Vec3 at;
    tqPlayerPosGet(player, &at);
    at.y += 250.0f;
    int32_t slot = tqCoinNumCreateSe(&at, amount, 0);
    while (!tqPlayerTurnDone(player))
        KyPrcYield();
    int32_t motion = gain ? kJoy : kDismay;
    tqPlayerCharVoice(player, motion, gain ? kJoyVoice : kDismayVoice);
    if (tqPlayerMotionGet(player) != motion)
        tqPlayerMotionShift(player, motion, 0.0f, 4.0f, 0);
    tqCoinAdd(player, amount);
    tqCameraMoveWait();
    // The reaction ends, the player turns idle, and the number goes.
    bool idle = false;
    for (;;) {
        if (!idle && tqPlayerMotionEnd(player)) {
            if (tqPlayerMotionGet(player) != 1)
                tqPlayerMotionShift(player, 1, 0.0f, 8.0f, 0x40000001);
            idle = true;
        }
        if (idle && tqCoinNumDone(static_cast<uint16_t>(slot)))
            break;
        KyPrcYield();
    }
}
}
