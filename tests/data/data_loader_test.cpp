#include "runtime/disc/dvd.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/heap_census.h"
#include "src/game/block_allocator.h"
#include "src/game/data.h"
#include "tests/data/data_content.h"
#include "tests/support/test_process.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

using jbx::archive::Bytes;
using jbx::archive::make_file;
using jbx::archive::StoredFile;
using jbx::archive::write_archive;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
constexpr uint32_t kEffect = 33;

// An archive with one file of every compression type, plain contents kept for checks.
struct MixedArchive {
    std::vector<Bytes> plain;
    Bytes image;
    MixedArchive() {
        const uint32_t types[] = {0, 1, 2, 3, 4, 5, 7};
        std::vector<StoredFile> files;
        for (uint32_t i = 0; i < 7; ++i) {
            plain.push_back(sample_bytes(3000 + 777 * i, i + 11)); // odd sizes for odd i
            files.push_back(make_file(types[i], plain.back()));
        }
        image = write_archive(files);
    }
};

class DataLoader : public testing::Test {
  protected:
    MixedArchive mixed;
    std::string files;
    void boot(std::map<int, Bytes> extra = {}) {
        extra[kEffect] = mixed.image;
        files = data_content_boot("data_loader", extra);
    }
};

TEST_F(DataLoader, EveryCompressionTypeOfAnArchiveDecodesByteExact) {
    boot();
    // The allocation census shows the size each file's buffer was asked for.
    jbx_heap_census_config on = {0, 1, 0}, off = {-1, 0, 0};
    for (uint32_t i = 0; i < mixed.plain.size(); ++i) {
        jbx_heap_census_config_set(&on);
        CaptureStdout();
        void* buf = KyDataReadNum(data_num(kEffect, i), 0x77);
        std::string census = GetCapturedStdout();
        jbx_heap_census_config_set(&off);
        ASSERT_TRUE(holds(buf, mixed.plain[i])) << "file " << i;
        EXPECT_EQ(KyMemDataNumGet(buf), data_num(kEffect, i));
        // An odd decoded size gets the byte that makes it even; an even one nothing.
        size_t size = mixed.plain[i].size();
        ASSERT_EQ(size % 2, i & 1) << "the archive holds odd and even sizes";
        std::string asked = "size=" + std::to_string(size + (size & 1)) + " num=0x00000077) -> ";
        EXPECT_NE(census.find("KyMemDirectMallocNum(heap=HEAP_HEAP " + asked), std::string::npos)
            << census;
        KyDataFree(buf);
    }
    KYDATAWORK* w = &KyDataWork[KyDataWorkIndexGet(data_num(kEffect, 0))];
    EXPECT_EQ(KyMemDataNumGet(w->image), data_num(kEffect, 0));
    EXPECT_EQ(w->decodeType, 7u);
    EXPECT_EQ(w->fileSize, mixed.plain[6].size());
}

TEST_F(DataLoader, ASecondFileOfALoadedArchiveNeedsNoDiscRead) {
    boot();
    CaptureStdout();
    void* third = KyDataRead(0x00210003);
    // The archive is gone from the disc: the next file must come from the data work.
    ASSERT_EQ(unlink((files + "/data/effect.bin").c_str()), 0);
    void* fifth = KyDataReadNum(0x00210005, 0x42);
    std::string log = GetCapturedStdout();
    EXPECT_TRUE(holds(third, mixed.plain[3]));
    EXPECT_TRUE(holds(fifth, mixed.plain[5]));
    EXPECT_EQ(count_lines(log, "Rest Memory "), 1) << log;
    EXPECT_EQ(KyDataReadLength, mixed.image.size());
}

TEST_F(DataLoader, InvalidDataNumbersAreNumberErrors) {
    boot();
    for (uint32_t bad : {data_num(249, 0), data_num(0x7FFF, 1), 0x80000000u, 0xFFFFFFFFu}) {
        CaptureStdout();
        EXPECT_EQ(KyDataRead(bad), nullptr);
        EXPECT_EQ(KyDataDirRead(bad), nullptr);
        EXPECT_EQ(KyDataDirReadAsync(bad), -1);
        EXPECT_EQ(KyDataDVDdirDirectRead(bad, 0, 0), nullptr);
        std::string log = GetCapturedStdout();
        char dec[64], hex[64];
        snprintf(dec, sizeof dec, "data: Data Number Error(%d)", static_cast<int32_t>(bad));
        snprintf(hex, sizeof hex, "data: Data Number Error(0x%08x)", bad);
        EXPECT_EQ(count_lines(log, dec), 3) << log;
        EXPECT_EQ(count_lines(log, hex), 1) << log;
    }
}

