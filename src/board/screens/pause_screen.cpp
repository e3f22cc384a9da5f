// The pause screen's process: it dims the board, tells the hooks, shows the board's title
// with the turns and the phase gauge, and waits for START (resume) or A (option menu).
#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/lang.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/screens/banner.h"
#include "src/board/screens/menus.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/game/block_allocator.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/sprite.h"

#include <algorithm>

namespace {
constexpr uint16_t kA = 0x100, kStart = 0x1000;
constexpr uint32_t kTitle[8] = {0x50044, 0x50045, 0x50046, 0x50047,
                                0x50048, 0x50049, 0x5004C, 0x5004B};
constexpr int32_t kDim = 160, kDimFrames = 30;
enum { kResume, kMenu };

struct Screen {
    int16_t title;  // group of the title sprite
    int16_t gauge;  // phase gauge group, -1 outside party mode
    int16_t turns;  // group of the turn frame and digits, -1 while not shown
    int16_t dir5;   // read handles
    int32_t dir8;
    int32_t panel;  // the option panel of the party content, 0 none
    bool solo;      // the single-player content is shown
    OMOBJECT* host; // made on the first showing
    int32_t win;    // the host's message window, -1 none
};
Screen s_screen;

int16_t picture_group(uint32_t num, int16_t pri) {
    int16_t g = KySprGrpCreate(1);
    int16_t spr = -1;
    tqSprAnimRead(tqDataNumMap(num), pri, nullptr, &spr);
    KySprGrpMemberSet(g, 0, spr);
    KySprAttrSet(g, 0, KYSPR_ATTR_DISPOFF);
    return g;
}

void show(int16_t g, int16_t m, bool on) {
    if (on)
        KySprAttrReset(g, m, KYSPR_ATTR_DISPOFF);
    else
        KySprAttrSet(g, m, KYSPR_ATTR_DISPOFF);
}

float lang_offset() {
    int32_t l = tqLangIndexGet();
    return l == 0 ? 0.0f : l == 1 ? 64.0f : 100.0f;
}

// The turn frame and four digits: this turn above, the last turn below.
int16_t turns_make() {
    float x0 = 273.6f + lang_offset();
    int16_t g = KySprGrpCreate(5);
    int16_t spr = -1;
    tqSprAnimRead(tqDataNumMap(0x80001), 100, nullptr, &spr);
    KySprGrpMemberSet(g, 0, spr);
    KySprPosSet(g, 0, x0, 304);
    const float at[4][2] = {{x0 - 74, 279}, {x0 - 30, 279}, {x0 + 30, 329}, {x0 + 74, 329}};
    const int32_t values[2] = {std::min<int32_t>(GwSystem.turn, 99),
                               std::min<int32_t>(GwSystem.lastTurn, 99)};
    for (int16_t k = 0; k < 4; k++) {
        auto m = static_cast<int16_t>(1 + k);
        tqSprAnimRead(tqDataNumMap(0x80002), 95, nullptr, &spr);
        KySprGrpMemberSet(g, m, spr);
        KySprPosSet(g, m, at[k][0], at[k][1]);
        int32_t v = values[k / 2];
        bool tens = (k & 1) == 0;
        KySprBankSet(g, m, static_cast<int16_t>(tens ? v / 10 : v % 10));
        show(g, m, !tens || v >= 10);
    }
    return g;
}

// The host at a normalised point of the pause camera, hidden until the windows are up.
void host_show(float x, float y) {
    static constexpr uint8_t kMotions[] = {0x17, 0x0B, 0x0C, 0x03, 0xFF};
    if (!s_screen.host) {
        const Vec3 view = {x, y, -750.0f};
        Vec3 at;
        tqWorldPosGet(&view, 4, &at);
        s_screen.host = tqHostCreate(&at, kMotions, 1, 0, 0);
        tqModelDispSet(tqHostModelGet(s_screen.host), 0);
    }
}

int32_t window_centred(int32_t mes, int16_t y) {
    int32_t w = tqWinOpenSub(mes);
    float size[2] = {0.0f, 0.0f};
    tqWinMesSizeGet(w, size);
    tqWinPosSet(w, static_cast<int16_t>(288.0f - size[0] / 2.0f), y);
    return w;
}

// The host's message; the host shows a frame later.
void window_open() {
    s_screen.win = window_centred(0x260008, 376);
    KyPrcYield();
    tqModelDispSet(tqHostModelGet(s_screen.host), 1);
}

bool pressed(int32_t port, uint16_t button) {
    return port >= 0 && port < 4 && KyPadState.error[port] == 0 &&
           (KyPadState.pressed[port] & button);
}

int32_t party_content(int32_t port) {
    KySprGrpPosSet(s_screen.title, 288, 128);
    show(s_screen.title, 0, true);
    s_screen.panel = tqFxPoolAlloc(0x80000, 0);
    tqFxPoolPosSet(s_screen.panel, 0.65f, 0.0f);
    tqFxPoolBankSet(s_screen.panel, tq_team() ? 1 : 0);
    tqFxPoolAppear(s_screen.panel, 16, 0, 1.5f);
    s_screen.turns = turns_make();
    host_show(-0.65f, -0.75f);
    tqPhaseGaugeDispSet(s_screen.gauge, 1);
    window_open();
    for (int32_t counter = 0;;) {
        KyPrcYield();
        if (port < 0 || port >= 4 || KyPadState.error[port] != 0)
            continue;
        if (pressed(port, kA))
            return kMenu;
        counter = (counter + 1) % 60;
        tqPhaseGaugeAnim(s_screen.gauge, static_cast<float>(counter) / 60.0f);
        if (pressed(port, kStart))
            return kResume;
    }
}

int32_t solo_content(int32_t port) {
    KySprGrpPosSet(s_screen.title, 92.16f, 120);
    KySprGrpScaleSet(s_screen.title, 0.5f, 0.5f);
    show(s_screen.title, 0, true);
    host_show(-0.7f, -0.8f);
    s_screen.solo = true;
    tqPauseSoloShow();
    window_open();
    for (;;) {
        KyPrcYield();
        int32_t r = tqPauseSoloFrame(port);
        if (r == TQ_PAUSE_SOLO_MENU)
            return kMenu;
        if (r == TQ_PAUSE_SOLO_RESUME)
            return kResume;
    }
}

void content_remove() {
    if (s_screen.win >= 0)
        tqWinClose(s_screen.win);
    s_screen.win = -1;
    show(s_screen.title, 0, false);
    if (s_screen.gauge >= 0)
        tqPhaseGaugeDispSet(s_screen.gauge, 0);
    if (s_screen.turns >= 0)
        KySprGrpKill(s_screen.turns);
    s_screen.turns = -1;
    tqFxPoolFree(s_screen.panel);
    s_screen.panel = 0;
    if (s_screen.solo)
        tqPauseSoloRemove();
    s_screen.solo = false;
}
} // namespace

