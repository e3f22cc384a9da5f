// The mode select's own rules without the game loop: the grid, the cursor, the camera
// goals, the host jump, and the microphone's words handed to the word callback as result
// records. Sound, random bytes, projection, model placement, motions and the microphone
// library are redirected with the linker's --wrap.
#include "src/REL/mdseldll/mdsel.h"

#include "src/game/gamework.h"
#include "src/game/pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
struct Played {
    int32_t id;
    int32_t vol; // -1 default
    int32_t pan; // -1 unpanned
    bool operator==(const Played&) const = default;
};
std::vector<Played> s_played;
std::vector<std::pair<int16_t, int16_t>> s_shifts; // {model, motion}
uint8_t s_rand_byte;
int32_t s_engine_opens, s_mount_result;
float s_screen_x;
} // namespace

extern "C" {
int32_t __wrap_KyAudSePlay(int32_t id) {
    s_played.push_back({id, -1, -1});
    return 1;
}
int32_t __wrap_KyAudSePlayPan(int32_t id, uint8_t pan) {
    s_played.push_back({id, -1, pan});
    return 1;
}
int32_t __wrap_KyAudSePlayVolPan(int32_t id, uint8_t vol, uint8_t pan) {
    s_played.push_back({id, vol, pan});
    return 1;
}
uint8_t __wrap_KyRandByte(void) {
    return s_rand_byte;
}
void __wrap_Ky3DProjectToScreen(const Vec3*, uint16_t, Vec3* out) {
    *out = {s_screen_x, 240, 0};
}
void __wrap_Ky3DModelPosGet(int16_t, Vec3* out) {
    *out = {0, 0, 0};
}
// The crowd's models are numbers only: placing and showing them does nothing, and the
// last placement by vector is kept.
Vec3 s_placed;
void __wrap_Ky3DModelPosSetV(int16_t, const Vec3* v) {
    s_placed = *v;
}
void __wrap_Ky3DModelRotGet(int16_t, Vec3* out) {
    *out = {0, 0, 0};
}
void __wrap_Ky3DModelPosSet(int16_t, float, float, float) {}
void __wrap_Ky3DModelRotSet(int16_t, float, float, float) {}
void __wrap_Ky3DModelAttrSet(int16_t, uint32_t) {}
void __wrap_Ky3DMotionShiftSet(int16_t model, int16_t motion, float, float, uint32_t) {
    s_shifts.push_back({model, motion});
}
int32_t __wrap_KyMCEngineOpen(void) {
    ++s_engine_opens;
    return 0;
}
int32_t __wrap_KyMCMount(int32_t) {
    return s_mount_result;
}
void __wrap_KyMCEngineClose(void) {}
}

namespace {
class MdSel : public testing::Test {
  protected:
    void SetUp() override {
        ModHelperStart(&MdSelHelper, nullptr);
        s_played.clear();
        s_shifts.clear();
        s_rand_byte = 0;
        s_engine_opens = 0;
        s_mount_result = 0;
        s_screen_x = 288;
    }
};

struct Move {
    int16_t column, row;
    uint8_t dir;
    bool moves;
    int16_t to_column, to_row;
};

TEST_F(MdSel, TheCursorMovesOverTheGridAndStopsAtItsEdges) {
    const Move moves[] = {
        {1, 1, KYPAD_DIR_UP, true, 1, 0},     // party -> bank
        {0, 0, KYPAD_DIR_LEFT, true, 0, 1},   // mic mode -> single
        {2, 0, KYPAD_DIR_RIGHT, true, 2, 1},  // option -> minigame mode
        {1, 0, KYPAD_DIR_UP, false, 1, 0},    // up on the back row
        {0, 1, KYPAD_DIR_LEFT, false, 0, 1},  // the front row's left edge
        {2, 1, KYPAD_DIR_RIGHT, false, 2, 1}, // and its right edge
        {1, 1, KYPAD_DIR_DOWN, false, 1, 1},
        {1, 0, KYPAD_DIR_DOWN, true, 1, 1},
        {1, 1, KYPAD_DIR_RIGHT, true, 2, 1},
        // Left wins over the bits after it.
        {1, 1, KYPAD_DIR_LEFT | KYPAD_DIR_UP, true, 0, 1},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << m.column << "," << m.row << " dir " << int(m.dir));
        MdSelColumn = m.column;
        MdSelRow = m.row;
        EXPECT_EQ(MdSelCursorMove(m.dir) != 0, m.moves);
        EXPECT_EQ(MdSelColumn, m.to_column);
        EXPECT_EQ(MdSelRow, m.to_row);
    }
    MdSelColumn = 1;
    MdSelRow = 0;
    EXPECT_EQ(MdSelGridTbl[MdSelCell()], 5); // up from party lands on the bank
}

