// The raw card image back end, checked through what it leaves in the image file.
#include "devices/card/card_raw_file.h"

#include "graphics/log.h"
#include "tests/devices/card_reader.h"
#include "tests/devices/card_test_support.h"
#include "tests/support/test_process.h"
#include "tools/contentpack/card_fixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace prism::card;
using card_reader::read_image;

namespace {
constexpr uint32_t kFresh = 16777216;

// A fresh 128 Mbit card at dir/card.raw.
std::string fresh_card(const std::string& dir, CardRawFile& card) {
    std::string path = dir + "/card.raw";
    card.set_game_info("TQ4K", "58");
    EXPECT_FALSE(card.open(path));
    card.format(0, 128, 0);
    return path;
}

std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(seed + i * 13);
    return v;
}

// Re-seals one directory or block-map copy of an image after a test changed it.
void reseal(std::vector<uint8_t>& img, int block) {
    uint8_t* b = &img[static_cast<size_t>(block) * 8192];
    uint16_t sum, inverse;
    bool dir = block == 1 || block == 2;
    jbx::contentpack::card_fixture_checksum(dir ? b : b + 4, 4094, &sum, &inverse);
    uint8_t* at = dir ? b + 8188 : b;
    at[0] = static_cast<uint8_t>(sum >> 8);
    at[1] = static_cast<uint8_t>(sum);
    at[2] = static_cast<uint8_t>(inverse >> 8);
    at[3] = static_cast<uint8_t>(inverse);
}
} // namespace

TEST(CardRaw, FormatWritesAFreshCard) {
    std::string dir = card_test_dir("raw_format");
    CardRawFile card;
    std::string path = fresh_card(dir, card);
    auto img = read_image(path);
    ASSERT_EQ(img.bytes.size(), kFresh);
    EXPECT_TRUE(img.header_valid);
    EXPECT_EQ(img.mbit, 128u);
    for (int c = 0; c < 2; ++c) {
        EXPECT_TRUE(img.dir_valid[c]);
        EXPECT_TRUE(img.map_valid[c]);
        EXPECT_EQ(img.free_blocks(c), 2043);
    }
    const uint8_t dir_sums[4] = {0xF0, 0x03, 0x00, 0x00};
    const uint8_t map_sums[4] = {0x07, 0xFF, 0xE8, 0x03};
    const uint8_t size[2] = {0x00, 0x80};
    EXPECT_EQ(memcmp(&img.bytes[16380], dir_sums, 4), 0);
    EXPECT_EQ(memcmp(&img.bytes[24576], map_sums, 4), 0);
    EXPECT_EQ(memcmp(&img.bytes[34], size, 2), 0);
    for (size_t i = 40960; i < kFresh; ++i)
        ASSERT_EQ(img.bytes[i], 0xFF) << "at " << i;
    CardProbeResult probe = card.probe(path);
    EXPECT_EQ(probe.result, 0);
    EXPECT_EQ(probe.mem_size, 128u);
    EXPECT_EQ(probe.sector_size, 8192u);
    EXPECT_EQ(card.check(), 0);
    EXPECT_FALSE(file_size(CardHostFile::temporary_path(path)));
}

TEST(CardRaw, CreateTakesBlocksAndTheOtherCopies) {
    std::string dir = card_test_dir("raw_create");
    CardRawFile card;
    std::string path = fresh_card(dir, card);
    int32_t bytes, files;
    card.free_space(&bytes, &files);
    EXPECT_EQ(bytes, 2043 * 8192);
    EXPECT_EQ(files, 127);
    CardFileHandle h;
    ASSERT_EQ(card.create_file("GALACRS", 40960, &h), 0);
    EXPECT_EQ(h.file_no, 0);
    card.free_space(&bytes, &files);
    EXPECT_EQ(bytes, 2038 * 8192);
    EXPECT_EQ(files, 126);

    // Nothing reached the file before the commit.
    auto before = read_image(path);
    EXPECT_EQ(before.find("GALACRS"), -1);
    CardRawFile reopened;
    reopened.set_game_info("TQ4K", "58");
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.open_file("GALACRS", &h), CARD_RESULT_NOFILE);

    card.commit();
    auto img = read_image(path);
    EXPECT_EQ(img.current_dir, 0);
    EXPECT_EQ(img.current_map, 0);
    EXPECT_EQ(img.dir_counter[0], 1);
    EXPECT_EQ(img.map_counter[0], 1);
    EXPECT_TRUE(img.dir_valid[0] && img.dir_valid[1] && img.map_valid[0] && img.map_valid[1]);
    int index = img.find("GALACRS");
    ASSERT_EQ(index, 0);
    EXPECT_EQ(img.chain(index), (std::vector<uint16_t>{5, 6, 7, 8, 9}));
    EXPECT_EQ(img.free_blocks(), 2038);
    auto e = img.entry(index);
    EXPECT_EQ(memcmp(e.bytes.data(), "TQ4K58", 6), 0);
    EXPECT_EQ(e.block_count(), 5);

    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.open_file("GALACRS", &h), 0);
}

