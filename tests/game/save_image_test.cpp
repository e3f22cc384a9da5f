#include "src/game/save_image.h"

#include "src/game/anm_native.h"
#include "src/game/gamework.h"
#include "src/game/save_convert.h"
#include "src/null/shims_manual.h"
#include "tools/contentpack/save_image_fixture.h"

#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <vector>

// The pictures the image copies come through the data and sprite layers; the tests hand
// it synthetic animations instead.
namespace {
struct picture_fake {
    bool active = false;
    uint8_t format = 3;
    int16_t palCount = 256;
    std::vector<uint32_t> reads;
    int kills = 0;
    KYANMBMP bmp{};
    KYANM anim{};
    std::vector<uint8_t> pixels, palette;
} pictures;
} // namespace

extern "C" void* __real_KyDataSelHeapReadNum(uint32_t num, uint32_t tag, int32_t heap_type);
extern "C" void* __wrap_KyDataSelHeapReadNum(uint32_t num, uint32_t tag, int32_t heap_type) {
    if (!pictures.active)
        return __real_KyDataSelHeapReadNum(num, tag, heap_type);
    pictures.reads.push_back(num);
    return &pictures;
}
extern "C" KYANM* __real_KySprAnimRead(void* data);
extern "C" KYANM* __wrap_KySprAnimRead(void* data) {
    if (!pictures.active)
        return __real_KySprAnimRead(data);
    // Bitmap 0 is filled with the low byte of the data number, so each picture is known.
    uint32_t num = pictures.reads.back();
    bool banner = num == 0xF2002A;
    int16_t w = banner ? 96 : 32, h = banner ? 32 : 128;
    pictures.pixels.assign(static_cast<size_t>(w * h), static_cast<uint8_t>(num));
    pictures.palette.assign(512, static_cast<uint8_t>(num + 1));
    pictures.bmp = {8,
                    pictures.format,
                    pictures.palCount,
                    w,
                    h,
                    static_cast<uint32_t>(w * h),
                    pictures.palette.data(),
                    pictures.pixels.data()};
    pictures.anim = {1, 1, 1, 0, nullptr, nullptr, &pictures.bmp};
    return &pictures.anim;
}
extern "C" void __real_KySprAnimKill(KYANM* anim);
extern "C" void __wrap_KySprAnimKill(KYANM* anim) {
    if (!pictures.active)
        return __real_KySprAnimKill(anim);
    pictures.kills++;
}

namespace {
// Console ticks of a calendar date (the console's epoch is 1 January 2000).
int64_t ticksOf(int year, int mon, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = mon - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    std::tm epoch{};
    epoch.tm_year = 100;
    epoch.tm_mday = 1;
    int64_t secs = static_cast<int64_t>(timegm(&tm) - timegm(&epoch));
    return secs * OS_TIMER_CLOCK;
}

uint16_t big16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

class SaveImageTest : public testing::Test {
  protected:
    void SetUp() override {
        pictures = picture_fake{};
        pictures.active = true;
        memset(KySaveImage, 0, sizeof KySaveImage);
        KySaveSlotSet(0);
        KySaveBoxSet(0);
    }
    void TearDown() override { pictures.active = false; }
    uint8_t* image() { return KySaveImage[KySaveSlot]; }
};

TEST(SaveSum, ComplementedByteSum) {
    std::vector<uint8_t> zeros(3248, 0), ones(3248, 0xFF);
    EXPECT_EQ(save_sum(zeros.data(), 3248), 0xFFFF);
    EXPECT_EQ(save_sum(ones.data(), 3248), 0x5CAF);
}

TEST_F(SaveImageTest, BoxOffsetTable) {
    const uint32_t expected[] = {8258, 11508, 14758, 24576, 27826, 31076};
    for (int16_t i = 0; i < 6; i++)
        EXPECT_EQ(KySaveBoxOfsGet(i), expected[i]);
    EXPECT_EQ(KySaveBoxOfsGet(6), 0u);
    EXPECT_EQ(KySaveBoxOfsGet(-1), 0u);
}

TEST_F(SaveImageTest, InitWritesHeaderWhoseSumMatches) {
    KySaveSlotSet(1);
    KySaveImageInitCur(1, ticksOf(2004, 3, 5));
    uint8_t* img = image();
    EXPECT_STREQ(reinterpret_cast<char*>(img), "Gala Crossing");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(img + 0x20), 10), "03/05/2004");
    EXPECT_EQ(img[0x2A], 0);
    EXPECT_EQ(KySaveSumCalcCur(0, 8256) & 0xFFFF, big16(img + 0x2040));
    EXPECT_EQ(KySaveSumCalcCur(100, 0), 0xFFFFu);
    // Banner from 0xF2002A, then one of the four icons.
    ASSERT_EQ(pictures.reads.size(), 2u);
    EXPECT_EQ(pictures.reads[0], 0xF2002Au);
    EXPECT_GE(pictures.reads[1], 0xF20026u);
    EXPECT_LE(pictures.reads[1], 0xF20029u);
    EXPECT_EQ(img[0x40], 0x2A);
    EXPECT_EQ(img[0x40 + 3071], 0x2A);
    EXPECT_EQ(img[0xC40], 0x2B);
    EXPECT_EQ(img[0xE40], static_cast<uint8_t>(pictures.reads[1]));
    EXPECT_EQ(img[0x1E40 + 511], static_cast<uint8_t>(pictures.reads[1] + 1));
    EXPECT_EQ(pictures.kills, 2) << "both animations are released";
    // Filled: boxes and backups read 0xFF until written; the other slot is untouched.
    EXPECT_EQ(img[KySaveBoxOfsGet(0)], 0xFF);
    EXPECT_EQ(img[0x9FFF], 0xFF);
    EXPECT_EQ(KySaveImage[0][0x2042], 0);
}

