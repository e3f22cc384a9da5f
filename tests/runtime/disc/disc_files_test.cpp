// The DVD calls over the content folder: synthetic module images, real files, reads,
// the path walk and the handle tables.
#include "tests/content/content_fixture.h"

#include "runtime/disc/module_binding.h"
#include "tests/support/test_process.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <gmock/gmock.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using jbx::contentpack::ContentPack;
using jbx::contentpack::default_content_pack;
using testing::HasSubstr;

namespace {

std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i + 1);
    return v;
}

class DiscCallsTest : public DiscFilesTest {
  protected:
    void SetUp() override {
        DiscFilesTest::SetUp();
        ContentPack pack = default_content_pack();
        pack.put("data/a.bin", pattern(120));
        pack.put_text("dll/mdll.rel", "real file");
        pack.put_text("dll/m12dll.rel.bak", "real file too");
        pack.put_text("data/gone.bin", "deleted after writing");
        dir_ = use_pack(pack);
        remove((dir_ + "/files/data/gone.bin").c_str());
    }
    std::string dir_;
};

uint32_t first_word(const uint8_t* p) {
    uint32_t w;
    memcpy(&w, p, 4);
    return w;
}

TEST_F(DiscCallsTest, ModulePathsOpenAsSyntheticImages) {
    struct {
        const char* path;
        uint32_t module;
        const char* name; // the module-name buffer afterwards
    } cases[] = {
        {"dll/bootdll.rel", 1, "(unknown)"},
        {"dll/selmenuDLL.rel", 2, "(unknown)"},
        {"dll/fileseldll.rel", 3, "(unknown)"},
        {"dll/mdseldll.rel", 4, "(unknown)"},
        {"dll/mdpartydll.rel", 5, "(unknown)"},
        {"dll/w01dll.rel", 6, "(unknown)"},
        {"dll/mdpresultdll.rel", 8, "(unknown)"},
        {"dll/m123dll.rel", 7, "m123dll.rel"},
        {"M7DLL.REL", 7, "M7DLL.REL"},
        {"x/m601DlL.rEl", 7, "m601DlL.rEl"},
        // Screens of the overlay table this program lacks: the placeholder stands in.
        {"dll/instdll.rel", 7, "instdll.rel"},
        {"dll/optiondll.rel", 7, "optiondll.rel"},
    };
    for (auto& c : cases) {
        snprintf(mgstub_module_name, sizeof mgstub_module_name, "(unknown)");
        DVDFileInfo fi;
        memset(&fi, 0x5A, sizeof fi);
        ASSERT_EQ(DVDOpen(c.path, &fi), 1) << c.path;
        EXPECT_EQ(fi.length, 96u) << c.path;
        EXPECT_EQ(fi.start_addr, 0u);
        EXPECT_EQ(fi.callback, nullptr);
        EXPECT_STREQ(mgstub_module_name, c.name) << c.path;
        uint8_t image[96];
        ASSERT_EQ(DVDReadPrio(&fi, image, 96, 12345), 1);
        EXPECT_EQ(first_word(image), 0xD11C0000u + c.module) << c.path;
        EXPECT_EQ(std::vector<uint8_t>(image + 4, image + 96), std::vector<uint8_t>(92, 0));
        DVDClose(&fi);
    }
    EXPECT_EQ(dvd_files_open_count(), 0) << "synthetic files are not real files";
}

TEST_F(DiscCallsTest, OtherPathsAreRealFiles) {
    for (const char* path : {"dll/mdll.rel", "dll/m12dll.rel.bak"}) {
        EXPECT_EQ(dvd_synth_module_number(path), 0u) << path;
        DVDFileInfo fi;
        ASSERT_EQ(DVDOpen(path, &fi), 1) << path;
        EXPECT_EQ(dvd_files_open_count(), 1);
        DVDClose(&fi);
    }
    EXPECT_EQ(dvd_files_open_count(), 0);
    testing::internal::CaptureStdout();
    DVDFileInfo fi;
    EXPECT_EQ(DVDOpen("dll/bootDLL.rel", &fi), 0) << "module names are case-sensitive";
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[BOOT] DVDOpen: \"dll/bootDLL.rel\" not found (not a synthetic REL "
                          "path, not a real FST entry)\n"));
    EXPECT_EQ(dvd_synth_module_number("m"), 0u);
    EXPECT_EQ(dvd_synth_module_number("mdll.rel"), 0u);
}

