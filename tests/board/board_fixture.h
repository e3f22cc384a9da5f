// The test board module and what the board tests watch: a party set-up screen (overlay
// 91) that starts a game with a chosen last turn and board and jumps to the board map
// (overlay 123), whose prolog calls tqBoardCreate with the test's own hooks; the result
// screen (92) only counts its entries. The calls the board makes into its stand-ins are
// recorded through the linker's --wrap.
#pragma once

#include "runtime/memory/process.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

enum { TB_OVL_PARTY = 91, TB_OVL_RESULT = 92, TB_OVL_BOARD = 123 };

// The frames the phase banner holds the board at a phase's first game turn.
constexpr int kBannerFrames = 120;

struct board_setup {
    int32_t lastTurn = 3;
    int32_t board = 0;
    int32_t team = 0;
    bool solo = false;      // a solo game instead of a party
    bool skipSetup = false; // the party screen only jumps to the board
    uint32_t teamBits = 0;  // bit i: player i's team bit
};

struct board_record {
    std::vector<std::string> calls; // the watched calls, in order
    int boardEntries = 0;           // board map prologs
    int resultEntries = 0;
    int createHooks = 0;
    int killHooks = 0;
    int turns = 0;                  // tqPlayerTurnAll and tqPlayerTurnSolo
    std::vector<int32_t> resumed;   // tqPlayerTurnAll's argument, turn by turn
    bool holdTurns = false;         // a turn waits while this is set
    // The game start and the rounds run their real bodies only when asked: the board's
    // life is tested without the turns' windows and walks.
    bool realGameStart = false;
    bool realTurns = false;
    bool wipeRunning = false;       // what KyWipeStatGet answers
    bool runLastFive = false;       // the last-five-turns event runs (else it is only noted)
    bool runSoloStart = false;      // the single-player opening runs (else it is only noted)
    bool runHostAppear = false;     // the host's single-player visit runs (else it is only noted)
    std::vector<int32_t> jumps;     // overlays given to omOvlJumpEx
    // Run inside the create hook, after the test module's own work.
    std::function<void()> onCreate;
    // Run in the board map prolog right after tqBoardCreate returns.
    std::function<void()> afterCreate;
};
extern board_setup g_setup;
extern board_record g_rec;

// The heaps, the disc over the content pack, the data loader and ARAM, once a run.
void tb_boot_once();
// Resets the game-wide state (not the records), boots the overlay system at the party
// screen. Captures standard output until tb_output().
void tb_start();
// Ends what tb_start began: the processes are killed and removed, the capture ends.
void tb_stop();
// One frame: a scheduler pass.
void tb_frame();
// Runs frames until the result screen runs or the limit is reached; returns the frames.
int tb_run_until_result(int limit);
int tb_count(const std::string& call);
// The output since tb_start, ending the capture.
std::string tb_output();
size_t tb_occurrences(const std::string& text, const std::string& part);

// Each test starts from a fresh set-up and records and ends what it started.
class BoardTest : public testing::Test {
  protected:
    void SetUp() override {
        g_setup = {};
        g_rec = {};
    }
    void TearDown() override {
        tb_stop();
    }
};
