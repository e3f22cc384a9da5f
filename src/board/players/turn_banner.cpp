// The phase banner at the start of each game turn: the previous phase's emblem swings out
// and the current one in, the pips count the turns to the next phase change, and a small
// copy docks in the top-right corner after the next wipe until the banner is closed.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/lang.h"
#include "src/board/scene/audio.h"
#include "src/board/screens/banner.h"
#include "src/board/screens/menus.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/wipe.h"

#include <algorithm>

namespace {
enum : int16_t { kPrevEmblem, kEmblem, kFlash, kPrevLabel, kLabel, kPip };
constexpr int32_t kSprites = 8;
constexpr int32_t kSeOpen = 1132;
constexpr float kDockX = 504.0f, kDockY = 84.0f;

struct Banner {
    uint8_t state; // 0-5
    bool done;
    bool kill;
    int16_t counter;
    int16_t duration;
    float baseX, baseY; // the previous label's
    float speed;        // its fall
};

OMOBJECT* s_banner;

Banner* banner_of(OMOBJECT* o) {
    return static_cast<Banner*>(o->data);
}

float lang_y() {
    return tqLangIndexGet() == 0 ? 0.0f : -8.0f;
}

void next(Banner* b, uint8_t state, int16_t duration) {
    b->state = state;
    b->counter = 0;
    b->duration = duration;
}

void put(int16_t s, float x, float y, float scale, float alpha) {
    KyESprPosSet(s, x, y);
    KyESprScaleSet(s, scale, scale);
    KyESprTPLvlSet(s, alpha);
}

void swing(OMOBJECT* o, Banner* b, float t) {
    const int16_t* m = o->model;
    float u = 1.0f - t, a = 90.0f * t;
    put(m[kPrevEmblem], 288.0f + 480.0f * tqCosD(90.0f - a), 720.0f - 480.0f * tqSinD(90.0f - a),
        1.0f - 0.75f * t, u);
    KyESprZRotSet(m[kPrevEmblem], 4.0f * a);
    put(m[kEmblem], 288.0f + 480.0f * tqCosD(180.0f - a), 720.0f - 480.0f * tqSinD(180.0f - a),
        1.0f - 0.75f * u, t);
    KyESprZRotSet(m[kEmblem], 4.0f * (a - 90.0f));
    KyESprZRotSet(m[kPrevLabel], -a);
    b->speed += 0.5f;
    b->baseY += b->speed;
    put(m[kPrevLabel], b->baseX, b->baseY, 1.0f - 0.75f * t, u);
    int16_t left = static_cast<int16_t>(b->duration - b->counter);
    if (left < 12) {
        float w = static_cast<float>(left) / 12.0f;
        KyESprScaleSet(m[kLabel], 1.0f + 2.0f * w, 1.0f + 2.0f * w);
        KyESprTPLvlSet(m[kLabel], 1.0f - w);
    }
}

void dock(OMOBJECT* o, Banner* b) {
    const int16_t* m = o->model;
    b->baseX = kDockX;
    b->baseY = kDockY;
    put(m[kEmblem], kDockX, kDockY, 0.5f, 0.65f);
    KyESprPosSet(m[kLabel], kDockX, kDockY + 0.5f * lang_y());
    KyESprScaleSet(m[kLabel], 0.5f, 0.5f);
    for (int16_t k = 0; k < 3; k++) {
        float px, py;
        tqPhaseGaugePipPosGet(k, &px, &py);
        put(m[kPip + k], kDockX + 0.5f * px, kDockY + 0.5f * py, 0.375f, 0.85f);
    }
}
} // namespace

