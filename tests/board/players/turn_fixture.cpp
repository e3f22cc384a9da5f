#include "tests/board/players/turn_fixture.h"

#include "src/board/board.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice.h"
#include "src/board/players/turns.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/wipe.h"

turn_record g_turn;

namespace {
void note(const std::string& call) {
    g_turn.calls.push_back(call);
}
std::string args(std::initializer_list<int> a) {
    std::string s;
    for (int v : a)
        s += " " + std::to_string(v);
    return s;
}

tqDicePadHook s_orderHook[4];
uint16_t watched_hook(int32_t slot) {
    const uint16_t r = s_orderHook[slot & 3](slot);
    if (g_turn.hookFirst[slot & 3] < 0)
        g_turn.hookFirst[slot & 3] = g_coin.frame;
    if (r == 0x100 && g_turn.hookHit[slot & 3] < 0)
        g_turn.hookHit[slot & 3] = g_coin.frame;
    return r;
}
} // namespace

int tt_count(const std::string& call) {
    int n = 0;
    for (const std::string& c : g_turn.calls)
        n += c == call;
    return n;
}

void BoardTurnTest::SetUp() {
    BoardCoinTest::SetUp();
    g_turn = {};
}

void BoardTurnTest::start(uint32_t computers) {
    g_rec.onCreate = [] { tqMasuInit(0xD70000); };
    tc_start();
    for (int i = 0; i < 4; ++i) {
        const bool com = (computers >> i) & 1;
        GwPlayer[i].flag1 = static_cast<uint16_t>((GwPlayer[i].flag1 & ~4) | (com ? 4 : 0));
        GwPlayerConf[i].computer = com;
    }
    g_turn.calls.clear();
}

extern "C" {
void __real_KyWipeCreate(int16_t mode, int16_t type, int16_t duration);
void __wrap_KyWipeCreate(int16_t mode, int16_t type, int16_t duration) {
    g_turn.wipes.push_back({mode, type, duration});
    __real_KyWipeCreate(mode, type, duration);
}
void __real_KyWipeColorSet(uint8_t r, uint8_t g, uint8_t b);
void __wrap_KyWipeColorSet(uint8_t r, uint8_t g, uint8_t b) {
    g_turn.colours.push_back({r, g, b});
    __real_KyWipeColorSet(r, g, b);
}
int32_t __wrap_tqScriptSkipped(void) {
    return g_turn.skipped ? 1 : 0;
}
uint32_t __real_tqRand(uint32_t n);
uint32_t __wrap_tqRand(uint32_t n) {
    if (g_turn.rand.empty())
        return __real_tqRand(n);
    const uint32_t v = g_turn.rand.front();
    g_turn.rand.pop_front();
    return v;
}
int32_t __real_tqDiceRoll(int32_t slot, int32_t kind, const int8_t* faces, int32_t forced,
                          int32_t help, int32_t wait, const Vec3* pos, int32_t style);
int32_t __wrap_tqDiceRoll(int32_t slot, int32_t kind, const int8_t* faces, int32_t forced,
                          int32_t help, int32_t wait, const Vec3* pos, int32_t style) {
    note("tqDiceRoll" + args({slot, kind, forced, help, wait}));
    if (g_turn.rolls.empty())
        return __real_tqDiceRoll(slot, kind, faces, forced, help, wait, pos, style);
    const int32_t r = g_turn.rolls.front();
    g_turn.rolls.pop_front();
    return r;
}
int32_t __wrap_tqCapsuleRingExec(void) {
    note("tqCapsuleRingExec");
    if (g_turn.rings.empty())
        return -7;
    const int32_t r = g_turn.rings.front();
    g_turn.rings.pop_front();
    return r;
}
int32_t __real_tqMasuPassExec(int32_t player, int32_t space);
int32_t __wrap_tqMasuPassExec(int32_t player, int32_t space) {
    return g_turn.uncounted.count(space) ? 1 : __real_tqMasuPassExec(player, space);
}
#define TT_WATCH_INT2(name)                                                                        \
    int32_t __real_##name(int32_t a, int32_t b);                                                   \
    int32_t __wrap_##name(int32_t a, int32_t b) {                                                  \
        note(#name + args({a, b}));                                                                \
        return __real_##name(a, b);                                                                \
    }
TT_WATCH_INT2(tqMasuLandCount)
TT_WATCH_INT2(tqMasuLandExec)
#undef TT_WATCH_INT2
// The map view's own screens are tested elsewhere; the turns only need to open it.
void __wrap_tqMapViewExec(int32_t player, int32_t overviewFirst) {
    note("tqMapViewExec" + args({player, overviewFirst}));
}
void __wrap_tqEvent40Start(int32_t player) {
    note("tqEvent40Start" + args({player}));
}
void __wrap_tqEventDuelStart(int32_t player, int32_t space, int32_t flag) {
    note("tqEventDuelStart" + args({player, space, flag}));
}
void __real_tqFadeOut(void);
void __wrap_tqFadeOut(void) {
    note("tqFadeOut");
    __real_tqFadeOut();
}
void __real_tqBoardWipeIn(int32_t kind, int32_t frames);
void __wrap_tqBoardWipeIn(int32_t kind, int32_t frames) {
    note("tqBoardWipeIn" + args({kind, frames}));
    __real_tqBoardWipeIn(kind, frames);
}
// The banner waits for its own end; the turns only need to have asked for it.
void __wrap_tqBannerCharShow(int32_t player) {
    note("tqBannerCharShow" + args({player}));
}
int32_t __real_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType);
int32_t __wrap_tqWinOpen(int32_t layout, int32_t mes, int32_t frameType) {
    g_turn.windows.push_back(mes);
    return __real_tqWinOpen(layout, mes, frameType);
}
int32_t __real_tqWinOpenChoice(int32_t layout, int32_t mes, int32_t frameType, int32_t start);
int32_t __wrap_tqWinOpenChoice(int32_t layout, int32_t mes, int32_t frameType, int32_t start) {
    g_turn.windows.push_back(mes);
    return __real_tqWinOpenChoice(layout, mes, frameType, start);
}
int32_t __real_tqWinOpenFrame(int32_t layout, int32_t mes, int32_t frameType);
int32_t __wrap_tqWinOpenFrame(int32_t layout, int32_t mes, int32_t frameType) {
    g_turn.windows.push_back(mes);
    return __real_tqWinOpenFrame(layout, mes, frameType);
}
int32_t __real_tqWinOpenSub(int32_t mes);
int32_t __wrap_tqWinOpenSub(int32_t mes) {
    g_turn.windows.push_back(mes);
    return __real_tqWinOpenSub(mes);
}
void __real_tqCoinWinSet1(void);

void __wrap_tqCoinWinSet1(void) {
    if (g_turn.decline)
        tqCoinWinSet2();
    else
        __real_tqCoinWinSet1();
}
void __real_tqCoinWinSet4(void);
void __wrap_tqCoinWinSet4(void) {
    note("tqCoinWinSet4");
    __real_tqCoinWinSet4();
}
void __real_tqDiceHook2Set(int32_t slot, tqDicePadHook hook);
void __wrap_tqDiceHook2Set(int32_t slot, tqDicePadHook hook) {
    if (slot >= 0 && slot < 4 && hook) {
        s_orderHook[slot] = hook;
        hook = watched_hook;
    }
    __real_tqDiceHook2Set(slot, hook);
}
}
