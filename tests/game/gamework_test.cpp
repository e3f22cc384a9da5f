#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/random.h"
#include "tests/game/fake_console.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
const uint8_t* bytes(const void* p) {
    return static_cast<const uint8_t*>(p);
}

class GameworkTest : public testing::Test {
  protected:
    void SetUp() override {
        fake::reset();
        memset(&KyPadState, 0, sizeof KyPadState);
        GwInit();
    }
};

TEST_F(GameworkTest, FlagIdsAddressBankByteAndBit) {
    KyFlagSet(0x1000F);
    EXPECT_EQ(bytes(&GwSystem)[0x23E + 16 + 1], 0x80);
    EXPECT_EQ(KyFlagCheck(0x1000F), 0x80u);
    KyFlagReset(0x1000F);
    EXPECT_EQ(KyFlagCheck(0x1000F), 0u);

    KyFlagSet(0x0007F); // bank 0, last byte, bit 7
    EXPECT_EQ(bytes(&GwSystem)[0x23E + 15], 0x80);
    KyFlagSet(0x20000);
    EXPECT_EQ(bytes(&GwSystem)[0x23E + 32], 0x01);
}

TEST_F(GameworkTest, TemporaryBankIsSeparateAndCleared) {
    GWSYSTEM before = GwSystem;
    KyFlagSet(0x3000A);
    EXPECT_EQ(KyFlagCheck(0x3000A), 4u);
    EXPECT_EQ(memcmp(&before, &GwSystem, sizeof before), 0);
    KyFlagTempClear();
    EXPECT_EQ(KyFlagCheck(0x3000A), 0u);
}

TEST_F(GameworkTest, FlagsOutsideTheBanksAreReportedAndIgnored) {
    GWSYSTEM sys = GwSystem;
    GWCOMMON common = GwCommon;
    for (uint32_t id : {0x40000u, 0x00080u, 0x1FFFFu, 0xFFFF0000u}) {
        testing::internal::CaptureStdout();
        KyFlagSet(id);
        EXPECT_EQ(KyFlagCheck(id), 0u);
        KyFlagReset(id);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("outside the flag banks"), std::string::npos) << std::hex << id;
    }
    EXPECT_EQ(memcmp(&sys, &GwSystem, sizeof sys), 0);
    EXPECT_EQ(memcmp(&common, &GwCommon, sizeof common), 0);
}

TEST_F(GameworkTest, CoinsClampRaiseTheMaximumAndFreezeUnderTheFlag) {
    struct {
        int32_t set;
        int16_t coins, max;
    } cases[] = {{-5, 0, 0}, {120, 120, 120}, {50, 50, 120}, {1500, 999, 999}, {0x10005, 5, 999}};
    for (const auto& c : cases) {
        GwCoinSet(2, c.set);
        EXPECT_EQ(GwCoinGet(2), c.coins) << c.set;
        EXPECT_EQ(GwPlayer[2].coinMax, c.max) << c.set;
    }
    KyFlagSet(KYFLAG_NO_COIN_CHANGE);
    GwCoinSet(2, 300);
    EXPECT_EQ(GwCoinGet(2), 5);
    GwStarSet(2, 1200); // stars ignore the flag
    EXPECT_EQ(GwStarGet(2), 999);
    EXPECT_EQ(GwPlayer[2].starMax, 999);
    GwStarSet(2, -1);
    EXPECT_EQ(GwStarGet(2), 0);
    EXPECT_EQ(GwPlayer[2].starMax, 999);
}

TEST_F(GameworkTest, PlayersOutsideTheFourAreReportedAndIgnored) {
    GwCoinSet(0, 7);
    GWPLAYER players[4];
    memcpy(players, GwPlayer, sizeof players);
    GWPLAYERCONF conf[4];
    memcpy(conf, GwPlayerConf, sizeof conf);
    GWCOMMON common = GwCommon;
    for (int32_t player : {4, -1, 1000}) {
        testing::internal::CaptureStdout();
        GwCoinSet(player, 50);
        GwStarSet(player, 50);
        EXPECT_EQ(GwCoinGet(player), 0) << player;
        EXPECT_EQ(GwStarGet(player), 0) << player;
        EXPECT_EQ(GwMgRecordGet(player), 0) << player;
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("GwCoinSet: player " + std::to_string(player) + " out of range"),
                  std::string::npos);
        EXPECT_NE(out.find("GwStarGet: player " + std::to_string(player) + " out of range"),
                  std::string::npos);
    }
    EXPECT_EQ(GwMgRecordGet(2), 18000);
    EXPECT_EQ(memcmp(players, GwPlayer, sizeof players), 0);
    EXPECT_EQ(memcmp(conf, GwPlayerConf, sizeof conf), 0);
    EXPECT_EQ(memcmp(&common, &GwCommon, sizeof common), 0);
}

