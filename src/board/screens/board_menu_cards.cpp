// The option menu's player settings: a card for each player in pad-port order whose state
// steps through the computer levels and human, and the controller watch that makes a
// player whose controller is unplugged a computer player, and human again on its return.
#include "runtime/memory/process.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/lang.h"
#include "src/board/scene/audio.h"
#include "src/board/screens/board_menu_internal.h"
#include "src/board/screens/menus.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"

#include <initializer_list>

namespace {
constexpr uint16_t kA = 0x100, kB = 0x200;
constexpr uint16_t kComputer = 0x4;
constexpr uint8_t kCardMasks[TQ_MENU_CARDS] = {2, 3, 3, 1};
constexpr int16_t kCooldown = 16;
constexpr int16_t kPopFrames = 12;

void player_set(int32_t p, int32_t state) {
    if (p < 0 || p > 3)
        return;
    if (state == TQ_MENU_HUMAN) {
        GwPlayer[p].flag1 &= static_cast<uint16_t>(~kComputer);
        GwPlayerConf[p].computer = 0;
        return;
    }
    GwPlayer[p].flag1 = static_cast<uint16_t>((GwPlayer[p].flag1 & ~0x7) | state | kComputer);
    GwPlayerConf[p].unk4 = static_cast<int16_t>(state);
    GwPlayerConf[p].computer = 1;
}

int32_t state_of(int32_t p) {
    if (p < 0 || p > 3)
        return 0;
    return (GwPlayer[p].flag1 & kComputer) ? (GwPlayer[p].flag1 & 3) : TQ_MENU_HUMAN;
}

uint32_t face_of(int32_t p) {
    int32_t c = p >= 0 && p < 4 ? (GwPlayer[p].flag1 >> 3) & 0xF : 0;
    if (c <= 9)
        return 0x80014u + static_cast<uint32_t>(c);
    return c == 10 ? 0x8001Eu : 0x8001Du;
}

void icons_update(tqMenuCardWork& c) {
    bool human = c.state == TQ_MENU_HUMAN;
    KyESprBankSet(c.frame, human ? 0 : 1);
    KyESprBankSet(c.level, static_cast<int16_t>(human ? c.port : 4));
    if (human) {
        KyESprDispOff(c.mark);
    } else {
        KyESprBankSet(c.mark, static_cast<int16_t>(c.state + 5));
        KyESprDispOn(c.mark);
    }
}

// The icons at the card's projected position; pop is their pop-in scale.
void icons_place(tqMenuCardWork& c, float pop) {
    float at[3] = {};
    tqFxPoolPosGet(c.panel, at);
    Vec3 ndc = {at[0], at[1], 0.0f}, scr;
    tqNdcToScreen(&ndc, &scr);
    float s = tqFxPoolScaleGet(c.panel);
    float x = scr.x + c.offset[0] * s, y = scr.y + c.offset[1] * s;
    KyESprPosSet(c.frame, x, y);
    KyESprPosSet(c.level, x + 20.0f * s, y - 30.0f * s);
    KyESprPosSet(c.mark, x + 42.0f * s, y - 70.0f * s);
    for (int16_t spr : {c.frame, c.level, c.mark})
        KyESprScaleSet(spr, pop * s, pop * s);
}

void cards_make() {
    for (int32_t j = 0; j < TQ_MENU_CARDS; j++) {
        tqMenuCardWork& c = tqMenuCard[j];
        int32_t p = tqMenu.order[j];
        c.player = p;
        c.port = GwPlayer[p].padPort;
        c.state = state_of(p);
        c.connected = c.port <= 3 && tqMenu.padErr[c.port] != -1;
        c.offset[0] = -22.0f;
        c.offset[1] = -30.0f;
        c.offset[2] = 0.0f;
        c.pop = 0;
        c.panel = static_cast<int16_t>(tqFxPoolAlloc(face_of(p), 0));
        float x, y;
        tqMenuCardPos(j, &x, &y);
        tqFxPoolPosSet(c.panel, x, y);
        tqFxPoolAppear(c.panel, 16, static_cast<int16_t>(1 + 4 * j), 0.95f);
        c.frame = KyESprCreate(tqDataNumMap(0x80013), 100, 0);
        c.level = KyESprCreate(tqDataNumMap(0x8001F), 99, 0);
        c.mark = KyESprCreate(tqDataNumMap(0x8001F), 98, 0);
        icons_update(c);
        icons_place(c, 0.0f);
    }
}

void cards_free() {
    for (tqMenuCardWork& c : tqMenuCard) {
        tqFxPoolFree(c.panel);
        c.panel = 0;
        for (int16_t* s : {&c.frame, &c.level, &c.mark}) {
            if (*s >= 0)
                KyESprKill(*s);
            *s = -1;
        }
    }
}

void card_step(tqMenuCardWork& c) {
    int32_t next = c.state + 1;
    if (next == 3 && !GwCommonFlagCheck(3))
        next = TQ_MENU_HUMAN;
    if (next > TQ_MENU_HUMAN)
        next = 0;
    if (next == TQ_MENU_HUMAN && !c.connected)
        next = 0;
    c.state = next;
    player_set(c.player, next);
    tqSePlay(1);
    tqMenu.cooldown = kCooldown;
    icons_update(c);
    tqFxPoolFlip(c.panel, 12, 0);
    tqMenuHelpShow(TQ_MENU_ROW_PLAYERS);
}

void wait_idle() {
    while (!tqMenuPanelsIdle())
        KyPrcYield();
}

bool pad_pressed(uint16_t button) {
    return tqMenuPadOk() && (KyPadState.pressed[tqMenuPort()] & button);
}
} // namespace

