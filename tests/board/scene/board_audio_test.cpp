// Board sound and music on the real scheduler. The sound layer's starts, pauses and
// stream states are answered here (linker --wrap), so each test sees what the board
// asked of it, frame by frame.
#include "src/board/scene/audio.h"

#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/players/players.h"
#include "src/game/gamework.h"
#include "src/game/kyaud.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
std::vector<std::string> g_calls;
int32_t g_nextHandle = 100;
int32_t g_streamState[4]; // what KyAudStreamStateGet answers per channel
KYPROCESS* g_board;       // stands for the board main process
std::function<void()> g_body;
Vec3 g_playerPos[4];                        // where tqPlayerPosGet puts each player
std::vector<std::array<int16_t, 2>> g_pans; // (character, pan) per CharVoicePanSet

void note(const std::string& s) {
    g_calls.push_back(s);
}

void board_proc() {
    if (g_body)
        g_body();
    KyPrcSleepTicks(-1);
}
} // namespace

extern "C" {
int32_t __wrap_KyAudSePlay(int32_t id) {
    note("se " + std::to_string(id));
    return g_nextHandle++;
}
int32_t __wrap_KyAudSePlayPan(int32_t id, uint8_t pan) {
    note("pan " + std::to_string(id) + " " + std::to_string(pan));
    return g_nextHandle++;
}
int32_t __wrap_KyAudSePlayPos(int32_t id, const float*) {
    note("pos " + std::to_string(id));
    return g_nextHandle++;
}
int32_t __wrap_KyAudStreamPlay(int16_t id, int16_t channel) {
    note("stream " + std::to_string(id) + " " + std::to_string(channel));
    g_streamState[channel & 3] = 2;
    return channel;
}
void __wrap_KyAudStreamPause(int16_t channel, int32_t flag, int32_t speed) {
    note("pause " + std::to_string(channel) + " " + std::to_string(flag) + " " +
         std::to_string(speed));
}
void __wrap_KyAudStreamFadeOut(int32_t channel, int32_t speed) {
    note("fade " + std::to_string(channel) + " " + std::to_string(speed));
}
void __wrap_KyAudStreamStop(int32_t channel) {
    note("stop " + std::to_string(channel));
    g_streamState[channel & 3] = 0;
}
int32_t __wrap_KyAudStreamStateGet(int32_t channel) {
    return g_streamState[channel & 3];
}
KYPROCESS* __wrap_tqBoardMainProcGet(void) {
    return g_board;
}
void __wrap_tqPlayerPosGet(int32_t player, Vec3* out) {
    *out = g_playerPos[player & 3];
}
// The screen is the world's x and y, so a player's x is its screen column.
void __wrap_Ky3DProjectToScreen(const Vec3* point, uint16_t, Vec3* out) {
    *out = *point;
}
void __wrap_CharVoicePanSet(int16_t character, int16_t pan) {
    g_pans.push_back({character, pan});
}
}

namespace {
class BoardAudio : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static bool heaps;
        if (!heaps)
            game_heaps_setup();
        heaps = true;
    }
    void SetUp() override {
        KyPrcListReset();
        g_calls.clear();
        g_nextHandle = 100;
        for (int32_t& s : g_streamState)
            s = 0;
        GwSystem = {};
        for (int p = 0; p < 4; p++) {
            GwPlayer[p] = {};
            g_playerPos[p] = {};
        }
        KyAudMusOff = 0;
        KyFlagReset(TQ_FLAG_MUSIC_HOLD);
    }
    void TearDown() override {
        if (g_board)
            KyPrcTerminate(g_board);
        frame();
        g_board = nullptr;
        g_body = nullptr;
    }
    // Starts the stand-in board process with the body as its first run, and tqAudioInit
    // before it.
    void start(std::function<void()> body = nullptr) {
        g_body = [body] {
            tqAudioInit();
            if (body)
                body();
        };
        g_board = KyPrcCreate(board_proc, 8208, 0x8000, 0);
        ASSERT_NE(g_board, nullptr);
        frame(); // the board process runs: init and the body
        g_calls.clear();
    }
    static void frame(int n = 1) {
        for (int i = 0; i < n; i++)
            KyPrcRunAll(1);
    }
    static int count(const std::string& c) {
        int n = 0;
        for (const std::string& s : g_calls)
            n += s == c;
        return n;
    }
};

TEST_F(BoardAudio, InitPlaysTheBoardEntryEffect) {
    g_body = [] { tqAudioInit(); };
    g_board = KyPrcCreate(board_proc, 8208, 0x8000, 0);
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"se 1106"}));
}

TEST_F(BoardAudio, ADelayedPlayWaitsForTheAudioProcessesPassAndTheNextPlaysAtOnce) {
    int32_t r1 = 0, r2 = 0;
    start([&] {
        tqSeDelaySet(2);
        r1 = tqSePlay(5);
        r2 = tqSePlay(6);
    });
    EXPECT_EQ(r1, -1);
    EXPECT_GE(r2, 100);
    // Effect 6 played at once; the audio process's first pass (in the start frame, right
    // after its creation) only counted effect 5 down, its second plays it.
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"se 5"}));
    frame(3);
    EXPECT_EQ(count("se 5"), 1);
}

