#include "runtime/memory/game_heaps.h"
#include "src/game/aram.h"
#include "src/game/block_allocator.h"
#include "src/game/data.h"
#include "src/null/shims_manual.h"
#include "tests/data/data_content.h"

#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

using jbx::archive::Bytes;
using jbx::archive::make_file;
using jbx::archive::StoredFile;
using jbx::archive::write_archive;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
constexpr auto num = data_num;

class Aram : public testing::Test {
  protected:
    std::vector<Bytes> plain;
    Bytes image;
    std::string files;
    void SetUp() override {
        const uint32_t types[] = {7, 1, 0, 5, 2};
        std::vector<StoredFile> stored;
        for (uint32_t i = 0; i < 5; ++i) {
            plain.push_back(sample_bytes(900 + 501 * i, 40 + i));
            stored.push_back(make_file(types[i], plain.back()));
        }
        image = write_archive(stored);
        files = data_content_boot("aram", {{12, image}, {13, image}});
    }
};

TEST(AramBlocks, ManagedSpaceAndFirstAllocations) {
    KyAramInit();
    EXPECT_EQ(KyAramBlock[0].addr, 0x808000u);
    EXPECT_EQ(KyAramBlock[0].length, 0x7F8000u);
    EXPECT_EQ(KyAramAlloc(100), 0x808000u);
    EXPECT_EQ(KyAramAlloc(100), 0x808080u);
    EXPECT_EQ(KyAramAlloc(0x7F8000), 0u);
}

TEST(AramBlocks, FreeingNeighboursMergesThem) {
    KyAramInit();
    uint32_t a = KyAramAlloc(100), b = KyAramAlloc(64), c = KyAramAlloc(32);
    KyAramFree(a);
    KyAramFree(b);
    EXPECT_EQ(KyAramBlock[0].addr, a);
    EXPECT_EQ(KyAramBlock[0].used, 0);
    EXPECT_EQ(KyAramBlock[0].length, 0x80u + 0x40u);
    KyAramFree(c);
    EXPECT_EQ(KyAramBlock[0].length, 0x7F8000u);
    EXPECT_EQ(KyAramBlock[0].next->addr, 0xFFFFFFFFu);
    // Every absorbed record went back to the spare slots.
    int spare = 0;
    for (const KYARAMBLOCK& r : KyAramBlock)
        spare += r.addr == 0;
    EXPECT_EQ(spare, static_cast<int>(KY_ARAM_RECORDS) - 2);
    CaptureStdout();
    KyAramFree(0x123);
    EXPECT_NE(GetCapturedStdout().find("Can't ARAM Free 123\n"), std::string::npos);
}

TEST(AramBlocks, OutOfSpaceOrRecordsIsRefused) {
    KyAramInit();
    CaptureStdout();
    EXPECT_EQ(KyAramAlloc(0x7F8001), 0u);
    std::string log = GetCapturedStdout();
    EXPECT_NE(log.find("Can't ARAM Allocated 7f8020\n"), std::string::npos);
    EXPECT_NE(log.find("ARAM DUMP ======================\nAMemPtr  Stat Length\n"
                       "00808000:0000,007f8000,ffffffff\nffffffff:0001,00000000\n"),
              std::string::npos)
        << log;
    for (uint32_t i = 0; i < KY_ARAM_RECORDS - 2; ++i)
        ASSERT_NE(KyAramAlloc(32), 0u) << i;
    CaptureStdout();
    EXPECT_EQ(KyAramAlloc(32), 0u);
    EXPECT_NE(GetCapturedStdout().find("Can't ARAM Allocated 20\n"), std::string::npos);
}

TEST_F(Aram, StoringTwiceTransfersOnceAndTheArchiveLeavesTheDataWork) {
    CaptureStdout();
    uint32_t first = KyAramDirStore(num(12, 0));
    uint32_t second = KyAramDirStore(num(12, 3));
    std::string log = GetCapturedStdout();
    EXPECT_EQ(first, 0x808000u);
    EXPECT_EQ(second, first);
    EXPECT_EQ(count_lines(log, "ARAM Trans 808000"), 1) << log;
    EXPECT_EQ(KyAramBlock[0].length, (image.size() + 31) & ~31u);
    EXPECT_EQ(KyAramBlock[0].dir, 12);
    EXPECT_EQ(KyDataWorkIndexGet(num(12, 0)), -1);
    EXPECT_EQ(KyAramAddrGet(num(12, 4)), first);
    EXPECT_EQ(KyAramAsyncNumGet(), 0);
}

