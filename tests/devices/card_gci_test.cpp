// The GCI folder back end, checked through the GCI files it leaves in the folder.
#include "devices/card/card_gci_folder.h"

#include "graphics/log.h"
#include "tests/devices/card_reader.h"
#include "tests/devices/card_test_support.h"
#include "tests/support/test_process.h"
#include "tools/contentpack/card_fixture.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

using namespace prism::card;
using card_reader::read_bytes;
using card_reader::write_bytes;
using jbx::contentpack::CardFixtureFile;
using jbx::contentpack::gci_fixture;

namespace {
CardFixtureFile save_file(const std::string& name, uint32_t blocks, uint8_t seed) {
    CardFixtureFile f;
    f.name = name;
    f.data.resize(blocks * 8192);
    for (size_t i = 0; i < f.data.size(); ++i)
        f.data[i] = static_cast<uint8_t>(seed + i * 31);
    return f;
}

void open_folder(CardGciFolder& card, const std::string& dir) {
    card.set_game_info("TQ4K", "58");
    ASSERT_TRUE(card.open(dir));
}
} // namespace

TEST(CardGci, ListsOnlyLowerCaseGciFiles) {
    std::string dir = card_test_dir("gci_list");
    auto save = save_file("GALACRS", 1, 1);
    auto bytes = gci_fixture(save);
    write_bytes(dir + "/58-TQ4K-GALACRS.gci", bytes);
    write_bytes(dir + "/notes.txt", {'h', 'i'});
    write_bytes(dir + "/58-TQ4K-OTHER.GCI", gci_fixture(save_file("OTHER", 1, 2)));
    // Entries of the right name that are no files: one line each, never opened.
    ASSERT_EQ(mkdir((dir + "/58-TQ4K-DIR.gci").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir + "/58-TQ4K-PIPE.gci").c_str(), 0644), 0);
    capture_card_log();
    CardGciFolder card;
    open_folder(card, dir);
    for (const char* name : {"DIR", "PIPE"})
        EXPECT_TRUE(card_logged(prism::LOG_WARNING, "GCI folder entry '" + dir + "/58-TQ4K-" +
                                                        name + ".gci' is not a regular file; "
                                                        "skipped"));
    ASSERT_EQ(card.records().size(), 1u);
    EXPECT_FALSE(card.records()[0].open);

    CardFileHandle h;
    ASSERT_EQ(card.open_file("GALACRS", &h), 0);
    EXPECT_EQ(h.file_no, 0);
    EXPECT_EQ(h.position, 0u);
    std::vector<uint8_t> back(100);
    ASSERT_EQ(card.read(&h, back.data(), 100), 0);
    EXPECT_EQ(back, std::vector<uint8_t>(bytes.begin() + 64, bytes.begin() + 164));
    EXPECT_EQ(card.open_file("OTHER", &h), CARD_RESULT_NOFILE);

    int32_t free_bytes, free_files;
    card.free_space(&free_bytes, &free_files);
    EXPECT_EQ(free_bytes, 2043 * 8192);
    EXPECT_EQ(free_files, 127);
    uint64_t serial = 1;
    card.serial_number(&serial);
    EXPECT_EQ(serial, 0u);
    EXPECT_EQ(card.check(), 0);
}

// A first save killed part-way leaves the layer's temporary copy; the next mount removes
// it, and only it: the user's files and anything that is no plain file stay.
TEST(CardGci, ATemporaryCopyLeftByAnInterruptedSaveIsRemovedAtMount) {
    std::string dir = card_test_dir("gci_leftover");
    auto save = save_file("GALACRS", 1, 1);
    write_bytes(dir + "/58-TQ4K-GALACRS.gci", gci_fixture(save));
    write_bytes(dir + "/58-TQ4K-NEW.gci.tmp", {1, 2, 3});
    write_bytes(dir + "/notes.tmp", {'n'});
    write_bytes(dir + "/keep.bin", {'k'});
    ASSERT_EQ(mkdir((dir + "/folder.gci.tmp").c_str(), 0755), 0);
    ASSERT_EQ(symlink((dir + "/keep.bin").c_str(), (dir + "/link.gci.tmp").c_str()), 0);
    CardGciFolder card;
    open_folder(card, dir);
    EXPECT_EQ(card.records().size(), 1u);
    EXPECT_FALSE(file_exists(dir + "/58-TQ4K-NEW.gci.tmp"));
    EXPECT_TRUE(file_exists(dir + "/notes.tmp"));
    EXPECT_TRUE(file_exists(dir + "/folder.gci.tmp"));
    EXPECT_TRUE(file_exists(dir + "/link.gci.tmp"));
    EXPECT_EQ(read_bytes(dir + "/keep.bin"), std::vector<uint8_t>{'k'});
}

