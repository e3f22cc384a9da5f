// OSLink by module id, and the placeholder that returns from an absent module.
#include "tests/runtime/memory/game_heaps_setup.h"
#include "runtime/disc/module_binding.h"

#include "runtime/disc/dvd.h"
#include "runtime/memory/process.h"
#include "src/REL/module_entries.h"
#include "src/game/overlay.h"

#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

using testing::HasSubstr;

namespace {

template <typename F> uint32_t word_of(F* routine) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(routine));
}

OSModuleHeader image_with_id(uint32_t id) {
    OSModuleHeader m;
    memset(&m, 0, sizeof m);
    m.id = id;
    return m;
}

class ModuleBindingTest : public testing::Test {
  protected:
    void SetUp() override {
        // The placeholder screen is a real game process: it needs the game's heaps.
        static bool heaps_ready = (game_heaps_setup(), true);
        (void)heaps_ready;
        snprintf(mgstub_module_name, sizeof mgstub_module_name, "(unknown)");
        mgstub_placeholder_active = 0;
        mgstub_skipped = 0;
        omOvlHisDepthSet(-1);
    }
};

TEST_F(ModuleBindingTest, PresentModulesBindTheirRoutines) {
    struct {
        uint32_t id;
        const char* label;
        uint32_t prolog, epilog;
    } cases[] = {
        {0xD11C0001u, "bootDll", word_of(bootDll_prolog), word_of(bootDll_epilog)},
        {0xD11C0002u, "selmenuDll", word_of(selmenuDll_prolog), word_of(selmenuDll_epilog)},
        {0xD11C0003u, "fileselDll", word_of(fileselDll_prolog), word_of(fileselDll_epilog)},
        {0xD11C0004u, "mdselDll", word_of(mdselDll_prolog), word_of(mdselDll_epilog)},
        {0xD11C0005u, "mdpartyDll", word_of(pzPartyProlog), word_of(pzPartyEpilog)},
        {0xD11C0006u, "w01Dll", word_of(TQ1_Prolog), word_of(TQ1_Epilog)},
        {0xD11C0008u, "mdpresultDll", word_of(pzResultProlog), word_of(pzResultEpilog)},
    };
    for (auto& c : cases) {
        OSModuleHeader m = image_with_id(c.id);
        testing::internal::CaptureStdout();
        EXPECT_EQ(OSLink(&m, nullptr), 1);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(m.prolog, c.prolog) << c.label;
        EXPECT_EQ(m.epilog, c.epilog) << c.label;
        EXPECT_THAT(out,
                    HasSubstr(std::string("[BOOT] OSLink: bound ") + c.label + " prolog/epilog\n"));
        EXPECT_THAT(out, HasSubstr(std::string("[EVENT] dll.bound=") + c.label + " num=0 "));
    }
}

TEST_F(ModuleBindingTest, MinigameModuleGetsThePlaceholder) {
    DVDFileInfo fi;
    ASSERT_EQ(DVDOpen("dll/m601dll.rel", &fi), 1);
    OSModuleHeader m;
    ASSERT_EQ(DVDReadPrio(&fi, &m, sizeof m, 0), 1);
    DVDClose(&fi);
    testing::internal::CaptureStdout();
    EXPECT_EQ(OSLink(&m, nullptr), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.prolog, word_of(mgstub_prolog));
    EXPECT_EQ(m.epilog, word_of(mgstub_epilog));
    EXPECT_THAT(out, HasSubstr("[BOOT] OSLink: bound minigame-stub prolog/epilog for "
                               "'m601dll.rel'\n"));
    EXPECT_THAT(out, HasSubstr("[EVENT] dll.bound=minigame-stub num=0 "));
    EXPECT_EQ(OSUnlink(&m), 1);
}

