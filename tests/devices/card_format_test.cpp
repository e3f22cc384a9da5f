// The card layout routines: checksums, block-map chains, directory look-ups and the
// status offsets derived from an entry.
#include "devices/card/card_format.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace prism::card;

namespace {
CardBlockMap fresh_map(uint32_t blocks = 2048) {
    CardBlockMap map;
    card_bat_init(map, blocks);
    return map;
}

uint16_t link(const CardBlockMap& map, uint32_t block) {
    return map.links[block - 5];
}
} // namespace

TEST(CardFormat, FreshDirectoryAndBlockMapAreValid) {
    CardDirectory dir;
    card_dir_init(dir);
    EXPECT_TRUE(card_dir_is_valid(dir));
    EXPECT_EQ(card_dir_count_free(dir), 127);
    CardBlockMap map = fresh_map();
    EXPECT_TRUE(card_bat_is_valid(map));
    EXPECT_EQ(map.free_blocks, 2043);
    EXPECT_EQ(map.last_allocated, 4);
    // A changed byte is noticed.
    dir.entries[3].file_name[0] = 'x';
    EXPECT_FALSE(card_dir_is_valid(dir));
}

TEST(CardFormat, SumOfAllOnesIsStoredAsZero) {
    // One halfword 0xFFFF: sum 0xFFFF -> 0; inverse 0 stays 0.
    uint8_t ones[2] = {0xFF, 0xFF};
    uint16_t sum = 1, inverse = 1;
    card_dir_checksum(ones, 1, &sum, &inverse);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(inverse, 0);
    // One halfword 0: sum 0, inverse 0xFFFF -> 0.
    uint8_t zero[2] = {0, 0};
    card_dir_checksum(zero, 1, &sum, &inverse);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(inverse, 0);
    // Big-endian reading: bytes 01 02 are 0x0102.
    uint8_t word[2] = {0x01, 0x02};
    card_dir_checksum(word, 1, &sum, &inverse);
    EXPECT_EQ(sum, 0x0102);
    EXPECT_EQ(inverse, 0xFEFD);

    // A directory whose data sums to 0xFFFF validates with a stored 0.
    CardDirectory dir;
    card_dir_init(dir);
    CardDirectory be = dir;
    card_dir_swap(be);
    uint16_t s, inv;
    card_dir_checksum(reinterpret_cast<const uint8_t*>(&be), 4094, &s, &inv);
    EXPECT_EQ(dir.checksum, s);
    EXPECT_EQ(dir.inverse_checksum, 0); // 4093 x 0 + 1 x 0xFFFF
    EXPECT_TRUE(card_dir_is_valid(dir));
}

TEST(CardFormat, AllocatesChainsInOrder) {
    CardBlockMap map = fresh_map();
    EXPECT_EQ(card_bat_alloc_chain(map, 3, 2048), 5);
    EXPECT_EQ(link(map, 5), 6);
    EXPECT_EQ(link(map, 6), 7);
    EXPECT_EQ(link(map, 7), 0xFFFF);
    EXPECT_EQ(map.last_allocated, 7);
    EXPECT_EQ(map.free_blocks, 2040);
    EXPECT_EQ(card_bat_alloc_chain(map, 1, 2048), 8);
}

TEST(CardFormat, FreedBlocksAreTakenAfterTheLastAllocatedOne) {
    // A (1 block), B (2), delete A, create C (3): C continues after B.
    CardBlockMap map = fresh_map();
    uint16_t a = card_bat_alloc_chain(map, 1, 2048);
    uint16_t b = card_bat_alloc_chain(map, 2, 2048);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    EXPECT_TRUE(card_bat_free_chain(map, a, 1));
    EXPECT_EQ(card_bat_alloc_chain(map, 3, 2048), 8);
    EXPECT_EQ(link(map, 8), 9);
    EXPECT_EQ(link(map, 9), 10);
    EXPECT_EQ(link(map, 10), 0xFFFF);
    EXPECT_EQ(link(map, 5), 0);
    EXPECT_EQ(map.free_blocks, 2038);
}

TEST(CardFormat, AllocationWrapsAndStaysBelowTheBlockCount) {
    // 16 blocks: data blocks 5..15.
    CardBlockMap map = fresh_map(16);
    EXPECT_EQ(card_bat_alloc_chain(map, 2, 16), 5); // 5, 6
    EXPECT_EQ(card_bat_alloc_chain(map, 9, 16), 7); // 7..15
    EXPECT_TRUE(card_bat_free_chain(map, 5, 2));
    EXPECT_EQ(map.free_blocks, 2);
    // Everything after the last allocated block (15) is taken: wrap to 5.
    EXPECT_EQ(card_bat_alloc_chain(map, 1, 16), 5);
    EXPECT_EQ(card_bat_alloc_chain(map, 1, 16), 6);
    EXPECT_EQ(map.free_blocks, 0);
    EXPECT_EQ(card_bat_alloc_chain(map, 1, 16), 0xFFFF);
    for (uint32_t b = 16; b < 4096; ++b)
        ASSERT_EQ(link(map, b), 0) << "block " << b;
}

