#include "src/game/game_main.h"
#include "src/game/perf.h"
#include "src/game/soft_reset.h"
#include "tests/game/fake_console.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
TEST(SoftResetTest, SetUpPassesThreeBoundariesAndNeverRequestsAReset) {
    fake::reset();
    fake::get().pads[1].err = 0;
    fake::get().pads[1].buttons = KY_SOFT_RESET_BUTTONS;
    fake::get().pads[2].err = 0;
    fake::get().pads[2].buttons = static_cast<uint16_t>(KY_SOFT_RESET_BUTTONS | 0x0100);
    fake::get().pads[3].buttons = KY_SOFT_RESET_BUTTONS; // no controller
    KySoftReset.requested = 1;
    uint32_t fb0 = 0, fb1 = 0;
    KySoftResetThreadCreate(&KyBootRenderMode, &fb0, &fb1);
    EXPECT_EQ(fake::get().boundaries, 3);
    EXPECT_EQ(KySoftResetCheck(), 0);
    EXPECT_EQ(KySoftReset.port, 255);
    const uint8_t held[4] = {0, 1, 0, 0};
    EXPECT_EQ(memcmp(KySoftReset.held_at_boot, held, 4), 0);
    EXPECT_EQ(KySoftReset.frame_buffer[1], &fb1);
    EXPECT_EQ(KySoftReset.width, 640);
    EXPECT_EQ(KySoftReset.height, 480);
    // The wake-up runs at every retrace from now on and changes nothing.
    fake::retrace();
    EXPECT_EQ(KySoftResetCheck(), 0);

    render_mode_record odd = KyBootRenderMode;
    odd.fb_width = 650;
    KySoftResetThreadCreate(&odd, &fb0, &fb1);
    EXPECT_EQ(KySoftReset.width, 656);
    KySoftResetThreadCreate(nullptr, &fb0, &fb1);
    EXPECT_EQ(KySoftReset.width, 640);
}

TEST(PerfTest, InitTakesTwoMetersAndCreateTheNextFree) {
    KyPerfInit();
    EXPECT_EQ(KyPerf[0].used, 1);
    EXPECT_EQ(KyPerf[0].colour[1], 255);
    EXPECT_EQ(KyPerf[1].used, 1);
    EXPECT_EQ(KyPerf[1].colour[0], 255);
    EXPECT_EQ(KyPerfCreate("USR0", 255, 255, 255, 255), 2);
    EXPECT_EQ(KyPerfCreate("USR1", 0, 255, 255, 255), 3);
    const uint8_t cyan[4] = {0, 255, 255, 255};
    EXPECT_EQ(memcmp(KyPerf[3].colour, cyan, 4), 0);
    for (int i = 4; i < KYPERF_MAX; ++i)
        EXPECT_EQ(KyPerfCreate("more", 1, 2, 3, 4), i);
    KYPERF before[KYPERF_MAX];
    memcpy(before, KyPerf, sizeof before);
    EXPECT_EQ(KyPerfCreate("full", 9, 9, 9, 9), -1);
    EXPECT_EQ(memcmp(before, KyPerf, sizeof before), 0);
}

TEST(PerfTest, ReadingsAndBadMeterIndexes) {
    KyPerfInit();
    KyPerf[2].end = 77;
    KyPerfZero();
    KyPerfBegin(2);
    KyPerfEnd(2);
    EXPECT_EQ(KyPerf[2].end, 0); // the host's stopwatch reads 0
    KyPerfBegin(1);              // GPU meter: draw-sync tokens only
    KyPerfEnd(1);
    KYPERF before[KYPERF_MAX];
    memcpy(before, KyPerf, sizeof before);
    KyPerfBegin(10);
    KyPerfEnd(-1);
    EXPECT_EQ(memcmp(before, KyPerf, sizeof before), 0);
    KyPerf[1].end = 5;
    KyPerfDrawSyncCB(0xFF00);
    KyPerfDrawSyncCB(0xFF01);
    EXPECT_EQ(KyPerf[1].end, 0);
    KyPerf[1].end = 5;
    KyPerfDrawSyncCB(0xFF01); // once per frame
    EXPECT_EQ(KyPerf[1].end, 5);
}
} // namespace
