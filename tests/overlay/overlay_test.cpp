#include "src/game/overlay.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/disc/module_binding.h"
#include "src/game/kyaud.h"
#include "src/game/objman.h"
#include "src/game/ovl_module.h"
#include "tests/overlay/test_modules.h"

#include <gtest/gtest.h>
#include <string>

namespace {
constexpr int32_t kFilesel = 3, kMdParty = 91, kMdSel = 93, kSelMenu = 118, kW01 = 123;

void expect_entry(int32_t levels, int32_t overlay, int32_t event, uint32_t status) {
    OMOVLHIS* e = omOvlHisGet(levels);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->overlay, overlay);
    EXPECT_EQ(e->event, event);
    EXPECT_EQ(e->status, status);
}

int tagged_total() {
    return tm_tagged_blocks(HEAP_HEAP, OM_OVL_TAG) + tm_tagged_blocks(HEAP_MODEL, OM_OVL_TAG) +
           tm_tagged_blocks(HEAP_DVD, OM_OVL_TAG);
}

class OverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tm_reset();
        for (auto& m : g_modules)
            m.prolog = [] {
                tm_screen_setup();
                return 0;
            };
        tm_boot();
        ASSERT_EQ(omCurrentOvlGet(), 1);
    }
    // Runs frames until the pending switch has started.
    void settle() {
        for (int i = 0; i < 4 && omOvlPendingGet() >= 0; ++i)
            tm_frame();
        ASSERT_EQ(omOvlPendingGet(), -1);
    }
};

TEST(OverlayBoot, PushesOverlayOneWithEventAndStatusZero) {
    tm_reset();
    tm_heaps();
    KyPrcListReset();
    testing::internal::CaptureStdout();
    omOvlSysInit(0, omOvlTbl, OM_OVL_COUNT, 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("objman>Call New Ovl 1(1)\n"), std::string::npos);
    EXPECT_EQ(out.find("OvlKill"), std::string::npos);
    EXPECT_EQ(omOvlHisDepthGet(), 0);
    expect_entry(0, 1, 0, 0);
    EXPECT_EQ(omCurrentOvlGet(), -1);
    EXPECT_EQ(omOvlPendingGet(), 1);
    ASSERT_NE(omOvlProcGet(), nullptr);
    EXPECT_EQ(omOvlProcGet()->flags, KYPRC_FLAG_EXEMPT_A | KYPRC_FLAG_EXEMPT_B);
}

TEST(OverlayTable, RowsNameTheModulesByOverlayNumber) {
    EXPECT_STREQ(omOvlTbl[0].path, "dll/actmanDLL.rel");
    EXPECT_STREQ(omOvlTbl[6].path, "dll/m601dll.rel");
    EXPECT_STREQ(omOvlTbl[86].path, "dll/m681dll.rel");
    EXPECT_STREQ(omOvlTbl[87].path, "dll/m699dll.rel");
    EXPECT_STREQ(omOvlTbl[kMdSel].path, "dll/mdseldll.rel");
    EXPECT_STREQ(omOvlTbl[kSelMenu].path, "dll/selmenuDLL.rel");
    EXPECT_STREQ(omOvlTbl[130].path, "dll/w11dll.rel");
    EXPECT_EQ(omOvlTbl[131].path, nullptr);
    for (int i = 0; i < OM_OVL_COUNT; ++i)
        EXPECT_EQ(omOvlTbl[i].reserved, 0u);
}

TEST_F(OverlayTest, StartReportsAndSetsTheCurrentOverlay) {
    omOvlCallEx(kFilesel, 1, 5, 0x20);
    EXPECT_EQ(omCurrentOvlGet(), -1); // the caller ended at once
    testing::internal::CaptureStdout();
    settle();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("++++++++++++++++++++ Start New OVL 3 (EVT:5 STAT:0x00000020) "
                       "++++++++++++++++++\n"),
              std::string::npos);
    EXPECT_NE(out.find("objman>ObjectSetup end\n"), std::string::npos);
    EXPECT_EQ(omCurrentOvlGet(), kFilesel);
    EXPECT_EQ(omOvlEventGet(), 5);
    EXPECT_EQ(omOvlStatGet(), 0x20u);
    EXPECT_EQ(g_modules[TM_FILESEL].prologs, 1);
    EXPECT_EQ(g_modules[TM_BOOT].epilogs, 1);
}

