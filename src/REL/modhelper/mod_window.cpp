// The module's four message windows: the current-window and help-window slots, and the
// voice cue that makes a speaker talk when a message's text reaches it.
#include "src/REL/modhelper/modhelper.h"

#include "src/game/kyaud.h"
#include "src/game/window.h"

#include <cstdio>

MODHELPER* ModHelperCur;

const int32_t ModVoiceTbl[MOD_VOICE_NUM] = {949, 950, 951, 952, 953, 954, 955, -1,
                                            941, 942, 943, 944, 945, 946, 947, -1};

namespace {
constexpr uint32_t kNone = 0xFFFFFFFFu;

struct WinRow {
    float x, y;
    int16_t w, h;
    int16_t frame;
    float bg;
};
const WinRow kWinRows[MOD_WIN_NUM] = {{16, 337, 544, 42, 0, 0},
                                      {16, 372, 544, 68, 0, 0.9f},
                                      {16, 372, 544, 68, 3, 0.9f},
                                      {16, 372, 544, 68, 4, 0.9f}};

MODHELPER& mod() {
    return *ModHelperCur;
}

int16_t win(int16_t index) {
    return index >= 0 && index < MOD_WIN_NUM ? mod().win[index] : int16_t{-1};
}
} // namespace

extern "C" {
void ModHelperStart(MODHELPER* rec, KYPROCESS* objMan) {
    ModHelperCur = rec;
    for (int16_t& w : rec->win)
        w = -1;
    rec->curWin = rec->helpWin = -1;
    rec->curMes = rec->helpMes = kNone;
    rec->voiceMes = -1;
    rec->camObj = nullptr;
    rec->light[0] = rec->light[1] = -1;
    rec->objMan = objMan;
}

void ModWinInit(void) {
    KyWinSysInit(1);
    for (int i = 0; i < MOD_WIN_NUM; ++i) {
        const WinRow& r = kWinRows[i];
        int16_t w = KyWinCreateEx(r.x, r.y, r.w, r.h, -1, r.frame);
        mod().win[i] = w;
        if (w < 0)
            continue;
        KyWinBGTPLvlSet(w, r.bg);
        KyWinDispOff(w);
        KyWinKeyPlayerSet(w, 1);
        KyWinChoiceFuncSet(w, ModVoiceCueFunc);
        KyWinAttrSet(w, KYWIN_ATTR_PAUSESTOP);
    }
}

void ModWinKill(void) {
    for (int16_t& w : mod().win) {
        if (w >= 0)
            KyWinKill(w);
        w = -1;
    }
    KyWinAllKill();
}

void ModWinOpen(int16_t index) {
    int16_t w = win(index);
    if (w < 0)
        return;
    if (index == 0)
        KyWinDispOn(w);
    else
        KyWinOpen(w);
}

void ModWinClose(int16_t index) {
    int16_t w = win(index);
    if (w < 0)
        return;
    if (index == 0)
        KyWinDispOff(w);
    else
        KyWinClose(w);
}

void ModWinWait(int16_t index) {
    if (int16_t w = win(index); w >= 0)
        KyWinWait(w);
}

int16_t ModWinChoice(int16_t index, int16_t mode) {
    int16_t w = win(index);
    if (w < 0)
        return -1;
    if (mode == 1)
        KyWinAttrSet(w, KYWIN_ATTR_NOCANCEL);
    else
        KyWinAttrReset(w, KYWIN_ATTR_NOCANCEL);
    int16_t r = KyWinChoiceWait(w, -1);
    return r == -1 && mode == 2 ? int16_t{1} : r;
}

void ModWinMesSet(int16_t index, uint32_t mes, int32_t speed) {
    int16_t w = win(index);
    if (w < 0)
        return;
    KyWinAttrSet(w, KYWIN_ATTR_CENTER);
    KyWinMesSet(w, mes);
    KyWinSpeedSet(w, static_cast<int16_t>(speed));
    if (static_cast<int32_t>(mes) != mod().voiceMes)
        mod().voiceMes = -1;
}

int32_t ModWinSwitch(int16_t index) {
    MODHELPER& m = mod();
    if (m.curWin == index)
        return 1;
    if (m.curWin >= 0)
        ModWinClose(m.curWin);
    m.curWin = index;
    m.curMes = kNone;
    ModWinOpen(index);
    return 0;
}

void ModWinCurClose(void) {
    MODHELPER& m = mod();
    if (m.curWin >= 0)
        ModWinClose(m.curWin);
    m.curWin = -1;
    m.curMes = kNone;
}

void ModWinCurWait(void) {
    if (mod().curWin >= 0)
        ModWinWait(mod().curWin);
}

int16_t ModWinCurChoice(int16_t mode) {
    return mod().curWin >= 0 ? ModWinChoice(mod().curWin, mode) : int16_t{0};
}

void ModWinCurMes(int16_t index, uint32_t mes, int32_t speed) {
    ModWinSwitch(index);
    MODHELPER& m = mod();
    if (mes == m.curMes)
        return;
    m.curMes = mes;
    ModWinMesSet(index, mes, speed);
}

void ModWinHelpMes(uint32_t mes) {
    MODHELPER& m = mod();
    if (m.helpWin < 0) {
        m.helpWin = 0;
        m.helpMes = kNone;
        ModWinOpen(0);
    }
    if (mes == m.helpMes)
        return;
    m.helpMes = mes;
    ModWinMesSet(m.helpWin, mes, 0);
}

void ModWinHelpClose(void) {
    MODHELPER& m = mod();
    if (m.helpWin >= 0)
        ModWinClose(m.helpWin);
    m.helpWin = -1;
    m.helpMes = kNone;
}

void ModVoiceCueFunc(int16_t, uint32_t mes, uint8_t cue) {
    printf("# ========== win callback :: %d\n", cue - 1);
    // Message text decides the cue: one outside the table, or on its empty entries,
    // names no voice.
    if (cue < 1 || cue > MOD_VOICE_NUM || ModVoiceTbl[cue - 1] < 0)
        return;
    MODHELPER& m = mod();
    if (static_cast<int32_t>(mes) == m.voiceMes)
        return;
    m.voiceMes = static_cast<int32_t>(mes);
    int32_t voice = ModVoiceTbl[cue - 1];
    if (mes == 0xA0000 || mes == 0xA0001)
        KyAudSePlayPan(voice, cue - 1 < 8 ? 48 : 80);
    else
        KyAudSePlay(voice);
}
}