TEST_F(MdSel, ModesReturnToTheirCellAndAStatOutsideTheModesToParty) {
    const struct {
        uint32_t stat;
        int16_t mode, column, row;
    } cases[] = {{0, 0, 1, 1}, {1, 1, 0, 1}, {2, 2, 2, 1}, {3, 3, 0, 0},
                 {4, 4, 2, 0}, {5, 5, 1, 0}, {6, 0, 1, 1}, {0xFFFFFFFF, 0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stat);
        MdSelColumn = MdSelRow = -1;
        MdSelCursorRestore(c.stat);
        EXPECT_EQ(MdSelMode, c.mode);
        EXPECT_EQ(MdSelColumn, c.column);
        EXPECT_EQ(MdSelRow, c.row);
        EXPECT_EQ(MdSelGridTbl[MdSelCell()], c.mode);
    }
    EXPECT_EQ(MdSelModeTbl[2], 90);
    EXPECT_EQ(MdSelModeTbl[4], 111);
}

TEST_F(MdSel, TheCameraGoalOfPartysCellAndItsFirstStep) {
    Vec3 eye, at;
    MdSelCellCamera(&MdSelCellPos[4], &eye, &at);
    EXPECT_FLOAT_EQ(eye.x, 0);
    EXPECT_FLOAT_EQ(eye.y, 1860);
    EXPECT_FLOAT_EQ(eye.z, 4217.5f);
    EXPECT_FLOAT_EQ(at.x, 0);
    EXPECT_FLOAT_EQ(at.y, 317);
    EXPECT_FLOAT_EQ(at.z, 137.5f);
    // The greeting's goal from the start the camera object is given.
    MdSelHelper.eye = {0, 1860, 4480};
    MdSelHelper.eyeGoal = {0, 1860, 4180};
    MdSelHelper.at = MdSelHelper.atGoal = {0, 317, 100};
    ModCameraObjFunc(nullptr);
    EXPECT_FLOAT_EQ(MdSelHelper.eye.z, 4460);
}

TEST_F(MdSel, AJumpingHostShrinksFromFiveToAQuarter) {
    EXPECT_FLOAT_EQ(MdSelHostJumpScale(-1), 5);
    EXPECT_FLOAT_EQ(MdSelHostJumpScale(0), 5);
    EXPECT_FLOAT_EQ(MdSelHostJumpScale(45), 2.625f);
    EXPECT_FLOAT_EQ(MdSelHostJumpScale(90), 0.25f);
    EXPECT_FLOAT_EQ(MdSelHostJumpScale(200), 0.25f);
}