TEST(CardRaw, CreateRefusals) {
    std::string dir = card_test_dir("raw_refusals");
    CardRawFile card;
    fresh_card(dir, card);
    CardFileHandle h;
    ASSERT_EQ(card.create_file("GALACRS", 8192, &h), 0);
    struct Case {
        const char* name;
        uint32_t size;
        int32_t result;
    };
    const Case cases[] = {
        {"GALACRS", 8192, CARD_RESULT_EXIST},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", 8192, CARD_RESULT_NAMETOOLONG},
        {"ZERO", 0, CARD_RESULT_FATAL_ERROR},
        {"HUGE", 2043 * 8192, CARD_RESULT_INSSPACE},
    };
    for (const Case& c : cases) {
        h = {7, 7};
        EXPECT_EQ(card.create_file(c.name, c.size, &h), c.result) << c.name;
        EXPECT_EQ(h.file_no, -1);
    }
    // 126 more entries fill the directory; the next create finds none.
    for (int i = 0; i < 126; ++i)
        ASSERT_EQ(card.create_file(("F" + std::to_string(i)).c_str(), 1, &h), 0) << i;
    EXPECT_EQ(card.create_file("LAST", 1, &h), CARD_RESULT_NOENT);
}

TEST(CardRaw, TransfersSplitAtBlockEdges) {
    std::string dir = card_test_dir("raw_transfer");
    CardRawFile card;
    std::string path = fresh_card(dir, card);
    CardFileHandle three, two;
    ASSERT_EQ(card.create_file("THREE", 3 * 8192, &three), 0);
    ASSERT_EQ(card.create_file("TWO", 2 * 8192, &two), 0);
    card.commit();

    auto data = pattern(10000, 1);
    card.seek(&three, 8000, 0);
    ASSERT_EQ(card.write(&three, data.data(), 10000), 0);
    EXPECT_EQ(three.position, 18000u);
    auto ten = pattern(10, 99);
    card.seek(&two, 8190, 0);
    ASSERT_EQ(card.write(&two, ten.data(), 10), 0);

    auto img = read_image(path);
    auto chain = img.chain(img.find("THREE"));
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(memcmp(img.block(chain[0]) + 8000, &data[0], 192), 0);
    EXPECT_EQ(memcmp(img.block(chain[1]), &data[192], 8192), 0);
    EXPECT_EQ(memcmp(img.block(chain[2]), &data[8384], 1616), 0);
    EXPECT_EQ(img.block(chain[2])[1616], 0xFF);
    EXPECT_EQ(img.block(chain[0])[7999], 0xFF);
    auto two_chain = img.chain(img.find("TWO"));
    ASSERT_EQ(two_chain.size(), 2u);
    EXPECT_EQ(memcmp(img.block(two_chain[0]) + 8190, &ten[0], 2), 0);
    EXPECT_EQ(memcmp(img.block(two_chain[1]), &ten[2], 8), 0);

    std::vector<uint8_t> back(10000);
    card.seek(&three, 8000, 0);
    ASSERT_EQ(card.read(&three, back.data(), 10000), 0);
    EXPECT_EQ(back, data);
    // Past the file's three blocks: refused, nothing written.
    card.seek(&three, 3 * 8192 - 4, 0);
    EXPECT_EQ(card.write(&three, data.data(), 8), CARD_RESULT_NOFILE);
    EXPECT_EQ(read_image(path).bytes, img.bytes);
}

TEST(CardRaw, DeleteAndRenameFreeBlocks) {
    std::string dir = card_test_dir("raw_delete");
    CardRawFile card;
    std::string path = fresh_card(dir, card);
    CardFileHandle h;
    ASSERT_EQ(card.create_file("A", 8192, &h), 0);
    ASSERT_EQ(card.create_file("B", 2 * 8192, &h), 0);
    ASSERT_EQ(card.delete_file("A"), 0);
    ASSERT_EQ(card.create_file("C", 3 * 8192, &h), 0);
    card.commit();
    auto img = read_image(path);
    EXPECT_EQ(img.chain(img.find("C")), (std::vector<uint16_t>{8, 9, 10}));
    EXPECT_EQ(img.free_blocks(), 2038);
    EXPECT_EQ(img.link(5), 0);
    EXPECT_EQ(img.find("A"), -1);

    ASSERT_EQ(card.create_file("FIVE", 5 * 8192, &h), 0);
    int32_t before, after, files;
    card.free_space(&before, &files);
    EXPECT_EQ(card.delete_file_by_index(static_cast<uint32_t>(h.file_no)), 0);
    card.free_space(&after, &files);
    EXPECT_EQ(after - before, 5 * 8192);
    EXPECT_EQ(card.delete_file("FIVE"), CARD_RESULT_NOFILE);

    // Renaming B onto C deletes C; renaming to its own name keeps the file.
    card.free_space(&before, &files);
    ASSERT_EQ(card.rename_file("B", "C"), 0);
    card.free_space(&after, &files);
    EXPECT_EQ(after - before, 3 * 8192);
    ASSERT_EQ(card.rename_file("C", "C"), 0);
    EXPECT_EQ(card.rename_file("B", "D"), CARD_RESULT_NOFILE);
    card.commit();
    img = read_image(path);
    int c = img.find("C");
    ASSERT_GE(c, 0);
    EXPECT_EQ(img.chain(c), (std::vector<uint16_t>{6, 7}));
    EXPECT_EQ(img.find("B"), -1);
}