TEST_F(BoardAudio, AFullQueueDropsADelayedPlayAndTheQueueServesInIndexOrder) {
    int32_t dropped = 0, now = 0;
    start([&] {
        for (int i = 0; i < TQ_SE_QUEUE_MAX; i++) {
            tqSeDelaySet(i == 0 ? 5 : 3); // the first entry waits longest
            tqSePlay(200 + i);
        }
        tqSeDelaySet(1);
        dropped = tqSePlay(999);
        now = tqSePlay(998); // the drop spent the delay
    });
    EXPECT_EQ(dropped, -1);
    EXPECT_GE(now, 100);
    frame(5);
    EXPECT_EQ(count("se 999"), 0);
    ASSERT_EQ(g_calls.size(), 32u);
    EXPECT_EQ(g_calls[0], "se 201");
    EXPECT_EQ(g_calls[30], "se 231");
    EXPECT_EQ(g_calls[31], "se 200");
}

TEST_F(BoardAudio, PauseAndFadeCountdownsFollowTheirMilliseconds) {
    start([] { tqMusicPlay(0, 13, 127); });
    const tqMusicSlot* m = tqMusicSlotGet(0);
    ASSERT_EQ(m->channel, 0);
    EXPECT_EQ(m->fadeCnt, 60);
    EXPECT_EQ(m->endGrace, 3);
    tqMusicPause(0, 1, 500);
    EXPECT_EQ(m->pauseCnt, 32);
    EXPECT_EQ(tqMusicStatGet(0), 3);
    EXPECT_EQ(g_calls.back(), "pause 0 1 500");
    tqMusicPause(0, 1, 500); // already paused: nothing
    EXPECT_EQ(count("pause 0 1 500"), 1);
    tqMusicFadeOut(0, 500);
    EXPECT_EQ(m->fadeCnt, 35);
    EXPECT_EQ(tqMusicStatGet(0), 1);
    EXPECT_EQ(g_calls.back(), "fade 0 500");
    // The watcher stops the stream once the countdown runs below 0.
    frame(35);
    EXPECT_TRUE(tqMusicActive(0));
    frame(2);
    EXPECT_FALSE(tqMusicActive(0));
    EXPECT_EQ(count("stop 0"), 1);
}