TEST_F(ModuleBindingTest, UnknownIdIsTreatedAsAbsent) {
    OSModuleHeader m = image_with_id(0xD11C0009u);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(OSLink(&m, nullptr), 1);
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(err, HasSubstr("[WARN] OSLink: unrecognized module id 0xd11c0009 -- treating as "
                               "a not-yet-decompiled module, same graceful stub as the minigame "
                               "family\n"));
    EXPECT_EQ(out.find("bound"), std::string::npos);
    EXPECT_EQ(out.find("[EVENT]"), std::string::npos);
    EXPECT_EQ(m.prolog, word_of(mgstub_prolog));
    EXPECT_STREQ(mgstub_module_name, "id 0xd11c0009");
    testing::internal::CaptureStdout();
    EXPECT_EQ(mgstub_prolog(), 1);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[STUB] module 'id 0xd11c0009' not yet available -- returning to the "
                          "previous supported screen.\n"));
}

// Board, then a minigame: the placeholder returns one level up to the board.
TEST_F(ModuleBindingTest, PlaceholderReturnsToTheBoard) {
    omOvlCallEx(123, 1, 0, 0);
    omOvlCallEx(6, 1, 0, 0);
    snprintf(mgstub_module_name, sizeof mgstub_module_name, "m601dll.rel");
    OSModuleHeader m = image_with_id(MODULE_ID_MINIGAME);
    OSLink(&m, nullptr);
    auto prolog = reinterpret_cast<int32_t (*)(void)>(static_cast<uintptr_t>(m.prolog));
    auto epilog = reinterpret_cast<int32_t (*)(void)>(static_cast<uintptr_t>(m.epilog));

    testing::internal::CaptureStdout();
    EXPECT_EQ(prolog(), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr("[STUB] module 'm601dll.rel' not yet available"));
    EXPECT_THAT(out, HasSubstr("[PRC] KyPrcChildCreate: parent="));
    EXPECT_EQ(mgstub_placeholder_active, 1);

    testing::internal::CaptureStdout();
    mgstub_skip_to_supported(); // what the placeholder process does on its second tick
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[EVENT] overlay.skipped=return num=123 "));
    EXPECT_EQ(mgstub_skipped_take(), 1);
    EXPECT_EQ(mgstub_skipped_take(), 0);

    testing::internal::CaptureStdout();
    epilog();
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[STUB] minigame 'm601dll.rel' epilog -- clearing black-screen "
                          "placeholder\n"));
    EXPECT_EQ(mgstub_placeholder_active, 0);
}

TEST_F(ModuleBindingTest, NoSupportedScreenEndsAtModeSelect) {
    omOvlCallEx(37, 1, 0, 0);
    omOvlCallEx(40, 1, 0, 0);
    omOvlCallEx(41, 1, 0, 0);
    testing::internal::CaptureStdout();
    mgstub_skip_to_supported();
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[EVENT] overlay.skipped=mode select num=93 "));
    EXPECT_EQ(omOvlHisDepthGet(), 0);
    ASSERT_NE(omOvlHisGet(0), nullptr);
    EXPECT_EQ(omOvlHisGet(0)->overlay, 93);
    EXPECT_EQ(omOvlHisGet(0)->event, 0);
    EXPECT_EQ(omOvlHisGet(0)->status, 0u);
    EXPECT_EQ(omOvlPendingGet(), 93);
    EXPECT_EQ(mgstub_skipped, 1);
}

TEST_F(ModuleBindingTest, SearchReachesFifteenLevelsAndNoFurther) {
    omOvlCallEx(3, 1, 0, 0); // file select, at the bottom
    for (int i = 0; i < 15; ++i)
        omOvlCallEx(10 + i, 1, 0, 0);
    ASSERT_EQ(omOvlHisDepthGet(), 15);
    testing::internal::CaptureStdout();
    mgstub_skip_to_supported();
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[EVENT] overlay.skipped=return num=3 "));

    // The history holds 16 entries, so nothing lies 16 levels down: a depth of 16 is
    // refused and the select menu at the bottom is found 15 levels down.
    omOvlHisDepthSet(-1);
    omOvlCallEx(118, 1, 0, 0);
    for (int i = 0; i < 15; ++i)
        omOvlCallEx(10 + i, 1, 0, 0);
    omOvlHisDepthSet(16);
    EXPECT_EQ(omOvlHisDepthGet(), 15);
    testing::internal::CaptureStdout();
    mgstub_skip_to_supported();
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[EVENT] overlay.skipped=return num=118 "));
}

