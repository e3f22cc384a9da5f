// The banner: one picture that grows in at the screen's centre, waits (for the player's A
// when a human is announced) and leaves growing and fading. One is shown at a time.
#include "src/board/screens/banner.h"

#include "src/board/board.h"
#include "src/board/lang.h"
#include "src/board/scene/audio.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"

#include <cstdio>

namespace {
constexpr uint16_t kFiles[TQ_BANNER_COUNT] = {77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 88, 87, 87, 87,
                                              90, 89, 68, 69, 70, 71, 72, 73, 76, 75, 74, 68, 68};
constexpr uint16_t kObjPri = 262;
constexpr int32_t kSeOpen = 1011;
constexpr int32_t kSeLeave = 1012;
constexpr uint16_t kButtonA = 0x100;
constexpr uint16_t kComputer = 0x4;
constexpr uint8_t kKill = 0x80;

enum : uint8_t { GROW = 0, WAIT = 1, LEAVE = 2 };

struct Banner {
    int8_t player;
    uint8_t index;
    uint8_t state; // GROW, WAIT or LEAVE, with kKill
    uint8_t wait;
    int16_t counter;
    int16_t duration;
};

OMOBJECT* s_banner;

Banner* banner_of(OMOBJECT* o) {
    return static_cast<Banner*>(o->data);
}

bool character_banner(const Banner* b) {
    return b->index <= TQ_BANNER_CHAR_MAX;
}

bool is_computer(int32_t player) {
    return (GwPlayer[player].flag1 & kComputer) != 0;
}

void banner_end(OMOBJECT* o) {
    KyESprKill(o->model[0]);
    if (s_banner == o)
        s_banner = nullptr;
    if (KYPROCESS* man = tqBoardObjManGet())
        omDelObj(man, o);
}

bool leave_now(const Banner* b) {
    if (b->player < 0 || is_computer(b->player))
        return true;
    return (KyPadState.pressed[GwPlayer[b->player].padPort & 3] & kButtonA) != 0;
}

void banner_frame(OMOBJECT* o) {
    Banner* b = banner_of(o);
    if ((b->state & kKill) || tqBoardClosing()) {
        banner_end(o);
        return;
    }
    int16_t spr = o->model[0];
    switch (b->state) {
    case GROW: {
        b->counter++;
        float t = static_cast<float>(b->counter) / static_cast<float>(b->duration);
        KyESprTPLvlSet(spr, t);
        KyESprScaleSet(spr, t, t);
        if (b->counter >= b->duration)
            b->state = WAIT;
        break;
    }
    case WAIT:
        if (b->wait > 0) {
            b->wait--;
            break;
        }
        if (!leave_now(b))
            break;
        b->state = LEAVE;
        b->counter = 0;
        if (b->player >= 0)
            b->duration = character_banner(b) ? 15 : 30;
        else
            b->duration = character_banner(b) ? 30 : 60;
        if (character_banner(b))
            tqSePlay(kSeLeave);
        break;
    case LEAVE: {
        b->counter++;
        float t = static_cast<float>(b->counter) / static_cast<float>(b->duration);
        KyESprScaleSet(spr, 1.0f + t, 1.0f + t);
        KyESprTPLvlSet(spr, 1.0f - t);
        if (b->counter >= b->duration)
            b->state |= kKill;
        break;
    }
    default:
        break;
    }
}

void banner_first(OMOBJECT* o) {
    Banner* b = banner_of(o);
    b->state = GROW;
    b->counter = 0;
    b->duration = character_banner(b) ? 15 : 60;
    int16_t spr = o->model[0];
    KyESprPosSet(spr, 288.0f, 240.0f);
    KyESprTPLvlSet(spr, 0.0f);
    KyESprScaleSet(spr, 0.0f, 0.0f);
    KyESprDispOn(spr);
    o->func = banner_frame;
}
} // namespace

extern "C" {
void tqBannerShow(int32_t player, int32_t index, int32_t wait) {
    if (index < 0 || index >= TQ_BANNER_COUNT || player < -1 || player > 3) {
        printf("[BOARD] tqBannerShow: banner %d for player %d refused\n", static_cast<int>(index),
               static_cast<int>(player));
        fflush(stdout);
        return;
    }
    KYPROCESS* man = tqBoardObjManGet();
    if (!man)
        return;
    OMOBJECT* o = omAddObj(man, kObjPri, 1, 0, -1, banner_first);
    if (!o)
        return;
    omObjStatSet(o, OM_STAT_NOCOPY);
    auto* b = static_cast<Banner*>(tqMemAllocZero(sizeof(Banner)));
    o->data = b;
    b->player = static_cast<int8_t>(player);
    b->index = static_cast<uint8_t>(index);
    b->state = GROW;
    b->wait = player >= 0 && !is_computer(player) ? 0 : 30;
    o->model[0] = KyESprCreate(tqDataNumMap(0x50000u | kFiles[index]), 100, 0);
    KyESprLayerSet(o->model[0], 32);
    s_banner = o;
    if (index <= TQ_BANNER_CHAR_MAX)
        tqSePlay(kSeOpen);
    if (wait && KyPrcSelf())
        while (s_banner == o)
            KyPrcYield();
}

void tqBannerCharShow(int32_t player) {
    if (player < 0 || player > 3)
        return;
    tqBannerShow(player, (GwPlayer[player].flag1 >> 3) & 0xF, 1);
}

void tqBannerSysShow(int32_t n) {
    tqBannerShow(-1, n + 16, 0);
}

int32_t tqBannerDoneCheck(void) {
    return s_banner == nullptr;
}
}
