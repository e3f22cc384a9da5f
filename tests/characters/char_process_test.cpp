#include "tests/characters/char_fixture.h"

#include "runtime/memory/process.h"
#include "src/game/kyaud.h"
#include "src/game/scene.h"

#include <map>
#include <vector>

namespace {
class CharProcess : public CharTest {
  protected:
    // Runs frames 0..last and gives the frames on which each effect was played.
    std::map<int32_t, std::vector<int>> run(int last) {
        std::map<int32_t, std::vector<int>> at;
        played();
        for (int f = 0; f <= last; ++f) {
            frame();
            for (int32_t se : played())
                at[se].push_back(f);
        }
        return at;
    }
    // The effect a character sound of a character plays.
    static int32_t effect_of(int16_t ch, int16_t sound) {
        played();
        KyAudCharSePlay(ch, sound, 127, 64);
        std::vector<int32_t> p = played();
        return p.empty() ? -1 : p[0];
    }
};

using Frames = std::vector<int>;

TEST_F(CharProcess, WalkStepsFallOnTheCharactersFrames) {
    play(0, 1);
    CharStepSoundSet(0, 1);
    auto at = run(40);
    EXPECT_EQ(at[178], (Frames{10, 32}));
    EXPECT_EQ(at.size(), 1u);
    EXPECT_EQ(charWork[0].mainFile, 1);
    EXPECT_EQ(charWork[0].eventMain, 1);
}

TEST_F(CharProcess, ASlowWalkMakesNoSteps) {
    play(0, 1, 0.5f);
    CharStepSoundSet(0, 1);
    EXPECT_TRUE(run(80).empty());
}

TEST_F(CharProcess, FileFourStepsAtTheCharactersFrame) {
    play(3, 4);
    const int32_t step = effect_of(3, 185);
    auto at = run(10);
    EXPECT_EQ(at[step], (Frames{3}));
    EXPECT_EQ(at.size(), 1u);
}

TEST_F(CharProcess, EventsOffSilencesTheMotion) {
    play(0, 1);
    CharMotionFlagSet2(0, 1, 0);
    EXPECT_TRUE(run(40).empty());
}

TEST_F(CharProcess, SoundOffSilencesStepsButTheFileStillRuns) {
    play(0, 1);
    CharMotionFlagSet(0, 1, 0);
    EXPECT_TRUE(run(40).empty());
    EXPECT_EQ(charWork[0].mainFile, 1);
}

TEST_F(CharProcess, VoicesOfTheFirstFrameFireOnce) {
    play(2, 30); // voice 584 on the file's first frame
    auto at = run(20);
    EXPECT_EQ(at[effect_of(2, 584)], (Frames{0}));
    EXPECT_EQ(at.size(), 1u);
}

TEST_F(CharProcess, DustOffKeepsTheStepsAndDropsTheVoices) {
    play(0, 1);
    CharStepSoundSet(0, 0);
    CharDustEnable(0, 0);
    auto at = run(40);
    EXPECT_EQ(at[177], (Frames{10, 32}));
    CharModelKill(0);
    play(2, 30);
    CharDustEnable(2, 0);
    EXPECT_TRUE(run(5).empty());
}

TEST_F(CharProcess, ALatchingVoiceOnAStillFrameFiresEverySecondFrame) {
    play(8, 38, 0.0f); // character 8 speaks file 38 at frame 96
    Ky3DMotionTimeSet(charWork[8].model, 96.0f);
    const int32_t voice = effect_of(8, 577);
    auto at = run(5);
    EXPECT_EQ(at[voice], (Frames{0, 2, 4}));
}

TEST_F(CharProcess, GroupVoicePlaysEachGivenCharacterInTurn) {
    played();
    CharGroupVoicePlay(2, -1, 5, -1);
    EXPECT_EQ(played(), (std::vector<int32_t>{705, 489}));
}

TEST_F(CharProcess, StepSoundsFollowTheFootstepKind) {
    const struct {
        uint8_t kind;
        int16_t base;
        int32_t effect;
    } cases[] = {{4, 177, 1345}, {4, 185, 1345}, {5, 181, 1353}, {0, 181, 181}, {2, 177, 179}};
    for (const auto& c : cases) {
        CharStepSoundSet(0, c.kind);
        played();
        CharStepSoundPlay(0, c.base, 0);
        EXPECT_EQ(played(), (std::vector<int32_t>{c.effect})) << int(c.kind) << " " << c.base;
    }
    CharStepSoundSet(0, 6);
    const int32_t metal = effect_of(0, 202);
    CharStepSoundPlay(0, 177, 0);
    EXPECT_EQ(played(), (std::vector<int32_t>{metal}));
    CharStepSoundPlay(0, 177, CHAR_MOTFLAG_SOUND_OFF);
    EXPECT_TRUE(played().empty());
}

TEST_F(CharProcess, WinLoseVoiceWaitsForTheMotionsVoiceFrame) {
    // Passes from the request to the voice, for a motion of file `file`.
    auto passes = [&](uint16_t file) {
        int16_t m = play(0, file, 0.0f);
        Ky3DMotionTimeSet(charWork[0].model, 200.0f); // past every event frame
        played();
        CharWinLoseVoicePlay(0, m, 585);
        int frames = 0;
        std::vector<int32_t> p;
        while (p.empty() && frames < 40) {
            KyPrcRunAll(1);
            ++frames;
            p = played();
        }
        EXPECT_EQ(p, (std::vector<int32_t>{585})) << file;
        CharModelKill(0);
        KyPrcRunAll(1);
        return frames;
    };
    // File 36 waits one frame; file 6 waits its delay more.
    const int one = passes(36);
    EXPECT_EQ(passes(7), one - 1); // no wait at all
    overlay = 123;
    EXPECT_EQ(passes(6) - one, 14);
    overlay = 0;
    EXPECT_EQ(passes(6) - one, 18);
    EXPECT_EQ(passes(38) - one, 0); // character 0's file-38 frame is 0
}

TEST_F(CharProcess, MotionVoiceFollowsTheOverlay) {
    ASSERT_GE(CharModelCreate(0, 1), 0);
    for (auto [ovl, voice] : {std::pair{27, 579}, {81, 579}, {93, 577}, {0, 577}}) {
        overlay = ovl;
        played();
        CharMotionVoicePlay(0, 0);
        EXPECT_EQ(played(), (std::vector<int32_t>{voice})) << ovl;
    }
}

TEST_F(CharProcess, TrackingCountsFramesOfTheMainAndShiftFiles) {
    int16_t walk = play(0, 1);
    (void)walk;
    frame(5);
    EXPECT_EQ(charWork[0].trackFile[0], 1);
    EXPECT_EQ(charWork[0].trackFrames[0], 4);
    EXPECT_EQ(charWork[0].trackFile[1], 0x7FFF);
    int16_t run = CharMotionCreate(0, 2);
    CharMotionSet(0, run, 0.0f, 10.0f, 0);
    frame(1);
    EXPECT_EQ(charWork[0].shiftFile, 2);
    EXPECT_EQ(charWork[0].trackFile[1], 2);
    EXPECT_EQ(charWork[0].trackFrames[1], 0);
    EXPECT_EQ(charWork[0].trackFrames[0], 5);
}

// A fifth of the distance through the console's length estimate, whose last bit decides at
// whole fives: the first way below measures 19.9999981 (an exact root gives 20), the second
// 25 (an exact root gives 24.9999981).
TEST(CharTrail, TheCountIsAFifthOfTheEstimatedDistance) {
    struct Case {
        Vec3 to;
        int32_t count;
    } cases[] = {{{0, 0, 0}, 1},
                 {{0, 0, 9}, 1},
                 {{0, 0, 10}, 2},
                 {{6, 8, 0}, 2},
                 {{0, 20, 0}, 4},
                 {{0, 0, 100}, 5},
                 {{17.3416939f, -1.29384232f, -9.87884521f}, 3},
                 {{7.85779953f, -7.53905487f, -22.5037231f}, 5}};
    const Vec3 from{0, 0, 0};
    for (const Case& c : cases)
        EXPECT_EQ(CharTrailCount(&from, &c.to), c.count)
            << c.to.x << " " << c.to.y << " " << c.to.z;
}

} // namespace