TEST_F(DiscCallsTest, SyntheticReadsStayInsideTheImage) {
    DVDFileInfo fi;
    ASSERT_EQ(DVDOpen("dll/w01dll.rel", &fi), 1);
    std::vector<uint8_t> buf(200, 0xAA);
    ASSERT_EQ(DVDReadPrio(&fi, buf.data(), 64, 0), 1);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 64), std::vector<uint8_t>(64, 0));
    EXPECT_EQ(buf[64], 0xAA);
    std::fill(buf.begin(), buf.end(), 0xAA);
    ASSERT_EQ(DVDReadPrio(&fi, buf.data(), 200, 0), 1);
    EXPECT_EQ(first_word(buf.data()), 0xD11C0006u);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 4, buf.begin() + 96), std::vector<uint8_t>(92, 0));
    EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 96, buf.end()), std::vector<uint8_t>(104, 0xAA))
        << "nothing beyond 96 bytes is written";
}

TEST_F(DiscCallsTest, NinthSyntheticOpenIsUntagged) {
    DVDFileInfo fi[9];
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(DVDOpen("dll/bootdll.rel", &fi[i]), 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DVDOpen("dll/bootdll.rel", &fi[8]), 1);
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("[WARN] dll_bridge: synth-file table full, dropping tag for"));
    uint8_t image[96];
    testing::internal::CaptureStdout();
    EXPECT_EQ(DVDReadPrio(&fi[8], image, 96, 0), 0);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[WARN] dvd_files: read on an untracked DVDFileInfo*"));
    EXPECT_EQ(DVDReadPrio(&fi[7], image, 96, 0), 1);
    DVDClose(&fi[0]);
    EXPECT_EQ(dvd_synth_slot[0].handle, nullptr);
    EXPECT_EQ(dvd_synth_slot[0].module, 0u);
}

TEST_F(DiscCallsTest, RealReadsZeroFillPastTheEnd) {
    DVDFileInfo fi;
    ASSERT_EQ(DVDOpen("data/a.bin", &fi), 1);
    EXPECT_EQ(fi.length, 120u);
    std::vector<uint8_t> buf(100, 0xAA);
    ASSERT_EQ(DVDReadPrio(&fi, buf.data(), 100, 90), 1);
    std::vector<uint8_t> want = pattern(120);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 30),
              std::vector<uint8_t>(want.begin() + 90, want.end()));
    EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 30, buf.end()), std::vector<uint8_t>(70, 0));

    std::fill(buf.begin(), buf.end(), 0xAA);
    EXPECT_EQ(DVDReadPrio(&fi, buf.data(), 10, 120), 1) << "at the very end: all zeros";
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 10), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(DVDReadPrio(&fi, buf.data(), 10, 121), 0) << "beyond the end";
    EXPECT_EQ(DVDReadPrio(&fi, buf.data(), -1, 0), 0);
    EXPECT_EQ(DVDReadPrio(&fi, buf.data(), 10, -1), 0);
    EXPECT_EQ(DVDReadPrio(&fi, nullptr, 0, 0), 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(DVDReadPrio(&fi, nullptr, 10, 0), 0);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[WARN] dvd_files: read on an untracked DVDFileInfo*"));

    ASSERT_EQ(DVDReadPrio(&fi, buf.data(), 20, 0), 1);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 20),
              std::vector<uint8_t>(want.begin(), want.begin() + 20));
}

TEST_F(DiscCallsTest, AsyncReadsCallBackBeforeReturning) {
    static int32_t s_result;
    static DVDFileInfo* s_handle;
    auto callback = [](int32_t result, DVDFileInfo* handle) {
        s_result = result;
        s_handle = handle;
    };
    DVDFileInfo fi;
    ASSERT_EQ(DVDOpen("data/a.bin", &fi), 1);
    uint8_t buf[40];
    EXPECT_EQ(DVDReadAsyncPrio(&fi, buf, 40, 100, callback, 2), 1);
    EXPECT_EQ(s_result, 40);
    EXPECT_EQ(s_handle, &fi);
    EXPECT_EQ(DVDReadAsyncPrio(&fi, buf, 40, 500, callback, 2), 0);
    EXPECT_EQ(s_result, -1);
}

TEST_F(DiscCallsTest, SizeMismatchIsRefused) {
    resize_file(dir_ + "/files/data/a.bin", 121);
    testing::internal::CaptureStdout();
    DVDFileInfo fi;
    EXPECT_EQ(DVDOpen("data/a.bin", &fi), 0);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[WARN] dvd_files: host file size for \"data/a.bin\" is 121, but "
                          "fst.bin requires 120 -- refusing\n"));
    EXPECT_EQ(dvd_files_open_count(), 0);
}

TEST_F(DiscCallsTest, MissingFileIsReported) {
    int32_t entry = DVDConvertPathToEntrynum("data/gone.bin");
    ASSERT_GT(entry, 0);
    testing::internal::CaptureStdout();
    DVDFileInfo fi;
    EXPECT_EQ(DVDOpen("data/gone.bin", &fi), 0);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[DVD] \"data/gone.bin\" (entrynum " + std::to_string(entry) +
                          ") is a real FST entry but the file is missing on this checkout "
                          "(looked for \"" +
                          dir_ + "/files/data/gone.bin\")\n"));
}

