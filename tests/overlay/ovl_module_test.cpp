#include "src/game/ovl_module.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/objman.h"
#include "tests/overlay/test_modules.h"
#include "runtime/disc/dvd_files.h"
#include "src/game/overlay.h"
#include "tests/support/test_process.h"
#include "tools/contentpack/content_pack.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {
constexpr int16_t kModFilesel = 3, kModMdSel = 93, kM601 = 6;

class ModuleLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tm_reset();
        KyPrcListReset();
        tm_heaps();
        testing::internal::CaptureStdout();
        omDLLInit(omOvlTbl);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "DLL DBG OUT\n");
    }
    std::string run(const std::function<void()>& f) {
        testing::internal::CaptureStdout();
        f();
        return tm_reports(testing::internal::GetCapturedStdout());
    }
};

TEST_F(ModuleLoaderTest, FirstStartLinksAndRunsTheProlog) {
    g_modules[TM_FILESEL].prolog = [] { return 7; };
    int32_t slot = -1;
    std::string out = run([&] { slot = DLLStart(kModFilesel, 0); });
    ASSERT_EQ(slot, 0);
    EXPECT_NE(
        out.find("DLLStart 3 0\nSearch:dll/fileseldll.rel\nobjdll>Link DLL:dll/fileseldll.rel\n"),
        std::string::npos);
    EXPECT_NE(out.find("                   ID:0xd11c0003\n"), std::string::npos);
    EXPECT_NE(out.find("objdll> dll/fileseldll.rel prolog start\nobjdll> dll/fileseldll.rel "
                       "prolog end\n"),
              std::string::npos);
    EXPECT_EQ(g_modules[TM_FILESEL].prologs, 1);
    EXPECT_EQ(omDLL[0]->ret, 7);
    EXPECT_STREQ(omDLL[0]->name, "dll/fileseldll.rel");
}

TEST_F(ModuleLoaderTest, KeptModuleStartsAgainWithoutANewReadAndWithItsBssCleared) {
    run([] { DLLStart(kModFilesel, 0); });
    OSModuleHeader* image = omDLL[0]->image;
    image->bss_size = 16; // as a real module with data would have
    run([] { omDLLEnd(0, 0); });
    EXPECT_EQ(g_modules[TM_FILESEL].epilogs, 1);
    ASSERT_NE(omDLL[0], nullptr);
    omDLL[0]->bss = KyMemDirectMalloc(0, 16);
    memset(omDLL[0]->bss, 0xAB, 16);
    std::string out = run([] { EXPECT_EQ(DLLStart(kModFilesel, 0), 0); });
    EXPECT_NE(out.find("+++++++++++ Find0: dll/fileseldll.rel\n"), std::string::npos);
    EXPECT_NE(out.find("objdll>Already Loaded dll/fileseldll.rel("), std::string::npos);
    EXPECT_EQ(out.find("Link DLL"), std::string::npos);
    EXPECT_EQ(omDLL[0]->image, image);
    EXPECT_EQ(static_cast<unsigned char*>(omDLL[0]->bss)[15], 0);
    EXPECT_EQ(g_modules[TM_FILESEL].prologs, 2);
}

TEST_F(ModuleLoaderTest, EndingKeptThenUnloadedRunsTheEpilogEachTime) {
    run([] { DLLStart(kModFilesel, 0); });
    std::string kept = run([] { omDLLNumEnd(kModFilesel, 0); });
    EXPECT_EQ(kept.substr(kept.find("objdll>omDLLEnd")),
              "objdll>omDLLEnd 0 0\nobjdll>Call Epilog\nobjdll>End DLL stayed:dll/fileseldll.rel\n"
              "objdll>End DLL finish\n");
    EXPECT_NE(omDLL[0], nullptr);
    std::string gone = run([] { omDLLNumEnd(kModFilesel, 1); });
    EXPECT_NE(gone.find("objdll>End DLL:dll/fileseldll.rel\nodjdll>Unlink DLL:dll/fileseldll.rel\n"
                        "objdll>Unlink DLL epilog\nobjdll>Unlink DLL epilog finish\n"
                        "objdll>End DLL finish\n"),
              std::string::npos);
    EXPECT_EQ(omDLL[0], nullptr);
    EXPECT_EQ(g_modules[TM_FILESEL].epilogs, 2);
}