// The word callback over a crowd and hosts of the test's own.
class MdSelMic : public MdSel {
  protected:
    void SetUp() override {
        MdSel::SetUp();
        for (int16_t& m : crowd_models_)
            m = -1;
        for (int16_t& m : crowd_motions_)
            m = -1;
        crowd_ = {};
        crowd_.mdlcnt = crowd_.mtncnt = 64;
        crowd_.model = crowd_models_;
        crowd_.motion = crowd_motions_;
        for (int h = 0; h < 2; ++h) {
            host_[h] = {};
            host_models_[h][0] = static_cast<int16_t>(3 + h);
            host_[h].mdlcnt = host_[h].mtncnt = 16;
            host_[h].model = host_models_[h];
            host_[h].motion = host_motions_[h];
            for (int16_t i = 0; i < 16; ++i)
                host_motions_[h][i] = static_cast<int16_t>(100 * h + i);
            MdSelHostObj[h] = &host_[h];
        }
        MdSelCrowdObj = &crowd_;
        MdSelSceneActive = 1;
        for (MDSELWALKER& w : MdSelWalker)
            w = {};
        words_list_.assign(KYMC_WORD_MAX, 0);
        KyMCWork.wordList = words_list_.data();
        GwCommon.settings = 0;
    }
    void TearDown() override {
        MdSelCrowdObj = nullptr;
        MdSelHostObj[0] = MdSelHostObj[1] = nullptr;
        KyMCWork.wordList = nullptr;
    }
    // A recognition of the words placed at `pos` of the library's word list.
    KYMCRESULT result(std::vector<int16_t> words, int16_t pos = 0, int16_t stat = 0) {
        KYMCRESULT r{};
        r.stat = stat;
        r.candidate = words.empty() ? 0 : 1;
        r.cand[0].count = static_cast<int16_t>(words.size());
        r.cand[0].wordPos = pos;
        for (size_t i = 0; i < words.size() && pos + i < words_list_.size(); ++i)
            words_list_[pos + i] = words[i];
        return r;
    }
    std::string say(KYMCRESULT r) {
        testing::internal::CaptureStdout();
        MdSelMicWordFunc(&r, 0);
        return testing::internal::GetCapturedStdout();
    }
    OMOBJECT crowd_{}, host_[2]{};
    int16_t crowd_models_[64], crowd_motions_[64];
    int16_t host_models_[2][16], host_motions_[2][16];
    std::vector<int16_t> words_list_;
};

TEST_F(MdSelMic, WithTheSettingOffNoEngineOpensAndTheCheckFails) {
    EXPECT_EQ(MdSelMicCheck(), 0);
    EXPECT_EQ(s_engine_opens, 0);
    GwCommon.settings = 1 << 6;
    MdSelMicOpen = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(MdSelMicCheck(), 1);
    s_mount_result = -3;
    EXPECT_EQ(MdSelMicCheck(), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s_engine_opens, 2);
    EXPECT_NE(out.find("MIC SETTING >>> ok!! <<< :: KyMCMount(B) == MIC_RESULT_READY\n"),
              std::string::npos);
    EXPECT_NE(out.find("MIC SETTING >>> err!! <<< :: KyMCMount(B) != MIC_RESULT_READY\n"),
              std::string::npos);
}

TEST_F(MdSelMic, WordZeroMakesTheLeftHostSpeakFor120Frames) {
    s_screen_x = 0;
    std::string out = say(result({0, 4}));
    EXPECT_EQ(out, "Result 0\nResult 4\n");
    ASSERT_EQ(s_played.size(), 1u);
    EXPECT_EQ(s_played[0], (Played{950, -1, 48}));
    ASSERT_EQ(s_shifts.size(), 1u);
    EXPECT_EQ(s_shifts[0], (std::pair<int16_t, int16_t>{3, 4}));
    ASSERT_NE(crowd_.func, nullptr);
    // Another word meanwhile is ignored.
    EXPECT_EQ(say(result({1})), "");
    for (int f = 1; f < 120; ++f) {
        crowd_.func(&crowd_);
        ASSERT_NE(crowd_.func, nullptr) << f;
    }
    crowd_.func(&crowd_);
    EXPECT_EQ(crowd_.func, nullptr);
    EXPECT_EQ(s_shifts.back(), (std::pair<int16_t, int16_t>{3, 0}));
}

TEST_F(MdSelMic, WordOneIsTheRightHostsVoice) {
    s_screen_x = 576;
    say(result({1}));
    ASSERT_EQ(s_played.size(), 1u);
    EXPECT_EQ(s_played[0], (Played{942, -1, 80}));
    EXPECT_EQ(s_shifts[0], (std::pair<int16_t, int16_t>{4, 104}));
}