// A pipe under a content file's name is refused at once rather than waited on.
TEST_F(DiscCallsTest, PipesAndDevicesAreNotContentFiles) {
    std::string fifo = dir_ + "/files/data/a.bin";
    ASSERT_EQ(remove(fifo.c_str()), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    alarm(20); // a blocking open would hang here
    DVDFileInfo fi;
    testing::internal::CaptureStdout();
    EXPECT_EQ(DVDOpen("data/a.bin", &fi), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(dvd_files_fopen("/dev/zero"), nullptr);
    EXPECT_EQ(dvd_files_fopen(fifo.c_str()), nullptr);
    alarm(0);
    EXPECT_THAT(out, HasSubstr("is a real FST entry but the file is missing"));
    EXPECT_EQ(dvd_files_open_count(), 0);
}

TEST_F(DiscCallsTest, PathWalk) {
    int32_t a = DVDConvertPathToEntrynum("data/a.bin");
    int32_t data = DVDConvertPathToEntrynum("data");
    ASSERT_GT(a, data);
    ASSERT_GT(data, 0);
    for (const char* same : {"data/../data/a.bin", "/data/a.bin", "DATA/A.BIN", "./data/a.bin",
                             "data/./a.bin", "mess//data/a.bin", "//data/a.bin"})
        EXPECT_EQ(DVDConvertPathToEntrynum(same), a) << same;
    EXPECT_EQ(DVDConvertPathToEntrynum("data/"), data);
    EXPECT_EQ(DVDConvertPathToEntrynum("data/."), data);
    EXPECT_EQ(DVDConvertPathToEntrynum("data/.."), 0);
    EXPECT_EQ(DVDConvertPathToEntrynum(".."), 0);
    EXPECT_EQ(DVDConvertPathToEntrynum(""), 0);
    EXPECT_EQ(DVDConvertPathToEntrynum("data/a.bin/x"), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum("data/a.bi"), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum("data/a.bin2"), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum("a.bin"), -1) << "not at the root";
    EXPECT_EQ(DVDConvertPathToEntrynum(nullptr), -1);
}

// Host paths come only from the files folder and validated table names.
TEST_F(DiscCallsTest, GamePathsNeverReachTheHostDirectly) {
    DVDFileInfo fi;
    std::string host_path = dir_ + "/files/data/a.bin";
    for (const char* path : {"../sys/boot.bin", "/etc/passwd", "data", "", host_path.c_str()})
        EXPECT_EQ(DVDOpen(path, &fi), 0) << path;
    EXPECT_EQ(dvd_files_open_count(), 0);
}

TEST_F(DiscCallsTest, ThirtyThirdOpenFailsAndKeepsTheOthers) {
    std::vector<DVDFileInfo> fi(33);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(DVDOpen("data/a.bin", &fi[i]), 1) << i;
    testing::internal::CaptureStdout();
    EXPECT_EQ(DVDOpen("data/a.bin", &fi[32]), 0);
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[WARN] dvd_files: real-file table full (32 open), can't track"));
    EXPECT_EQ(dvd_files_open_count(), 32);
    uint8_t b;
    for (int i = 0; i < 32; ++i) {
        ASSERT_EQ(DVDReadPrio(&fi[i], &b, 1, 5), 1) << i;
        EXPECT_EQ(b, 6);
    }
    DVDClose(&fi[3]);
    EXPECT_EQ(dvd_files_open_count(), 31);
    dvd_files_close_all();
    EXPECT_EQ(dvd_files_open_count(), 0);
    EXPECT_EQ(DVDReadPrio(&fi[0], &b, 1, 0), 0);
}

// Mended: opening a handle again without a close releases what it held.
TEST_F(DiscCallsTest, ReopeningAHandleReleasesWhatItHeld) {
    DVDFileInfo fi;
    ASSERT_EQ(DVDOpen("data/a.bin", &fi), 1);
    ASSERT_EQ(DVDOpen("dll/bootdll.rel", &fi), 1);
    EXPECT_EQ(dvd_files_open_count(), 0) << "the host file was closed";
    uint8_t buf[96];
    ASSERT_EQ(DVDReadPrio(&fi, buf, 96, 0), 1);
    EXPECT_EQ(first_word(buf), 0xD11C0001u);

    ASSERT_EQ(DVDOpen("data/a.bin", &fi), 1);
    for (auto& s : dvd_synth_slot)
        EXPECT_NE(s.handle, &fi) << "the synthetic slot was freed";
    ASSERT_EQ(DVDReadPrio(&fi, buf, 4, 0), 1);
    EXPECT_EQ(buf[0], 1) << "reads the data file, not a module image";

    ASSERT_EQ(DVDFastOpen(DVDConvertPathToEntrynum("data/a.bin"), &fi), 1);
    EXPECT_EQ(dvd_files_open_count(), 1);
    EXPECT_EQ(DVDOpen("missing.bin", &fi), 0);
    EXPECT_EQ(dvd_files_open_count(), 0);
}

TEST_F(DiscCallsTest, FastOpenByEntryNumber) {
    DVDFileInfo fi;
    int32_t a = DVDConvertPathToEntrynum("data/a.bin");
    ASSERT_EQ(DVDFastOpen(a, &fi), 1);
    EXPECT_EQ(fi.length, 120u);
    DVDClose(&fi);
    EXPECT_EQ(DVDFastOpen(-1, &fi), 0);
    EXPECT_EQ(DVDFastOpen(0, &fi), 0) << "the root";
    EXPECT_EQ(DVDFastOpen(DVDConvertPathToEntrynum("data"), &fi), 0) << "a directory";
    EXPECT_EQ(DVDFastOpen(100000, &fi), 0);
}

TEST_F(DiscCallsTest, IdleDriveCalls) {
    DVDFileInfo fi{};
    EXPECT_EQ(DVDGetDriveStatus(), 0);
    EXPECT_EQ(DVDCancel(&fi), 0);
    EXPECT_EQ(DVDCancelAsync(&fi, nullptr), 1);
    EXPECT_EQ(DVDGetCommandBlockStatus(&fi), 0);
    EXPECT_EQ(DVDClose(&fi), 1);
}

TEST_F(DiscFilesTest, MalformedTableIsRefusedOnce) {
    ContentPack pack = default_content_pack();
    std::string dir = use_pack(pack);
    std::vector<uint8_t> fst = jbx::contentpack::encode_fst(
        {{true, "", 0, 3}, {false, "opening.bnr", 0, 4}, {false, "OPENING.BNR", 0, 4}});
    std::string error;
    ASSERT_TRUE(jbx::contentpack::write_bytes(dir + "/sys/fst.bin", fst, &error));
    testing::internal::CaptureStdout();
    EXPECT_EQ(DVDConvertPathToEntrynum("opening.bnr"), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum("opening.bnr"), -1);
    std::string out = testing::internal::GetCapturedStdout();
    std::string line = "[WARN] dvd_files: refusing malformed FST at \"" + dir +
                       "/sys/fst.bin\": FST sibling entries 1 and 2 collide on the host\n";
    EXPECT_THAT(out, HasSubstr(line));
    EXPECT_EQ(out.find(line), out.rfind(line)) << "loaded at most once";
    DVDFileInfo fi;
    EXPECT_EQ(DVDOpen("dll/bootdll.rel", &fi), 1) << "synthetic opens keep working";
}

TEST_F(DiscFilesTest, TableOfImplausibleSizeIsRefused) {
    std::string dir = use_pack(default_content_pack());
    resize_file(dir + "/sys/fst.bin", 11);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(dvd_files_load_fst());
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[WARN] dvd_files: FST at \"" + dir +
                          "/sys/fst.bin\" has invalid size/seek (11 bytes)\n"));
}