TEST_F(OverlayTest, TheStartHoldDefersAPendingStartAndTheKillClearsSoundOff) {
    KyAudSndOff = 1;
    omOvlStartHold = 1;
    omOvlCallEx(kFilesel, 1, 0, 0);
    EXPECT_EQ(KyAudSndOff, 0);
    tm_frames(6);
    EXPECT_EQ(omCurrentOvlGet(), -1);
    EXPECT_EQ(omOvlPendingGet(), kFilesel);
    omOvlStartHold = 0;
    settle();
    EXPECT_EQ(omCurrentOvlGet(), kFilesel);
}

TEST_F(OverlayTest, CallThenReturnRestartsTheCallerWithItsEventAndStatus) {
    omOvlCallEx(kFilesel, 1, 5, 0x20);
    settle();
    omOvlCallEx(kMdSel, 1, 0, 0);
    settle();
    EXPECT_EQ(omOvlHisDepthGet(), 2);
    omOvlReturnEx(1, 1);
    settle();
    EXPECT_EQ(omCurrentOvlGet(), kFilesel);
    EXPECT_EQ(omOvlEventGet(), 5);
    EXPECT_EQ(omOvlStatGet(), 0x20u);
    EXPECT_EQ(omOvlHisDepthGet(), 1);
    EXPECT_EQ(g_modules[TM_FILESEL].prologs, 2);
}

TEST_F(OverlayTest, ReturnBeyondTheHistoryReportsUnderAndRestartsEntryZero) {
    omOvlCallEx(kFilesel, 1, 0, 0);
    settle();
    testing::internal::CaptureStdout();
    omOvlReturnEx(3, 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("objman>Ovl Return 3=-2(1)\n"), std::string::npos);
    EXPECT_NE(out.find("objman>OVL under error\n"), std::string::npos);
    settle();
    EXPECT_EQ(omCurrentOvlGet(), 1);
    EXPECT_EQ(omOvlHisDepthGet(), 0);
    expect_entry(0, 1, 0, 0);
}

TEST_F(OverlayTest, SeventeenthEntryReportsOverAndChangesNothing) {
    for (int i = 0; i < 15; ++i) {
        omOvlCallEx(kFilesel, 0, i, 0);
        settle();
    }
    EXPECT_EQ(omOvlHisDepthGet(), 15);
    testing::internal::CaptureStdout();
    omOvlCallEx(kMdSel, 1, 0, 0);
    std::string out = tm_reports(testing::internal::GetCapturedStdout());
    EXPECT_EQ(out, "objman>Call New Ovl 93(1)\nobjman>OVL Call over error\n");
    EXPECT_EQ(omOvlHisDepthGet(), 15);
    expect_entry(0, kFilesel, 14, 0);
    EXPECT_EQ(omCurrentOvlGet(), kFilesel);
    EXPECT_EQ(omOvlPendingGet(), -1);
}