TEST_F(GameworkTest, StarBankCapsAt9999) {
    GwStarBankAdd(500);
    GwStarBankAdd(9000);
    EXPECT_EQ(GwStarBankGet(), 9500);
    GwStarBankAdd(499);
    EXPECT_EQ(GwStarBankGet(), 9999);
    GwCommon.starBank = 9500;
    GwStarBankAdd(9000);
    EXPECT_EQ(GwStarBankGet(), 9999);
    EXPECT_EQ(GwCommon.starBankAdded, 9999);
    GwCommon.starBankAdded = 0;
    GwStarBankAdd(1);
    EXPECT_EQ(GwStarBankGet(), 9999);
    EXPECT_EQ(GwCommon.starBankAdded, 1);
}

TEST_F(GameworkTest, CountersAndRecordsCapAndCheckTheirIndexes) {
    GwCountAdd(3, 50);
    GwCountAdd(3, 48);
    EXPECT_EQ(GwCommon.counters[3], 98);
    GwCountAdd(3, 1);
    EXPECT_EQ(GwCommon.counters[3], 99);
    GwCountAdd(10, 300); // low 8 bits of n: 44
    EXPECT_EQ(GwCommon.counters[10], 44);

    for (int i = 0; i < 120; ++i)
        GwRecordInc(13, 10);
    EXPECT_EQ(GwCommon.records[10][13], 99);
    EXPECT_EQ(bytes(&GwCommon)[0x054 + 28 * 10 + 2 * 13], 99);

    GWCOMMON before = GwCommon;
    testing::internal::CaptureStdout();
    GwCountAdd(11, 1);
    GwCountAdd(-1, 1);
    GwRecordInc(14, 0);
    GwRecordInc(0, 11);
    GwRecordInc(-1, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("GwCountAdd: counter 11 out of range"), std::string::npos);
    EXPECT_NE(out.find("GwRecordInc: record 0,11 out of range"), std::string::npos);
    EXPECT_EQ(memcmp(&before, &GwCommon, sizeof before), 0);
}

TEST_F(GameworkTest, MinigamePlayedBitsWithTheirRange) {
    for (int mg : {665, 666, 667, 669, 670})
        EXPECT_NE(GwMgPlayedCheck(mg), 0u) << mg;
    EXPECT_EQ(GwMgPlayedCheck(668), 0u);
    EXPECT_EQ(GwCommon.mgPlayed[2], 55u);
    GwMgPlayedSet(601);
    GwMgPlayedSet(696);
    EXPECT_EQ(GwCommon.mgPlayed[0], 1u);
    EXPECT_EQ(GwCommon.mgPlayed[2], 55u | 0x80000000u);

    GWCOMMON before = GwCommon;
    testing::internal::CaptureStdout();
    GwMgPlayedSet(600);
    GwMgPlayedSet(697);
    EXPECT_EQ(GwMgPlayedCheck(697), 0u);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(memcmp(&before, &GwCommon, sizeof before), 0);
}

TEST_F(GameworkTest, UnsavedGameBitsAndWorkValues) {
    GwGameFlagSet(63);
    GwGameFlagSet(64);
    EXPECT_NE(GwGameFlagCheck(63), 0u);
    EXPECT_EQ(GwGameFlagCheck(64), 0u);
    GwMgFlagSet(696);
    GwMgFlagSet(697);
    EXPECT_EQ(GwGameWork.mgFlags[2], 0x80000000u);
    GwTempASet(7);
    GwTempBSet(9);
    EXPECT_EQ(GwTempAGet() + GwTempBGet(), 16);
    GwGameFlagClear();
    EXPECT_EQ(GwGameFlagCheck(63), 0u);
    EXPECT_EQ(GwGameWork.mgFlags[2], 0u);
    EXPECT_EQ(GwTempAGet(), 0);
    GwCommon.flags[1] = 1;
    EXPECT_NE(GwCommonFlagCheck(32), 0u);
    EXPECT_EQ(GwCommonFlagCheck(64), 0u);
    EXPECT_EQ(GwMgRecordGet(2), 18000);
}

TEST_F(GameworkTest, MessageWaitAbove48FallsBackTo32) {
    EXPECT_EQ(GwMesWaitGet(), 32);
    GwSystem.mesWait = 60;
    GwSystem.settings = 0x00C6;
    EXPECT_EQ(GwMesWaitGet(), 32);
    EXPECT_EQ(GwSystem.mesWait, 32);
    EXPECT_EQ(GwSystem.settings, 0x0046);
    GwSystem.mesWait = 48;
    EXPECT_EQ(GwMesWaitGet(), 48);
}

