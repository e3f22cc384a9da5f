// A computer player's answer in the most recent board window: key presses queued on the
// current player's port, each after the message wait.
#include "src/board/coins/coins.h"

#include "src/board/screens/windows.h"
#include "src/game/gamework.h"
#include "src/game/window.h"

namespace {
void press(int32_t port, int32_t key, int16_t wait) {
    int32_t k[4] = {};
    k[port] = key;
    KyWinComKeySet(k[0], k[1], k[2], k[3], wait);
}

void answer(int32_t first) {
    // With no current player the answer goes to player 0's port.
    uint8_t cur = GwSystem.curPlayer;
    int32_t player = cur < 4 ? cur : 0;
    int32_t port = GwPlayer[player].padPort;
    if (port < 0 || port > 3)
        return;
    auto wait = static_cast<int16_t>(GwMesWaitGet());
    if (first)
        press(port, first, wait);
    press(port, KYWIN_KEY_A, wait);
}

void answer_a(void) {
    answer(0);
}
void answer_right_a(void) {
    answer(KYWIN_KEY_RIGHT);
}
void answer_down_a(void) {
    answer(KYWIN_KEY_DOWN);
}
} // namespace

extern "C" {
void tqCoinWinSet1(void) {
    tqWinHookSetTop(answer_a);
}
void tqCoinWinSet2(void) {
    tqWinHookSetTop(answer_right_a);
}
void tqCoinWinSet3(void) {
    tqWinHookSetTop(answer_a);
}
void tqCoinWinSet4(void) {
    tqWinHookSetTop(answer_down_a);
}
}
