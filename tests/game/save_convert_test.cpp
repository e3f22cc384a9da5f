#include "src/game/save_convert.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// One record's converters over plain byte buffers.
struct Record {
    const char* name;
    uint32_t size;
    void (*load)(uint8_t* mem, const uint8_t* card);
    void (*store)(uint8_t* card, const uint8_t* mem);
    // Bits that are not carried, per byte: (offset, mask) on each side.
    std::vector<std::pair<uint32_t, uint8_t>> cardGaps;
    std::vector<std::pair<uint32_t, uint8_t>> memGaps;
};

template <typename T, void (*L)(T*, const uint8_t*)>
void loadAs(uint8_t* mem, const uint8_t* card) {
    T record;
    L(&record, card);
    memcpy(mem, &record, sizeof record);
}
template <typename T, void (*S)(uint8_t*, const T*)>
void storeAs(uint8_t* card, const uint8_t* mem) {
    T record;
    memcpy(&record, mem, sizeof record);
    S(card, &record);
}

std::vector<std::pair<uint32_t, uint8_t>> span(uint32_t from, uint32_t n) {
    std::vector<std::pair<uint32_t, uint8_t>> out;
    for (uint32_t i = 0; i < n; i++)
        out.push_back({from + i, 0xFF});
    return out;
}

