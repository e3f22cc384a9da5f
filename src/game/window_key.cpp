// The windows' key source: the computer-key queue (scripted presses for computer
// players) or the real pads, kept to the ports a window lets drive it.
#include "src/game/window.h"

#include "src/game/pad.h"
#include "src/game/scene.h"
#include "src/game/sysobj.h"
#include "src/game/window_internal.h"
#include "src/null/shims_manual.h"

KYWINCOMKEY KyWinComKey[KYWIN_COMKEY_MAX];
int16_t KyWinComKeyHead, KyWinComKeyTail;

namespace {
int16_t wrap(int32_t i) {
    return static_cast<int16_t>(i & (KYWIN_COMKEY_MAX - 1));
}
} // namespace

extern "C" void KyWinComKeySet(int32_t k0, int32_t k1, int32_t k2, int32_t k3, int16_t frames) {
    int32_t used = wrap(KyWinComKeyTail - KyWinComKeyHead);
    // Head == tail means empty, so the queue holds one entry less than its size.
    if (used + 2 > KYWIN_COMKEY_MAX - 1) {
        sdk_report_printf("Error: computer key queue full\n");
        return;
    }
    const int32_t k[4] = {k0, k1, k2, k3};
    KYWINCOMKEY& wait = KyWinComKey[KyWinComKeyTail];
    KYWINCOMKEY& press = KyWinComKey[wrap(KyWinComKeyTail + 1)];
    wait.frames = frames;
    press.frames = 1;
    for (int p = 0; p < 4; ++p) {
        wait.key[p] = k[p] == -1 ? -1 : 0;
        press.key[p] = k[p];
    }
    KyWinComKeyTail = wrap(KyWinComKeyTail + 2);
}

extern "C" void KyWinComKeyReset(void) {
    KyWinComKeyHead = KyWinComKeyTail = 0;
}

extern "C" void KyWinKeyRead(int16_t window, int32_t keys[4]) {
    KYWINDOW* w = KyWinGet(window);
    auto real = [w](int p) -> int32_t {
        if (w && (w->dispFlag & (1 << p)))
            return 0;
        return KyPadState.pressed[p] | KyPadState.dirEdge[p];
    };
    bool pause = KyWinPauseFlag || omSysPauseCheck() || Ky3DPauseF;
    if (KyWinComKeyHead != KyWinComKeyTail && !pause) {
        KYWINCOMKEY& e = KyWinComKey[KyWinComKeyHead];
        for (int p = 0; p < 4; ++p)
            keys[p] = e.key[p] == -1 ? real(p) : e.key[p];
        if (e.frames <= 1)
            KyWinComKeyHead = wrap(KyWinComKeyHead + 1);
        else
            --e.frames;
        return;
    }
    for (int p = 0; p < 4; ++p)
        keys[p] = real(p);
}

int32_t KyWinKeyGet(int16_t window) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return 0;
    int32_t keys[4];
    KyWinKeyRead(window, keys);
    int32_t k = 0;
    for (int p = 0; p < 4; ++p)
        if (w->keyPlayer & (1 << p))
            k |= keys[p];
    return k;
}