// The root, 6 folders, 30 files (6 of them message files, 18 the voice engine's) and the
// 249 data archives.
TEST_F(DiscFilesTest, LoadedLineCountsTheEntries) {
    std::string dir = use_pack(default_content_pack());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(dvd_files_load_fst());
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("[DVD] fst.bin loaded: 286 entries from \"" + dir + "/sys/fst.bin\"\n"));
}

// The game thread and the sound threads open, read and close through one table at once,
// the first of them loading the file table: every read of every thread gets its own
// file's bytes, and the table ends empty.
TEST_F(DiscCallsTest, ThreadsOpenReadAndCloseAtOnce) {
    constexpr int kThreads = 8, kRounds = 300;
    const std::vector<uint8_t> want = pattern(120);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            DVDFileInfo fi;
            std::vector<uint8_t> buf(40);
            for (int round = 0; round < kRounds; ++round) {
                if (DVDOpen("data/a.bin", &fi) != 1) {
                    ++wrong;
                    continue;
                }
                const int offset = (t * 7 + round) % 80;
                if (DVDReadPrio(&fi, buf.data(), 40, offset) != 1 ||
                    !std::equal(buf.begin(), buf.end(), want.begin() + offset))
                    ++wrong;
                if (!DVDClose(&fi))
                    ++wrong;
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(dvd_files_open_count(), 0);
}

} // namespace
