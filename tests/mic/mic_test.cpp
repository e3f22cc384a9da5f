// The microphone library over the port's answers: no microphone is ever found.
#include "src/game/mic.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/gamework.h"
#include "tests/data/sample_bytes.h"

#include <gtest/gtest.h>

namespace {
int g_calls;
void count(KYMCRESULT*, int32_t) {
    ++g_calls;
}

class Mic : public ::testing::Test {
  protected:
    void SetUp() override {
        data_heaps_init();
        static bool listed = false;
        if (!listed)
            KyPrcListReset();
        listed = true;
        GwCommon.settings = 1; // English, no microphone bits
        KyMCInit();
        g_calls = 0;
        base_ = jbx_heap_used(HEAP_HEAP);
    }
    void TearDown() override {
        KyMCEngineClose();
        KyPrcRunAll(1); // killed processes leave the list
    }
    int32_t base_ = 0;
};

TEST_F(Mic, BootFindsNoMicrophoneAndTheProbeAnswersAtOnce) {
    EXPECT_EQ(KyMCSettingGet(), KYMC_FLAG_BOOT);
    EXPECT_EQ((GwCommon.settings >> 6) & 3, KYMC_FLAG_BOOT);
    EXPECT_EQ(GwCommon.settings & 7, 1); // the language bits are kept
    EXPECT_EQ(KyMCProbeWait(0), -3);
    EXPECT_EQ(KyMCMount(1), -3);
    EXPECT_EQ(KyMCWork.notMounted, 1);
}

TEST_F(Mic, OpeningWithoutTheEngineAllocatesTheRingOnly) {
    EXPECT_EQ(KyMCEngineOpen(), 0);
    ASSERT_NE(KyMCWork.ring, nullptr);
    int32_t heap = -1;
    uint32_t size = 0, tag = 0;
    ASSERT_TRUE(jbx_heap_block_info(KyMCWork.ring, &heap, &size, &tag));
    EXPECT_GE(size, 24576u); // 256 records of 96 bytes
    EXPECT_EQ(tag, 0x30000000u);
    EXPECT_EQ(KyMCWork.proc, nullptr);
    EXPECT_EQ(KyMCContextLoad("/mic/ctx/mic_yesno"), KYMC_CONTEXT_NONE);
    KyMCContextFree(KYMC_CONTEXT_NONE);
    EXPECT_EQ(KyMCEngineOpen(), 0); // already open
    KyMCEngineClose();
    EXPECT_EQ(KyMCWork.ring, nullptr);
    EXPECT_EQ(jbx_heap_used(HEAP_HEAP), base_);
}

TEST_F(Mic, RecognitionNeverCallsBackAndAStopAppendsOneStoppedRecord) {
    ASSERT_EQ(KyMCEngineOpen(), 0);
    KyMCRecogStart(0, count, 0);
    ASSERT_NE(KyMCWork.recogProc, nullptr);
    for (int i = 0; i < 30; ++i)
        KyPrcRunAll(1);
    EXPECT_EQ(g_calls, 0);
    KyMCRecogStop();
    EXPECT_EQ(KyMCWork.writeCount, 1);
    EXPECT_EQ(KyMCWork.ring[0].stat, KYMC_STAT_STOP);
    EXPECT_EQ(KyMCWork.ring[0].word, -1);
    EXPECT_EQ(KyMCWork.recogProc, nullptr);
}

TEST_F(Mic, NoRecognitionStartsWithTheSettingOff) {
    KyMCSettingSet(KYMC_FLAG_NONE);
    KyMCRecogStart(0, count, 0);
    EXPECT_EQ(KyMCWork.recogProc, nullptr);
}

TEST_F(Mic, ASettingWrittenWhileOpenReachesTheFieldAtClose) {
    ASSERT_EQ(KyMCEngineOpen(), 0);
    KyMCSettingSet(0);
    EXPECT_EQ(KyMCSettingGet(), 0);
    EXPECT_EQ((GwCommon.settings >> 6) & 3, KYMC_FLAG_BOOT);
    KyMCEngineClose();
    EXPECT_EQ((GwCommon.settings >> 6) & 3, 0);
    EXPECT_EQ(KyMCSettingGet(), 0);
}

TEST_F(Mic, AStopOnAClosedLibraryWritesNothing) {
    KyMCRecogStop();
    EXPECT_EQ(KyMCWork.ring, nullptr);
    EXPECT_EQ(KyMCWork.writeCount, 0);
}

TEST_F(Mic, AFailedEngineSetUpLeavesTheLibraryClosed) {
    KyMCSettingSet(KYMC_FLAG_USE); // as a screen would after a probe that succeeded
    testing::internal::CaptureStdout();
    EXPECT_EQ(KyMCEngineOpen(), -128); // the language file cannot be read here
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Mic Error: Read Language Failue\n"), std::string::npos) << out;
    EXPECT_EQ(KyMCWork.ring, nullptr);
    EXPECT_EQ(KyMCWork.context, nullptr);
    EXPECT_EQ(jbx_heap_used(HEAP_HEAP), base_);
    KyMCRecogStop(); // counts as closed
    EXPECT_EQ(KyMCEngineOpen(), -128);
    KyMCSettingSet(KYMC_FLAG_BOOT);
}

} // namespace
