// The phase gauge: the emblem of the board phase and three pips, one spent for each turn
// already played towards the next phase change. Shown for a while at a player's turn and
// on the pause screen.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/lang.h"
#include "src/board/screens/banner.h"
#include "src/board/screens/pause_panels.h"
#include "src/game/gamework.h"
#include "src/game/sprite.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr uint8_t kKill = 0x80;
constexpr int16_t kPip = 2;  // members 2-4
constexpr int16_t kGlow = 5; // members 5-7
constexpr int16_t kMembers = 8;
constexpr float kPipLang0[3][2] = {{-88, 8}, {0, 80}, {88, 8}};
constexpr float kPipOther[3][2] = {{-80, 40}, {0, 80}, {80, 40}};
constexpr int16_t kAnimFrames = 120;
constexpr int16_t kFadeFrames = 30;

struct Gauge {
    int16_t group;
    uint8_t state; // 0 animate, 1 fade, with kKill
    int16_t counter;
};

OMOBJECT* s_gauge;

Gauge* gauge_of(OMOBJECT* o) {
    return static_cast<Gauge*>(o->data);
}

bool night() {
    return (GwSystem.phase & TQ_PHASE_NIGHT) != 0;
}

int16_t member_read(int16_t group, int16_t m, uint16_t file, int16_t pri) {
    int16_t spr = -1;
    tqSprAnimRead(tqDataNumMap(0x50000u | file), pri, nullptr, &spr);
    KySprGrpMemberSet(group, m, spr);
    return spr;
}

void gauge_end(OMOBJECT* o) {
    tqPhaseGaugeKill(gauge_of(o)->group);
    tqPauseHookDel(tqPhaseGaugePauseHook);
    if (s_gauge == o)
        s_gauge = nullptr;
    if (KYPROCESS* man = tqBoardObjManGet())
        omDelObj(man, o);
}

void gauge_frame(OMOBJECT* o) {
    Gauge* g = gauge_of(o);
    if ((g->state & kKill) || tqBoardClosing()) {
        gauge_end(o);
        return;
    }
    if (g->state == 0) {
        tqPhaseGaugeAnim(g->group, static_cast<float>(g->counter) / kAnimFrames * 2.0f);
        if (++g->counter >= kAnimFrames) {
            g->state = 1;
            g->counter = 0;
        }
    } else {
        g->counter++;
        tqPhaseGaugeAlphaSet(g->group, 1.0f - static_cast<float>(g->counter) / kFadeFrames);
        if (g->counter >= kFadeFrames)
            g->state |= kKill;
    }
}
} // namespace

