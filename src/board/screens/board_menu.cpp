// The board's option menu: eight option panels in a grid of four columns and two rows,
// opened from the pause screen. The options change the game's settings (applied when the
// menu closes, some at once), switch the players between human and computer, and offer
// to quit the board.
#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/lang.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/model.h"
#include "src/board/screens/board_menu_internal.h"
#include "src/board/screens/menus.h"
#include "src/board/screens/windows.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/mic.h"
#include "src/game/pad.h"
#include "src/game/sysobj.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

tqMenuRowWork tqMenuRow[TQ_MENU_ROWS];
tqMenuCardWork tqMenuCard[TQ_MENU_CARDS];
tqMenuWork tqMenu;

namespace {
constexpr uint16_t kA = 0x100, kB = 0x200;
constexpr int32_t kValues[TQ_MENU_ROWS] = {1, 2, 2, 5, 2, 3, 3, 1};
// The value at which a row shows its marker, -1 never.
constexpr int32_t kMarkAt[TQ_MENU_ROWS] = {-1, 1, 1, -1, 1, -1, 1, -1};
constexpr uint8_t kGridMasks[TQ_MENU_ROWS] = {6, 7, 7, 5, 10, 11, 11, 9};
constexpr int32_t kSpeedBits[3] = {2, 1, 0};
constexpr int32_t kMesWait[4] = {48, 32, 16, 16};
constexpr int32_t kMicSetting[3] = {1, 0, 2};
// Arrows up, down, right, left: their banks, directions and offsets on the grid and cards.
constexpr int16_t kArrowBank[4] = {1, 3, 2, 0};
constexpr uint8_t kArrowDir[4] = {8, 4, 2, 1};
constexpr float kArrowGrid[4][2] = {{0, -62}, {0, 68}, {62, 0}, {-62, 0}};
constexpr float kArrowCard[4][2] = {{0, -20}, {0, 20}, {43, -60}, {-45, -60}};
constexpr int16_t kMoveFrames = 12;

int32_t s_firstRow = 1;
int16_t s_moveElapsed; // frames of the cursor's move so far, 0 while it stands

bool mic_missing() {
    return KyMCProbeWait(1) != 0;
}

void speed_set(int32_t v) {
    int32_t i = v < 0 || v > 2 ? 0 : v;
    GwSystem.settings = static_cast<uint16_t>((GwSystem.settings & ~0xC0) | kSpeedBits[i] << 6);
    GwSystem.mesWait = static_cast<uint8_t>(kMesWait[v < 0 || v > 3 ? 0 : v]);
}

void rumble_set(int32_t v) {
    if (v == 0)
        GwCommon.settings |= 0x20;
    else
        GwCommon.settings &= static_cast<uint8_t>(~0x20);
    if (v != 0)
        KyPadRumbleAllStop();
}

int32_t mic_value_fixed(int32_t v) {
    return v == 0 && mic_missing() ? 1 : v;
}

void mic_set(int32_t v) {
    KyMCSettingSet(kMicSetting[v < 0 || v > 2 ? 0 : mic_value_fixed(v)]);
}

int16_t cursor_panel() {
    int32_t c = tqMenu.cursor;
    if (c < 0)
        return 0;
    if (tqMenu.onCards)
        return c < TQ_MENU_CARDS ? tqMenuCard[c].panel : 0;
    return c < TQ_MENU_ROWS ? tqMenuRow[c].panel : 0;
}

void cursor_target(int32_t c, float* x, float* y) {
    if (tqMenu.onCards)
        tqMenuCardPos(c, x, y);
    else
        tqMenuCellPos(c, x, y);
}

void cell_set(int32_t c) {
    int32_t old = tqMenu.cursor;
    int16_t oldPanel = cursor_panel();
    float x, y;
    cursor_target(c, &x, &y);
    if (old < 0) {
        tqMenu.cursorAt[0] = x;
        tqMenu.cursorAt[1] = y;
        s_moveElapsed = 0;
    } else {
        tqMenu.moveFrom[0] = tqMenu.cursorAt[0];
        tqMenu.moveFrom[1] = tqMenu.cursorAt[1];
        tqMenu.moveDelta[0] = x - tqMenu.cursorAt[0];
        tqMenu.moveDelta[1] = y - tqMenu.cursorAt[1];
        s_moveElapsed = 1;
        tqMenu.moveCount = kMoveFrames;
    }
    if (oldPanel)
        tqFxPoolScaleTo(oldPanel, kMoveFrames, 1.0f);
    tqMenu.cursor = c;
    if (int16_t p = cursor_panel())
        tqFxPoolScaleTo(p, kMoveFrames, 1.2f);
    tqMenuHelpShow(tqMenu.onCards ? TQ_MENU_ROW_PLAYERS : c);
}

void arrows_place() {
    Vec3 ndc = {tqMenu.cursorAt[0], tqMenu.cursorAt[1], 0.0f}, at;
    tqNdcToScreen(&ndc, &at);
    const float(*off)[2] = tqMenu.onCards ? kArrowCard : kArrowGrid;
    for (int d = 0; d < 4; d++)
        for (int16_t s : tqMenu.arrow[d])
            KyESprPosSet(s, at.x + off[d][0], at.y + off[d][1]);
}

bool pressed(uint16_t button) {
    int32_t port = tqMenuPort();
    return tqMenuPadOk() && (KyPadState.pressed[port] & button);
}

void panel_make(int32_t r) {
    tqMenuRowWork& row = tqMenuRow[r];
    row.panel = static_cast<int16_t>(tqFxPoolAlloc(0x80003u + static_cast<uint32_t>(r),
                                                   0x8000Bu + static_cast<uint32_t>(r)));
    if (!row.panel)
        return;
    float x, y;
    tqMenuCellPos(r, &x, &y);
    tqFxPoolPosSet(row.panel, x, y);
    tqFxPoolBankSet(row.panel, static_cast<int16_t>(row.value));
    tqMenuMarkUpdate(r);
}

void value_step(int32_t r) {
    tqMenuRowWork& row = tqMenuRow[r];
    row.value = (row.value + 1) % row.count;
    if (r == TQ_MENU_ROW_MIC)
        row.value = mic_value_fixed(row.value);
    tqFxPoolFlip(row.panel, 12, static_cast<int16_t>(row.value));
    tqMenuMarkUpdate(r);
    if (r == TQ_MENU_ROW_RUMBLE) {
        rumble_set(row.value);
        omPlayerRumble(tqMenu.player, 20, 7, 3);
    } else if (r == TQ_MENU_ROW_SPEED) {
        speed_set(row.value);
    } else if (r == TQ_MENU_ROW_MIC) {
        mic_set(row.value);
    }
    tqMenuHelpShow(r);
}

void instr_show() {
    if (tqMenu.winInstr >= 0)
        return;
    int32_t slot = tqWinOpenSub(0x280015);
    if (slot < 0)
        return;
    float at[2] = {};
    tqWinCenterPosGet(slot, at);
    tqWinPosSet(slot, static_cast<int16_t>(at[0] + 64.0f), 288);
    tqMenu.winInstr = slot;
}

void instr_close() {
    if (tqMenu.winInstr >= 0)
        tqWinClose(tqMenu.winInstr);
    tqMenu.winInstr = -1;
}

void wait_panels() {
    while (!tqMenuPanelsIdle())
        KyPrcYield();
}

void host_motion(int16_t slot, float blend) {
    tqModelMotionShift(tqMenu.host, slot, 0.0f, blend, 0x40000001);
}

// The quit question; true when the board quits.
bool quit_ask() {
    tqSePlay(1);
    tqMenuCursorHide();
    tqMenuHelpClose();
    instr_close();
    tqMenuPanelsDisappear(16);
    Vec3 centre;
    tqMenuScreenToWorld(0.0f, -0.75f, -500.0f, &centre);
    tqMenuHostMove(tqMenu.host, 20, &centre);
    wait_panels();
    tqMenuPanelsFree();
    host_motion(11, 8.0f);
    const int32_t answer = tqQuitQuestion(tqMenu.player);
    if (answer > 0) {
        host_motion(7, 12.0f);
        KyPrcSleepTicks(30);
        tqMenu.result = 1;
        if (tqQuitEnd(answer, &tqMenu.result))
            return true;
    } else {
        host_motion(23, 8.0f);
        tqSePlay(950);
        KyPrcSleepTicks(10);
        Vec3 base;
        tqModelPosGet(tqMenu.host, &base);
        for (int32_t j = 0; j <= 30; j++) {
            tqModelPosSet(tqMenu.host, base.x, base.y + tqSinD(j / 30.0f * 180.0f) * 50.0f, base.z);
            KyPrcYield();
        }
    }
    tqMenuRowsRebuild();
    tqMenuPanelsAppear();
    tqMenuHostHome();
    instr_show();
    tqMenuCursorReset();
    return false;
}
} // namespace