// Mended: without its process the placeholder would leave a black screen for good.
TEST(ModulePlaceholderDeathTest, NoProcessEndsTheRun) {
    EXPECT_EXIT(
        {
            snprintf(mgstub_module_name, sizeof mgstub_module_name, "m640dll.rel");
            auto idle = [] {};
            for (int i = 0; i < 100000 && KyPrcCreate(idle, 1, 4096, 0); ++i) {
            }
            mgstub_prolog();
        },
        testing::ExitedWithCode(1),
        "\\[STUB\\] could not allocate the minigame placeholder process\n\\[FATAL\\] module "
        "placeholder: no way back from 'm640dll.rel'");
}

TEST(ModuleTestLever, NamesFindTheirOverlay) {
    EXPECT_EQ(dllstub_test_overlay_for("dll/SelMenuDLL.rel"), 118);
    EXPECT_EQ(dllstub_test_overlay_for("W01DLL"), 123);
    EXPECT_EQ(dllstub_test_overlay_for("m601dll.rel"), 6);
    EXPECT_EQ(dllstub_test_overlay_for("m681dll"), 86);
    EXPECT_EQ(dllstub_test_overlay_for("actmandll"), 0);
    EXPECT_EQ(dllstub_test_overlay_for("w11dll"), 130);
    EXPECT_EQ(dllstub_test_overlay_for("nosuchdll"), -1);
    EXPECT_EQ(dllstub_test_overlay_for(".rel"), -1);
    EXPECT_EQ(dllstub_test_overlay_for(std::string(64, 'a').c_str()), -2);
    char name[64];
    ASSERT_TRUE(dllstub_test_name("dll/SelMenuDLL.REL", name));
    EXPECT_STREQ(name, "selmenudll");
}

// The placeholder reaches the overlay system only through the hooks it installs:
// without them nothing switches and the lever finds no overlay. (The hooks installed
// last live on: they are the overlay system's own calls.)
TEST_F(ModuleBindingTest, WithoutTheOverlayHooksNothingSwitches) {
    omOvlCallEx(123, 1, 0, 0);
    omOvlCallEx(6, 1, 0, 0);
    const int32_t depth = omOvlHisDepthGet();
    module_set_overlay_hooks(nullptr);
    mgstub_skip_to_supported();
    EXPECT_EQ(omOvlHisDepthGet(), depth);
    EXPECT_EQ(mgstub_skipped_take(), 1);
    EXPECT_EQ(dllstub_test_overlay_for("w01dll"), -1);

    static int32_t asked_for;
    static const module_overlay_hooks hooks = {
        OM_OVL_COUNT, omCurrentOvlGet, omOvlPendingGet, omOvlHisDepthGet, omOvlHisDepthSet,
        [](int32_t levels) {
            asked_for = levels;
            OMOVLHIS* entry = omOvlHisGet(levels);
            return entry ? entry->overlay : -1;
        },
        omOvlHisChg, omOvlCallEx, omOvlJumpEx, omOvlReturnEx};
    module_set_overlay_hooks(&hooks);
    testing::internal::CaptureStdout();
    mgstub_skip_to_supported();
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[EVENT] overlay.skipped=return num=123 "));
    EXPECT_EQ(asked_for, 1);
    EXPECT_EQ(dllstub_test_overlay_for("w01dll"), 123);
}

} // namespace
