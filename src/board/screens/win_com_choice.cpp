// A computer player's answer to a choice window: the event code decides the entry and the
// hook of the most recent window queues the presses a human would make, each after the
// message wait.
#include "src/board/screens/menus.h"
#include "src/board/screens/windows.h"
#include "src/game/gamework.h"
#include "src/game/window.h"

namespace {
// Read when the hook runs, so the last call before the window process starts decides.
int32_t s_right, s_down;

void press_n(int32_t port, int32_t key, int32_t n, int16_t wait) {
    int32_t k[4] = {};
    k[port] = key;
    for (int32_t i = 0; i < n; i++)
        KyWinComKeySet(k[0], k[1], k[2], k[3], wait);
}

void counts_set(int32_t right, int32_t down) {
    s_right = right;
    s_down = down;
    tqWinHookSetTop(tqWinComChoiceHook);
}
} // namespace

extern "C" {
void tqWinComChoiceRow(int32_t n) {
    counts_set(0, n);
}

void tqWinComChoiceCol(int32_t n) {
    counts_set(n, 0);
}

void tqWinComChoice(int32_t right, int32_t down) {
    counts_set(right, down);
}

void tqWinComChoiceHook(void) {
    // With no current player the presses go to player 0's port.
    uint8_t cur = GwSystem.curPlayer;
    int32_t port = GwPlayer[cur < 4 ? cur : 0].padPort;
    if (port < 0 || port > 3)
        return;
    auto wait = static_cast<int16_t>(GwMesWaitGet());
    press_n(port, KYWIN_KEY_DOWN, s_down, wait);
    press_n(port, KYWIN_KEY_RIGHT, s_right, wait);
    press_n(port, KYWIN_KEY_A, 1, wait);
}
}