TEST_F(BoardAudio, MusicChangeStartsTheBoardMusicAfterItsWaitAndRefusesASecond) {
    int32_t first = 0, second = 1;
    start([&] {
        tqMusicPlay(0, 30, 127);
        first = tqStreamOverMusic(0, 0, 1000, 1000, -1, 0);
        second = tqStreamOverMusic(0, 0, 1000, 1000, 25, 0);
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(tqStreamOverMusicActive());
    EXPECT_EQ(g_calls, (std::vector<std::string>{}));
    EXPECT_EQ(tqMusicSlotGet(0)->fadeCnt, 64); // 65, and the watcher's first pass
    // 70 yields and 5 ticks of sleep; the old track's watcher empties the slot meanwhile.
    frame(75);
    EXPECT_EQ(count("stream 13 0"), 0);
    frame(2);
    EXPECT_EQ(count("stream 13 0"), 1);
    EXPECT_EQ(tqMusicSlotGet(0)->musicId, 13);
    frame();
    EXPECT_FALSE(tqStreamOverMusicActive());
}

TEST_F(BoardAudio, BoardTracksFollowTheTableAndThePhase) {
    struct Case {
        int board;
        bool night;
        int track;
    } cases[] = {{0, false, 13}, {0, true, 14}, {3, true, 20}, {3, false, 19},
                 {6, true, 45}, {7, false, 46}, {7, true, 46}, {9, true, 38},
                 {10, true, 44}, {11, false, 13}, {11, true, 13}, {31, true, 13}};
    for (const Case& c : cases) {
        GwSystem.board = static_cast<uint8_t>(c.board << 3 | 5);
        GwSystem.phase = c.night ? TQ_PHASE_NIGHT : 0;
        EXPECT_EQ(tqMusicBoardTrackGet(), c.track) << c.board << " " << c.night;
    }
}

TEST_F(BoardAudio, EachPassPansEveryCharactersVoiceToItsPlayer) {
    const float x[4] = {-10.0f, 0.0f, 288.0f, 600.0f};
    const int16_t chars[4] = {3, 0, 7, 5};
    for (int p = 0; p < 4; p++) {
        g_playerPos[p] = {x[p], 240.0f, 0.0f};
        GwPlayer[p].flag1 = static_cast<uint8_t>(chars[p] << 3);
    }
    // Before the board camera places camera 0 (its eye on its target) no pan is given.
    Ky3DCamera[0].pos = Ky3DCamera[0].target = {0.0f, 0.0f, 0.0f};
    start();
    g_pans.clear();
    frame();
    EXPECT_TRUE(g_pans.empty());
    Ky3DCamera[0].pos = {0.0f, 0.0f, 100.0f};
    frame();
    using Pan = std::array<int16_t, 2>;
    EXPECT_EQ(g_pans, (std::vector<Pan>{{3, 32}, {0, 32}, {7, 64}, {5, 96}}));
    g_playerPos[0].x = 576.0f * 10 / 64; // 10 in from the left edge
    g_pans.clear();
    frame();
    ASSERT_EQ(g_pans.size(), 4u);
    EXPECT_EQ(g_pans[0], (Pan{3, 42}));
}

TEST_F(BoardAudio, HostVoicesChangeAtNightInPartyMode) {
    struct Case {
        int type;
        uint8_t mode, phase;
        int played;
    } cases[] = {{947, TQ_MODE_PARTY, 0, 955},
                 {947, TQ_MODE_PARTY, TQ_PHASE_NIGHT, 947},
                 {950, TQ_MODE_PARTY, 0, 950},
                 {950, TQ_MODE_PARTY, TQ_PHASE_NIGHT, 942},
                 {950, 0, TQ_PHASE_NIGHT, 950},
                 {942, TQ_MODE_PARTY, 0, 950},
                 {1000, TQ_MODE_PARTY, TQ_PHASE_NIGHT, 1000}};
    start();
    for (const Case& c : cases) {
        g_calls.clear();
        GwSystem.mode = c.mode;
        GwSystem.phase = c.phase;
        tqVoicePlay(c.type);
        EXPECT_EQ(g_calls, (std::vector<std::string>{"se " + std::to_string(c.played)}))
            << c.type;
    }
}

TEST_F(BoardAudio, TheSameTrackKeepsPlayingAPausedOneResumesAnotherWaitsForTheFade) {
    bool done = false;
    start([&] {
        tqMusicPlay(0, 20, 127);
        tqMusicPlay(0, 20, 127);
        tqMusicPause(0, 1, 0);
        tqMusicPlay(0, 20, 127); // resumes
        tqMusicPlay(0, 21, 127); // fades 20 and waits for its watcher
        done = true;
    });
    EXPECT_EQ(count("stream 20 0"), 0); // calls are cleared after the start frame
    EXPECT_FALSE(done);
    EXPECT_EQ(tqMusicSlotGet(0)->fading, 1);
    frame(70);
    EXPECT_TRUE(done);
    EXPECT_EQ(count("stream 21 0"), 1);
    EXPECT_EQ(tqMusicSlotGet(0)->musicId, 21);
}

TEST_F(BoardAudio, AResumeDoesNotRestartAndTheEndedStreamEmptiesItsSlot) {
    start([] {
        tqMusicPlay(1, 40, 127);
        tqMusicPause(1, 1, 0);
    });
    tqMusicPause(1, 0, 0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pause 2 0 1000"}));
    EXPECT_EQ(tqMusicSlotGet(1)->pauseCnt, 62);
    g_streamState[2] = 0; // the stream ends: three idle frames of grace
    frame(2);
    EXPECT_TRUE(tqMusicActive(1));
    frame();
    EXPECT_FALSE(tqMusicActive(1));
    frame();
    EXPECT_EQ(tqMusicSlotGet(1)->watcher, nullptr);
}

TEST_F(BoardAudio, MusicSlotsOtherThanZeroAndOneAreRefused) {
    start();
    testing::internal::CaptureStdout();
    tqMusicPlay(2, 13, 127);
    tqMusicPlay(-1, 13, 127);
    tqMusicPause(5, 1, 100);
    tqMusicFadeOut(2, 100);
    EXPECT_EQ(tqMusicStatGet(7), 0);
    EXPECT_EQ(tqStreamOverMusic(0, 3, 100, 0, 13, 0), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("music slot 2 refused"), std::string::npos);
    EXPECT_EQ(g_calls, (std::vector<std::string>{}));
    EXPECT_FALSE(tqStreamOverMusicActive());
}

TEST_F(BoardAudio, TheMusicOffSwitchKeepsTheOldTrack) {
    start([] { tqMusicPlay(0, 13, 127); });
    KyAudMusOff = 1;
    tqMusicPlay(0, 14, 127);
    EXPECT_EQ(tqMusicSlotGet(0)->musicId, 13);
    EXPECT_EQ(g_calls, (std::vector<std::string>{}));
}

TEST_F(BoardAudio, AHeldTrackedEffectStartsOnTheFirstClearFrame) {
    int32_t h = 0, out = 0;
    KyFlagSet(TQ_FLAG_MUSIC_HOLD);
    start([&] {
        h = tqSeTrackPlay(77);
        tqSeTrackHandleOutSet(77, &out);
    });
    EXPECT_EQ(h, -99);
    frame(2);
    EXPECT_EQ(count("se 77"), 0);
    KyFlagReset(TQ_FLAG_MUSIC_HOLD);
    frame();
    EXPECT_EQ(count("se 77"), 1);
    EXPECT_GE(out, 100);
}

TEST_F(BoardAudio, WaitingForAStreamReturnsAtOnceWithoutAChannel) {
    bool done = false;
    start([&] {
        tqStreamWaitEnd(-1);
        done = true;
    });
    EXPECT_TRUE(done);
}
} // namespace
