// The arrows over a junction: one board model a choice, the selected one pulsing, all
// removed together when the choice closes them or the board closes.
#include "src/board/players/turn_internal.h"
#include "src/board/players/turns.h"

#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/lang.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"

#include <cmath>

namespace {
constexpr uint32_t kArrowData = 0x50000, kHintMes = 0x260007;
constexpr int32_t kArrowMax = TQ_MASU_LINK_MAX;

struct ArrowWork {
    uint8_t close;
    uint8_t player;
    uint8_t count;
    uint8_t selected;
    int16_t pulse;   // degrees
    Vec3 scale;
    int32_t hintWin; // the hint window's slot, -1 none
    int16_t models[kArrowMax];
};

OMOBJECT* s_arrows[5];

ArrowWork* work_of(OMOBJECT* o) {
    return o ? static_cast<ArrowWork*>(o->data) : nullptr;
}

void arrow_end(OMOBJECT* o) {
    ArrowWork* w = work_of(o);
    for (int32_t i = 0; i < w->count; ++i)
        tqModelKill(w->models[i]);
    if (w->hintWin > 0)
        tqWinClose(w->hintWin);
    if (w->player < 5 && s_arrows[w->player] == o)
        s_arrows[w->player] = nullptr;
    omDelObj(tqBoardObjManGet(), o);
}
} // namespace

// A new board's object manager holds none of the last board's arrows.
void tq_junction_arrows_clear(void) {
    for (OMOBJECT*& o : s_arrows)
        o = nullptr;
}

extern "C" {
OMOBJECT* tqJunctionArrowGet(int32_t player) {
    return player >= 0 && player < 5 ? s_arrows[player] : nullptr;
}

void tqJunctionArrowCreate(int32_t player, int32_t space, const int16_t* choices, int32_t count,
                           int32_t selected) {
    KYPROCESS* man = tqBoardObjManGet();
    if (player < 0 || player >= 5 || s_arrows[player] || count < 2 || !man)
        return;
    OMOBJECT* o = omAddObj(man, 256, 0, 0, -1, tqJunctionArrowProc);
    if (!o)
        return;
    o->stat |= OM_STAT_NOCOPY;
    auto* w = static_cast<ArrowWork*>(tqMemAllocZero(sizeof(ArrowWork)));
    o->data = w;
    s_arrows[player] = o;
    w->player = static_cast<uint8_t>(player);
    w->count = static_cast<uint8_t>(count < kArrowMax ? count : kArrowMax);
    w->selected = static_cast<uint8_t>(selected >= 0 && selected < w->count ? selected : 0);
    w->scale = {3.0f, 3.0f, 3.0f};
    w->hintWin = tq_party() && !tq_scripted() ? tqWinOpenSub(kHintMes) : -1;
    Vec3 here, there;
    tqMasuPosGet(space, &here);
    const Vec3 base = {here.x, here.y + 350.0f, here.z};
    for (int32_t i = 0; i < w->count; ++i) {
        tqMasuPosGet(choices[i], &there);
        const float yaw =
            std::fmod(std::atan2(there.x - here.x, there.z - here.z) * (180.0f / 3.14159265f),
                      360.0f);
        const int16_t m = tqModelCreate(tqDataNumMap(kArrowData), nullptr, 1);
        w->models[i] = m;
        tqModelLayerSet(m, 4);
        tqModelRotSet(m, 0.0f, yaw, 0.0f);
        tqModelPosSet(m, base.x + 100.0f * tqSinD(yaw), base.y, base.z + 100.0f * tqCosD(yaw));
        tqModelScaleSet(m, 3.0f, 3.0f, 3.0f);
    }
}

void tqJunctionArrowSelect(int32_t player, int32_t selected) {
    ArrowWork* w = work_of(tqJunctionArrowGet(player));
    if (!w || selected < 0 || selected >= w->count || selected == w->selected)
        return;
    w->selected = static_cast<uint8_t>(selected);
}

void tqJunctionArrowClose(int32_t player) {
    if (ArrowWork* w = work_of(tqJunctionArrowGet(player)))
        w->close = 1;
}

void tqJunctionArrowProc(OMOBJECT* o) {
    ArrowWork* w = work_of(o);
    if (w->close || tqBoardClosing()) {
        arrow_end(o);
        return;
    }
    const int32_t next = w->pulse + 8;
    w->pulse = static_cast<int16_t>(next >= 181 ? w->pulse - 172 : next);
    const float s = tqSinD(w->pulse) + 3.0f;
    w->scale = {s, s, s};
    tqModelScaleSetV(w->models[w->selected], &w->scale);
}
}
