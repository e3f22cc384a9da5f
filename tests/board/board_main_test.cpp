#include "src/board/board.h"

#include "src/board/board_math.h"
#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "tests/board/board_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// The restarted events end at once here: the board's life is tested without their windows
// and motions (their own suites play them out).
extern "C" {
void __wrap_tqEventGuestProc(void) {
    KyPrcEnd();
}
void __wrap_tqEventAntagonistProc(void) {
    KyPrcEnd();
}
}

namespace {
const std::string kSkipLine = "[MINIGAME] end of turn skipped: no native minigames available\n";

// The watched calls of the turn loop, in order.
std::vector<std::string> loop_calls() {
    std::vector<std::string> out;
    for (const std::string& c : g_rec.calls)
        if (c == "tqLastFiveEvent" || c == "tqTurnCountShow" || c == "tqPlayerTurnAll" ||
            c == "tqTurnBannerCreate" || c == "boardEntry" || c.rfind("omOvlJumpEx", 0) == 0)
            out.push_back(c);
    return out;
}

class BoardMain : public BoardTest {};

TEST_F(BoardMain, ThreeTurnsAskForTheLastFiveEventFirstAndEndAtTheResult) {
    g_setup.lastTurn = 3;
    tb_start();
    tb_run_until_result(60);
    std::string out = tb_output();
    EXPECT_EQ(omCurrentOvlGet(), TB_OVL_RESULT);
    EXPECT_EQ(g_rec.resultEntries, 1);
    EXPECT_EQ(loop_calls(), (std::vector<std::string>{
                                "omOvlJumpEx 123 1 0 0", "boardEntry", "tqLastFiveEvent",
                                "tqPlayerTurnAll", "tqTurnCountShow", "tqPlayerTurnAll",
                                "tqTurnCountShow", "tqPlayerTurnAll", "omOvlJumpEx 92 1 0 0"}));
    EXPECT_EQ(tb_occurrences(out, kSkipLine), 3u);
    EXPECT_EQ(tb_occurrences(out, "[EVENT] minigame.skipped=end of turn"), 3u);
    EXPECT_EQ(GwSystem.turn, 4);
    EXPECT_TRUE(KyFlagCheck(TQ_FLAG_LAST_FIVE));
    EXPECT_FALSE(KyFlagCheck(TQ_FLAG_BOARD_RUNS)); // the game is over
    EXPECT_EQ(g_rec.createHooks, 1);
    EXPECT_EQ(g_rec.killHooks, 1);
}

TEST_F(BoardMain, FourTurnsReloadOnceAfterTheThirdAndShowTheNightOnce) {
    g_setup.lastTurn = 4;
    tb_start();
    tb_run_until_result(80 + kBannerFrames);
    std::string out = tb_output();
    EXPECT_EQ(omCurrentOvlGet(), TB_OVL_RESULT);
    EXPECT_EQ(loop_calls(),
              (std::vector<std::string>{
                  "omOvlJumpEx 123 1 0 0", "boardEntry", "tqLastFiveEvent", "tqPlayerTurnAll",
                  "tqTurnCountShow", "tqPlayerTurnAll", "tqTurnCountShow", "tqPlayerTurnAll",
                  "omOvlJumpEx 123 1 0 0", "boardEntry", "tqTurnBannerCreate", "tqTurnCountShow",
                  "tqPlayerTurnAll", "omOvlJumpEx 92 1 0 0"}));
    EXPECT_EQ(tb_occurrences(out, kSkipLine), 4u);
    EXPECT_EQ(GwSystem.phase, TQ_PHASE_NIGHT | TQ_PHASE_SHOWN);
    EXPECT_EQ(GwSystem.phaseTurns, 1);
    EXPECT_EQ(tqPhaseCopy, 1);
    EXPECT_EQ(g_rec.killHooks, 2);
    EXPECT_EQ(tb_occurrences(out, "Start New OVL 92"), 1u);
}

TEST_F(BoardMain, AGameResumedAfterItsLastTurnClosesAtOnce) {
    g_setup.skipSetup = true;
    tb_start();
    GwSystem.mode = TQ_MODE_PARTY;
    GwSystem.turn = 5;
    GwSystem.lastTurn = 4;
    KyFlagSet(TQ_FLAG_BOARD_RUNS);
    KyFlagSet(TQ_FLAG_GAME_STARTED);
    tb_run_until_result(30);
    EXPECT_EQ(omCurrentOvlGet(), TB_OVL_RESULT);
    EXPECT_EQ(g_rec.turns, 0);
    EXPECT_EQ(g_rec.createHooks, 0); // the board was never built
    EXPECT_EQ(tb_count("KyDataCloseAll"), 1);
    EXPECT_EQ(tb_count("tqTauntKill"), 0);
    EXPECT_EQ(g_rec.jumps, (std::vector<int32_t>{TB_OVL_BOARD, TB_OVL_RESULT}));
}

TEST_F(BoardMain, ARestartedBoardPicksUpWhereItsFlagsSay) {
    struct Case {
        uint32_t flag;
        const char* event; // the event variant started, or null
        int32_t resumed;   // the first turn's argument
    };
    const Case cases[] = {
        {TQ_FLAG_RESTART_PHASE, nullptr, 0},
        {TQ_FLAG_RESTART_DUEL, "tqEventDuelStartV 2", 1},
        {TQ_FLAG_RESTART_GUEST, "tqEventGuestStartV 2", 1},
        {TQ_FLAG_RESTART_ANTAGONIST, "tqEventAntagonistStartV 2", 1},
        {TQ_FLAG_RESTART_SCRIPT, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        g_setup = {};
        g_rec = {};
        g_setup.skipSetup = true;
        tb_start();
        // A party continued in its last turn: a phase change reloads between rounds, an
        // event in the middle of player 2's turn.
        GwSystem.mode = TQ_MODE_PARTY;
        GwSystem.turn = 3;
        GwSystem.lastTurn = 3;
        GwSystem.phaseLen = 3;
        GwSystem.curPlayer = c.resumed ? 2 : 0;
        KyFlagSet(TQ_FLAG_BOARD_RUNS);
        KyFlagSet(TQ_FLAG_GAME_STARTED);
        KyFlagSet(TQ_FLAG_RELOAD);
        KyFlagSet(c.flag);
        tb_run_until_result(30);
        tb_output();
        EXPECT_EQ(omCurrentOvlGet(), TB_OVL_RESULT);
        EXPECT_EQ(g_rec.resumed, std::vector<int32_t>{c.resumed});
        int events = tb_count("tqEventDuelStartV 2") + tb_count("tqEventGuestStartV 2") +
                     tb_count("tqEventAntagonistStartV 2");
        EXPECT_EQ(events, c.event ? 1 : 0);
        if (c.event) {
            EXPECT_EQ(tb_count(c.event), 1);
        }
        EXPECT_FALSE(KyFlagCheck(c.flag));
        EXPECT_FALSE(KyFlagCheck(TQ_FLAG_RELOAD));
        // A resumed turn skips the turn's opening: no last-five event before it.
        EXPECT_EQ(tb_count("tqLastFiveEvent"), c.resumed ? 0 : 1);
        tb_stop();
    }
}

TEST_F(BoardMain, ASoloGameCountsItsTurnsAndEndsInTheSoloGameOver) {
    g_setup.solo = true;
    g_setup.lastTurn = 3;
    tb_start();
    for (int i = 0; i < 10; ++i)
        tb_frame();
    tb_output();
    EXPECT_EQ(tb_count("tqSoloCreate"), 1);
    EXPECT_EQ(tb_count("tqPlayerTurnSolo"), 3);
    EXPECT_EQ(tb_count("tqPlayerTurnAll"), 0);
    // Every one of the last five turns shows the counter; the solo mode hears of it once.
    EXPECT_EQ(tb_count("tqTurnCountShow"), 3);
    EXPECT_EQ(tb_count("tqLastFiveEvent"), 0);
    EXPECT_EQ(tb_count("tqSoloEventNotify 12 0"), 1);
    EXPECT_EQ(tb_count("tqSoloGameOver"), 1);
    EXPECT_EQ(GwSystem.turn, 4);
}

TEST_F(BoardMain, StartingCoinsFollowTheKindOfGame) {
    struct Case {
        const char* name;
        int32_t team;
        uint32_t teamBits;
        bool solo;
        int16_t coins[4];
    };
    const Case cases[] = {
        {"party", 0, 0, false, {10, 10, 10, 10}},
        {"team", 1, 0b1010, false, {20, 20, 0, 0}},
        {"solo", 0, 0, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_setup = {};
        g_rec = {};
        g_setup.team = c.team;
        g_setup.teamBits = c.teamBits;
        g_setup.solo = c.solo;
        tb_start();
        for (GWPLAYER& p : GwPlayer)
            p.coins = 7;
        // A solo game never reaches the result with the single-player mode standing in.
        tb_run_until_result(c.solo ? 10 : 60);
        tb_output();
        EXPECT_EQ(g_rec.turns, 3);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(GwPlayer[i].coins, c.coins[i]) << "player " << i;
        tb_stop();
    }
}

TEST_F(BoardMain, CreatePutsTheBoardAboveTheStarSlot) {
    struct Case {
        bool continued;
        int32_t board;
        uint8_t before;
        uint8_t after;
    };
    // A new game clears the slot; a continued one keeps it. Only the low 5 bits of the
    // board number fit.
    for (const Case& c : {Case{true, 5, 0x03, 0x2B}, Case{false, 5, 0x03, 0x28},
                          Case{true, 300, 0xF5, static_cast<uint8_t>((300 << 3) | 5)}}) {
        SCOPED_TRACE(c.board);
        g_setup = {};
        g_rec = {};
        g_setup.skipSetup = true;
        g_setup.board = c.board;
        tb_start();
        GwSystem.mode = TQ_MODE_PARTY;
        GwSystem.board = c.before;
        GwSystem.lastTurn = 3;
        if (c.continued)
            KyFlagSet(TQ_FLAG_BOARD_RUNS);
        uint8_t seen = 0;
        g_rec.afterCreate = [&] { seen = GwSystem.board; };
        tb_run_until_result(40);
        tb_output();
        EXPECT_EQ(seen, c.after);
        tb_stop();
    }
}

TEST_F(BoardMain, TheLastOptionBytesSetTheMessageWaitAndTheSettings) {
    struct Case {
        bool party;
        uint8_t o1, o2, o3;
        uint8_t wait;
        uint16_t settingsBits; // bits 1-9
    };
    const Case cases[] = {
        {true, 0x23, 0x0C, 0x01, 32, 0x046}, // the defaults
        {true, 0x00, 0x00, 0x00, 16, 0x000},
        {true, 0x40, 0x03, 0x00, 48, 0x380},
        {true, 0xFF, 0xFF, 0xFF, 32, 0x3FE}, // bits beyond the copied ones stay out
        {false, 0x00, 0x7C, 0x02, 48, 0x0BE},
        {false, 0xFF, 0x00, 0x00, 16, 0x000},
        {false, 0x00, 0xFF, 0xFF, 32, 0x3FE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.party << " " << int(c.o1) << " " << int(c.o2) << " "
                                        << int(c.o3));
        g_setup = {};
        g_rec = {};
        g_setup.solo = !c.party;
        tb_start();
        GwCommon.unk429[0] = c.o1;
        GwCommon.unk429[1] = c.o2;
        GwCommon.unk429[2] = c.o3;
        GwSystem.settings = 0xFC00; // bits 10-15 are not the options'
        uint8_t wait = 0;
        uint16_t settings = 0;
        g_rec.afterCreate = [&] {
            wait = GwSystem.mesWait;
            settings = GwSystem.settings;
        };
        tb_run_until_result(c.party ? 60 : 15);
        tb_output();
        EXPECT_EQ(wait, c.wait);
        EXPECT_EQ(settings & 0x3FE, c.settingsBits);
        EXPECT_EQ(settings & ~0x3FE, 0xFC00);
        tb_stop();
    }
}

TEST_F(BoardMain, ThePhaseRuleTogglesAtTheTurnsPerPhase) {
    tb_boot_once();
    GwSystem.phase = 0;
    GwSystem.phaseLen = 3;
    GwSystem.phaseTurns = 2;
    EXPECT_EQ(tqBoardPhaseCheck(), 0);
    GwSystem.phaseTurns = 3;
    EXPECT_EQ(tqBoardPhaseCheck(), 1);
    EXPECT_EQ(GwSystem.phase, TQ_PHASE_NIGHT); // day shown last, night now
    tqBoardPhaseToggle();
    EXPECT_EQ(GwSystem.phase, TQ_PHASE_SHOWN);
    KyFlagTempClear();
    for (uint32_t f : {TQ_FLAG_RESTART_PHASE, TQ_FLAG_RESTART_DUEL, TQ_FLAG_RESTART_ANTAGONIST,
                       TQ_FLAG_RESTART_GUEST, TQ_FLAG_RESTART_SCRIPT, TQ_FLAG_RELOAD}) {
        EXPECT_EQ(tqBoardResumeCheck(), 0);
        KyFlagSet(f);
        EXPECT_EQ(tqBoardResumeCheck(), 1) << f;
        KyFlagReset(f);
    }
    KyFlagSet(TQ_FLAG_RESTART_CLEARED);
    EXPECT_EQ(tqBoardResumeCheck(), 0);
    KyFlagReset(TQ_FLAG_RESTART_CLEARED);
}

TEST_F(BoardMain, NewGameSetUpClearsThePlayersAndGivesHandicapStars) {
    tb_boot_once();
    GwInit();
    KyFlagSet(TQ_FLAG_BOARD_RUNS);
    tqBoardStartSolo(1, 1, 5, 20, 1, 2, 3, 4);
    EXPECT_EQ(GwSystem.mode & 3, 3);
    EXPECT_EQ(GwSystem.lastTurn, 20);
    EXPECT_EQ(GwSystem.settings & 0x39, 0x29);
    for (GWPLAYER& p : GwPlayer) {
        p.coins = 50;
        p.coinMax = 60;
        p.capsule[1] = 3;
        p.landCount[2] = 9;
    }
    tqBoardStartNew(2);
    EXPECT_FALSE(KyFlagCheck(TQ_FLAG_BOARD_RUNS));
    EXPECT_EQ(GwSystem.board >> 3, 2);
    EXPECT_EQ(GwSystem.turn, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(GwPlayer[i].stars, i + 1);
        EXPECT_EQ(GwPlayer[i].coins, 0);
        EXPECT_EQ(GwPlayer[i].coinMax, 0);
        EXPECT_EQ(GwPlayer[i].capsule[1], 0xFF);
        EXPECT_EQ(GwPlayer[i].landCount[2], 0);
    }
    // Scripted play takes no handicap and no teams.
    KyFlagSet(TQ_FLAG_SCRIPTED);
    tqBoardStartNew(2);
    EXPECT_EQ(GwPlayer[3].stars, 0);
    EXPECT_EQ(GwSystem.mode & TQ_MODE_TEAM, 0);
    KyFlagReset(TQ_FLAG_SCRIPTED);
}
} // namespace

namespace {
class BoardMainSound : public BoardTest {};

TEST_F(BoardMainSound, EveryBoardEntryPlaysItsEffectAndTheFirstDayAsksForBoardZerosTrack) {
    g_setup.lastTurn = 4;
    tb_start();
    tb_run_until_result(80);
    std::string out = tb_output();
    EXPECT_EQ(tb_occurrences(out, "[EVENT] se.play=1106"), 2u);
    size_t first = out.find("[AUDIO] vrxStreamPlay(streamId=");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(out.compare(first, 34, "[AUDIO] vrxStreamPlay(streamId=13,"), 0);
}
} // namespace