void tqPauseProc(void) {
    KyMemHeapDump(jbx_heap_handle(HEAP_DVD), -1);
    bool party = tq_party();
    s_screen = {-1, -1, -1, 0, -1, 0, false, nullptr, -1};
    s_screen.title = picture_group(kTitle[(GwSystem.board >> 3) & 7], 100);
    if (party) {
        s_screen.gauge = tqPhaseGaugeCreate();
        tqPhaseGaugeAnim(s_screen.gauge, 0.0f);
        tqPhaseGaugeDispSet(s_screen.gauge, 0);
        KySprGrpPosSet(s_screen.gauge, 100.8f, 216);
        KySprGrpScaleSet(s_screen.gauge, 0.65f, 0.65f);
    }
    KyDataClose(tqDataNumMap(0x50000));
    s_screen.dir8 = tqDataDirReadAsync(tqDataNumMap(0x80000));
    tqScreenDimStart(kDimFrames, kDim);
    tqPauseHookCall(0);
    KyPadRumbleAllStop();
    KyPrcSleepTicks(1);
    tqSePlay(5);
    while (!tqScreenDimHeld())
        KyPrcYield();
    tqFxPoolCreate();
    tqMenuCaptureCreate();
    tqDataDirReadWait(s_screen.dir8);
    int32_t player = tqPausePlayerGet();
    int32_t port = player >= 0 && player < 4 ? GwPlayer[player].padPort : -1;
    bool quit = false;
    for (;;) {
        int32_t r = party ? party_content(port) : solo_content(port);
        if (r == kResume) {
            content_remove();
            break;
        }
        tqSePlay(2);
        content_remove();
        if (tqMenuOpen(player, tqHostModelGet(s_screen.host)) == 1) {
            quit = true;
            break;
        }
    }
    tqHostHide(s_screen.host);
    s_screen.host = nullptr;
    KySprGrpKill(s_screen.title);
    if (s_screen.gauge >= 0)
        tqPhaseGaugeKill(s_screen.gauge);
    tqFxPoolStop();
    KyDataClose(tqDataNumMap(0x80000));
    tqMenuCaptureKill();
    if (quit) {
        tqBoardEndRequest();
        tq_sleep_forever();
    }
    int32_t dir5 = tqDataDirReadAsync(tqDataNumMap(0x50000));
    tqScreenDimEnd(kDimFrames);
    KyPrcSleepTicks(kDimFrames);
    tqDataDirReadWait(dir5);
    KyPrcEnd();
}