TEST_F(MdSelMic, WordThreeWithRandomByte13SendsSixRunners) {
    s_rand_byte = 13;
    say(result({3}));
    EXPECT_EQ(MdSelRunnerNum, 6);
    EXPECT_EQ(MdSelRunnersOut, 1);
    EXPECT_NE(crowd_.func, nullptr);
}

TEST_F(MdSelMic, EveryCheerRaisesTheWalkersVoiceAndSetsNoFunction) {
    for (int i = 1; i <= 11; ++i) {
        s_played.clear();
        say(result({2}));
        EXPECT_EQ(crowd_.func, nullptr);
        ASSERT_EQ(s_played.size(), 2u);
        int32_t want = i <= 5 ? 981 : i <= 10 ? 982 : 983;
        EXPECT_EQ(s_played[0].id, want) << i;
        EXPECT_EQ(MdSelWalker[0].state, 400);
    }
}

TEST_F(MdSelMic, ResultsThatAreNoRecognitionStartAndPrintNothing) {
    EXPECT_EQ(say(result({0}, 0, -1)), "");
    EXPECT_EQ(say(result({})), "");
    MdSelSceneActive = 0;
    EXPECT_EQ(say(result({0})), "");
    MdSelSceneActive = 1;
    KyMCWork.wordList = nullptr;
    EXPECT_EQ(say(result({0})), "");
    EXPECT_TRUE(s_played.empty());
    EXPECT_EQ(crowd_.func, nullptr);
}

TEST_F(MdSelMic, TheWordCountStopsAtTheEndOfTheWordList) {
    KYMCRESULT r = result({2, 2, 2, 2}, KYMC_WORD_MAX - 2);
    r.cand[0].count = 1000;
    const int16_t* words;
    EXPECT_EQ(MdSelMicWords(&r, &words), 2);
    r.cand[0].wordPos = KYMC_WORD_MAX;
    EXPECT_EQ(MdSelMicWords(&r, &words), 0);
    r.cand[0].wordPos = -1;
    EXPECT_EQ(MdSelMicWords(&r, &words), 0);
    EXPECT_EQ(MdSelMicWords(nullptr, &words), 0);
}

// The flock: every flyer whose sound is due takes a free tracking slot for effect 963;
// with all 15 taken the rest fly silently, and slots freed by flyers leaving the stage go
// to none of them. Words meanwhile are ignored; the reaction ends when all have left.
TEST_F(MdSelMic, TheFlockFillsTheFifteenSoundSlotsAndTheRestFlySilently) {
    for (int16_t i = 0; i < MDSEL_FLYERS; ++i)
        crowd_models_[i] = static_cast<int16_t>(100 + i);
    for (MDSELTRACK& t : MdSelTrack)
        t = {-1, -1};
    s_rand_byte = 3; // every flyer's sound is due on its third frame
    say(result({4}));
    ASSERT_NE(crowd_.func, nullptr);
    EXPECT_EQ(say(result({0})), "");
    auto slots_taken = [] {
        int n = 0;
        for (const MDSELTRACK& t : MdSelTrack)
            n += t.model >= 0;
        return n;
    };
    int frames = 0, most = 0;
    bool freedThenRetaken = false;
    for (; crowd_.func && frames < 2000; ++frames) {
        const int before = slots_taken();
        crowd_.func(&crowd_);
        const int after = slots_taken();
        most = std::max(most, after);
        if (frames > 3 && after > before)
            freedThenRetaken = true;
    }
    EXPECT_EQ(crowd_.func, nullptr);
    EXPECT_LT(frames, 2000);
    size_t flocks = 0;
    for (const Played& p : s_played)
        flocks += p.id == 963;
    EXPECT_EQ(flocks, 15u);
    EXPECT_EQ(most, 15);
    EXPECT_FALSE(freedThenRetaken);
    EXPECT_EQ(slots_taken(), 0);
}