TEST(CardGci, CreateWritesTheWholeFile) {
    std::string dir = card_test_dir("gci_create");
    CardGciFolder card;
    card.set_game_info("TQ4K", "01");
    ASSERT_TRUE(card.open(dir));
    CardFileHandle h;
    ASSERT_EQ(card.create_file("GALACRS", 40960, &h), 0);
    std::string path = dir + "/01-TQ4K-GALACRS.gci";
    auto bytes = read_bytes(path);
    ASSERT_EQ(bytes.size(), 41024u);
    EXPECT_EQ(memcmp(bytes.data(), "TQ4K01", 6), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[8])), "GALACRS");
    EXPECT_EQ(jbx_be16(&bytes[56]), 5);
    EXPECT_EQ(jbx_be16(&bytes[54]), 5);
    for (size_t i = 64; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    int32_t free_bytes, free_files;
    card.free_space(&free_bytes, &free_files);
    EXPECT_EQ(free_bytes, 2038 * 8192);

    // Sizes that are not whole blocks still make a file a reader accepts.
    ASSERT_EQ(card.create_file("ODD", 100, &h), 0);
    EXPECT_EQ(file_size(dir + "/01-TQ4K-ODD.gci"), 64u + 8192);
    CardGciFolder again;
    ASSERT_TRUE(again.open(dir));
    EXPECT_EQ(again.records().size(), 2u);
}