// The file table is checked against the archive before anything is read from it.
TEST_F(DataLoader, FileTablesThatDoNotFitTheArchiveAreNumberErrors) {
    auto be = [](std::initializer_list<uint32_t> words, size_t pad) {
        Bytes b;
        for (uint32_t w : words)
            for (int s = 24; s >= 0; s -= 8)
                b.push_back(static_cast<uint8_t>(w >> s));
        b.resize(b.size() + pad, 0);
        return b;
    };
    std::map<int, Bytes> bad = {
        {1, be({2, 12, 24, 4, 0, 0x61626364, 0, 0}, 0)}, // fine: "abcd" and an empty file
        {2, be({0x40000000}, 8)},                        // count far beyond the table
        {3, be({1, 0x1000}, 8)},                         // offset past the end
        {4, be({2, 20, 12, 4, 0}, 8)},                   // offsets decreasing
        {5, be({1, 10}, 0)},                             // header would end past the archive
    };
    boot(bad);
    EXPECT_TRUE(holds(KyDataRead(data_num(1, 0)), Bytes{'a', 'b', 'c', 'd'}));
    struct {
        uint32_t n;
    } cases[] = {{data_num(1, 2)}, {data_num(1, 0xFFFF)}, {data_num(2, 5)},      {data_num(3, 0)},
                 {data_num(4, 0)}, {data_num(5, 0)},      {data_num(kEffect, 7)}};
    for (auto c : cases) {
        CaptureStdout();
        EXPECT_EQ(KyDataRead(c.n), nullptr) << std::hex << c.n;
        std::string log = GetCapturedStdout();
        EXPECT_EQ(count_lines(log, "data: Data Number Error("), 1) << std::hex << c.n << log;
    }
}

TEST_F(DataLoader, AsyncReadOfALoadedArchiveIsRefused) {
    std::vector<StoredFile> big = {make_file(0, sample_bytes(0x20000 * 2 + 100, 5)),
                                   make_file(0, sample_bytes(9, 6))};
    Bytes image = write_archive(big);
    boot({{7, image}});
    int32_t index = KyDataDirReadAsync(data_num(7, 0));
    ASSERT_GE(index, 0);
    ASSERT_LT(index, KY_DATA_WORK_MAX);
    EXPECT_TRUE(KyDataAsyncCheck(index));
    // Read whole over three chunks.
    EXPECT_TRUE(holds(KyDataWork[index].image, image));
    EXPECT_EQ(KyDataDirReadAsync(data_num(7, 1)), -1);
    // A synchronous look-up of it takes the length its read recorded.
    KyDataReadLength = 0;
    EXPECT_EQ(KyDataDirRead(data_num(7, 1)), &KyDataWork[index]);
    EXPECT_EQ(KyDataReadLength, image.size());
    EXPECT_TRUE(holds(KyDataRead(data_num(7, 1)), sample_bytes(9, 6)));
}

TEST_F(DataLoader, The129thArchiveIsADataWorkMaxError) {
    std::map<int, Bytes> many;
    for (int dir = 0; dir <= KY_DATA_WORK_MAX; ++dir)
        many[dir] = write_archive({make_file(5, Bytes(10, static_cast<uint8_t>(dir)))});
    many.erase(kEffect);
    boot(many);
    for (int dir = 0; dir < KY_DATA_WORK_MAX; ++dir)
        ASSERT_NE(KyDataDirRead(data_num(dir, 0)), nullptr) << dir;
    CaptureStdout();
    EXPECT_EQ(KyDataDirRead(data_num(KY_DATA_WORK_MAX, 0)), nullptr);
    EXPECT_EQ(KyDataRead(data_num(KY_DATA_WORK_MAX, 0)), nullptr);
    EXPECT_EQ(KyDataDirReadAsync(data_num(KY_DATA_WORK_MAX, 0)), -1);
    std::string log = GetCapturedStdout();
    EXPECT_EQ(count_lines(log, "data: Data Work Max Error"), 3) << log;
    // Loaded archives still serve.
    EXPECT_TRUE(holds(KyDataRead(data_num(5, 0)), Bytes(10, 5)));
}

TEST_F(DataLoader, ClosingByTagSparesOtherTags) {
    boot({{1, mixed.image}, {2, mixed.image}, {3, mixed.image}});
    ASSERT_NE(KyDataReadNum(data_num(1, 0), 0x10000000), nullptr);
    ASSERT_NE(KyDataReadNum(data_num(2, 0), 0x77), nullptr);
    ASSERT_NE(KyDataRead(data_num(3, 0)), nullptr);
    ASSERT_NE(KyDataDirReadNum(data_num(kEffect, 0), 0x10000000), nullptr);
    KYDATAWORK* tagged = &KyDataWork[KyDataWorkIndexGet(data_num(1, 0))];
    EXPECT_EQ(tagged->numFlag, 1);
    EXPECT_EQ(tagged->num, 0x10000000);
    KyDataCloseNum(0x10000000);
    EXPECT_EQ(KyDataWorkIndexGet(data_num(1, 0)), -1);
    EXPECT_EQ(KyDataWorkIndexGet(data_num(kEffect, 0)), -1);
    EXPECT_GE(KyDataWorkIndexGet(data_num(2, 0)), 0);
    EXPECT_GE(KyDataWorkIndexGet(data_num(3, 0)), 0);
    KyDataClose(data_num(2, 9));
    EXPECT_EQ(KyDataDirImageGet(data_num(2, 0)), nullptr);
    KyDataCloseAll();
    for (const KYDATAWORK& w : KyDataWork)
        EXPECT_EQ(w.dir, -1);
}

