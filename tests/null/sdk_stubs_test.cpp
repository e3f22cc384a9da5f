#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstring>
#include <unistd.h>
#include <gtest/gtest.h>
#include <set>
#include <string>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
int count_of(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t p = text.find(needle); p != std::string::npos; p = text.find(needle, p + 1))
        ++n;
    return n;
}

bool g_thread_ran;
void* thread_body(void*) {
    g_thread_ran = true;
    return nullptr;
}
} // namespace

TEST(SdkStubs, FirstCallLoggedOnce) {
    CaptureStdout();
    for (int i = 0; i < 1000; ++i)
        DCFlushRange(nullptr, 32);
    std::string out = GetCapturedStdout();
    EXPECT_EQ(count_of(out, "[SDK] CACHE.DCFlushRange(...)\n"), 1);
    EXPECT_EQ(out.size(), std::string("[SDK] CACHE.DCFlushRange(...)\n").size());
}

TEST(SdkStubs, ThreadsReportSuccessAndNeverRun) {
    EXPECT_EQ(OSCreateThread(nullptr, thread_body, nullptr, nullptr, 0, 16, 0), 1);
    EXPECT_EQ(OSResumeThread(nullptr), 0);
    OSSleepThread(nullptr);
    OSWakeupThread(nullptr);
    EXPECT_FALSE(g_thread_ran);
}

TEST(SdkStubs, FixedResults) {
    EXPECT_EQ(OSDisableInterrupts(), 1);
    EXPECT_EQ(OSRestoreInterrupts(0), 1);
    EXPECT_EQ(OSEnableInterrupts(), 1);
    EXPECT_EQ(OSSendMessage(nullptr, nullptr, 0), 1);
    EXPECT_EQ(OSReceiveMessage(nullptr, nullptr, 0), 1);
    EXPECT_EQ(OSSetIdleFunction(nullptr, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(OSGetResetButtonState(), 1);
    EXPECT_EQ(OSGetResetCode(), 0u);
    EXPECT_EQ(SIProbe(0), 0u);
    EXPECT_EQ(GXGetYScaleFactor(480, 480), 0.0f);
    EXPECT_EQ(GXSetDrawSyncCallback(nullptr), nullptr);
    EXPECT_EQ(M2SSetMode(0), 1);
    EXPECT_EQ(MICStart(0), 0);
    EXPECT_EQ(MICIsActive(0), 1);
    EXPECT_EQ(vrxSeGetIndexPtr(), nullptr);
    EXPECT_EQ(vrxMusGetStatus(0), 0);
    EXPECT_EQ(THPVideoDecode(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(gsapi_EngineStart(), 0);
}

TEST(SdkStubs, TableListsEveryStubOnceWithItsFamily) {
    EXPECT_EQ(sdk_stub_count, 111);
    std::set<std::string> names;
    const std::set<std::string> families = {"CACHE", "DVD", "GX", "LC", "M2S", "MIC",
                                            "OS", "SI", "THP", "VRX"};
    for (int i = 0; i < sdk_stub_count; ++i) {
        EXPECT_TRUE(names.insert(sdk_stub_table[i].name).second) << sdk_stub_table[i].name;
        EXPECT_TRUE(families.count(sdk_stub_table[i].family)) << sdk_stub_table[i].family;
    }
}

TEST(SdkManual, FixedAnswers) {
    EXPECT_EQ(THPInit(), 0);
    EXPECT_EQ(ARCheckInit(), 1);
    EXPECT_EQ(ARInit(nullptr, 0), 0u);
    EXPECT_EQ(ARGetSize(), 16777216u);
    EXPECT_EQ(MICProbeEx(0), -3);
    EXPECT_EQ(MICMount(0, nullptr, nullptr), -3);
    EXPECT_EQ(gsapi_EngineGetParam(), 0);
    EXPECT_DOUBLE_EQ(__frsqrte(4.0), 0.5);
    EXPECT_EQ(__frsqrte(0.0), 0.0);
    EXPECT_EQ(__frsqrte(-1.0), 0.0);
    EXPECT_EQ(__fabs(-2.5), 2.5);
    unsigned char scratch[132];
    memset(scratch, 0xAB, sizeof scratch);
    savestate_scratch_clear(scratch);
    for (unsigned char c : scratch)
        EXPECT_EQ(c, 0);
    savestate_scratch_clear(nullptr);
}

TEST(SdkManual, HaltExitsOneWithPanicLine) {
    // Standard output is sent to the checked stream inside the dying child.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            PPCHalt();
        },
        testing::ExitedWithCode(1),
        "\\[PANIC\\] PPCHalt\\(\\) -- game-side OSPanic \\(src/game/fault\\) halted the system");
}