// A cheer holds both walkers 20 frames, then a quick walk (60..89 frames, mood 1) ends
// in another walk (mood 2); a calm walk ends turning for 30 frames, then idling 120 plus
// a random byte.
TEST_F(MdSelMic, TheWalkersStatesAfterACheerAndACalmWalk) {
    crowd_models_[30] = 130;
    crowd_models_[31] = 131;
    s_rand_byte = 7;
    OMOBJECT watch{};
    say(result({2}));
    MDSELWALKER& w = MdSelWalker[0];
    int frames = 0;
    for (; w.state == 400 && frames < 100; ++frames)
        MdSelCrowdWatch(&watch);
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(w.state, 0);
    EXPECT_EQ(w.mood, 1);
    MdSelCrowdWatch(&watch);
    ASSERT_EQ(w.state, 100);
    EXPECT_GE(w.d, 60.0f);
    EXPECT_LT(w.d, 90.0f);
    const int walk = static_cast<int>(w.d) + 1;
    for (frames = 0; w.state == 100 && frames < 400; ++frames)
        MdSelCrowdWatch(&watch);
    EXPECT_EQ(frames, walk);
    EXPECT_EQ(w.state, 0);
    EXPECT_EQ(w.mood, 2);
    MdSelCrowdWatch(&watch);
    ASSERT_EQ(w.state, 100);
    EXPECT_GE(w.d, 60.0f); // mood 2 walks quickly once more, and rolls a new mood
    EXPECT_LT(w.d, 90.0f);
    EXPECT_LE(w.mood, 1);
    w.mood = 0;
    for (frames = 0; w.state == 100 && frames < 400; ++frames)
        MdSelCrowdWatch(&watch);
    EXPECT_EQ(w.state, 200);
    for (frames = 0; w.state == 200 && frames < 100; ++frames)
        MdSelCrowdWatch(&watch);
    EXPECT_EQ(frames, 31);
    ASSERT_EQ(w.state, 300);
    EXPECT_EQ(w.d, 127.0f);
    for (frames = 0; w.state == 300 && frames < 400; ++frames)
        MdSelCrowdWatch(&watch);
    EXPECT_EQ(frames, 128);
    EXPECT_TRUE(w.state == 0 || w.state == 200) << w.state;
}

// The peeker stands at the side the runners last left from, easing down toward -200,
// and toward -400 while runners are out; ducking (a random bit earlier tests may have
// left set) eases it once more toward -400.
TEST_F(MdSelMic, ThePeekerWaitsAtTheRunnersSideAndDucksWhileTheyRun) {
    crowd_models_[30] = 130;
    crowd_models_[44] = 144;
    OMOBJECT watch{};
    struct Case {
        int16_t side, out;
        Vec3 at;
    };
    for (const Case& c : {Case{1, 0, {-800, -20, -100}}, Case{0, 0, {820, -20, -120}},
                          Case{1, 1, {0, -40, 0}}}) {
        SCOPED_TRACE(c.side * 10 + c.out);
        MdSelRunnerSide = c.side;
        MdSelRunnersOut = c.out;
        MdSelCrowdWatch(&watch);
        EXPECT_FLOAT_EQ(s_placed.x, c.at.x);
        const float ducked = (9 * c.at.y - 400) / 10;
        EXPECT_TRUE(s_placed.y == c.at.y || s_placed.y == ducked) << s_placed.y;
        EXPECT_FLOAT_EQ(s_placed.z, c.at.z);
    }
    MdSelRunnersOut = 0;
}

TEST_F(MdSelMic, TrackedEffectsFollowTheScreenAndFadeOffStage) {
    EXPECT_EQ(MdSelTrackPan(432), 80);
    EXPECT_EQ(MdSelTrackPan(288), 64);
    EXPECT_EQ(MdSelTrackPan(-5000), 32);
    EXPECT_EQ(MdSelTrackPan(5000), 96);
    EXPECT_EQ(MdSelTrackVol(0), 127);
    EXPECT_EQ(MdSelTrackVol(-1499), 127);
    EXPECT_EQ(MdSelTrackVol(1750), 63);
    EXPECT_EQ(MdSelTrackVol(-2500), 0);
}
} // namespace