TEST_F(ModuleLoaderTest, EndingAModuleThatIsNotLoadedChangesNothing) {
    run([] { DLLStart(kModFilesel, 0); });
    EXPECT_NE(run([] { omDLLNumEnd(kModMdSel, 1); }).find("objdll>omDLLNumEnd not found DLL No93\n"),
              std::string::npos);
    EXPECT_EQ(run([] { omDLLNumEnd(-3, 1); }), "objdll>omDLLNumEnd Invalid dllno -3\n");
    EXPECT_NE(omDLL[0], nullptr);
    EXPECT_EQ(g_modules[TM_FILESEL].epilogs, 0);
}

// A prolog that switches screens ends its own module before it returns; memory it
// then takes may reuse the freed module record.
uint8_t* g_taken[2];
int32_t end_own_module_then_allocate() {
    omDLLNumEnd(kModFilesel, 1);
    for (uint8_t*& p : g_taken) {
        p = static_cast<uint8_t*>(KyMemDirectMalloc(0, sizeof(OMDLL)));
        memset(p, 0x5A, sizeof(OMDLL));
    }
    return 7;
}

TEST_F(ModuleLoaderTest, PrologThatEndsItsOwnModuleLeavesTheFreedRecordAlone) {
    for (bool kept : {false, true}) {
        if (kept) { // the module is already loaded when it starts
            g_modules[TM_FILESEL].prolog = [] { return 0; };
            run([] { DLLStart(kModFilesel, 0); });
            run([] { omDLLEnd(0, 0); });
        }
        g_modules[TM_FILESEL].prolog = end_own_module_then_allocate;
        std::string out = run([] { DLLStart(kModFilesel, 0); });
        EXPECT_NE(out.find("objdll> dll/fileseldll.rel prolog end\n"), std::string::npos);
        EXPECT_EQ(omDLL[0], nullptr);
        for (uint8_t* p : g_taken) {
            for (size_t i = 0; i < sizeof(OMDLL); ++i)
                ASSERT_EQ(p[i], 0x5A) << "kept " << kept << " byte " << i;
            KyMemDirectFree(p);
        }
    }
}

TEST_F(ModuleLoaderTest, AbsentModuleFallsToThePlaceholder) {
    run([] { DLLStart(kM601, 0); });
    ASSERT_NE(omDLL[0], nullptr);
    EXPECT_EQ(omDLL[0]->image->prolog,
              static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&mgstub_prolog)));
    EXPECT_EQ(omDLL[0]->ret, 1);
}

TEST_F(ModuleLoaderTest, TwentyLoadedModulesFillEverySlot) {
    for (int16_t i = 0; i < OM_DLL_MAX; ++i)
        ASSERT_EQ(run([&] { EXPECT_EQ(DLLStart(static_cast<int16_t>(kM601 + i), 0), i); }).empty(),
                  false);
    EXPECT_EQ(DLLStart(static_cast<int16_t>(kM601 + OM_DLL_MAX), 0), -1);
    EXPECT_EQ(DLLStart(OM_OVL_COUNT, 0), -1);
    for (int16_t i = 0; i < OM_DLL_MAX; ++i)
        run([&] { omDLLEnd(i, 1); });
}

TEST_F(ModuleLoaderTest, ModuleFileShorterThanAHeaderIsRefused) {
    // A hand-made content folder whose module file is 10 bytes long.
    jbx::contentpack::ContentPack pack = jbx::contentpack::default_content_pack();
    pack.put("dll/optiondll.rel", std::vector<uint8_t>(10, 0xEE));
    std::string dir = make_temp_dir("short_module");
    std::string error;
    ASSERT_TRUE(jbx::contentpack::write_content_folder(dir, pack, &error)) << error;
    dvd_files_reset();
    ASSERT_EQ(dvd_files_set_root((dir + "/files").c_str(), (dir + "/sys/fst.bin").c_str()), 0);
    int16_t option = -1;
    for (int16_t i = 0; i < OM_OVL_COUNT; ++i)
        if (strcmp(omOvlTbl[i].path, "dll/optiondll.rel") == 0)
            option = i;
    ASSERT_GE(option, 0);
    std::string out = run([&] { EXPECT_EQ(DLLStart(option, 0), -1); });
    EXPECT_NE(out.find("objdll>dll/optiondll.rel is too short to be a module\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(omDLL[0], nullptr);
    dvd_files_reset();
}

} // namespace