TEST_F(SaveImageTest, InitWithoutFillLeavesBoxesAlone) {
    image()[0x2042] = 0x12;
    image()[0x6000] = 0x34;
    KySaveImageInitCur(0, 0);
    EXPECT_EQ(image()[0x2042], 0x12);
    EXPECT_EQ(image()[0x6000], 0x34);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image() + 0x20), 10), "01/01/2000");
}

TEST_F(SaveImageTest, PictureThatIsNotCi8With256ColoursLeavesZeros) {
    struct Case {
        uint8_t format;
        int16_t palCount;
    } cases[] = {{8, 256}, {3, 16}, {3, 0}};
    for (const Case& c : cases) {
        memset(KySaveImage, 0x77, sizeof KySaveImage);
        pictures.format = c.format;
        pictures.palCount = c.palCount;
        pictures.kills = 0;
        KySaveImageInitCur(0, 0);
        for (uint32_t ofs : {0x40u, 0x40u + 3071, 0xC40u, 0xE40u, 0x1E40u + 511})
            EXPECT_EQ(image()[ofs], 0) << int(c.format) << " " << c.palCount << " at " << ofs;
        EXPECT_EQ(pictures.kills, 2);
        EXPECT_EQ(KySaveSumCalcCur(0, 8256) & 0xFFFF, big16(image() + 0x2040));
    }
}

TEST_F(SaveImageTest, EraseMarksBoxAndBackupOnly) {
    KySaveSlotSet(0); // the current slot does not matter
    KySaveBoxErase(1, 1);
    EXPECT_EQ(memcmp(KySaveImage[1] + 11508, "EMPT", 4), 0);
    EXPECT_EQ(memcmp(KySaveImage[1] + 27826, "EMPT", 4), 0);
    EXPECT_EQ(KySaveImage[1][11508 + 3248], 0) << "the checksum is not updated";
    EXPECT_EQ(KySaveImage[0][11508], 0);
    // Refused arguments touch nothing.
    uint8_t before[2][SAVE_IMAGE_SIZE];
    memcpy(before, KySaveImage, sizeof before);
    KySaveBoxErase(2, 0);
    KySaveBoxErase(0, 3);
    KySaveBoxErase(-1, -1);
    EXPECT_EQ(memcmp(before, KySaveImage, sizeof before), 0);
}

TEST_F(SaveImageTest, SumSetThenCopyMakesBackupsIdentical) {
    for (uint32_t i = 0x2042; i < 0x4658; i++)
        image()[i] = static_cast<uint8_t>(i * 7);
    KySaveWorkSumSet();
    KySaveWorkCopy();
    for (uint8_t box = 0; box < 3; box++) {
        EXPECT_EQ(memcmp(image() + KySaveBoxOfsGet(box), image() + KySaveBoxOfsGet(box + 3), 3250),
                  0);
        KySaveBoxSet(box);
        EXPECT_TRUE(KySaveBoxSumCheck()) << int(box);
    }
    // A damaged box fails its check and comes back from its backup.
    KySaveBoxSet(2);
    image()[KySaveBoxOfsGet(2) + 100] ^= 1;
    EXPECT_FALSE(KySaveBoxSumCheck());
    KySaveBoxRestore(2);
    EXPECT_TRUE(KySaveBoxSumCheck());
}