TEST(CardRaw, BrokenCopiesAreRepairedAndReported) {
    std::string dir = card_test_dir("raw_repair");
    std::string path = dir + "/card.raw";
    jbx::contentpack::CardFixtureFile file;
    file.data = pattern(8192, 3);
    auto bytes = jbx::contentpack::raw_image_fixture(128, {file});
    bytes[8192 + 100] ^= 0x55; // directory copy 0
    card_reader::write_bytes(path, bytes);
    capture_card_log();
    CardRawFile card;
    card.set_game_info("TQ4K", "58");
    ASSERT_TRUE(card.open(path));
    EXPECT_EQ(card.check(), 0);
    EXPECT_TRUE(card_logged(prism::LOG_WARNING, "Card image '" + path +
                                                    "': directory copy 0 is broken, repaired "
                                                    "from copy 1"));
    // Loading wrote nothing.
    EXPECT_EQ(card_reader::read_bytes(path), bytes);
    CardFileHandle h;
    ASSERT_EQ(card.open_file("GALACRS", &h), 0);
    CardStat st;
    ASSERT_EQ(card.get_status(&h, &st), 0);
    ASSERT_EQ(card.set_status(&h, &st), 0);
    card.commit();
    auto img = read_image(path);
    EXPECT_TRUE(img.dir_valid[0] && img.dir_valid[1]);
    EXPECT_EQ(img.entry(0, 0).bytes, img.entry(0, 1).bytes);
}

TEST(CardRaw, BrokenPairsAndHeaderFailTheCheck) {
    std::string dir = card_test_dir("raw_broken");
    std::string path = dir + "/card.raw";
    jbx::contentpack::CardFixtureFile file;
    auto good = jbx::contentpack::raw_image_fixture(16, {file});
    struct Case {
        std::vector<size_t> flips;
        int32_t check;
    };
    const Case cases[] = {
        {{8192 + 7, 16384 + 7}, CARD_RESULT_BROKEN},    // both directory copies
        {{24576 + 20, 32768 + 20}, CARD_RESULT_BROKEN}, // both block maps
        {{200}, CARD_RESULT_BROKEN},                    // the header
        {{32768 + 20}, 0},                              // one block map: repaired
    };
    for (const Case& c : cases) {
        auto bytes = good;
        for (size_t at : c.flips)
            bytes[at] ^= 0x01;
        card_reader::write_bytes(path, bytes);
        CardRawFile card;
        card.set_game_info("TQ4K", "58");
        ASSERT_TRUE(card.open(path));
        EXPECT_EQ(card.check(), c.check) << c.flips[0];
        // File operations go on.
        CardFileHandle h;
        if (c.flips[0] == 200) {
            EXPECT_EQ(card.open_file("GALACRS", &h), 0);
        }
    }
}

TEST(CardRaw, ProbeReportsTheImageSize) {
    std::string dir = card_test_dir("raw_probe");
    CardRawFile card;
    for (uint32_t mbit : {127u, 128u}) {
        std::string path = dir + "/" + std::to_string(mbit) + ".raw";
        card_reader::write_bytes(path, {});
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(mbit) * 131072), 0);
        CardProbeResult p = card.probe(path);
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(p.mem_size, mbit);
        EXPECT_EQ(p.sector_size, 8192u);
    }
    EXPECT_EQ(card.probe(dir + "/missing.raw").result, CARD_RESULT_NOCARD);
}

