// The turn counter of the last turns: three pictures that fade in, pulse and fade out at
// the top of the screen; on the very last turn its own pictures with the whole group
// pulsing.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/lang.h"
#include "src/board/scene/audio.h"
#include "src/board/screens/banner.h"
#include "src/board/screens/pause_panels.h"
#include "src/game/gamework.h"
#include "src/game/sprite.h"

#include <cmath>

namespace {
constexpr int32_t kSeShow = 1132;
constexpr uint8_t kKill = 0x80;
constexpr int16_t kPri[3] = {1400, 1000, 1400};
constexpr int16_t kBank[3] = {0, 0, 1};

enum : uint8_t { FADE_IN = 0, PULSE = 1, FADE_OUT = 2 };

struct TurnCount {
    int16_t group;
    uint8_t last;
    uint8_t state;
    int16_t counter;
    uint8_t wait;
    float alpha;
    float scale;
};

OMOBJECT* s_counter;

TurnCount* count_of(OMOBJECT* o) {
    return static_cast<TurnCount*>(o->data);
}

void counter_end(OMOBJECT* o) {
    KySprGrpKill(count_of(o)->group);
    tqPauseHookDel(tqTurnCountPauseHook);
    if (s_counter == o)
        s_counter = nullptr;
    if (KYPROCESS* man = tqBoardObjManGet())
        omDelObj(man, o);
}

void counter_frame(OMOBJECT* o) {
    TurnCount* c = count_of(o);
    if ((c->state & kKill) || tqBoardClosing()) {
        counter_end(o);
        return;
    }
    if (c->wait > 0) {
        c->wait--;
        return;
    }
    switch (c->state) {
    case FADE_IN:
        c->alpha += 1.0f / 30.0f;
        if (c->alpha >= 1.0f) {
            c->alpha = 1.0f;
            c->state = PULSE;
        }
        KySprGrpTPLvlSet(c->group, c->alpha);
        break;
    case PULSE: {
        float u = static_cast<float>(c->counter) * 0.0125f;
        c->scale = std::fabs(tqSinD(720.0f * u)) * 0.5f + 1.0f;
        if (c->last)
            KySprGrpScaleSet(c->group, c->scale, c->scale);
        else
            KySprScaleSet(c->group, 1, c->scale, c->scale);
        if (u >= 1.0f) {
            c->state = FADE_OUT;
            c->wait = 90;
        } else {
            c->counter++;
        }
        break;
    }
    case FADE_OUT:
        c->alpha -= 1.0f / 30.0f;
        if (c->alpha < 0.0f) {
            c->alpha = 0.0f;
            c->state |= kKill;
        }
        KySprGrpTPLvlSet(c->group, c->alpha);
        break;
    default:
        break;
    }
}
} // namespace

extern "C" {
void tqTurnCountShow(void) {
    KYPROCESS* man = tqBoardObjManGet();
    if (!man)
        return;
    OMOBJECT* o = omAddObj(man, 0, 0, 0, -1, counter_frame);
    if (!o)
        return;
    auto* c = static_cast<TurnCount*>(tqMemAllocZero(sizeof(TurnCount)));
    o->data = c;
    c->last = GwSystem.turn == GwSystem.lastTurn;
    c->state = FADE_IN;
    c->scale = 1.0f;
    const uint16_t files[3] = {static_cast<uint16_t>(c->last ? 114 : 115), 116,
                               static_cast<uint16_t>(c->last ? 114 : 115)};
    // Language 1 spells the count with the number in front.
    static const int16_t kOffLast[3] = {0, 0, 0}, kOffLang1[3] = {32, -104, 32},
                         kOffOther[3] = {-24, 0, 24};
    const int16_t* off = c->last ? kOffLast : tqLangIndexGet() == 1 ? kOffLang1 : kOffOther;
    c->group = KySprGrpCreate(3);
    for (int16_t m = 0; m < 3; m++) {
        int16_t spr = -1;
        tqSprAnimRead(tqDataNumMap(0x50000u | files[m]), kPri[m], nullptr, &spr);
        KySprGrpMemberSet(c->group, m, spr);
        KySprAttrSet(c->group, m, KYSPR_ATTR_BILINEAR);
        KySprBankSet(c->group, m, kBank[m]);
        KySprPosSet(c->group, m, off[m], 0.0f);
    }
    if (c->last)
        KySprAttrSet(c->group, 1, KYSPR_ATTR_DISPOFF);
    else
        KySprBankSet(c->group, 1, static_cast<int16_t>(GwSystem.lastTurn - GwSystem.turn - 1));
    KySprGrpTPLvlSet(c->group, 0.0f);
    KySprGrpPosSet(c->group, 288.0f, 96.0f);
    s_counter = o;
    tqSePlay(kSeShow);
    tqPauseHookAdd(tqTurnCountPauseHook);
}

void tqTurnCountPauseHook(int32_t flag) {
    if (!s_counter)
        return;
    TurnCount* c = count_of(s_counter);
    for (int16_t m = 0; m < 3; m++) {
        if (flag == 0)
            KySprAttrSet(c->group, m, KYSPR_ATTR_DISPOFF);
        else if (!(c->last && m == 1))
            KySprAttrReset(c->group, m, KYSPR_ATTR_DISPOFF);
    }
}
}