TEST(CardFormat, FreeingAWrongChainChangesNothing) {
    CardBlockMap map = fresh_map();
    card_bat_alloc_chain(map, 3, 2048);
    CardBlockMap before = map;
    EXPECT_FALSE(card_bat_free_chain(map, 5, 2)); // the chain has 3 blocks
    EXPECT_EQ(memcmp(&map, &before, sizeof map), 0);
    map.links[6 - 5] = 0; // 5 -> 6 -> (free)
    before = map;
    EXPECT_FALSE(card_bat_free_chain(map, 5, 2));
    EXPECT_EQ(memcmp(&map, &before, sizeof map), 0);
    EXPECT_FALSE(card_bat_free_chain(map, 0, 0));
    // A chain that loops is refused without change, after a bounded walk.
    map.links[6 - 5] = 5;
    before = map;
    EXPECT_FALSE(card_bat_free_chain(map, 5, 2));
    EXPECT_EQ(memcmp(&map, &before, sizeof map), 0);
}

TEST(CardFormat, FindsNamesOfAllThirtyTwoCharacters) {
    CardDirectory dir;
    card_dir_init(dir);
    const char* full = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    CardDirEntry* e = card_dir_new_entry(dir, "TQ4K", "58", full);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(memcmp(e->file_name, full, 32), 0);
    EXPECT_EQ(card_dir_find(dir, "TQ4K", "58", full), e);
    EXPECT_EQ(card_dir_find(dir, nullptr, nullptr, full), e);
    EXPECT_EQ(card_dir_find(dir, "TQ4X", "58", full), nullptr);
    EXPECT_EQ(card_dir_entry_index(dir, e), 0);
    EXPECT_TRUE(card_entry_name_is(*e, full));
    EXPECT_FALSE(card_entry_name_is(*e, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456"));
    EXPECT_EQ(card_dir_count_free(dir), 126);
}

TEST(CardFormat, StatusOffsetsFollowTheImageFormats) {
    struct Case {
        uint8_t banner;
        uint32_t icon_addr;
        uint16_t formats;
        uint32_t comment;
        uint32_t tlut, icon0, icon1, icon7, icon_tlut, data;
    };
    const Case cases[] = {
        // No images: only the data offset, after the comment's 64 bytes.
        {0, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 64},
        // Indexed banner, two indexed icons sharing one palette.
        {1, 0, 0x5, 0, 3072, 3584, 4608, 5632, 5632, 6144},
        // Direct-colour banner and one direct-colour icon: no icon palette.
        {2, 100, 0x2, 0, 6244, 6244, 8292, 8292, 0xFFFFFFFF, 8292},
    };
    for (const Case& c : cases) {
        CardDirEntry e;
        card_entry_init(e, "X");
        e.banner_format = c.banner;
        e.icon_addr = c.icon_addr;
        e.icon_formats = c.formats;
        e.comment_addr = c.comment;
        e.block_count = 3;
        CardStat st;
        card_status_from_entry(e, st);
        SCOPED_TRACE(c.tlut);
        EXPECT_EQ(st.length, 3u * 8192);
        EXPECT_EQ(st.offset_banner, c.icon_addr);
        EXPECT_EQ(st.offset_banner_tlut, c.tlut);
        EXPECT_EQ(st.offset_icon[0], c.icon0);
        EXPECT_EQ(st.offset_icon[1], c.icon1);
        for (int i = 2; i < 8; ++i)
            EXPECT_EQ(st.offset_icon[i], c.icon7);
        EXPECT_EQ(st.offset_icon_tlut, c.icon_tlut);
        EXPECT_EQ(st.offset_data, c.data);
    }
}

TEST(CardFormat, EntriesTravelBigEndian) {
    CardDirEntry e;
    card_entry_init(e, "GALACRS");
    memcpy(e.game_code, "TQ4K", 4);
    e.time = 0x01020304;
    e.first_block = 0x0506;
    e.block_count = 0x0708;
    e.comment_addr = 0x1000;
    uint8_t out[64];
    card_entry_encode(e, out);
    const uint8_t time[4] = {1, 2, 3, 4};
    EXPECT_EQ(memcmp(out + 40, time, 4), 0);
    EXPECT_EQ(out[54], 5);
    EXPECT_EQ(out[57], 8);
    EXPECT_EQ(out[62], 0x10);
    CardDirEntry back;
    card_entry_decode(out, back);
    EXPECT_EQ(memcmp(&back, &e, sizeof e), 0);
}

TEST(CardFormat, CardTimeCountsFromTwoThousand) {
    // 2000-01-01 is 946684800 s after 1970; local offsets stay within a day.
    int64_t now = static_cast<int64_t>(time(nullptr)) - 946684800;
    int64_t card = card_time_now();
    EXPECT_LT(std::llabs(card - now), 26 * 3600);
}