TEST(CardRaw, OutsideImagesThatDisagreeAreBroken) {
    std::string dir = card_test_dir("raw_outside");
    std::string path = dir + "/card.raw";
    jbx::contentpack::CardFixtureFile file;
    file.data = pattern(2 * 8192, 5);
    auto good = jbx::contentpack::raw_image_fixture(16, {file});

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        auto b = good;
        b[35] = 17; // header says 17 Mbit
        cases.push_back({"size", b});
    }
    for (uint16_t first : {uint16_t(4), uint16_t(256)}) {
        auto b = good;
        for (int block : {1, 2}) {
            b[block * 8192 + 54] = static_cast<uint8_t>(first >> 8);
            b[block * 8192 + 55] = static_cast<uint8_t>(first);
            reseal(b, block);
        }
        cases.push_back({first == 4 ? "first block 4" : "first block 256", b});
    }
    {
        auto b = good;
        b.resize(20000);
        cases.push_back({"short", b});
    }
    capture_card_log();
    for (const Case& c : cases) {
        card_reader::write_bytes(path, c.bytes);
        CardRawFile card;
        card.set_game_info("TQ4K", "58");
        card.open(path);
        CardFileHandle h;
        EXPECT_EQ(card.check(), CARD_RESULT_BROKEN) << c.what;
        EXPECT_EQ(card.open_file("GALACRS", &h), CARD_RESULT_BROKEN) << c.what;
        EXPECT_TRUE(card_logged_part(prism::LOG_WARNING, "'" + path + "' is broken")) << c.what;
        card.close();
        EXPECT_EQ(card_reader::read_bytes(path), c.bytes) << c.what;
    }
}

TEST(CardRaw, ChainsThatLoopOrLeaveTheCardEndTheTransfer) {
    std::string dir = card_test_dir("raw_chain");
    std::string path = dir + "/card.raw";
    jbx::contentpack::CardFixtureFile file;
    file.data = pattern(3 * 8192, 5);
    auto good = jbx::contentpack::raw_image_fixture(16, {file});
    for (uint16_t link : {uint16_t(5), uint16_t(300), uint16_t(0)}) {
        auto b = good;
        for (int block : {3, 4}) {
            // Block 6 links to 5 (a loop), past the card, or to a free block.
            b[block * 8192 + 12] = static_cast<uint8_t>(link >> 8);
            b[block * 8192 + 13] = static_cast<uint8_t>(link);
            reseal(b, block);
        }
        card_reader::write_bytes(path, b);
        CardRawFile card;
        card.set_game_info("TQ4K", "58");
        ASSERT_TRUE(card.open(path));
        CardFileHandle h;
        ASSERT_EQ(card.open_file("GALACRS", &h), 0);
        std::vector<uint8_t> buf(3 * 8192);
        EXPECT_EQ(card.read(&h, buf.data(), static_cast<uint32_t>(buf.size())), CARD_RESULT_NOFILE)
            << link;
        EXPECT_EQ(card.write(&h, buf.data(), 16), CARD_RESULT_NOFILE) << link;
        card.close();
        EXPECT_EQ(card_reader::read_bytes(path), b);
    }
}

TEST(CardRaw, EveryChangeReplacesTheImage) {
    std::string dir = card_test_dir("raw_replace");
    CardRawFile card;
    std::string path = fresh_card(dir, card);
    CardFileHandle h;
    ASSERT_EQ(card.create_file("GALACRS", 8192, &h), 0);
    uint64_t inode = file_inode(path);
    card.commit();
    EXPECT_NE(file_inode(path), inode);
    inode = file_inode(path);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    auto data = pattern(100, 9);
    ASSERT_EQ(card.write(&h, data.data(), 100), 0);
    EXPECT_NE(file_inode(path), inode);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // the copy keeps the card's permissions
    EXPECT_FALSE(file_size(CardHostFile::temporary_path(path)));
}

TEST(CardHostFile, WritesNeverCreateOrGrow) {
    std::string dir = card_test_dir("host_file");
    std::string path = dir + "/file.bin";
    CardHostFile missing;
    EXPECT_FALSE(missing.open(path, false));
    uint8_t b[4] = {1, 2, 3, 4};
    EXPECT_FALSE(missing.write_at(b, 4, 0));
    EXPECT_FALSE(file_exists(path));

    card_reader::write_bytes(path, {9, 9, 9, 9, 9, 9});
    CardHostFile f;
    ASSERT_TRUE(f.open(path, false));
    EXPECT_TRUE(f.write_at(b, 4, 2));
    EXPECT_EQ(card_reader::read_bytes(path), (std::vector<uint8_t>{9, 9, 1, 2, 3, 4}));
    EXPECT_FALSE(f.write_at(b, 4, 3)); // would grow the file
    EXPECT_EQ(file_size(path), 6u);
    uint8_t back[8];
    EXPECT_FALSE(f.read_at(back, 8, 0)); // fewer bytes than asked
    EXPECT_TRUE(f.read_at(back, 6, 0));
    unlink(path.c_str());
    EXPECT_FALSE(f.write_at(b, 1, 0));
    EXPECT_FALSE(file_exists(path));
}
