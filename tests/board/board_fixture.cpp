#include "tests/board/board_fixture.h"
#include "tests/board/board_run.h"

#include "runtime/disc/dvd_files.h"
#include "src/REL/module_entries.h"
#include "src/board/board.h"
#include "src/board/coins/coins.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/overlay.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"
#include "src/game/window.h"
#include "src/game/wipe.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

board_setup g_setup;
board_record g_rec;

namespace {
bool s_capturing;
bool s_started;

void note(const std::string& call) {
    g_rec.calls.push_back(call);
}

// The party set-up screen's process: one frame, then the game and the jump to the board.
void party_process(void) {
    KyPrcYield();
    if (!g_setup.skipSetup) {
        if (g_setup.solo) {
            tqBoardSoloNew(0, 0, 0);
            GwSystem.mode &= ~(TQ_MODE_PARTY | TQ_MODE_TEAM);
            GwSystem.lastTurn = static_cast<uint8_t>(g_setup.lastTurn);
        } else {
            tqBoardStartSolo(g_setup.team, 0, 0, g_setup.lastTurn, 0, 0, 0, 0);
        }
        tqBoardStartNew(g_setup.board);
        for (int i = 0; i < 4; ++i)
            GwPlayer[i].flag2 = static_cast<uint16_t>((GwPlayer[i].flag2 & ~1) |
                                                      ((g_setup.teamBits >> i) & 1));
    }
    omOvlJumpEx(TB_OVL_BOARD, 1, 0, 0);
    KyPrcEnd();
}

void create_hook(int32_t) {
    ++g_rec.createHooks;
    note("createHook");
    if (g_rec.onCreate)
        g_rec.onCreate();
}

void kill_hook(void) {
    ++g_rec.killHooks;
    note("killHook");
}
} // namespace