TEST_F(SaveImageTest, OutOfRangeSlotAndBoxAreRefused) {
    KySaveSlotSet(1);
    KySaveBoxSet(2);
    KySaveSlotSet(2);
    KySaveSlotSet(-1);
    KySaveBoxSet(3);
    EXPECT_EQ(KySaveSlot, 1);
    EXPECT_EQ(KySaveBox, 2);
    EXPECT_EQ(KySaveSumCalcCur(40000, 961), 0xFFFFu) << "a sum past the image's end is refused";
    EXPECT_EQ(KySaveSumCalcCur(40960, 0), 0xFFFFu);
}

TEST_F(SaveImageTest, CommonWriteThenReadRoundTrips) {
    KySaveSlotSet(1);
    KySaveBoxSet(1);
    memset(&GwCommon, 0, sizeof GwCommon);
    GwCommon.starBank = 0x0304;
    KySaveCommonWrite();
    uint8_t* box = image() + KySaveBoxOfsGet(1);
    EXPECT_EQ(memcmp(box, "SAVE", 4), 0);
    EXPECT_EQ(box[0x59A], 0x03);
    EXPECT_EQ(box[0x59B], 0x04);
    uint64_t stamped = GwCommon.saveTime;
    EXPECT_NE(stamped, 0u);
    memset(&GwCommon, 0, sizeof GwCommon);
    KySaveCommonRead();
    EXPECT_EQ(GwCommon.starBank, 0x0304);
    EXPECT_EQ(GwCommon.saveTime, stamped);
    EXPECT_EQ(memcmp(GwCommon.magic, "SAVE", 4), 0);
}

TEST_F(SaveImageTest, SystemReadRefreshesPlayerConfiguration) {
    uint8_t* box = image() + KySaveBoxOfsGet(0);
    for (int i = 0; i < 4; i++) {
        GWPLAYER p{};
        uint8_t* raw = reinterpret_cast<uint8_t*>(&p);
        uint16_t first = static_cast<uint16_t>((i + 1) << 3 | (i & 1) << 2 | 2); // char, cpu
        uint16_t second = 1;
        memcpy(raw, &first, 2);
        memcpy(raw + 2, &second, 2);
        raw[5] = static_cast<uint8_t>(i == 2 ? 7 : i == 3 ? 0xFF : 3 - i); // pad port
        save_player_store(box + 0x890 + 264 * i, &p);
    }
    KySaveSystemRead();
    const int16_t ports[] = {3, 2, 2, 3}; // players 2 and 3 had ports out of range
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(GwPlayerConf[i].character, i + 1);
        EXPECT_EQ(GwPlayerConf[i].computer, i & 1);
        EXPECT_EQ(GwPlayerConf[i].unk4, 2);
        EXPECT_EQ(GwPlayerConf[i].unk6, 1);
        EXPECT_EQ(GwPlayerConf[i].padPort, ports[i]) << i;
    }
}
// Images written by the content pack's writer, as the file select reads them.
TEST_F(SaveImageTest, WrittenImagesCheckAsTheirDamageSays) {
    using namespace jbx::contentpack;
    auto load = [](const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(bytes.size(), SAVE_IMAGE_SIZE);
        memcpy(KySaveImage[0], bytes.data(), SAVE_IMAGE_SIZE);
    };
    auto headerHolds = [&] {
        return (KySaveSumCalcCur(0, 0x2040) & 0xFFFF) == big16(image() + 0x2040);
    };
    load(save_image_fixture());
    EXPECT_TRUE(headerHolds());
    for (uint8_t box = 0; box < 3; box++) {
        KySaveBoxSet(box);
        EXPECT_TRUE(KySaveBoxSumCheck()) << int(box);
    }
    load(save_image_bad_header());
    EXPECT_FALSE(headerHolds());
    load(save_image_damaged_box(1));
    KySaveBoxSet(1);
    EXPECT_FALSE(KySaveBoxSumCheck());
    KySaveBoxRestore(1);
    EXPECT_TRUE(KySaveBoxSumCheck());
    std::vector<uint8_t> good = save_image_fixture();
    EXPECT_EQ(memcmp(image() + 0x2CF4, good.data() + 0x2CF4, 3250), 0);
    load(save_image_new_file());
    EXPECT_EQ(memcmp(image(), "ERASE", 6), 0);
}
} // namespace