TEST(CardGci, CreateNeverEmptiesAnExistingFile) {
    std::string dir = card_test_dir("gci_exclusive");
    auto bytes = gci_fixture(save_file("GALACRS", 1, 7));
    std::string path = dir + "/58-TQ4K-GALACRS.gci";
    write_bytes(path, bytes);
    // A second, broken file of another name is skipped at open; its name stays taken.
    std::string hidden = dir + "/58-TQ4K-HIDDEN.gci";
    write_bytes(hidden, {1, 2, 3});
    CardGciFolder card;
    open_folder(card, dir);
    CardFileHandle h;
    EXPECT_EQ(card.create_file("GALACRS", 8192, &h), CARD_RESULT_EXIST);
    EXPECT_EQ(card.create_file("HIDDEN", 8192, &h), CARD_RESULT_BROKEN);
    EXPECT_EQ(read_bytes(path), bytes);
    EXPECT_EQ(read_bytes(hidden), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(card.create_file("../ESCAPE", 8192, &h), CARD_RESULT_FATAL_ERROR);
    EXPECT_EQ(card.create_file("A\\B", 8192, &h), CARD_RESULT_FATAL_ERROR);
}

TEST(CardGci, BrokenFilesAreSkippedAndTheRestLoad) {
    std::string dir = card_test_dir("gci_broken");
    auto good = gci_fixture(save_file("GOOD", 2, 1));
    auto longer = good;
    longer.push_back(0);
    auto shorter = gci_fixture(save_file("SHORT", 1, 1));
    shorter.resize(63);
    write_bytes(dir + "/a-long.gci", longer);
    write_bytes(dir + "/b-short.gci", shorter);
    write_bytes(dir + "/c-good.gci", good);
    write_bytes(dir + "/d-empty.gci", {});
    capture_card_log();
    CardGciFolder card;
    open_folder(card, dir);
    ASSERT_EQ(card.records().size(), 1u);
    EXPECT_EQ(card.records()[0].file_name, "c-good.gci");
    EXPECT_TRUE(card_logged_part(prism::LOG_WARNING, dir + "/a-long.gci"));
    EXPECT_TRUE(
        card_logged(prism::LOG_WARNING, "Failed to read GCI file '" + dir + "/b-short.gci'"));
    EXPECT_TRUE(card_logged_part(prism::LOG_WARNING, dir + "/d-empty.gci"));
    // Loading rewrote nothing.
    EXPECT_EQ(read_bytes(dir + "/a-long.gci"), longer);
    EXPECT_EQ(read_bytes(dir + "/b-short.gci"), shorter);
}

// A save that is there but cannot be used is a damaged card to the game, never a missing
// file (the create that would follow could never succeed): the game's check and repair
// question answers it, and only the format the player chose moves the file aside.
TEST(CardGci, AnUnusableSaveIsADamagedCardUntilThePlayerFormats) {
    const auto good = gci_fixture(save_file("GALACRS", 2, 3));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes; // empty with folder: a folder at the name
        bool folder = false;
    };
    auto cut = good;
    cut.pop_back();
    auto grown = good;
    grown.push_back(0);
    auto renamed = gci_fixture(save_file("OTHERNAME", 2, 3));
    auto blocks = good;
    blocks[56] = 0x7F; // a block count its size does not hold
    const Case cases[] = {
        {"cut by one byte", cut},       {"grown by one byte", grown},
        {"no bytes", {}},               {"half an entry", {good.begin(), good.begin() + 30}},
        {"another name inside", renamed}, {"a block count it does not hold", blocks},
        {"a folder at the name", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = card_test_dir(std::string("gci_unusable_") + c.what);
        std::string path = dir + "/58-TQ4K-GALACRS.gci";
        if (c.folder)
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        else
            write_bytes(path, c.bytes);
        CardGciFolder card;
        open_folder(card, dir);
        capture_card_log();
        CardFileHandle h;
        EXPECT_EQ(card.open_file("GALACRS", &h), CARD_RESULT_BROKEN);
        EXPECT_EQ(card.create_file("GALACRS", 16384, &h), CARD_RESULT_BROKEN);
        EXPECT_TRUE(card_logged(prism::LOG_WARNING, "Save file '" + path +
                                                        "' cannot be used; the card is "
                                                        "reported as damaged"));
        if (!c.folder) {
            EXPECT_EQ(read_bytes(path), c.bytes) << "nothing changes before the player answers";
        }
        card.format(0, 128, 0);
        EXPECT_TRUE(card_logged(prism::LOG_WARNING, "Moved the unusable save file '" + path +
                                                        "' aside to '" + path + ".bad'"));
        EXPECT_EQ(card.open_file("GALACRS", &h), CARD_RESULT_NOFILE);
        ASSERT_EQ(card.create_file("GALACRS", 16384, &h), 0);
        EXPECT_EQ(file_size(path), 64u + 16384);
        if (!c.folder) {
            EXPECT_EQ(read_bytes(path + ".bad"), c.bytes);
        }
    }
}

TEST(CardGci, ListingIsInNameOrder) {
    std::string dir = card_test_dir("gci_order");
    for (const char* name : {"C", "A", "D", "B"})
        write_bytes(dir + "/58-TQ4K-" + name + ".gci", gci_fixture(save_file(name, 1, 0)));
    CardGciFolder card;
    open_folder(card, dir);
    ASSERT_EQ(card.records().size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        CardFileHandle h;
        ASSERT_EQ(card.open_file_by_index(i, &h), 0);
        CardStat st;
        ASSERT_EQ(card.get_status(&h, &st), 0);
        EXPECT_EQ(st.file_name[0], "ABCD"[i]);
    }
    CardFileHandle h;
    EXPECT_EQ(card.open_file_by_index(4, &h), CARD_RESULT_NOFILE);
}

TEST(CardGci, StatusChangesReachTheFileOnCommit) {
    std::string dir = card_test_dir("gci_status");
    std::string path = dir + "/58-TQ4K-GALACRS.gci";
    write_bytes(path, gci_fixture(save_file("GALACRS", 2, 4)));
    CardGciFolder card;
    open_folder(card, dir);
    CardStat st{};
    st.banner_format = 1;
    st.icon_addr = 0;
    st.icon_formats = 1;
    st.icon_speeds = 3;
    st.comment_addr = 0x1000;
    EXPECT_EQ(card.set_status_by_index(0, &st), CARD_RESULT_NOFILE); // not open
    CardFileHandle h;
    ASSERT_EQ(card.open_file("GALACRS", &h), 0);
    ASSERT_EQ(card.set_status_by_index(0, &st), 0);
    auto before = read_bytes(path);
    EXPECT_EQ(before[7], 0); // in memory only
    card.commit();
    auto bytes = read_bytes(path);
    const uint8_t formats[4] = {0, 1, 0, 3};
    const uint8_t comment[4] = {0, 0, 0x10, 0};
    EXPECT_EQ(bytes[7], 1);
    EXPECT_EQ(memcmp(&bytes[48], formats, 4), 0);
    EXPECT_EQ(memcmp(&bytes[60], comment, 4), 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 64, bytes.end()),
              std::vector<uint8_t>(before.begin() + 64, before.end()));

    // A commit with nothing changed leaves the file alone.
    uint64_t inode = file_inode(path);
    card.commit();
    EXPECT_EQ(file_inode(path), inode);
}