std::vector<std::pair<uint32_t, uint8_t>>
join(std::initializer_list<std::vector<std::pair<uint32_t, uint8_t>>> parts) {
    std::vector<std::pair<uint32_t, uint8_t>> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<std::pair<uint32_t, uint8_t>> commonRecordGaps() {
    std::vector<std::pair<uint32_t, uint8_t>> out;
    for (uint32_t i = 0; i < 10; i++)
        out.push_back({0x431 + 24 * i, 0xFF});
    return out;
}

const std::vector<Record>& records() {
    static const std::vector<Record> all = {
        {"GwCommon", SAVE_COMMON_SIZE, loadAs<GWCOMMON, save_common_load>,
         storeAs<GWCOMMON, save_common_store>,
         join({span(0x007, 1),
               span(0x021, 3),
               span(0x40D, 3),
               {{0x428, 0x08}, {0x429, 0x01}, {0x42A, 0x01}, {0x42B, 0x0F}, {0x42D, 0x1F}},
               span(0x42F, 1),
               commonRecordGaps(),
               span(0x599, 1),
               span(0x59E, 2),
               span(0x5BD, 3)}),
         join({span(0x007, 1),
               span(0x021, 3),
               span(0x40D, 3),
               {{0x428, 0x10}, {0x429, 0x80}, {0x42A, 0x80}, {0x42B, 0xF0}, {0x42D, 0xF8}},
               span(0x42F, 1),
               commonRecordGaps(),
               span(0x599, 1),
               span(0x59E, 2),
               span(0x5BD, 3)})},
        {"GwSystem", SAVE_SYSTEM_SIZE, loadAs<GWSYSTEM, save_system_load>,
         storeAs<GWSYSTEM, save_system_store>,
         join({{{0x000, 0x3F}, {0x003, 0x3F}},
               span(0x00D, 1),
               {{0x010, 0x3F}},
               span(0x013, 1),
               {{0x035, 0x0F}},
               span(0x037, 1),
               span(0x2BE, 2)}),
         join({{{0x000, 0xFC}, {0x003, 0xFC}},
               span(0x00D, 1),
               {{0x010, 0xFC}},
               span(0x013, 1),
               {{0x035, 0xF0}},
               span(0x037, 1),
               span(0x2BE, 2)})},
        {"GwPlayer", SAVE_PLAYER_SIZE, loadAs<GWPLAYER, save_player_load>,
         storeAs<GWPLAYER, save_player_store>,
         join({{{0x02, 0x03}, {0x09, 0x03}}, span(0x0B, 1), span(0x2A, 2), span(0x106, 2)}),
         join({{{0x02, 0xC0}},
               span(0x03, 1),
               span(0x09, 1),
               {{0x0B, 0xC0}},
               span(0x0D, 1),
               span(0x106, 2)})},
    };
    return all;
}

Bytes carriedMask(uint32_t size, const std::vector<std::pair<uint32_t, uint8_t>>& gaps) {
    Bytes mask(size, 0xFF);
    for (auto [ofs, bits] : gaps)
        mask[ofs] &= static_cast<uint8_t>(~bits);
    return mask;
}

Bytes randomBytes(uint32_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(size);
    for (auto& b : out)
        b = static_cast<uint8_t>(rng());
    return out;
}

class SaveConvertRecord : public testing::TestWithParam<size_t> {};

TEST_P(SaveConvertRecord, LoadThenStoreKeepsExactlyTheCarriedCardBits) {
    const Record& r = records()[GetParam()];
    Bytes mask = carriedMask(r.size, r.cardGaps);
    for (uint32_t seed : {1u, 2u, 3u}) {
        Bytes card = randomBytes(r.size, seed);
        Bytes source = card;
        Bytes mem(r.size, 0xEE), back(r.size, 0xEE);
        r.load(mem.data(), card.data());
        r.store(back.data(), mem.data());
        EXPECT_EQ(card, source) << r.name << ": the source changed";
        for (uint32_t i = 0; i < r.size; i++)
            ASSERT_EQ(back[i], card[i] & mask[i]) << r.name << " card byte " << std::hex << i;
    }
    Bytes ones(r.size, 0xFF), mem(r.size), back(r.size);
    r.load(mem.data(), ones.data());
    r.store(back.data(), mem.data());
    EXPECT_EQ(back, mask) << r.name << ": every bit the table names is carried";
}

TEST_P(SaveConvertRecord, StoreThenLoadKeepsExactlyTheCarriedMemoryBits) {
    const Record& r = records()[GetParam()];
    Bytes mask = carriedMask(r.size, r.memGaps);
    for (uint32_t seed : {7u, 8u, 9u}) {
        Bytes mem = randomBytes(r.size, seed);
        Bytes source = mem;
        Bytes card(r.size, 0xEE), back(r.size, 0xEE);
        r.store(card.data(), mem.data());
        r.load(back.data(), card.data());
        EXPECT_EQ(mem, source) << r.name << ": the source changed";
        for (uint32_t i = 0; i < r.size; i++)
            ASSERT_EQ(back[i], mem[i] & mask[i]) << r.name << " memory byte " << std::hex << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Records, SaveConvertRecord, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return std::string(records()[info.param].name);
                         });

const uint8_t* raw(const void* p) {
    return static_cast<const uint8_t*>(p);
}

TEST(SaveConvert, CommonSettingsByteIsMirroredBothWays) {
    GWCOMMON mem{};
    mem.settings = 5 | 1 << 5 | 2 << 6; // language 5, rumble, microphone 2
    ASSERT_EQ(mem.settings, 0xA5);
    uint8_t card[SAVE_COMMON_SIZE];
    save_common_store(card, &mem);
    EXPECT_EQ(card[6], 0xA6);
    GWCOMMON back;
    memset(&back, 0x55, sizeof back);
    save_common_load(&back, card);
    EXPECT_EQ(back.settings, 0xA5);
}

TEST(SaveConvert, CommonFlagBytes) {
    struct Case {
        uint32_t ofs;
        uint8_t mem, card;
    } cases[] = {
        {0x428, 0x10, 0x00}, // the fifth flag is not carried
        {0x428, 0x01, 0x80},
        {0x42C, 0x81, 0x03},
        {0x42B, 0x0D, 0x70},
    };
    for (const Case& c : cases) {
        GWCOMMON mem{};
        reinterpret_cast<uint8_t*>(&mem)[c.ofs] = c.mem;
        uint8_t card[SAVE_COMMON_SIZE];
        save_common_store(card, &mem);
        EXPECT_EQ(card[c.ofs], c.card) << std::hex << c.ofs << " " << int(c.mem);
    }
    uint8_t card[SAVE_COMMON_SIZE] = {};
    card[0x428] = 0x00;
    GWCOMMON back;
    save_common_load(&back, card);
    EXPECT_EQ(raw(&back)[0x428], 0x00);
}

TEST(SaveConvert, CommonNumbersAreBigEndianAndMagicKeepsItsOrder) {
    GWCOMMON mem{};
    memcpy(mem.magic, "SAVE", 4);
    mem.saveTime = 0x0102030405060708ull;
    mem.records[0][1] = 0xBEEF; // 0x056
    mem.starBank = 0x1234;
    uint8_t card[SAVE_COMMON_SIZE];
    save_common_store(card, &mem);
    EXPECT_EQ(memcmp(card, "SAVE", 4), 0);
    const uint8_t time[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(memcmp(card + 8, time, 8), 0);
    EXPECT_EQ(card[0x56], 0xBE);
    EXPECT_EQ(card[0x57], 0xEF);
    EXPECT_EQ(card[0x59A], 0x12);
    EXPECT_EQ(card[0x59B], 0x34);
}

TEST(SaveConvert, PlayerFlagsWordAndCoins) {
    struct Case {
        uint16_t mem;
        uint8_t card0, card1;
    } cases[] = {{0x0004, 0x20, 0x00}, {0x0038, 0x0E, 0x00}, {0x0003, 0xC0, 0x00}};
    for (const Case& c : cases) {
        GWPLAYER mem{};
        memcpy(&mem, &c.mem, 2);
        uint8_t card[SAVE_PLAYER_SIZE];
        save_player_store(card, &mem);
        EXPECT_EQ(card[0], c.card0) << std::hex << c.mem;
        EXPECT_EQ(card[1], c.card1) << std::hex << c.mem;
    }
    GWPLAYER mem{};
    mem.coins = 0x0102;
    reinterpret_cast<uint8_t*>(&mem)[0x05] = 3; // pad port
    uint8_t card[SAVE_PLAYER_SIZE];
    save_player_store(card, &mem);
    EXPECT_EQ(card[0x1C], 0x01);
    EXPECT_EQ(card[0x1D], 0x02);
    EXPECT_EQ(card[0x04], 3);
}

TEST(SaveConvert, SystemMessageSpeedAndFlagBanks) {
    GWSYSTEM mem{};
    mem.settings = 3 << 6; // message speed: the fifth field of the word
    mem.flagBank[1][2] = 0x5A;
    uint8_t card[SAVE_SYSTEM_SIZE];
    save_system_store(card, &mem);
    // Card: the field starts 16 - 6 - 2 = 8 bits up, the high byte's low bits.
    EXPECT_EQ(card[2], 0x03);
    EXPECT_EQ(card[3], 0x00);
    EXPECT_EQ(card[0x23E + 16 + 2], 0x5A);
}
} // namespace