TEST_F(Aram, AStoredArchiveIsRestoredByTheLoader) {
    uint32_t addr = KyAramDirStore(num(12, 0));
    ASSERT_NE(addr, 0u);
    // Off the disc: only ARAM can bring it back.
    ASSERT_EQ(unlink((files + "/data/capsule.bin").c_str()), 0);
    KYDATAWORK* w = KyDataDirRead(num(12, 0));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(holds(w->image, image));
    EXPECT_EQ(KyMemDataNumGet(w->image), num(12, 0));
    for (uint32_t i = 0; i < plain.size(); ++i)
        EXPECT_TRUE(holds(KyDataRead(num(12, i)), plain[i])) << i;
    // The tagged and asynchronous forms restore too.
    KyDataClose(num(12, 0));
    CaptureStdout();
    EXPECT_NE(KyDataDirReadNum(num(12, 1), 0x10000000), nullptr);
    EXPECT_NE(GetCapturedStdout().find("ARAM data num c0001\n"), std::string::npos);
    KyDataClose(num(12, 0));
    EXPECT_EQ(KyDataDirReadAsync(num(12, 0)), KY_DATA_ARAM_ASYNC);
    EXPECT_TRUE(KyDataAsyncCheck(KY_DATA_ARAM_ASYNC));
    EXPECT_TRUE(holds(KyDataDirImageGet(num(12, 0)), image));
}

// A synchronously loaded archive has no read length of its own: its image block gives it.
TEST_F(Aram, StoringAnAlreadyLoadedArchiveKeepsItWhole) {
    ASSERT_NE(KyDataDirRead(num(13, 0)), nullptr);
    ASSERT_NE(KyDataDirRead(num(12, 0)), nullptr);
    KyDataReadLength = 0;
    uint32_t addr = KyAramDirStore(num(12, 0));
    ASSERT_NE(addr, 0u);
    EXPECT_GE(KyAramBlock[0].length, image.size());
    ASSERT_EQ(unlink((files + "/data/capsule.bin").c_str()), 0);
    for (uint32_t i = 0; i < plain.size(); ++i)
        EXPECT_TRUE(holds(KyDataRead(num(12, i)), plain[i])) << i;
}

// A loaded image whose body is no multiple of 32 parks in a rounded block: the tail is
// zeros, never what the block held before.
TEST_F(Aram, AStoredImageEndsInZerosUpToItsBlock) {
    uint32_t size = 0;
    auto* aram = static_cast<uint8_t*>(aram_fake_buffer(&size));
    memset(aram + KyAramBlock[0].addr, 0xAA, 0x10000);
    for (auto store : {+[](void* im) { return KyAramBufStore(im); },
                       +[](void*) { return KyAramDirStore(data_num(12, 0)); }}) {
        KyAramInit();
        void* im = KyDataDirRead(num(12, 0)) ? KyDataDirImageGet(num(12, 0)) : nullptr;
        ASSERT_NE(im, nullptr);
        uint32_t body = static_cast<uint32_t>(KyMemBodySizeGet(im));
        ASSERT_NE(body % 32, 0u);
        // The directory store closes the archive: keep its bytes first.
        std::vector<uint8_t> bytes(static_cast<uint8_t*>(im), static_cast<uint8_t*>(im) + body);
        uint32_t addr = store(im);
        ASSERT_NE(addr, 0u);
        while (KyAramAsyncNumGet() != 0) {
        }
        uint32_t length = KyAramBlock[0].length;
        ASSERT_EQ(length, (body + 31) & ~31u);
        EXPECT_EQ(memcmp(aram + addr, bytes.data(), body), 0);
        for (uint32_t i = body; i < length; ++i)
            ASSERT_EQ(aram[addr + i], 0) << i;
        KyDataClose(num(12, 0));
        auto* back = static_cast<uint8_t*>(KyAramDirRestore(addr));
        ASSERT_NE(back, nullptr);
        for (uint32_t i = body; i < length; ++i)
            ASSERT_EQ(back[i], 0) << i;
        KyDataClose(num(12, 0));
        KyAramFree(addr);
        memset(aram + addr, 0xAA, length);
    }
}