extern "C" {
int16_t tqPhaseGaugeCreate(void) {
    bool lang0 = tqLangIndexGet() == 0;
    int32_t phase = night() ? 1 : 0;
    int16_t g = KySprGrpCreate(kMembers);
    member_read(g, 0, static_cast<uint16_t>(109 + phase), 100);
    member_read(g, 1, static_cast<uint16_t>(111 + phase), 99);
    KySprPosSet(g, 1, 0.0f, lang0 ? 0.0f : -8.0f);
    KySprScaleSet(g, 1, 0.75f, 0.75f);
    const float(*at)[2] = lang0 ? kPipLang0 : kPipOther;
    int32_t n = std::min(GwSystem.lastTurn - GwSystem.turn + 1, GwSystem.phaseLen - GwSystem.phaseTurns);
    for (int16_t k = 0; k < 3; k++) {
        auto pip = static_cast<int16_t>(kPip + k), glow = static_cast<int16_t>(kGlow + k);
        member_read(g, pip, 113, 98);
        member_read(g, glow, 113, 97);
        KySprAttrSet(g, glow, 0x88);
        KySprPosSet(g, pip, at[k][0], at[k][1]);
        KySprPosSet(g, glow, at[k][0], at[k][1]);
        KySprScaleSet(g, glow, 0.0f, 0.0f);
    }
    for (int16_t m = 0; m < kMembers; m++)
        KySprAttrSet(g, m, KYSPR_ATTR_BILINEAR);
    KySprTPLvlSet(g, 0, 0.6f);
    tqPhaseGaugeAlphaSet(g, 1.0f);
    // Spent pips: the turns already played towards the next change, or past the game's end.
    for (int16_t k = 0; k < 3; k++) {
        auto bank = static_cast<int16_t>((3 - n > k ? 1 : 0) + (phase ? 2 : 0));
        KySprBankSet(g, static_cast<int16_t>(kPip + k), bank);
        KySprBankSet(g, static_cast<int16_t>(kGlow + k), bank);
        KySprTPLvlSet(g, static_cast<int16_t>(kGlow + k), 0.0f);
    }
    return g;
}

void tqPhaseGaugePipPosGet(int32_t k, float* x, float* y) {
    const float(*at)[2] = tqLangIndexGet() == 0 ? kPipLang0 : kPipOther;
    int32_t i = k < 0 ? 0 : k > 2 ? 2 : k;
    *x = at[i][0];
    *y = at[i][1];
}

void tqPhaseGaugeShow(void) {
    KYPROCESS* man = tqBoardObjManGet();
    if (!man)
        return;
    OMOBJECT* o = omAddObj(man, 0, 1, 0, -1, gauge_frame);
    if (!o)
        return;
    omObjStatSet(o, OM_STAT_NOCOPY);
    auto* g = static_cast<Gauge*>(tqMemAllocZero(sizeof(Gauge)));
    o->data = g;
    g->group = tqPhaseGaugeCreate();
    o->model[0] = g->group;
    KySprGrpPosSet(g->group, 288.0f, 224.0f);
    tqPhaseGaugeAlphaSet(g->group, 1.0f);
    s_gauge = o;
    tqPauseHookAdd(tqPhaseGaugePauseHook);
}

void tqPhaseGaugeAnim(int16_t group, float x) {
    for (int16_t k = 0; k < 3; k++) {
        auto pip = static_cast<int16_t>(kPip + k), glow = static_cast<int16_t>(kGlow + k);
        const KYSPRITE* s = KySprMemberGet(group, pip);
        if (!s)
            continue;
        if (s->bank & 1) {
            KySprTPLvlSet(group, pip, 0.8f);
            KySprScaleSet(group, pip, 1.0f, 1.0f);
            KySprZRotSet(group, pip, 0.0f);
            KySprTPLvlSet(group, glow, 0.0f);
            KySprScaleSet(group, glow, 0.0f, 0.0f);
            continue;
        }
        float sn = tqSinD(360.0f * x);
        float ps = 1.0f + 0.2f * std::fabs(sn);
        KySprTPLvlSet(group, pip, 1.0f);
        KySprScaleSet(group, pip, ps, ps);
        KySprZRotSet(group, pip, sn * 30.0f);
        float b = std::fmod(2.0f * x, 1.0f);
        float gs = b < 0.001f ? 0.0f : 1.0f + std::fabs(tqSinD(90.0f * b));
        KySprTPLvlSet(group, glow, (1.0f - b) * 0.8f);
        KySprScaleSet(group, glow, gs, gs);
    }
}

void tqPhaseGaugeAlphaSet(int16_t group, float a) {
    for (int16_t m = 0; m < kMembers; m++)
        KySprTPLvlSet(group, m, m < kGlow ? a : 0.0f);
}

void tqPhaseGaugeDispSet(int16_t group, int32_t on) {
    for (int16_t m = 0; m < kMembers; m++) {
        if (on)
            KySprAttrReset(group, m, KYSPR_ATTR_DISPOFF);
        else
            KySprAttrSet(group, m, KYSPR_ATTR_DISPOFF);
    }
}

void tqPhaseGaugeKill(int16_t group) {
    KySprGrpKill(group);
}

void tqPhaseGaugePauseHook(int32_t flag) {
    if (s_gauge)
        tqPhaseGaugeDispSet(gauge_of(s_gauge)->group, flag);
}
}