TEST_F(DataLoader, TaggedReadsReportTheirNumberAndTagTheHeapBlocks) {
    boot();
    CaptureStdout();
    void* model = KyDataSelHeapReadNum(data_num(kEffect, 1), 0x55, 2);
    void* sound = KyDataSelHeapReadNum(data_num(kEffect, 2), 0x55, 1);
    std::string log = GetCapturedStdout();
    EXPECT_EQ(count_lines(log, "data num 210001"), 1) << log;
    EXPECT_TRUE(holds(model, mixed.plain[1]));
    EXPECT_TRUE(holds(sound, mixed.plain[2]));
    int32_t model_used = jbx_heap_used(HEAP_MODEL);
    KyMemDirectFreeNum(HEAP_MODEL, 0x55);
    EXPECT_LT(jbx_heap_used(HEAP_MODEL), model_used);
}

TEST_F(DataLoader, DirectReadDecodesOneFileWithoutLoadingItsArchive) {
    boot();
    for (uint32_t i : {0u, 3u, 6u}) {
        CaptureStdout();
        void* buf = KyDataDVDdirDirectRead(data_num(kEffect, i), 0x99, 3);
        std::string log = GetCapturedStdout();
        EXPECT_TRUE(holds(buf, mixed.plain[i])) << i;
        EXPECT_EQ(count_lines(log, "Dir:33 file:" + std::to_string(i)), 1) << log;
    }
    EXPECT_EQ(KyDataWorkIndexGet(data_num(kEffect, 0)), -1);
    CaptureStdout();
    EXPECT_EQ(KyDataDVDdirDirectRead(data_num(kEffect, 7), 0, 0), nullptr);
    std::string log = GetCapturedStdout();
    EXPECT_EQ(count_lines(log, "data1061: Data Number Error(0x00210007)"), 1) << log;
}

TEST_F(DataLoader, WholeFileReadsByPath) {
    boot();
    void* image = KyDvdFileRead("data/effect.bin");
    EXPECT_TRUE(holds(image, mixed.image));
    void* again = KyDvdFileReadNum("data/effect.bin", HEAP_HEAP);
    EXPECT_TRUE(holds(again, mixed.image));
    EXPECT_EQ(KyDataReadLength, mixed.image.size());
}

void boot_without(const char* missing) {
    dup2(2, 1); // the report lines go to standard output
    data_content_boot("data_boot", {}, missing);
}

TEST(DataBoot, AMissingArchivePanics) {
    EXPECT_EXIT(boot_without("data/mdsel.bin"), testing::ExitedWithCode(1),
                "data: Data File Error\\(data/mdsel.bin\\)\n"
                "(.*\n)*\\[FATAL\\] OSPanic data:66: \n"
                "(.*\n)*\\[PANIC\\] PPCHalt\\(\\) -- game-side OSPanic \\(src/game/fault\\) "
                "halted the system\n");
}

// A file grown past what its heap can hold ends the run with a line naming it and the
// heap's size, read by path or by entry number.
TEST(DataBoot, AFileLargerThanItsHeapIsNamedBeforeThePanic) {
    for (bool by_entry : {false, true}) {
        EXPECT_EXIT(
            {
                // 5 MiB of disc heap: a file of 6 MiB cannot fit.
                data_content_boot("data_big", {{kEffect, Bytes(6u << 20, 0x5A)}});
                dup2(2, 1);
                if (by_entry)
                    KyDvdEntryRead(DVDConvertPathToEntrynum("data/effect.bin"));
                else
                    KyDvdFileRead("data/effect.bin");
            },
            testing::ExitedWithCode(1),
            "dvd: the disc file \"data/effect.bin\" \\(6291456 bytes\\) does not fit in heap 3 "
            "\\(5242880 bytes\\)\n(.*\n)*\\[FATAL\\] OSPanic dvd:63:")
            << by_entry;
    }
}

TEST(DataBoot, AnUnopenableFilePanics) {
    EXPECT_EXIT(
        {
            data_content_boot("data_boot", {});
            dup2(2, 1);
            KyDvdFileRead("data/nothing.bin");
        },
        testing::ExitedWithCode(1), "\\[FATAL\\] OSPanic dvd:109: dvd: File Open Error\n");
}

} // namespace