extern "C" {
int32_t bootDll_prolog(void) {
    return 0;
}
int32_t bootDll_epilog(void) {
    return 0;
}
int32_t selmenuDll_prolog(void) {
    return 0;
}
int32_t selmenuDll_epilog(void) {
    return 0;
}
int32_t fileselDll_prolog(void) {
    return 0;
}
int32_t fileselDll_epilog(void) {
    return 0;
}
int32_t mdselDll_prolog(void) {
    return 0;
}
int32_t mdselDll_epilog(void) {
    return 0;
}
int32_t pzPartyProlog(void) {
    KyPrcChildCreate(party_process, 100, 0x2000, 0, KyPrcSelf());
    return 0;
}
int32_t pzPartyEpilog(void) {
    return 0;
}
int32_t TQ1_Prolog(void) {
    ++g_rec.boardEntries;
    note("boardEntry");
    tqBoardCreate(g_setup.board, create_hook, kill_hook);
    if (g_rec.afterCreate)
        g_rec.afterCreate();
    return 0;
}
int32_t TQ1_Epilog(void) {
    return 0;
}
int32_t pzResultProlog(void) {
    ++g_rec.resultEntries;
    return 0;
}
int32_t pzResultEpilog(void) {
    return 0;
}

// What the board calls of its stand-ins and neighbours, recorded.
#define TB_WATCH(name)                                                                             \
    void __real_##name(void);                                                                      \
    void __wrap_##name(void) {                                                                     \
        note(#name);                                                                               \
        __real_##name();                                                                           \
    }
TB_WATCH(tqTurnCountShow)
TB_WATCH(tqTurnBannerCreate)
TB_WATCH(tqSoloKill)
TB_WATCH(tqTauntKill)
TB_WATCH(tqAudioKill)
TB_WATCH(KyAudMusicAllStop)
TB_WATCH(tqDiceKillAll)
TB_WATCH(tqStatusKill)
TB_WATCH(tqMasuKill)
TB_WATCH(tqStarObjKill)
TB_WATCH(tqGateKillAll)
TB_WATCH(tqCapsuleRingNop)
TB_WATCH(tqMapViewKill)
TB_WATCH(tqPlayerKill)
TB_WATCH(tqCoinKill)
TB_WATCH(tqEffExit)
TB_WATCH(tqModelKillAll)
TB_WATCH(tqWinKill)
TB_WATCH(tqBoardWipeKill)
TB_WATCH(KyDataCloseAll)
TB_WATCH(tqSinTblKill)
TB_WATCH(tqSoloCreate)
TB_WATCH(tqSoloGameOver)
#undef TB_WATCH

#define TB_WATCH_PLAYER(name)                                                                      \
    void __real_##name(int32_t player);                                                            \
    void __wrap_##name(int32_t player) {                                                           \
        note(std::string(#name " ") + std::to_string(player));                                     \
        __real_##name(player);                                                                     \
    }
TB_WATCH_PLAYER(tqEventDuelStartV)
TB_WATCH_PLAYER(tqEventGuestStartV)
TB_WATCH_PLAYER(tqEventAntagonistStartV)
#undef TB_WATCH_PLAYER

// The event waits for its windows: a test that does not answer them keeps it out.
void __real_tqLastFiveEvent(void);
void __wrap_tqLastFiveEvent(void) {
    note("tqLastFiveEvent");
    if (g_rec.runLastFive)
        __real_tqLastFiveEvent();
}

// The opening's windows wait for a human's A presses too.
void __real_tqSoloStart(void);
void __wrap_tqSoloStart(void) {
    note("tqSoloStart");
    if (g_rec.runSoloStart)
        __real_tqSoloStart();
}

// The host's visit waits for its windows too.
void __real_tqSoloHostAppear(void);
void __wrap_tqSoloHostAppear(void) {
    note("tqSoloHostAppear");
    if (g_rec.runHostAppear)
        __real_tqSoloHostAppear();
}

int32_t __real_tqSoloEventNotify(int32_t kind, int32_t value);
int32_t __wrap_tqSoloEventNotify(int32_t kind, int32_t value) {
    note("tqSoloEventNotify " + std::to_string(kind) + " " + std::to_string(value));
    return __real_tqSoloEventNotify(kind, value);
}

void __real_tqGameStart(void);
void __wrap_tqGameStart(void) {
    note("tqGameStart");
    if (g_rec.realGameStart)
        __real_tqGameStart();
}

void __real_tqPlayerTurnAll(int32_t resumed);
void __wrap_tqPlayerTurnAll(int32_t resumed) {
    ++g_rec.turns;
    g_rec.resumed.push_back(resumed);
    note(tqBoardClosing() ? "tqPlayerTurnAll closing" : "tqPlayerTurnAll");
    while (g_rec.holdTurns)
        KyPrcYield();
    if (g_rec.realTurns)
        __real_tqPlayerTurnAll(resumed);
}

void __real_tqPlayerTurnSolo(int32_t resumed);
void __wrap_tqPlayerTurnSolo(int32_t resumed) {
    ++g_rec.turns;
    note("tqPlayerTurnSolo");
    while (g_rec.holdTurns)
        KyPrcYield();
    if (g_rec.realTurns)
        __real_tqPlayerTurnSolo(resumed);
}

void __real_omOvlJumpEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status);
void __wrap_omOvlJumpEx(int32_t overlay, int16_t unload, int32_t event, uint32_t status) {
    g_rec.jumps.push_back(overlay);
    char line[64];
    snprintf(line, sizeof line, "omOvlJumpEx %d %d %d %u", overlay, unload, event, status);
    note(line);
    __real_omOvlJumpEx(overlay, unload, event, status);
}

int32_t __real_KyWipeStatGet(void);
int32_t __wrap_KyWipeStatGet(void) {
    return g_rec.wipeRunning ? 1 : __real_KyWipeStatGet();
}
}

void tb_boot_once() {
    static bool booted;
    if (booted)
        return;
    booted = true;
    board_run_boot(JBX_CONTENT_PACK_DIR);
}

void tb_start() {
    tb_boot_once();
    KyPrcListReset();
    GwInit();
    omSysExitReq = 0;
    testing::internal::CaptureStdout();
    s_capturing = true;
    s_started = true;
    omOvlSysInit(0, omOvlTbl, OM_OVL_COUNT, TB_OVL_PARTY);
}

void tb_stop() {
    tb_output();
    if (!s_started)
        return;
    s_started = false;
    board_run_end();
    // A board whose end skipped its teardown leaves its pools to mislead the next case.
    for (int i = 0; i < TQ_COIN_POOLS; ++i)
        EXPECT_EQ(tqCoinPoolTableGet()[i], nullptr) << "coin pool " << i << " outlived its board";
}

void tb_frame() {
    KyPrcRunAll(1);
    // The main loop runs the screen wipe after the processes.
    KyWipeExec();
}

int tb_run_until_result(int limit) {
    int n = 0;
    while (n < limit && omCurrentOvlGet() != TB_OVL_RESULT) {
        tb_frame();
        ++n;
    }
    return n;
}

int tb_count(const std::string& call) {
    int n = 0;
    for (const std::string& c : g_rec.calls)
        n += c == call;
    return n;
}

std::string tb_output() {
    if (!s_capturing)
        return "";
    s_capturing = false;
    return testing::internal::GetCapturedStdout();
}

size_t tb_occurrences(const std::string& text, const std::string& part) {
    return board_run_occurrences(text, part);
}