extern "C" {
int32_t tqMenuPadWatch(void) {
    if (!tq_party())
        return 0;
    int32_t changed = 0;
    for (int32_t port = 0; port < 4; port++) {
        auto err = static_cast<int8_t>(KyPadErrGet(port));
        if (err == tqMenu.padErr[port] || (err != 0 && err != -1)) {
            tqMenu.change[port] = 0;
            continue;
        }
        if (++tqMenu.change[port] <= 3)
            continue;
        tqMenu.change[port] = 0;
        tqMenu.padErr[port] = err;
        for (int32_t p = 0; p < 4; p++) {
            if (GwPlayer[p].padPort != port)
                continue;
            if (err == -1)
                player_set(p, GwPlayer[p].flag1 & 3);
            else
                player_set(p, TQ_MENU_HUMAN);
            changed = 1;
        }
    }
    return changed;
}

void tqMenuCards(void) {
    tqSePlay(2);
    const float corner[2] = {-0.65f, 0.15f};
    tqFxPoolMove(tqMenuRow[0].panel, 16, corner);
    for (int32_t r = 1; r < TQ_MENU_ROWS; r++)
        tqFxPoolDisappear(tqMenuRow[r].panel, 16, 1);
    wait_idle();
    for (int32_t r = 1; r < TQ_MENU_ROWS; r++) {
        tqFxPoolFree(tqMenuRow[r].panel);
        tqMenuRow[r].panel = 0;
    }
    cards_make();
    tqMenu.onCards = true;
    tqMenuCursorReset();
    for (;;) {
        KyPrcYield();
        tqMenuHostTalk();
        if (tqMenuPadWatch())
            for (tqMenuCardWork& c : tqMenuCard) {
                c.state = state_of(c.player);
                c.connected = c.port <= 3 && tqMenu.padErr[c.port] != -1;
                icons_update(c);
            }
        tqMenu.confirm = 0;
        tqMenuCursorFrame(kCardMasks, TQ_MENU_CARDS);
        if (tqMenu.cooldown > 0)
            tqMenu.cooldown--;
        else if (tqMenu.confirm && tqMenu.cursor >= 0)
            card_step(tqMenuCard[tqMenu.cursor]);
        tqMenu.confirm = 0;
        for (tqMenuCardWork& c : tqMenuCard) {
            if (tqFxPoolIdle(c.panel) && c.pop < kPopFrames)
                c.pop++;
            icons_place(c, tqSinD(static_cast<float>(c.pop) / kPopFrames * 90.0f));
        }
        if (pad_pressed(kB))
            break;
    }
    tqSePlay(3);
    tqMenuCursorHide();
    float x, y;
    tqMenuCellPos(0, &x, &y);
    const float home[2] = {x, y};
    tqFxPoolMove(tqMenuRow[0].panel, 20, home);
    tqFxPoolScaleTo(tqMenuRow[0].panel, 20, 1.2f);
    for (tqMenuCardWork& c : tqMenuCard)
        tqFxPoolDisappear(c.panel, 20, 1);
    for (int32_t n = 0; !tqMenuPanelsIdle(); n++) {
        float shrink = n < kPopFrames ? tqCosD(static_cast<float>(n) / kPopFrames * 90.0f) : 0.0f;
        for (tqMenuCardWork& c : tqMenuCard)
            icons_place(c, shrink);
        KyPrcYield();
    }
    cards_free();
    tqMenu.onCards = false;
    tqMenuRowsRebuild();
    tqMenuPanelsAppear();
    tqMenuHostHome();
    tqMenuCursorReset();
}
}
