#include "tests/board/capsules/capsule_ring_fixture.h"

#include "src/board/board.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"

ring_record g_ring;

extern "C" {
void __real_tqMapViewExec(int32_t player, int32_t overviewFirst);
void __wrap_tqMapViewExec(int32_t player, int32_t overviewFirst) {
    g_ring.mapViews.push_back({player, overviewFirst, g_coin.frame});
}
int32_t __real_tqCapsuleComUseChoice(int32_t player, const int32_t* kinds, int32_t count);
int32_t __wrap_tqCapsuleComUseChoice(int32_t player, const int32_t* kinds, int32_t count) {
    return g_ring.comUse != -100 ? g_ring.comUse
                                 : __real_tqCapsuleComUseChoice(player, kinds, count);
}
int32_t __real_tqCapsuleComDiscardChoice(int32_t player, const int32_t* kinds, int32_t count);
int32_t __wrap_tqCapsuleComDiscardChoice(int32_t player, const int32_t* kinds, int32_t count) {
    return g_ring.comDiscard != -100 ? g_ring.comDiscard
                                     : __real_tqCapsuleComDiscardChoice(player, kinds, count);
}
int32_t __real_tqCapsuleListPick(int32_t player);
int32_t __wrap_tqCapsuleListPick(int32_t player) {
    return g_ring.listPick != -100 ? g_ring.listPick : __real_tqCapsuleListPick(player);
}
int32_t __real_tqCapsuleSelectUse(int32_t player, int32_t kind);
int32_t __wrap_tqCapsuleSelectUse(int32_t player, int32_t kind) {
    return g_ring.selectUse ? g_ring.selectUse(player, kind)
                            : __real_tqCapsuleSelectUse(player, kind);
}
void __real_tqSoloResult(int32_t kind);
void __wrap_tqSoloResult(int32_t kind) {
    g_ring.soloResults.push_back(kind);
    __real_tqSoloResult(kind);
}
int32_t __real_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType);
int32_t __wrap_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType) {
    g_ring.windows.push_back(mes);
    return __real_tqWinOpen(layout, mes, frameType);
}
int32_t __real_tqWinOpenChoice(int32_t layout, int32_t mes, int32_t frameType, int32_t start);
int32_t __wrap_tqWinOpenChoice(int32_t layout, int32_t mes, int32_t frameType, int32_t start) {
    g_ring.windows.push_back(mes);
    return __real_tqWinOpenChoice(layout, mes, frameType, start);
}
}

void tring_players(bool computers) {
    tcap_players_reset();
    for (int i = 0; i < 4; ++i) {
        GwPlayerConf[i].computer = computers ? 1 : 0;
        GwPlayer[i].flag1 = static_cast<uint16_t>(computers ? GwPlayer[i].flag1 | 4
                                                            : GwPlayer[i].flag1 & ~4);
        GwPlayer[i].padPort = static_cast<uint8_t>(i);
        KyPadState.error[i] = 0;
    }
}

void tring_press(int32_t player, uint16_t buttons) {
    const int port = GwPlayer[player].padPort & 3;
    KyPadState.pressed[port] = buttons;
    tc_frame();
    KyPadState.pressed[port] = 0;
}

std::vector<int16_t> tring_models() {
    std::vector<int16_t> out;
    for (int16_t h = 1; h < TQ_MODEL_MAX; ++h)
        if (tq_model_live(h))
            out.push_back(h);
    return out;
}

int tring_se_frame(int id, int n) {
    for (const auto& s : g_coin.se)
        if (s[0] == id && n-- == 0)
            return s[1];
    return -1;
}