extern "C" {
void tqTurnBannerForget(void) {
    s_banner = nullptr;
}

OMOBJECT* tqTurnBannerGet(void) {
    return s_banner;
}

void tqTurnBannerCreate(void) {
    KYPROCESS* man = tqBoardObjManGet();
    if (!man)
        return;
    // One banner at a time: a docked one goes when the next game turn's comes.
    tqTurnBannerClose();
    OMOBJECT* o = omAddObj(man, 0, kSprites, 0, -1, tqTurnBannerProc);
    if (!o)
        return;
    omObjStatSet(o, OM_STAT_NOCOPY);
    auto* b = static_cast<Banner*>(tqMemAllocZero(sizeof(Banner)));
    o->data = b;
    next(b, 0, 16);
    int32_t cur = (GwSystem.phase & TQ_PHASE_NIGHT) ? 1 : 0;
    int32_t prev = (GwSystem.phase & TQ_PHASE_SHOWN) ? 1 : 0;
    int32_t left = std::min<int32_t>(GwSystem.lastTurn - GwSystem.turn + 1,
                                     GwSystem.phaseLen - GwSystem.phaseTurns);
    int32_t spent = 3 - left;
    struct {
        uint16_t file;
        int16_t pri;
    } const make[kSprites] = {{static_cast<uint16_t>(109 + prev), 101},
                              {static_cast<uint16_t>(109 + cur), 99},
                              {static_cast<uint16_t>(109 + cur), 97},
                              {static_cast<uint16_t>(111 + prev), 100},
                              {static_cast<uint16_t>(111 + cur), 96},
                              {113, 98},
                              {113, 98},
                              {113, 98}};
    for (int32_t i = 0; i < kSprites; i++) {
        int16_t s = KyESprCreate(tqDataNumMap(0x50000u | make[i].file), make[i].pri, 0);
        o->model[i] = s;
        KyESprAttrSet(s, 8);
        if (i < kPip) {
            KyESprPosSet(s, 288.0f, i < kPrevLabel ? 240.0f : 240.0f + lang_y());
            KyESprTPLvlSet(s, 0.0f);
            continue;
        }
        int32_t k = i - kPip;
        KyESprBankSet(s, static_cast<int16_t>((k < spent ? 1 : 0) + (cur ? 2 : 0)));
        KyESprDispOff(s);
        float px, py;
        tqPhaseGaugePipPosGet(k, &px, &py);
        KyESprPosSet(s, 288.0f + px, 240.0f + py);
        KyESprScaleSet(s, 0.75f, 0.75f);
    }
    s_banner = o;
    tqSePlay(kSeOpen);
}

int32_t tqTurnBannerActive(void) {
    return s_banner && !banner_of(s_banner)->done ? 1 : 0;
}

void tqTurnBannerClose(void) {
    if (s_banner)
        banner_of(s_banner)->kill = true;
}

void tqTurnBannerProc(OMOBJECT* o) {
    Banner* b = banner_of(o);
    if (b->kill || tqBoardClosing()) {
        for (int32_t i = 0; i < kSprites; i++)
            KyESprKill(o->model[i]);
        if (s_banner == o)
            s_banner = nullptr;
        if (KYPROCESS* man = tqBoardObjManGet())
            omDelObj(man, o);
        return;
    }
    if (b->counter < b->duration)
        b->counter++;
    float t = b->duration > 0 ? static_cast<float>(b->counter) / b->duration : 1.0f;
    bool end = b->counter >= b->duration;
    const int16_t* m = o->model;
    switch (b->state) {
    case 0:
        KyESprTPLvlSet(m[kPrevEmblem], t);
        KyESprTPLvlSet(m[kPrevLabel], t);
        b->baseX = 288.0f;
        b->baseY = 256.0f;
        KyESprPosSet(m[kPrevLabel], 288.0f, 256.0f);
        KyESprPosSet(m[kLabel], b->baseX, b->baseY);
        if (end) {
            b->speed = 2.0f;
            next(b, 1, 40);
        }
        break;
    case 1:
        swing(o, b, t);
        if (end) {
            KyESprAttrSet(m[kFlash], 128);
            next(b, 2, 30);
        }
        break;
    case 2:
        KyESprTPLvlSet(m[kFlash], 1.0f - t);
        KyESprScaleSet(m[kFlash], 1.0f + 0.5f * t, 1.0f + 0.5f * t);
        for (int16_t k = 0; k < 3; k++)
            KyESprDispOn(m[kPip + k]);
        if (end)
            next(b, 3, 30);
        break;
    case 3:
        if (end)
            next(b, 4, b->duration);
        break;
    case 4:
        b->done = true;
        if (KyWipeStatGet())
            next(b, 5, 30);
        break;
    default:
        if (!KyWipeStatGet())
            dock(o, b);
        break;
    }
}
}