extern "C" {
void tqMenuFirstRowEnable(int32_t on) {
    s_firstRow = on;
}

void tqMenuCellPos(int32_t cell, float* x, float* y) {
    int32_t c = cell & 3, r = (cell >> 2) & 1;
    *x = (static_cast<float>(c) - 1.5f) * 0.4f;
    *y = (static_cast<float>(r) - 0.5f) * -0.5f + 0.3f;
}

void tqMenuCardPos(int32_t card, float* x, float* y) {
    *x = static_cast<float>(card) * 0.31f - 0.225f;
    *y = 0.15f;
}

int32_t tqMenuPort(void) {
    int32_t p = tqMenu.player;
    if (p < 0 || p > 3)
        return -1;
    int32_t port = GwPlayer[p].padPort;
    return port <= 3 ? port : -1;
}

int32_t tqMenuPadOk(void) {
    int32_t port = tqMenuPort();
    return port >= 0 && KyPadState.error[port] == 0;
}

void tqMenuMarkUpdate(int32_t r) {
    const tqMenuRowWork& row = tqMenuRow[r];
    tqFxPoolMarkSet(row.panel, !row.enabled || row.value == kMarkAt[r]);
}

void tqMenuRowsRead(void) {
    uint16_t& s = GwSystem.settings;
    for (int32_t r = 0; r < TQ_MENU_ROWS; r++)
        tqMenuRow[r] = {r, 0, kValues[r], 0, 0, 1};
    tqMenuRow[1].value = (s & 0x2) ? 0 : 1;
    tqMenuRow[2].value = (s & 0x4) ? 0 : 1;
    int32_t b = (s >> 3) & 7;
    if (b >= 5) {
        b = 0;
        s = static_cast<uint16_t>(s & ~0x38);
    }
    tqMenuRow[3].value = b;
    tqMenuRow[TQ_MENU_ROW_RUMBLE].value = (GwCommon.settings & 0x20) ? 0 : 1;
    int32_t speed = (s >> 6) & 3;
    if (speed == 3) {
        speed = 1;
        s = static_cast<uint16_t>((s & ~0xC0) | 0x40);
    }
    tqMenuRow[TQ_MENU_ROW_SPEED].value = 2 - speed;
    int32_t mic = KyMCSettingGet();
    tqMenuRow[TQ_MENU_ROW_MIC].value = mic == 0 ? 1 : mic == 2 ? 2 : mic_value_fixed(0);
    if (!tq_party()) {
        tqMenuRow[0].enabled = 0;
        tqMenuRow[2].enabled = 0;
        tqMenuRow[2].value = 1;
    }
    if (!s_firstRow)
        tqMenuRow[0].enabled = 0;
}

void tqMenuApply(void) {
    uint16_t s = GwSystem.settings;
    auto bit = [&](uint16_t b, bool on) { s = static_cast<uint16_t>(on ? s | b : s & ~b); };
    bit(0x2, tqMenuRow[1].value == 0);
    if (tq_party())
        bit(0x4, tqMenuRow[2].value == 0);
    s = static_cast<uint16_t>((s & ~0x38) | (tqMenuRow[3].value & 7) << 3);
    GwSystem.settings = s;
    rumble_set(tqMenuRow[TQ_MENU_ROW_RUMBLE].value);
    speed_set(tqMenuRow[TQ_MENU_ROW_SPEED].value);
    mic_set(tqMenuRow[TQ_MENU_ROW_MIC].value);
}

int32_t tqMenuOpen(int32_t player, int32_t hostModel) {
    std::memset(&tqMenu, 0, sizeof tqMenu);
    std::memset(tqMenuCard, 0, sizeof tqMenuCard);
    tqMenu.player = player;
    tqMenu.host = static_cast<int16_t>(hostModel);
    tqModelPosGet(tqMenu.host, &tqMenu.hostHome);
    tqMenu.winInstr = tqMenu.winHelp = tqMenu.winHint = -1;
    tqMenu.cursor = -1;
    for (auto& a : tqMenu.arrow)
        a[0] = a[1] = -1;
    for (tqMenuCardWork& c : tqMenuCard)
        c.frame = c.level = c.mark = -1;
    for (int32_t port = 0; port < 4; port++)
        tqMenu.padErr[port] = static_cast<int8_t>(KyPadErrGet(port));
    tqMenuRowsRead();
    tqMenu.proc = KyPrcChildCreate(tqMenuProc, 8210, 0x3800, 0, tqBoardMainProcGet());
    if (!tqMenu.proc)
        return 0;
    KyPrcSetDestructorOf(tqMenu.proc, tqMenuProcEnd);
    KyPrcFlagsSet(tqMenu.proc, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
    while (!tqMenu.done)
        KyPrcYield();
    tqMenuApply();
    return tqMenu.result;
}

void tqMenuRowsRebuild(void) {
    for (int32_t r = 0; r < TQ_MENU_ROWS; r++)
        if (!tqMenuRow[r].panel)
            panel_make(r);
}

void tqMenuHostHome(void) {
    Vec3 home;
    tqMenuScreenToWorld(-0.7f, -0.75f, -750.0f, &home);
    tqMenuHostMove(tqMenu.host, 20, &home);
}

void tqMenuPanelsAppear(void) {
    for (int32_t r = 0; r < TQ_MENU_ROWS; r++)
        tqFxPoolAppear(tqMenuRow[r].panel, 16, static_cast<int16_t>(1 + 2 * r), 1.0f);
}

void tqMenuPanelsDisappear(int16_t frames) {
    for (int32_t r = 0; r < TQ_MENU_ROWS; r++)
        tqFxPoolDisappear(tqMenuRow[r].panel, frames, 1);
}

int32_t tqMenuPanelsIdle(void) {
    for (const tqMenuRowWork& r : tqMenuRow)
        if (!tqFxPoolIdle(r.panel))
            return 0;
    for (const tqMenuCardWork& c : tqMenuCard)
        if (!tqFxPoolIdle(c.panel))
            return 0;
    return 1;
}

void tqMenuPanelsFree(void) {
    for (tqMenuRowWork& r : tqMenuRow) {
        tqFxPoolFree(r.panel);
        r.panel = 0;
    }
}

void tqMenuCursorReset(void) {
    tqMenu.cursor = -1;
    tqMenu.moveCount = 0;
    s_moveElapsed = 0;
    for (float& a : tqMenu.arrowAlpha)
        a = 0.0f;
    cell_set(0);
}

void tqMenuCursorHide(void) {
    for (int d = 0; d < 4; d++) {
        tqMenu.arrowAlpha[d] = 0.0f;
        for (int16_t s : tqMenu.arrow[d])
            KyESprDispOff(s);
    }
}

void tqMenuCursorFrame(const uint8_t* masks, int32_t cells) {
    int32_t port = tqMenuPort();
    bool ok = tqMenuPadOk();
    int32_t c = tqMenu.cursor < 0 ? 0 : tqMenu.cursor;
    uint8_t allowed = c < cells ? masks[c] : 0;
    if (s_moveElapsed > 0) {
        float g = tqSinD(static_cast<float>(s_moveElapsed) / kMoveFrames * 90.0f);
        tqMenu.cursorAt[0] = tqMenu.moveFrom[0] + tqMenu.moveDelta[0] * g;
        tqMenu.cursorAt[1] = tqMenu.moveFrom[1] + tqMenu.moveDelta[1] * g;
        // A press in the move's last 9 frames is kept for its end.
        if (s_moveElapsed > kMoveFrames - 9 && pressed(kA))
            tqMenu.confirm = 1;
        if (++s_moveElapsed > kMoveFrames)
            s_moveElapsed = 0;
        tqMenu.moveCount = s_moveElapsed ? static_cast<int16_t>(kMoveFrames - s_moveElapsed + 1) : 0;
    } else {
        uint8_t dirs = ok ? static_cast<uint8_t>(allowed & KyPadState.dirRepeat[port]) : 0;
        int32_t next = -1;
        if (dirs & 0xC)
            next = cells == TQ_MENU_ROWS ? c ^ 4 : c;
        else if (dirs & 2)
            next = (c + 1) % cells;
        else if (dirs & 1)
            next = (c + cells - 1) % cells;
        if (next >= 0 && next != c) {
            tqSePlay(0);
            cell_set(next);
        } else if (pressed(kA)) {
            tqMenu.confirm = 1;
        }
    }
    arrows_place();
    for (int d = 0; d < 4; d++) {
        float& a = tqMenu.arrowAlpha[d];
        a += (allowed & kArrowDir[d]) ? 0.1f : -0.1f;
        a = a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
        bool held = ok && (KyPadState.dir[port] & kArrowDir[d]);
        int16_t lit = tqMenu.arrow[d][0], plain = tqMenu.arrow[d][1];
        KyESprTPLvlSet(lit, a);
        KyESprTPLvlSet(plain, a);
        if (a > 0.0f && held)
            KyESprDispOn(lit);
        else
            KyESprDispOff(lit);
        if (a > 0.0f)
            KyESprDispOn(plain);
        else
            KyESprDispOff(plain);
    }
}

void tqMenuMain(void) {
    tqMenuCursorReset();
    for (;;) {
        KyPrcYield();
        instr_show();
        tqMenuHostTalk();
        tqMenuCursorFrame(kGridMasks, TQ_MENU_ROWS);
        int32_t c = tqMenu.cursor;
        if (tqMenu.confirm && s_moveElapsed == 0 && c >= 0 && tqFxPoolIdle(tqMenuRow[c].panel)) {
            tqMenu.confirm = 0;
            if (!tqMenuRow[c].enabled) {
                tqSePlay(4);
            } else if (c == TQ_MENU_ROW_QUIT) {
                if (quit_ask())
                    break;
            } else if (c == TQ_MENU_ROW_PLAYERS) {
                tqMenuCards();
            } else {
                tqSePlay(1);
                value_step(c);
            }
        }
        if (pressed(kB)) {
            tqMenuHostIdle();
            tqSePlay(3);
            printf("-------------------- Config Exit! ----------------------\n");
            fflush(stdout);
            break;
        }
    }
    tqMenuCursorHide();
}

void tqMenuProc(void) {
    // The players in pad-port order; equal ports keep their player order.
    int32_t n = 0;
    for (int32_t port = 0; port <= 255 && n < 4; port++)
        for (int32_t p = 0; p < 4; p++)
            if (GwPlayer[p].padPort == port)
                tqMenu.order[n++] = p;
    if (tq_party())
        tqMenuPadWatch();
    tqMenuRowsRebuild();
    tqMenuPanelsAppear();
    for (int d = 0; d < 4; d++) {
        uint32_t num = tqDataNumMap(0x80020);
        tqMenu.arrow[d][0] = KyESprCreate(num, 90, static_cast<int16_t>(kArrowBank[d] + 4));
        tqMenu.arrow[d][1] = KyESprCreate(num, 89, kArrowBank[d]);
        for (int16_t s : tqMenu.arrow[d])
            KyESprDispOff(s);
    }
    tqMenuHostHome();
    wait_panels();
    tqMenuMain();
    tqMenuHelpClose();
    instr_close();
    for (tqMenuRowWork& r : tqMenuRow)
        r.closing = 1;
    tqMenuPanelsDisappear(16);
    tqMenuHostMove(tqMenu.host, 20, &tqMenu.hostHome);
    wait_panels();
    tqMenuPanelsFree();
    for (auto& a : tqMenu.arrow)
        for (int16_t& s : a) {
            if (s >= 0)
                KyESprKill(s);
            s = -1;
        }
    KyPrcEnd();
}

void tqMenuProcEnd(void) {
    tqMenuPanelsFree();
    for (tqMenuCardWork& c : tqMenuCard) {
        tqFxPoolFree(c.panel);
        c.panel = 0;
        for (int16_t* s : {&c.frame, &c.level, &c.mark}) {
            if (*s >= 0)
                KyESprKill(*s);
            *s = -1;
        }
    }
    for (auto& a : tqMenu.arrow)
        for (int16_t& s : a) {
            if (s >= 0)
                KyESprKill(s);
            s = -1;
        }
    tqMenu.proc = nullptr;
    tqMenu.done = 1;
}
}
