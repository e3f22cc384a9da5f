// Window setters: each ignores a window number that is out of range or not in use.
#include "src/game/window.h"

#include "src/game/window_internal.h"
#include "src/null/shims_manual.h"

extern "C" void KyWinDispOff(int16_t window) {
    if (KYWINDOW* w = KyWinGet(window)) {
        KySprGrpAttrSet(w->grp, KYSPR_ATTR_DISPOFF);
        w->attr |= KYWIN_ATTR_DISPOFF;
    }
}

extern "C" void KyWinDispOn(int16_t window) {
    if (KYWINDOW* w = KyWinGet(window)) {
        KySprGrpAttrReset(w->grp, KYSPR_ATTR_DISPOFF);
        w->attr &= ~KYWIN_ATTR_DISPOFF;
    }
}

extern "C" void KyWinPosSet(int16_t window, float x, float y) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    if (x == -10000.0f)
        x = static_cast<float>((576 - w->w) / 2);
    if (y == -10000.0f)
        y = static_cast<float>((480 - w->h) / 2);
    w->x = x;
    w->y = y;
    KySprGrpPosSet(w->grp, x, y);
}

extern "C" void KyWinScaleSet(int16_t window, float sx, float sy) {
    if (KYWINDOW* w = KyWinGet(window)) {
        w->scaleX = sx;
        w->scaleY = sy;
        KySprGrpScaleSet(w->grp, sx, sy);
    }
}

extern "C" void KyWinLayerSet(int16_t window, int16_t layer) {
    if (KYWINDOW* w = KyWinGet(window)) {
        w->layer = layer;
        KySprGrpLayerSet(w->grp, static_cast<uint8_t>(layer));
    }
}

extern "C" void KyWinPriSet(int16_t window, int16_t pri) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    for (int16_t m = 0; m < KYWIN_MEMBERS; ++m)
        KySprPriSet(w->grp, m, m <= KYWIN_MEMBER_TEXT ? pri : static_cast<int16_t>(pri - 1));
    w->pri = pri;
}

extern "C" void KyWinAttrSet(int16_t window, uint32_t bits) {
    if (KYWINDOW* w = KyWinGet(window))
        w->attr |= bits;
}

extern "C" void KyWinAttrReset(int16_t window, uint32_t bits) {
    if (KYWINDOW* w = KyWinGet(window))
        w->attr &= ~bits;
}

extern "C" void KyWinColorSet(int16_t window, int16_t color) {
    KYWINDOW* w = KyWinGet(window);
    if (!w || color < 0 || color >= KYWIN_PALETTE_MAX)
        return;
    w->color = color;
    w->attr |= KYWIN_ATTR_KEEPCOLOR;
}

extern "C" void KyWinBGTPLvlSet(int16_t window, float level) {
    KYWINDOW* w = KyWinGet(window);
    if (!w)
        return;
    for (int16_t m : {KYWIN_MEMBER_BG, KYWIN_MEMBER_EDGE}) {
        KySprTPLvlSet(w->grp, m, level);
        if (level == 0.0f)
            KySprAttrSet(w->grp, m, KYSPR_ATTR_DISPOFF);
        else if (!(w->attr & KYWIN_ATTR_DISPOFF))
            KySprAttrReset(w->grp, m, KYSPR_ATTR_DISPOFF);
    }
}

extern "C" void KyWinSpeedSet(int16_t window, int16_t speed) {
    if (KYWINDOW* w = KyWinGet(window))
        w->speed = speed;
}

extern "C" void KyWinKeyPlayerSet(int16_t window, uint8_t mask) {
    if (KYWINDOW* w = KyWinGet(window))
        w->keyPlayer = mask;
}

extern "C" void KyWinDispFlagSet(int16_t window, uint8_t mask) {
    if (KYWINDOW* w = KyWinGet(window))
        w->dispFlag |= mask;
}

extern "C" void KyWinDispFlagReset(int16_t window, uint8_t mask) {
    if (KYWINDOW* w = KyWinGet(window))
        w->dispFlag &= static_cast<uint8_t>(~mask);
}

extern "C" void KyWinWaitKeySet(int16_t window, int16_t keys) {
    if (KYWINDOW* w = KyWinGet(window))
        w->waitKey = keys;
}

extern "C" void KyWinChoiceFuncSet(int16_t window, KyWinChoiceFunc func) {
    if (KYWINDOW* w = KyWinGet(window))
        w->choiceFunc = func;
}

extern "C" void KyWinChoiceDisable(int16_t window, int16_t entry) {
    KYWINDOW* w = KyWinGet(window);
    if (w && entry >= 0 && entry < KYWIN_CHOICE_MAX)
        w->choiceDisable[entry] = 1;
}

extern "C" void KyWinInsertMesSet(int16_t window, uint32_t mes, int16_t slot) {
    KYWINDOW* w = KyWinGet(window);
    if (!w || slot < 0 || slot >= KYMES_INSERT_MAX)
        return;
    if (mes < KYMES_ADDR_MIN && !KyWinMesData) {
        sdk_report_printf("Error: No Message\n");
        return;
    }
    w->insert[slot] = const_cast<uint8_t*>(KyWinMesTextGet(mes));
}
