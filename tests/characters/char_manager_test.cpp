#include "tests/characters/char_fixture.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/game/aram.h"
#include "src/game/data.h"
#include "src/game/scene.h"
#include "src/game/scene3d/texanim.h"
#include "src/game/scene3d/vxm_data.h"
#include "tools/archive/archive_encode.h"

#include <cstring>
#include <functional>
#include <string>

namespace {
class CharManager : public CharTest {};

std::string printed(const std::function<void()>& fn) {
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

int lines_with(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

TEST_F(CharManager, TablesNameTheArchivesHeightsEyesAndVoiceFrames) {
    EXPECT_EQ(CharModelDataNumGet(5, 2), 0x160000u);
    EXPECT_EQ(CharModelDataNumGet(13, 0), 0xAD0000u);
    EXPECT_EQ(CharModelDataNumGet(0, 3), 0x8F0000u);
    EXPECT_EQ(CharModelDataNumGet(0, 8), 0x920000u); // no variant bit: column 3
    EXPECT_EQ(CharMotionDataNumGet(12, 7), 0xBC0007u);
    const char* const* eyes = CharEyeNameGet(2, 4);
    ASSERT_NE(eyes, nullptr);
    EXPECT_STREQ(eyes[0], "s3c002m2_r_eye");
    EXPECT_STREQ(eyes[1], "s3c002m2_l_eye");
    EXPECT_FLOAT_EQ(CharHeightGet(6), 210.0f);
    EXPECT_FLOAT_EQ(CharHeightGet(7), 120.0f);
    EXPECT_EQ(CharWinLoseVoiceFrameGet(3, 52), 78);
    EXPECT_EQ(CharWinLoseVoiceFrameGet(7, 38), 42);
    EXPECT_EQ(CharWinLoseVoiceFrameGet(0, 7), 0);
    EXPECT_STREQ(CharHookNameGet(4, 0, 0), "a-itemhook-r");
    EXPECT_STREQ(CharHookNameGet(4, 0, 4), "a-itemhook-body");
    // The archives are the loader's: the pack names them as the table does.
    EXPECT_STREQ(jbx::archive::archive_path(0x8F), "data/tavomdl0.bin");
    EXPECT_STREQ(jbx::archive::archive_path(0x93), "data/tavomot.bin");
    EXPECT_STREQ(jbx::archive::archive_path(0x8E), "data/tavo.bin");
    EXPECT_STREQ(jbx::archive::archive_path(0xAD), "data/scrabbetBmdl3.bin");
    EXPECT_STREQ(jbx::archive::archive_path(0x21), "data/effect.bin");
}

TEST_F(CharManager, FootstepKindFollowsTheOverlayTable) {
    const struct {
        int32_t overlay;
        uint8_t kind;
    } cases[] = {{93, 1}, {97, 2}, {118, 0}, {0, 0}, {5, 0}, {9, 1}, {108, 1}, {130, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CharStepKindGet(c.overlay), c.kind) << c.overlay;
    overlay = 97;
    CharModelCreate(1, 1);
    EXPECT_EQ(charWork[1].stepKind, 2);
}

TEST_F(CharManager, MotionsComeFromTheCallersOwnArchiveWhateverDirectoryIsNamed) {
    ASSERT_GE(CharModelCreate(0, 1), 0);
    ASSERT_GE(CharModelCreate(2, 1), 0);
    ASSERT_GE(CharModelCreate(3, 1), 0);
    struct Case {
        int16_t ch;
        uint32_t number;
        const char* read;
        int16_t file;
    } cases[] = {{0, 0x000C, "m93000C", 12},
                 {0, 0x93000C, "m93000C", 12},
                 {2, 0x3B0010, "mC50010", 16},
                 {3, 0x360004, "mF30004", -1},
                 {3, 0xA80005, "mF30005", -1}};
    for (const Case& c : cases) {
        int16_t m = CharMotionCreate(c.ch, c.number);
        ASSERT_GE(m, 0) << std::hex << c.number;
        EXPECT_EQ(motion_name(m), c.read);
        EXPECT_EQ(char_motion_file_of(c.ch, m), c.file);
    }
    // The disc directory is read file by file, never as an archive.
    EXPECT_LT(KyDataWorkIndexGet(0xF30000), 0);
}

TEST_F(CharManager, AForeignNumberIsReadAsItIsAndRecordsNoFile) {
    ASSERT_GE(CharModelCreate(0, 1), 0);
    // An effect animation is no VXM: the loader makes an inert motion of it.
    int16_t m = CharMotionCreate(0, 0x210003);
    ASSERT_GE(m, 0);
    EXPECT_EQ(char_motion_file_of(0, m), -1);
    EXPECT_GE(KyDataWorkIndexGet(0x210000), 0);
}

TEST_F(CharManager, MotionSlotsRunOutAtThirtyTwoAndNeedAModel) {
    EXPECT_EQ(CharMotionCreate(4, 1), -1);
    ASSERT_GE(CharModelCreate(4, 1), 0);
    for (int i = 0; i < CHAR_MOTION_MAX; ++i)
        ASSERT_GE(CharMotionCreate(4, static_cast<uint32_t>(i + 40)), 0) << i;
    EXPECT_EQ(CharMotionCreate(4, 100), -1);
    // A file the archive does not hold gives -1 and leaves the slots as they were.
    CharMotionFree(4, charWork[4].motion[31]);
    EXPECT_EQ(charWork[4].motion[31], -1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(CharMotionCreate(4, 0x500), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(charWork[4].motion[31], -1);
}

TEST_F(CharManager, MotionFlagSetTurnsTheSoundOfAFileOffAndOn) {
    ASSERT_GE(CharModelCreate(0, 1), 0);
    int16_t m = CharMotionCreate(0, 12);
    int slot = 0;
    while (charWork[0].motion[slot] != m)
        ++slot;
    CharMotionFlagSet(0, 12, 0);
    EXPECT_EQ(charWork[0].motionFlags[slot], CHAR_MOTFLAG_SOUND_OFF);
    CharMotionFlagSet(0, 12, 1);
    EXPECT_EQ(charWork[0].motionFlags[slot], 0);
    CharMotionFlagSet2(0, 12, 0);
    EXPECT_EQ(charWork[0].motionFlags[slot], CHAR_MOTFLAG_EVENT_OFF);
}

TEST_F(CharManager, PreloadsRefuseNumbersOutsideTheCast) {
    CharARAMPreloadAsync(-1);
    CharARAMPreloadAsync(14);
    for (const CharWork& w : charWork)
        EXPECT_EQ(w.aram, 0u);
    EXPECT_EQ(KyAramAddrGet(0x930000), 0u);
}

TEST_F(CharManager, ReorderPacksTheResidentsInTheGivenOrder) {
    testing::internal::CaptureStdout();
    CharARAMPreloadAsync(0);
    CharARAMPreloadAsync(1);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(CharARAMHandleGet(0), 0u);
    ASSERT_NE(CharARAMHandleGet(1), 0u);
    ASSERT_LT(CharARAMHandleGet(0), CharARAMHandleGet(1));
    const uint32_t a0 = CharARAMHandleGet(0), a1 = CharARAMHandleGet(1);

    // An order that misses a resident, or names one twice, moves nothing.
    for (std::vector<int16_t> bad : {std::vector<int16_t>{0, 5}, {0, 0}, {1, 1}, {1}}) {
        std::string out = printed([&] { CharARAMReorder(bad.data(), int32_t(bad.size())); });
        EXPECT_EQ(lines_with(out, "msec"), 0);
        EXPECT_EQ(CharARAMHandleGet(0), a0);
        EXPECT_EQ(CharARAMHandleGet(1), a1);
    }

    const int16_t order[] = {1, 0};
    std::string out = printed([&] { CharARAMReorder(order, 2); });
    EXPECT_EQ(lines_with(out, "Time "), 1) << out;
    EXPECT_EQ(lines_with(out, "msec\n"), 1);
    EXPECT_LT(CharARAMHandleGet(1), CharARAMHandleGet(0));
    // Both archives are still whole: a motion reads from either.
    ASSERT_GE(CharModelCreate(1, 1), 0);
    EXPECT_EQ(motion_name(CharMotionCreate(1, 7)), "m3B0007");
    EXPECT_LT(KyDataWorkIndexGet(0x3B0000), 0); // read from ARAM, not the disc
}

TEST_F(CharManager, KillingNobodyClearsTheDustWordsAndKeepsARAM) {
    testing::internal::CaptureStdout();
    CharARAMPreloadAsync(3);
    testing::internal::GetCapturedStdout();
    charDustWord[14] = 0x10;
    charDustWord[0] = 0x10;
    CharModelKill(-1);
    for (int16_t w : charDustWord)
        EXPECT_EQ(w, 0);
    EXPECT_NE(CharARAMHandleGet(3), 0u);
    EXPECT_NE(KyAramAddrGet(0xF80000), 0u);
}

TEST_F(CharManager, ASecondCreateKeepsOneProcessAndTheMotions) {
    const int64_t before = heaps();
    const uint16_t procs = KyPrcCount();
    ASSERT_GE(CharModelCreate(0, 1), 0);
    int16_t m = CharMotionCreate(0, 12);
    KYPROCESS* p = charWork[0].process;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(KyPrcCount(), procs + 1);
    ASSERT_GE(CharModelCreate(0, 2), 0);
    EXPECT_EQ(charWork[0].process, p);
    EXPECT_EQ(KyPrcCount(), procs + 1);
    EXPECT_EQ(charWork[0].motion[0], m);
    // The kept motion plays on the new model.
    Ky3DMotionSet(charWork[0].model, m);
    frame(2);
    EXPECT_EQ(charWork[0].mainFile, 12);
    CharModelKill(0);
    frame(1);
    EXPECT_EQ(KyPrcCount(), procs);
    CharDataReleaseAll(-1);
    EXPECT_EQ(heaps(), before);
}

TEST_F(CharManager, AKilledCharacterLeavesNothingBehind) {
    const int64_t before = heaps();
    int16_t m = play(5, 1);
    ASSERT_GE(m, 0);
    frame(3);
    CharModelKill(5);
    EXPECT_EQ(charWork[5].model, -1);
    EXPECT_EQ(charWork[5].process, nullptr);
    for (int i = 0; i < CHAR_MOTION_MAX; ++i)
        EXPECT_EQ(charWork[5].motion[i], -1);
    // The motion the model was playing is freed with it.
    EXPECT_EQ(Ky3DMotion[m].data, nullptr);
    frame(1);
    CharDataReleaseAll(-1);
    EXPECT_EQ(heaps(), before);
}

TEST_F(CharManager, CharacterNumbersOutsideTheCastAreRefused) {
    uint32_t flags[CHAR_NUM];
    for (int i = 0; i < CHAR_NUM; ++i)
        flags[i] = charWork[i].flags;
    for (int16_t ch : {int16_t(-2), int16_t(14), int16_t(99), int16_t(-1)}) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(CharModelCreate(ch, 1), -1);
        EXPECT_EQ(CharMotionCreate(ch, 1), -1);
        EXPECT_EQ(CharModelDataNumGet(ch, 1), 0u);
        EXPECT_EQ(CharMotionDataNumGet(ch, 1), 0u);
        EXPECT_EQ(CharEyeNameGet(ch, 1), nullptr);
        EXPECT_EQ(CharHookNameGet(ch, 0, 0), nullptr);
        EXPECT_EQ(CharFlagsGet(ch), 0u);
        EXPECT_EQ(CharARAMHandleGet(ch), 0u);
        EXPECT_EQ(CharVoicePlay(ch, 585, 0), -1);
        EXPECT_EQ(CharWinLoseVoiceFrameGet(ch, 6), 0);
        CharVoiceVolSet(ch, 1);
        CharVoicePanSet(ch, 1);
        CharVoice3DSet(ch, 1);
        CharStepSoundSet(ch, 3);
        CharMotionFlagSet(ch, 1, 0);
        CharMotionFlagSet2(ch, 1, 0);
        CharMotionSpeedSet(ch, 2.0f);
        CharStepSoundPlay(ch, 177, 0);
        CharWinLoseVoicePlay(ch, 0, 585);
        CharARAMFree(ch);
        CharDustRing(ch, nullptr);
        CharHookDrop(ch, "a-itemhook-r");
    }
    CharDustEnable(-1, 0);
    CharDustEnable(15, 0);
    for (int16_t w : charDustWord)
        EXPECT_EQ(w, 0);
    for (int i = 0; i < CHAR_NUM; ++i) {
        EXPECT_EQ(charWork[i].voiceVol, 127);
        EXPECT_EQ(charWork[i].flags, flags[i]);
    }
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(CharHookNameGet(0, 0, 5), nullptr);
    EXPECT_EQ(CharHookNameGet(0, 0, -1), nullptr);
    // Index 14 reaches the last dust word only.
    CharDustEnable(14, 0);
    EXPECT_EQ(charDustWord[14], 0x10);
    CharDustEnable(14, 1);
    EXPECT_EQ(charDustWord[14], 0);
}

TEST_F(CharManager, ModelsComeWithTheirMotionListAndRaiseTheMarker) {
    const uint32_t numbers[] = {0x930001, 0x930002, 0};
    int16_t ids[2] = {-1, -1};
    int16_t md = CharModelCreateWithMotions(0, 1, numbers, ids);
    ASSERT_GE(md, 0);
    EXPECT_GE(ids[0], 0);
    EXPECT_GE(ids[1], 0);
    EXPECT_LT(KyDataWorkIndexGet(0x930000), 0); // the motion archive is released
    Ky3DMotionSet(md, ids[0]);
    frame(60);
    EXPECT_EQ(CharMotionMarkerCheck(0), 0);
    frame(1); // the motion reaches frame 60: the marker is raised
    EXPECT_GE(CharMotionMarkerCheck(0), 1);
}

TEST_F(CharManager, EyeTexturesStartOverOnlyWithAVariantBit) {
    for (uint16_t variant : {uint16_t(0), uint16_t(8)}) {
        SCOPED_TRACE(variant);
        int16_t md = CharModelCreate(0, variant);
        ASSERT_GE(md, 0);
        ASSERT_STREQ(Ky3DModel[md].vxm->attribute[0].bitmap->name, "tavo_eyes");
        void* anm = KyDataSelHeapReadNum(0x210008, 0x10000000, 2);
        int16_t id = Ky3DTexAnimSet(anm, md, "tavo_eyes");
        ASSERT_GE(id, 0);
        Ky3DTexAnim[id].frame = 1;
        Ky3DTexAnim[id].time = 0.5f;
        CharEyeMatSet(0);
        EXPECT_EQ(Ky3DTexAnim[id].frame, variant ? 0 : 1);
        EXPECT_EQ(Ky3DTexAnim[id].time, variant ? 0.0f : 0.5f);
        CharModelKill(0);
    }
}

TEST_F(CharManager, AMissingMotionInTheListIsMinusOneAndTheRestLoad) {
    const uint32_t numbers[] = {0x930200, 0x930001, 0x210099, 0};
    int16_t ids[3] = {7, 7, 7};
    testing::internal::CaptureStdout();
    int16_t md = CharModelCreateWithMotions(0, 1, numbers, ids);
    testing::internal::GetCapturedStdout();
    ASSERT_GE(md, 0);
    EXPECT_EQ(ids[0], -1);
    EXPECT_GE(ids[1], 0);
    EXPECT_EQ(ids[2], -1);
    EXPECT_NE(charWork[0].process, nullptr);
    Ky3DMotionSet(md, ids[1]);
    frame(3);
    EXPECT_EQ(charWork[0].mainFile, 1);
}

TEST_F(CharManager, APreloadInAProcessParksTheArchiveAndDropsTheMainCopy) {
    static bool done;
    done = false;
    ASSERT_NE(KyPrcCreate([] {
        CharARAMPreload(2);
        CharARAMPreload(2); // resident already: nothing more
        done = true;
        KyPrcEnd();
    }, 100, 0x4000, 0), nullptr);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 20 && !done; ++i)
        KyPrcRunAll(1);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done);
    EXPECT_NE(CharARAMHandleGet(2), 0u);
    EXPECT_EQ(KyAramAddrGet(0xC50000), CharARAMHandleGet(2));
    EXPECT_LT(KyDataWorkIndexGet(0xC50000), 0);
    CharARAMFree(2);
    EXPECT_EQ(CharARAMHandleGet(2), 0u);
    EXPECT_EQ(KyAramAddrGet(0xC50000), 0u);
}

} // namespace