TEST_F(OverlayTest, ReturnWhileASwitchIsPendingIsIgnored) {
    omOvlCallEx(kFilesel, 1, 0, 0);
    testing::internal::CaptureStdout();
    omOvlReturnEx(1, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(omOvlHisDepthGet(), 1);
    EXPECT_EQ(omOvlPendingGet(), kFilesel);
}

TEST_F(OverlayTest, JumpKeepsTheHistorySoReturnsSkipTheJumper) {
    omOvlCallEx(kFilesel, 1, 1, 0); // P
    settle();
    omOvlCallEx(kMdSel, 1, 2, 0); // Q
    settle();
    omOvlJumpEx(kW01, 1, 3, 0); // R
    settle();
    EXPECT_EQ(omCurrentOvlGet(), kW01);
    expect_entry(0, kMdSel, 2, 0);
    omOvlReturnEx(1, 1);
    settle();
    EXPECT_EQ(omCurrentOvlGet(), kFilesel);
    EXPECT_EQ(omOvlEventGet(), 1);
}

TEST_F(OverlayTest, ReturnZeroFromAJumpedScreenRestartsTheJumper) {
    omOvlCallEx(kFilesel, 1, 1, 0);
    settle();
    omOvlCallEx(kMdSel, 1, 2, 0);
    settle();
    omOvlJumpEx(kW01, 1, 3, 0);
    settle();
    omOvlReturnEx(0, 1);
    settle();
    EXPECT_EQ(omCurrentOvlGet(), kMdSel);
    EXPECT_EQ(omOvlEventGet(), 2);
}

TEST_F(OverlayTest, HistoryAccessOutsideTheEntriesIsReported) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(omOvlHisGet(1), nullptr);
    omOvlHisChg(1, kMdSel, 0, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("omOvlHisGet: overlay 実行履歴の範囲外を参照しようとしました"),
              std::string::npos);
    EXPECT_NE(out.find("omOvlHisChg: overlay 実行履歴の範囲外を変更しようとしました"),
              std::string::npos);
    omOvlHisChg(0, kMdSel, 4, 5);
    expect_entry(0, kMdSel, 4, 5);
}

TEST_F(OverlayTest, OverlayNumbersOutsideTheTableAndNegativeLevelsAreRefused) {
    omOvlCallEx(kFilesel, 1, 0, 0);
    settle();
    for (int32_t bad : {-1, int32_t{OM_OVL_COUNT}, 1000}) {
        SCOPED_TRACE(bad);
        testing::internal::CaptureStdout();
        omOvlCallEx(bad, 1, 0, 0);
        omOvlJumpEx(bad, 1, 0, 0);
        omOvlHisChg(0, bad, 0, 0);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("out of range"), std::string::npos);
        EXPECT_EQ(omOvlHisDepthGet(), 1);
        expect_entry(0, kFilesel, 0, 0);
        EXPECT_EQ(omCurrentOvlGet(), kFilesel);
        EXPECT_EQ(omOvlPendingGet(), -1);
    }
    testing::internal::CaptureStdout();
    omOvlReturnEx(-1, 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("negative level -1 refused"),
              std::string::npos);
    EXPECT_EQ(omOvlHisDepthGet(), 1);
    EXPECT_EQ(omCurrentOvlGet(), kFilesel);
}

TEST_F(OverlayTest, NoOverlayTaggedMemoryOutlivesAnySwitch) {
    ASSERT_GT(tagged_total(), 0);
    int32_t script[][2] = {
        {'C', kFilesel}, {'C', kMdSel}, {'J', kW01},     {'R', 1}, {'C', kMdParty},
        {'C', kSelMenu}, {'R', 2},      {'J', kFilesel}, {'R', 0}, {'C', kW01},
    };
    for (const auto& step : script) {
        SCOPED_TRACE(testing::Message() << static_cast<char>(step[0]) << step[1]);
        if (step[0] == 'C')
            omOvlCallEx(step[1], 1, 0, 0);
        else if (step[0] == 'J')
            omOvlJumpEx(step[1], step[1] == kW01 ? 0 : 1, 0, 0);
        else
            omOvlReturnEx(static_cast<int16_t>(step[1]), 1);
        EXPECT_EQ(tm_tagged_blocks(HEAP_HEAP, OM_OVL_TAG), 0);
        EXPECT_EQ(tm_tagged_blocks(HEAP_MODEL, OM_OVL_TAG), 0);
        EXPECT_EQ(tm_tagged_blocks(HEAP_DVD, OM_OVL_TAG), 0);
        settle();
        EXPECT_GT(tagged_total(), 0); // the new screen made its own
    }
}

TEST_F(OverlayTest, KilledManagersAreRemovedWithoutTouchingTheirFreedRecords) {
    KYPROCESS* mans[4];
    ASSERT_EQ(tm_managers(mans, 4), 1);
    KYPROCESS* man = mans[0];
    omOvlCallEx(kFilesel, 1, 0, 0);
    EXPECT_EQ(man->user, nullptr);
    EXPECT_EQ(man->state, KYPRC_STATE_KILLED);
    EXPECT_EQ(omOvlProcGet()->child, nullptr);
    EXPECT_EQ(omObjManLast(), nullptr);
    testing::internal::CaptureStdout();
    KyPrcRunAll(1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("objman>Destory ObjMan\n"),
              std::string::npos);
}

