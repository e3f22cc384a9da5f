#include "tests/board/events/event_fixture.h"

#include "graphics/gx_front/gxmath.h"
#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/game/gamework.h"
#include "src/game/mes.h"

#include <algorithm>
#include <cstring>

event_record g_ev;

extern "C" {
// The coin bursts the effect families end coins in are pictures only: not drawn here, so
// that their particles' draws do not mix with the events' own.
void __wrap_tqCoinBurst(const Vec3*) {}
int32_t __real_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType);
int32_t __wrap_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType) {
    g_ev.wins.push_back(mes);
    return __real_tqWinOpen(layout, mes, frameType);
}
int32_t __real_tqWinOpenChoice(int32_t layout, int32_t mes, int32_t frameType, int32_t start);
int32_t __wrap_tqWinOpenChoice(int32_t layout, int32_t mes, int32_t frameType, int32_t start) {
    g_ev.wins.push_back(mes);
    return __real_tqWinOpenChoice(layout, mes, frameType, start);
}
int32_t __real_tqWinOpenSub(int32_t mes);
int32_t __wrap_tqWinOpenSub(int32_t mes) {
    g_ev.wins.push_back(mes);
    return __real_tqWinOpenSub(mes);
}
void __real_tqWinChoiceDisableTop(int32_t n);
void __wrap_tqWinChoiceDisableTop(int32_t n) {
    g_ev.disabled.push_back({g_ev.wins.empty() ? -1 : g_ev.wins.back(), n});
    __real_tqWinChoiceDisableTop(n);
}
void __real_tqWinComChoiceRow(int32_t n);
void __wrap_tqWinComChoiceRow(int32_t n) {
    g_ev.comRows.push_back(n);
    __real_tqWinComChoiceRow(n);
}
void __real_tqCoinMove(const int32_t amounts[4], const int32_t signs[4], int32_t atOnce);
void __wrap_tqCoinMove(const int32_t amounts[4], const int32_t signs[4], int32_t atOnce) {
    g_ev.moves.push_back({amounts[0], amounts[1], amounts[2], amounts[3]});
    __real_tqCoinMove(amounts, signs, atOnce);
}
void __real_tqWinInsertSetTop(int32_t mes, int32_t n);
void __wrap_tqWinInsertSetTop(int32_t mes, int32_t n) {
    // Inserts beyond the message ids are the callers' formatted texts.
    if (static_cast<uint32_t>(mes) >= KYMES_ADDR_MIN)
        if (const char* t = KyWinMesPtrGet(static_cast<uint32_t>(mes)); t && std::strlen(t) < 16)
            g_ev.numbers.push_back(t);
    __real_tqWinInsertSetTop(mes, n);
}
}

void tev_board(int32_t coins, int32_t stars) {
    std::vector<SpaceFileSpace> s(4);
    for (int i = 0; i < 4; ++i) {
        s[static_cast<size_t>(i)].links = {i == 3 ? 1 : i + 2};
        s[static_cast<size_t>(i)].pos[0] = 100.0f * static_cast<float>(i);
    }
    tcap_spaces_load(s);
    tcap_players_reset();
    GwSystem.turn = 15;
    GwSystem.lastTurn = 20;
    GwSystem.phase |= TQ_PHASE_NIGHT;
    for (int32_t p = 0; p < 4; ++p) {
        GwPlayer[p].space = 1;
        GwPlayer[p].flag1 |= 4;
        GwPlayer[p].screen2A = 0;
        tqPlayerCoinSet(p, coins);
        tqPlayerStarSet(p, stars);
    }
}

bool tev_shown(int32_t mes) {
    return tev_count(mes) > 0;
}

int tev_count(int32_t mes) {
    return static_cast<int>(std::count(g_ev.wins.begin(), g_ev.wins.end(), mes));
}
