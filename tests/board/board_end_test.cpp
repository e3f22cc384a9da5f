#include "src/board/board.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board_math.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/overlay.h"
#include "tests/board/board_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
class BoardEnd : public BoardTest {
  protected:
    // Starts a game whose first turn waits; returns once that turn runs.
    void start_held_game() {
        g_rec.holdTurns = true;
        tb_start();
        for (int i = 0; i < 30 && g_rec.turns == 0; ++i)
            tb_frame();
        if (g_rec.turns != 1) // the game's output says why: show it
            fprintf(stderr, "%s", tb_output().c_str());
        ASSERT_EQ(g_rec.turns, 1);
        ASSERT_NE(tqBoardObjManGet(), nullptr);
    }
};

// A board object that counts its runs and deletes itself once the board closes.
struct probe {
    int runs = 0;
    int closingRuns = 0;
};
probe g_probes[2];

void probe_func(OMOBJECT* o) {
    probe& p = g_probes[o->work[0]];
    if (tqBoardClosing()) {
        ++p.closingRuns;
        omDelObj(tqBoardObjManGet(), o);
        return;
    }
    ++p.runs;
}

TEST_F(BoardEnd, KillTearsTheBoardDownInItsOrderAndFreesTheWipesPictures) {
    tb_start();
    tb_run_until_result(60);
    tb_output();
    auto first = std::find(g_rec.calls.begin(), g_rec.calls.end(), "tqTauntKill");
    ASSERT_NE(first, g_rec.calls.end());
    EXPECT_EQ(std::vector<std::string>(first, g_rec.calls.end()),
              (std::vector<std::string>{
                  "tqTauntKill", "tqAudioKill", "KyAudMusicAllStop", "tqDiceKillAll",
                  "tqStatusKill", "tqMasuKill", "tqStarObjKill", "tqGateKillAll",
                  "tqCapsuleRingNop", "tqMapViewKill", "tqPlayerKill", "killHook", "tqCoinKill",
                  "tqEffExit", "tqModelKillAll", "tqWinKill", "tqBoardWipeKill",
                  "KyDataCloseAll", "tqSinTblKill", "omOvlJumpEx 92 1 0 0"}));
    EXPECT_EQ(tb_count("tqSoloKill"), 0); // a party game
    EXPECT_EQ(tqSinTblGet(), nullptr);
    EXPECT_TRUE(KyFlagCheck(TQ_FLAG_MUSIC_HOLD));
    EXPECT_TRUE(KyFlagCheck(TQ_FLAG_TAUNTS_OFF));
    EXPECT_TRUE(KyFlagCheck(TQ_FLAG_KILLED));
    EXPECT_EQ(tqBoardObjManGet(), nullptr);
    EXPECT_EQ(tqBoardEndWatchGet(), nullptr);
}

TEST_F(BoardEnd, EveryBoardReloadFreesTheWipesPictures) {
    g_setup.lastTurn = 7; // two reloads
    tb_start();
    tb_run_until_result(120 + 2 * kBannerFrames);
    tb_output();
    EXPECT_EQ(g_rec.boardEntries, 3);
    EXPECT_EQ(tb_count("tqBoardWipeKill"), 3);
    EXPECT_EQ(tb_count("tqWinKill"), 3);
}

TEST_F(BoardEnd, ARequestDuringAWipeClosesTheBoardOnlyAfterTheWipe) {
    start_held_game();
    EXPECT_EQ(tqBoardClosing(), 0);
    g_rec.wipeRunning = true;
    tqBoardEndRequest();
    for (int i = 0; i < 10; ++i)
        tb_frame();
    EXPECT_EQ(tqBoardClosing(), 1);
    EXPECT_NE(tqBoardObjManGet(), nullptr);
    EXPECT_EQ(omCurrentOvlGet(), TB_OVL_BOARD);
    g_rec.wipeRunning = false;
    for (int i = 0; i < 4; ++i)
        tb_frame();
    EXPECT_EQ(tqBoardObjManGet(), nullptr);
    EXPECT_EQ(tb_count("killHook"), 1);
    tb_run_until_result(5);
    EXPECT_EQ(omCurrentOvlGet(), TB_OVL_RESULT);
}

TEST_F(BoardEnd, ObjectsThePauseStoppedRunOnceMoreAndDeleteThemselves) {
    g_probes[0] = g_probes[1] = {};
    g_rec.onCreate = [] {
        for (int i = 0; i < 2; ++i) {
            OMOBJECT* o = omAddObj(tqBoardObjManGet(), 300, 0, 0, -1, probe_func);
            ASSERT_NE(o, nullptr);
            o->work[0] = i;
        }
    };
    start_held_game();
    tb_frame();
    ASSERT_GT(g_probes[0].runs, 0);
    // The pause: the manager's process and every object stopped.
    KYPROCESS* man = tqBoardObjManGet();
    KyPrcFlagsSet(man, KYPRC_FLAG_PAUSED_B);
    auto* m = static_cast<OMOBJMAN*>(man->user);
    for (int16_t i = 0; i < m->objMax; ++i)
        if (!(m->objects[i].stat & OM_STAT_FREE))
            omObjStatSet(&m->objects[i], OM_STAT_STOP);
    tqBoardStopSet();
    const int before = g_probes[0].runs;
    tb_frame();
    EXPECT_EQ(g_probes[0].runs, before);
    tqBoardEndRequest();
    for (int i = 0; i < 6 && tqBoardObjManGet(); ++i)
        tb_frame();
    EXPECT_EQ(tqBoardObjManGet(), nullptr);
    for (const probe& p : g_probes) {
        EXPECT_EQ(p.runs, before);
        EXPECT_EQ(p.closingRuns, 1);
    }
    EXPECT_EQ(tqBoardStopCheck(), 0);
}