TEST_F(GameworkTest, InitBuildsTheDefaultsByteByByte) {
    uint8_t want[1488] = {};
    auto put32 = [&](size_t off, uint32_t v) { memcpy(want + off, &v, 4); };
    auto put16 = [&](size_t off, uint16_t v) { memcpy(want + off, &v, 2); };
    want[0x006] = 0x69; // language 1, rumble on
    put32(0x02C, 55);
    const uint32_t d034[] = {3600, 1080, 7200, 3600, 3600, 3600, 3600};
    for (size_t i = 0; i < 7; ++i)
        put32(0x034 + 4 * i, d034[i]);
    const uint8_t d429[] = {0x23, 0x0C, 0x01, 0x94, 2, 0xFF};
    memcpy(want + 0x429, d429, sizeof d429);
    for (int i = 0; i < 10; ++i)
        want[0x430 + 24 * i] = 0xFF;
    const uint16_t d520[] = {10, 100, 3600, 1080, 10, 15, 10, 3600, 500, 10};
    for (size_t i = 0; i < 10; ++i)
        put16(0x520 + 2 * i, d520[i]);
    for (int i = 0; i < 3; ++i)
        put32(0x5B0 + 4 * i, 18000);
    for (size_t i = 0; i < sizeof want; ++i)
        ASSERT_EQ(bytes(&GwCommon)[i], want[i]) << "GwCommon byte 0x" << std::hex << i;

    uint8_t sys[704] = {};
    sys[0] = 1;
    sys[2] = 0x46;
    sys[0x34] = 32;
    for (size_t i = 0; i < sizeof sys; ++i)
        ASSERT_EQ(bytes(&GwSystem)[i], sys[i]) << "GwSystem byte 0x" << std::hex << i;
    for (const GWPLAYER& p : GwPlayer)
        for (size_t i = 0; i < sizeof p; ++i)
            ASSERT_EQ(bytes(&p)[i], 0);
}

TEST_F(GameworkTest, PlayerConfigurationMarksPortsWithoutAGamepadAsComputer) {
    KyPadState.error[1] = -1;
    KyPadState.error[2] = -1;
    fake::get().si_probe[2] = 0x40000; // a gamepad that answers the probe
    KyPadState.error[3] = -4;          // "not present" reads as connected
    GwInit();
    const int16_t computer[4] = {0, 1, 0, 0};
    for (int16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(GwPlayerConf[i].character, i);
        EXPECT_EQ(GwPlayerConf[i].padPort, i);
        EXPECT_EQ(GwPlayerConf[i].unk4, 0);
        EXPECT_EQ(GwPlayerConf[i].unk6, i);
        EXPECT_EQ(GwPlayerConf[i].computer, computer[i]) << i;
    }
}

TEST(RandomTest, ParkMillerRemainderStep) {
    KyRandState = 1;
    EXPECT_EQ(KyRand(), 0u - 16807u);
    KyRandState = 127773u * 3 + 5;
    EXPECT_EQ(KyRand(), 3u * 2836u - 5u * 16807u);
}

// A zero state takes the clock's low word XOR 0xD826BC89 as its seed: clocks chosen so
// that the seed is one of the states the step above is known for.
TEST(RandomTest, ZeroStateSeedsFromTheClockXorTheConstant) {
    fake::reset();
    const struct {
        uint32_t seed;
        uint32_t step;
    } cases[] = {{1, 0u - 16807u}, {127773u * 3 + 5, 3u * 2836u - 5u * 16807u}};
    for (auto& c : cases) {
        fake::get().os_time = int64_t{0x1234} << 32 | (c.seed ^ 0xD826BC89u);
        KyRandState = 0;
        EXPECT_EQ(KyRand(), c.step) << c.seed;
        EXPECT_EQ(KyRandState, c.step);
    }
    fake::reset();
}

TEST(RandomTest, ModOfZeroIsZeroAndStillAdvances) {
    KyRandState = 12345;
    EXPECT_EQ(KyRandMod(0), 0u);
    EXPECT_NE(KyRandState, 12345u);
    uint32_t before = KyRandState;
    KyRandState = before;
    uint32_t next = KyRandMod(7);
    KyRandState = before;
    EXPECT_EQ(next, (KyRand() & 0x7FFFFFFFu) % 7);
}

TEST(RandomTest, FloatStaysBelowOne) {
    KyRandState = 0x53E77248; // steps to 0xFFFFFFFF
    float f = KyRandF();
    EXPECT_EQ(KyRandState, 0xFFFFFFFFu);
    EXPECT_LT(f, 1.0f);
    EXPECT_GT(f, 0.999f);
    KyRandState = 1;
    EXPECT_GE(KyRandF(), 0.0f);
}

TEST(RandomTest, ByteGeneratorFromItsLoadSeed) {
    KyRandByteSeed = 0xD9ED;
    uint32_t seed = 0xD9EDu * 1103515245u + 12345u;
    EXPECT_EQ(KyRandByte(), static_cast<uint8_t>((seed + 1) >> 16));
    EXPECT_EQ(KyRandByteSeed, seed);
}
} // namespace