TEST_F(OverlayTest, OverlayProcessWaitsForChildrenAndIdlesWithoutThem) {
    EXPECT_EQ(omOvlProcNext(), OM_OVL_WAIT_CHILDREN);
    g_modules[TM_MDSEL].prolog = [] { return 0; }; // starts no process
    omOvlCallEx(kMdSel, 1, 0, 0);
    EXPECT_EQ(omOvlProcNext(), OM_OVL_START);
    settle();
    EXPECT_EQ(omCurrentOvlGet(), kMdSel);
    EXPECT_EQ(omOvlProcNext(), OM_OVL_IDLE);
    tm_frames(10);
    EXPECT_EQ(omCurrentOvlGet(), kMdSel);
    EXPECT_EQ(g_modules[TM_MDSEL].prologs, 1);
}

TEST_F(OverlayTest, PlaceholderFlowMovesToModeSelectAndHoldsThere) {
    // The boot screen runs a process; acting as the placeholder's process does a frame
    // later, the test rewrites the history to mode select and jumps there. Mode select
    // starts no process, so the overlay process must idle there frame after frame.
    g_modules[TM_MDSEL].prolog = [] { return 0; };
    omOvlHisDepthSet(0);
    omOvlHisChg(0, kMdSel, 0, 0);
    omOvlJumpEx(kMdSel, 1, 0, 0);
    tm_frames(5);
    EXPECT_EQ(omCurrentOvlGet(), kMdSel);
    EXPECT_EQ(omOvlHisDepthGet(), 0);
    expect_entry(0, kMdSel, 0, 0);
    tm_frames(50);
    EXPECT_EQ(omCurrentOvlGet(), kMdSel);
    EXPECT_EQ(g_modules[TM_MDSEL].prologs, 1);
    EXPECT_EQ(g_modules[TM_BOOT].epilogs, 1);
}

TEST_F(OverlayTest, AbsentModuleFallsToThePlaceholderWhichEndsAtModeSelect) {
    g_modules[TM_MDSEL].prolog = [] { return 0; }; // mode select starts no process
    omOvlCallEx(6, 1, 0, 0);                       // m601dll: no module compiled in
    testing::internal::CaptureStdout();
    settle();
    EXPECT_EQ(omCurrentOvlGet(), 6);
    EXPECT_EQ(mgstub_placeholder_active, 1);
    // The placeholder's process sends the game back a frame later: the boot screen
    // below is not one it returns to, so it ends at mode select.
    tm_frames(4);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[STUB] module 'm601dll.rel' not yet available"), std::string::npos);
    EXPECT_NE(out.find("[EVENT] overlay.skipped=mode select num=93 "), std::string::npos);
    EXPECT_EQ(mgstub_placeholder_active, 0); // its epilog ran with the overlay kill
    tm_frames(30);
    EXPECT_EQ(omCurrentOvlGet(), kMdSel);
    EXPECT_EQ(omOvlHisDepthGet(), 0);
    expect_entry(0, kMdSel, 0, 0);
    EXPECT_EQ(g_modules[TM_MDSEL].prologs, 1);
    EXPECT_EQ(omOvlProcNext(), OM_OVL_IDLE);
    EXPECT_EQ(mgstub_skipped_take(), 1);
}

TEST_F(OverlayTest, KillClearsTheExitRequestAndForgetsThePauseObject) {
    omSysExitReq = 1;
    testing::internal::CaptureStdout();
    omOvlKill(1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("OvlKill 1\n"), std::string::npos);
    EXPECT_NE(out.find("objdll>omDLLNumEnd 1 1\n"), std::string::npos);
    EXPECT_EQ(omSysExitReq, 0);
    EXPECT_EQ(omCurrentOvlGet(), -1);
}
} // namespace