TEST(CardGci, WritesStayInsideTheFile) {
    std::string dir = card_test_dir("gci_write");
    std::string path = dir + "/58-TQ4K-GALACRS.gci";
    write_bytes(path, gci_fixture(save_file("GALACRS", 2, 4)));
    CardGciFolder card;
    open_folder(card, dir);
    CardFileHandle h;
    uint8_t data[16] = {1, 2, 3};
    EXPECT_EQ(card.write(&h, data, 16), CARD_RESULT_NOCARD); // not open
    ASSERT_EQ(card.open_file("GALACRS", &h), 0);
    card.seek(&h, 2 * 8192 - 8, 0);
    EXPECT_EQ(card.write(&h, data, 16), CARD_RESULT_NOFILE);
    EXPECT_EQ(file_size(path), 64u + 2 * 8192);
    card.seek(&h, 2 * 8192 - 16, 0);
    uint64_t inode = file_inode(path);
    EXPECT_EQ(card.write(&h, data, 16), 0);
    EXPECT_NE(file_inode(path), inode); // replaced, not written in place
    auto bytes = read_bytes(path);
    EXPECT_EQ(memcmp(&bytes[64 + 2 * 8192 - 16], data, 16), 0);
    card.seek(&h, 16, 2);
    EXPECT_EQ(h.position, 2u * 8192 - 16);
    EXPECT_FALSE(file_exists(CardHostFile::temporary_path(path)));
}

TEST(CardGci, DeletesAreRefusedAndRenamesStayInMemory) {
    std::string dir = card_test_dir("gci_delete");
    std::string path = dir + "/58-TQ4K-GALACRS.gci";
    auto bytes = gci_fixture(save_file("GALACRS", 1, 4));
    write_bytes(path, bytes);
    CardGciFolder card;
    open_folder(card, dir);
    EXPECT_EQ(card.delete_file("GALACRS"), CARD_RESULT_NOCARD);
    EXPECT_EQ(card.delete_file_by_index(0), CARD_RESULT_NOCARD);
    EXPECT_EQ(read_bytes(path), bytes);
    EXPECT_EQ(card.rename_file("NOPE", "X"), CARD_RESULT_NOCARD);
    ASSERT_EQ(card.rename_file("GALACRS", "RENAMED"), 0);
    card.commit();
    // The file keeps its name on the host; its entry carries the new one.
    auto after = read_bytes(path);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[8])), "RENAMED");
}

TEST(CardGci, ProbeAndFormat) {
    std::string dir = card_test_dir("gci_probe");
    CardGciFolder card;
    CardProbeResult p = card.probe(dir);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.mem_size, 128u);
    EXPECT_EQ(p.sector_size, 8192u);
    EXPECT_EQ(card.probe(dir + "/missing").result, CARD_RESULT_NOCARD);
    write_bytes(dir + "/plain", {1});
    p = card.probe(dir + "/plain");
    EXPECT_EQ(p.result, CARD_RESULT_NOCARD);
    EXPECT_EQ(p.mem_size, 0u);

    std::string deep = dir + "/x/y/Card A";
    EXPECT_FALSE(card.open(deep));
    card.format(0, 128, 0);
    EXPECT_EQ(card.probe(deep).result, 0);
    write_bytes(deep + "/58-TQ4K-GALACRS.gci", gci_fixture(save_file("GALACRS", 1, 1)));
    capture_card_log();
    card.format(0, 128, 0);
    EXPECT_TRUE(card_log().empty());
    EXPECT_TRUE(file_exists(deep + "/58-TQ4K-GALACRS.gci"));
}