TEST_F(Aram, DataReadDecodesSingleFilesUpToTheBlockEnd) {
    ASSERT_NE(KyAramDirStore(num(12, 0)), 0u);
    for (uint32_t i = 0; i < plain.size(); ++i) {
        void* buf = KyAramDataRead(num(12, i), 0x31, HEAP_MODEL);
        EXPECT_TRUE(holds(buf, plain[i])) << i;
        EXPECT_EQ(KyMemDataNumGet(buf), num(12, i));
    }
    CaptureStdout();
    EXPECT_EQ(KyAramDataRead(num(12, 5), 0, HEAP_HEAP), nullptr);
    EXPECT_EQ(KyAramDataRead(num(14, 0), 0, HEAP_HEAP), nullptr);
    std::string log = GetCapturedStdout();
    EXPECT_EQ(count_lines(log, "Error: data none on ARAM c0005"), 1) << log;
    EXPECT_EQ(count_lines(log, "Error: data none on ARAM e0000"), 1) << log;
}

TEST_F(Aram, BufferStoreParksALoadedArchiveAndKeepsIt) {
    ASSERT_NE(KyDataDirRead(num(13, 0)), nullptr);
    EXPECT_EQ(KyAramDataStore(num(14, 0)), 0u); // not loaded
    uint32_t addr = KyAramDataStore(num(13, 0));
    ASSERT_NE(addr, 0u);
    EXPECT_EQ(KyAramBufStore(KyDataDirImageGet(num(13, 0))), addr);
    EXPECT_GE(KyDataWorkIndexGet(num(13, 0)), 0);
    EXPECT_TRUE(holds(KyAramDataRead(num(13, 2), 0, HEAP_HEAP), plain[2]));
}

TEST_F(Aram, ARestoreWithNoDataWorkEntryFreesItsBuffer) {
    std::map<int, Bytes> many;
    uint32_t addr = KyAramDirStore(num(12, 0));
    ASSERT_NE(addr, 0u);
    // Fill the data work with the other archives (empty ones count too).
    for (int dir = 100; dir < 100 + KY_DATA_WORK_MAX; ++dir)
        ASSERT_NE(KyDataDirRead(num(dir, 0)), nullptr) << dir;
    int32_t used = jbx_heap_used(HEAP_DVD);
    CaptureStdout();
    EXPECT_EQ(KyAramDirRestore(addr), nullptr);
    EXPECT_EQ(KyDataDirRead(num(12, 0)), nullptr);
    std::string log = GetCapturedStdout();
    EXPECT_EQ(count_lines(log, "data: Data Work Max Error"), 2) << log;
    EXPECT_EQ(jbx_heap_used(HEAP_DVD), used);
    EXPECT_EQ(KyAramAddrGet(num(12, 0)), addr);
    CaptureStdout();
    EXPECT_EQ(KyAramDirRestore(0x900000), nullptr);
    EXPECT_NE(GetCapturedStdout().find("Can't Find ARAM 900000\n"), std::string::npos);
}

// A restore made for a tag belongs to that tag: closing by the tag closes its entry, so
// the tag's heap blocks (its image among them) are never freed under a loaded entry.
TEST_F(Aram, ATaggedRestoreClosesWithItsTag) {
    ASSERT_NE(KyAramDirStore(num(12, 0)), 0u);
    int32_t used = jbx_heap_used(HEAP_DVD);
    ASSERT_NE(KyDataDirReadNum(num(12, 1), 0x10000000), nullptr);
    ASSERT_GE(KyDataWorkIndexGet(num(12, 0)), 0);
    KyDataCloseNum(0x10000000);
    EXPECT_EQ(KyDataWorkIndexGet(num(12, 0)), -1);
    EXPECT_EQ(jbx_heap_used(HEAP_DVD), used);
}

} // namespace