TEST_F(BoardEnd, ClosingReadsZeroThroughTheWholeGameAndOneOnceTheRequestIsSeen) {
    g_setup.lastTurn = 4;
    tb_start();
    tb_run_until_result(80 + kBannerFrames);
    tb_output();
    EXPECT_EQ(tb_count("tqPlayerTurnAll"), 4);
    EXPECT_EQ(tb_count("tqPlayerTurnAll closing"), 0);
    EXPECT_EQ(tqBoardClosing(), 1);
}

TEST_F(BoardEnd, ThePauseQuitFlagEndsTheBoardWithoutARequest) {
    start_held_game();
    omSysExitReq = 1;
    for (int i = 0; i < 6 && tqBoardObjManGet(); ++i)
        tb_frame();
    EXPECT_EQ(tqBoardObjManGet(), nullptr);
    EXPECT_EQ(tqBoardClosing(), 1);
    EXPECT_EQ(omSysExitReq, 0); // the overlay kill clears it
}

TEST_F(BoardEnd, TheNextOverlayRequestCallsItInsteadOfTheResult) {
    start_held_game();
    tqBoardOvlSet(93);
    for (int i = 0; i < 6 && tqBoardObjManGet(); ++i)
        tb_frame();
    EXPECT_EQ(tqBoardObjManGet(), nullptr);
    EXPECT_EQ(omOvlPendingGet() == 93 || omCurrentOvlGet() == 93, true);
    EXPECT_EQ(std::count(g_rec.jumps.begin(), g_rec.jumps.end(), TB_OVL_RESULT), 0);
    EXPECT_TRUE(KyFlagCheck(TQ_FLAG_BOARD_RUNS)); // the game goes on after that screen
}

TEST_F(BoardEnd, BoardMemoryIsZeroedAndTaggedForItsHeap) {
    tb_boot_once();
    struct Case {
        const char* name;
        void* (*alloc)(uint32_t);
        int32_t heap;
        bool zeroed;
    };
    const Case cases[] = {
        {"tqMemAllocZero", tqMemAllocZero, HEAP_HEAP, true},
        {"tqMemAllocFlush", tqMemAllocFlush, HEAP_HEAP, false},
        {"tqMemAllocFlushH2", tqMemAllocFlushH2, HEAP_MODEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A dirty block freed just before: first fit hands it out again.
        void* dirty = KyMemDirectMallocNum(c.heap, 96, 0x77);
        ASSERT_NE(dirty, nullptr);
        memset(dirty, 0xAB, 96);
        KyMemDirectFree(dirty);
        auto* p = static_cast<uint8_t*>(c.alloc(96));
        int32_t heap = -1;
        uint32_t size = 0, tag = 0;
        ASSERT_TRUE(jbx_heap_block_info(p, &heap, &size, &tag));
        EXPECT_EQ(heap, c.heap);
        EXPECT_EQ(tag, TQ_MEM_TAG);
        EXPECT_GE(size, 96u);
        if (c.zeroed) {
            EXPECT_TRUE(std::all_of(p, p + 96, [](uint8_t b) { return b == 0; }));
        }
        KyMemDirectFree(p);
    }
    auto* z = static_cast<uint8_t*>(tqMemAllocZeroH2(40, 0x1234));
    int32_t heap = -1;
    uint32_t size = 0, tag = 0;
    ASSERT_TRUE(jbx_heap_block_info(z, &heap, &size, &tag));
    EXPECT_EQ(heap, HEAP_MODEL);
    EXPECT_EQ(tag, 0x1234u);
    EXPECT_TRUE(std::all_of(z, z + 40, [](uint8_t b) { return b == 0; }));
    KyMemDirectFree(z);
    void* t = tqMemAllocFlushH2Tag(40, 0x4321);
    ASSERT_TRUE(jbx_heap_block_info(t, &heap, &size, &tag));
    EXPECT_EQ(tag, 0x4321u);
    KyMemDirectFree(t);
}

TEST_F(BoardEnd, ABoardBlockThatCannotBeHadIsFatalNamingRoutineSizeAndHeap) {
    tb_boot_once();
    EXPECT_EXIT(tqMemAllocZero(0x7FFFFF00u), testing::ExitedWithCode(1),
                "\\[FATAL\\] OSPanic board_end:[0-9]+: tqMemAllocZero: no block of 2147483392 "
                "bytes in heap 0");
    EXPECT_EXIT(tqMemAllocFlushH2Tag(0x7FFFFF00u, 5), testing::ExitedWithCode(1),
                "tqMemAllocFlushH2Tag: no block of 2147483392 bytes in heap 2");
}
} // namespace
