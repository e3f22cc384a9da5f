// The CARD interface. Its slots are set up once per process, so every test runs its
// body in a child of its own.
#include "devices/card.h"
#include "devices/card/card_lock.h"
#include "devices/card/card_paths.h"
#include "graphics/prism.h"

#include "tests/devices/card_reader.h"
#include "tests/devices/card_test_support.h"
#include "tests/support/isolated.h"
#include "tests/support/test_process.h"
#include "tools/contentpack/card_fixture.h"

#include "graphics/log.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

using card_reader::read_bytes;
using card_reader::write_bytes;

namespace {
const char* kSave = "GALACRS";

std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(seed + i * 17);
    return v;
}

void init_at(const std::string& saves, int32_t kind = CARD_KIND_GCI_FOLDER) {
    capture_card_log();
    CARDSetCardKind(kind);
    CARDSetBasePath(saves.c_str(), -1);
    CARDInit("TQ4K", "58");
}

int s_callbacks;
int32_t s_callback_slot, s_callback_result;
void on_done(int32_t slot, int32_t result) {
    ++s_callbacks;
    s_callback_slot = slot;
    s_callback_result = result;
}
} // namespace

TEST(CardApi, RegionComesFromTheGameId) {
    struct Case {
        char id;
        const char* region;
    };
    for (Case c : {Case{'P', "EUR"}, Case{'J', "JAP"}, Case{'E', "USA"}, Case{0, "USA"}}) {
        prism_game_id[3] = c.id;
        EXPECT_STREQ(prism::card::card_region_name(), c.region);
        EXPECT_EQ(prism::card::card_default_path("s", 1, CARD_KIND_GCI_FOLDER),
                  std::string("s/") + c.region + "/Card B");
        EXPECT_EQ(prism::card::card_default_path("s/", 0, CARD_KIND_RAW_IMAGE),
                  std::string("s/MemoryCardA.") + c.region + ".raw");
    }
    prism_game_id[3] = 0;
    EXPECT_EQ(prism::card::card_default_path("", 0, CARD_KIND_GCI_FOLDER), "");
}

TEST(CardApi, BadSlotsAndTheAttachCall) {
    std::string saves = card_test_dir("api_slots");
    JBX_ISOLATED({
        init_at(saves);
        EXPECT_EQ(CARDAttachCard(0, nullptr, on_done), 0);
        EXPECT_EQ(CARDAttachCard(1, nullptr, on_done), 0);
        EXPECT_EQ(CARDAttachCard(2, nullptr, on_done), CARD_RESULT_FATAL_ERROR);
        EXPECT_EQ(CARDAttachCard(-1, nullptr, on_done), CARD_RESULT_FATAL_ERROR);
        EXPECT_EQ(CARDMountCard(-1, nullptr, nullptr), CARD_RESULT_FATAL_ERROR);
        EXPECT_EQ(CARDCheckCard(2), CARD_RESULT_FATAL_ERROR);
        int32_t mem = 7, sector = 7;
        EXPECT_EQ(CARDProbeCard(2, &mem, &sector), CARD_RESULT_FATAL_ERROR);
        EXPECT_EQ(mem, 7);
        CardFileInfo info{2, 0, 0};
        uint8_t buf[8];
        EXPECT_EQ(CARDReadFile(&info, buf, 8, 0), CARD_RESULT_FATAL_ERROR);
        info.slot = 5;
        EXPECT_EQ(CARDReadFileAsync(&info, buf, 8, 0, on_done), CARD_RESULT_FATAL_ERROR);
        EXPECT_EQ(s_callbacks, 1);
        EXPECT_EQ(s_callback_slot, 5);
        EXPECT_EQ(s_callback_result, CARD_RESULT_FATAL_ERROR);
        EXPECT_EQ(CARDCreateFileAsync(3, kSave, 8192, &info, on_done), CARD_RESULT_FATAL_ERROR);
        EXPECT_EQ(s_callbacks, 1);
        EXPECT_EQ(CARDUnmountCard(0), CARD_RESULT_NOCARD);
        EXPECT_EQ(CARDUnmountCard(2), CARD_RESULT_FATAL_ERROR);
        EXPECT_EQ(CARDSlotStatus(1), 0);
        EXPECT_EQ(CARDNoCard(), CARD_RESULT_NOCARD);
        EXPECT_EQ(CARDSetModeFlag(5), 0);
        EXPECT_EQ(CARDGetModeFlag(), 1);
        EXPECT_EQ(CARDGetAttributes(0, 0, nullptr), 0);
        EXPECT_TRUE(card_logged(prism::LOG_DEBUG, "CARDGetAttributes is stubbed."));
    });
}

TEST(CardApi, FirstStartMakesAnEmptyCardFolderForSlotA) {
    std::string saves = card_test_dir("api_first");
    JBX_ISOLATED({
        init_at(saves);
        EXPECT_TRUE(card_logged_part(prism::LOG_INFO, "CARD API Initialized BUILT <"));
        EXPECT_TRUE(std::filesystem::is_directory(saves + "/USA/Card A"));
        EXPECT_FALSE(std::filesystem::exists(saves + "/USA/Card B"));
        int32_t mem = -999, sector = -999;
        EXPECT_EQ(CARDProbeCard(0, &mem, &sector), 0);
        EXPECT_EQ(mem, 128);
        EXPECT_EQ(sector, 8192);
        EXPECT_EQ(CARDProbeCard(1, &mem, &sector), CARD_RESULT_NOCARD);
        EXPECT_EQ(mem, 0);
        EXPECT_EQ(sector, 0);
        EXPECT_EQ(CARDProbeCardPresent(0), 1);
        EXPECT_EQ(CARDProbeCardPresent(1), 0);
        // Slot B has no folder: nothing is written anywhere for it.
        CardFileInfo info{};
        ASSERT_EQ(chdir(saves.c_str()), 0);
        EXPECT_EQ(CARDCreateFile(1, kSave, 8192, &info), CARD_RESULT_NOCARD);
        EXPECT_FALSE(std::filesystem::exists(saves + "/58-TQ4K-GALACRS.gci"));
        uint32_t size = 0;
        EXPECT_EQ(CARDQuerySectorSize(0, &size), 0);
        EXPECT_EQ(size, 8192u);
    });
}

TEST(CardApi, TheGamesSaveSequenceOnAFolder) {
    std::string saves = card_test_dir("api_gci_save");
    std::string folder = saves + "/USA/Card A";
    std::filesystem::create_directories(folder);
    JBX_ISOLATED({
        init_at(saves);
        EXPECT_TRUE(card_logged(prism::LOG_INFO, "Loaded GC Card Image: " + folder));
        EXPECT_FALSE(std::filesystem::exists(saves + "/USA/Card B")); // nothing formatted
        EXPECT_EQ(CARDMountCard(0, nullptr, nullptr), 0);
        CardFileInfo info{9, 9, 9};
        ASSERT_EQ(CARDCreateFile(0, kSave, 40960, &info), 0);
        EXPECT_EQ(info.slot, 0);
        EXPECT_EQ(info.file_no, 0);
        EXPECT_EQ(info.position, 0u);
        std::string path = folder + "/58-TQ4K-GALACRS.gci";
        auto bytes = read_bytes(path);
        ASSERT_EQ(bytes.size(), 41024u);
        EXPECT_EQ(memcmp(&bytes[0], "TQ4K", 4), 0);
        EXPECT_EQ(memcmp(&bytes[4], "58", 2), 0);
        EXPECT_EQ(memcmp(&bytes[8], "GALACRS", 7), 0);
        const uint8_t blocks[4] = {0, 5, 0, 5};
        EXPECT_EQ(memcmp(&bytes[54], blocks, 4), 0);

        auto data = pattern(8192, 3);
        ASSERT_EQ(CARDWriteFile(&info, data.data(), 8192, 8192), 0);
        bytes = read_bytes(path);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8256, bytes.begin() + 16448), data);
        EXPECT_EQ(bytes[8255], 0);
        EXPECT_EQ(bytes[16448], 0);
        std::vector<uint8_t> back(8192);
        ASSERT_EQ(CARDReadFile(&info, back.data(), 8192, 8192), 0);
        EXPECT_EQ(back, data);

        CardStat st{};
        st.banner_format = 1;
        st.icon_addr = 0;
        st.icon_formats = 1;
        st.icon_speeds = 3;
        st.comment_addr = 0x1000;
        ASSERT_EQ(CARDSetFileStatus(0, 0, &st), 0);
        bytes = read_bytes(path);
        const uint8_t formats[4] = {0, 1, 0, 3};
        const uint8_t comment[4] = {0, 0, 0x10, 0};
        EXPECT_EQ(bytes[7], 1);
        EXPECT_EQ(memcmp(&bytes[48], formats, 4), 0);
        EXPECT_EQ(memcmp(&bytes[60], comment, 4), 0);
        CardStat got{};
        ASSERT_EQ(CARDGetFileStatus(0, 0, &got), 0);
        EXPECT_EQ(got.length, 40960u);
        EXPECT_EQ(got.offset_banner_tlut, 3072u);
        EXPECT_EQ(got.offset_data, 5120u);

        ASSERT_EQ(CARDCloseFile(&info), 0);
        EXPECT_EQ(CARDSetFileStatus(0, 0, &st), CARD_RESULT_NOFILE);
        EXPECT_TRUE(card_logged(prism::LOG_ERROR, "Failed to set status of file at idx: 0"));

        int32_t free_bytes = 0, free_files = 0;
        ASSERT_EQ(CARDGetFreeSpace(0, &free_bytes, &free_files), 0);
        EXPECT_EQ(free_bytes, 16695296);
        EXPECT_EQ(free_files, 127);

        EXPECT_EQ(CARDDeleteFile(0, kSave), CARD_RESULT_NOCARD);
        EXPECT_TRUE(card_logged(prism::LOG_ERROR, "Failed to delete file: GALACRS"));
        EXPECT_TRUE(file_exists(path));

        // The game opens its save again by name.
        CardFileInfo again{};
        ASSERT_EQ(CARDOpenFile(0, kSave, &again), 0);
        EXPECT_EQ(again.file_no, 0);
        EXPECT_EQ(CARDCreateFile(0, kSave, 8192, &info), CARD_RESULT_EXIST);
        EXPECT_EQ(CARDOpenFile(0, "MISSING", &info), CARD_RESULT_NOFILE);
        // A file not there yet is no error.
        EXPECT_TRUE(card_logged(prism::LOG_INFO, "Failed to open file: MISSING"));
        EXPECT_FALSE(card_logged(prism::LOG_ERROR, "Failed to open file: MISSING"));
    });
}

TEST(CardApi, BadArgumentsAreRefused) {
    std::string saves = card_test_dir("api_bad_args");
    std::filesystem::create_directories(saves + "/USA/Card A");
    JBX_ISOLATED({
        init_at(saves);
        CardFileInfo info{};
        ASSERT_EQ(CARDCreateFile(0, kSave, 8192, &info), 0);
        uint8_t buf[16] = {};
        EXPECT_EQ(CARDReadFile(&info, buf, -1, 0), CARD_RESULT_FATAL_ERROR);
        EXPECT_EQ(CARDReadFile(&info, buf, 16, -8), CARD_RESULT_FATAL_ERROR);
        EXPECT_EQ(CARDWriteFile(&info, buf, -16, 0), CARD_RESULT_FATAL_ERROR);
        EXPECT_EQ(CARDWriteFile(&info, buf, 16, -1), CARD_RESULT_FATAL_ERROR);
        for (const char* name : {"../SAVE", "A/B", "A\\B", ".."}) {
            EXPECT_EQ(CARDCreateFile(0, name, 8192, &info), CARD_RESULT_FATAL_ERROR) << name;
            EXPECT_EQ(CARDOpenFile(0, name, &info), CARD_RESULT_FATAL_ERROR) << name;
            EXPECT_EQ(CARDDeleteFile(0, name), CARD_RESULT_FATAL_ERROR) << name;
            EXPECT_EQ(CARDRenameFile(0, kSave, name), CARD_RESULT_FATAL_ERROR) << name;
        }
        EXPECT_FALSE(std::filesystem::exists(saves + "/USA/58-TQ4K-.gci"));
        // Past the file's one block.
        CardFileInfo open{};
        ASSERT_EQ(CARDOpenFile(0, kSave, &open), 0);
        EXPECT_EQ(CARDWriteFile(&open, buf, 16, 8190), CARD_RESULT_NOFILE);
        EXPECT_TRUE(card_logged(prism::LOG_ERROR, "Failed to write 16 bytes to card"));
    });
}

TEST(CardApi, SetBasePathDropsAFileNameAndSetsBothSlots) {
    std::string saves = card_test_dir("api_base");
    std::filesystem::create_directories(saves + "/USA/Card B");
    JBX_ISOLATED({
        capture_card_log();
        CARDSetBasePath((saves + "/not-there").c_str(), -1);
        EXPECT_TRUE(card_logged(prism::LOG_WARNING,
                                "Path supplied a filename, discarding. New Path: " + saves));
        CARDInit("TQ4K", "58");
        // Slot B's card exists, so slot A is not made.
        EXPECT_TRUE(card_logged(prism::LOG_INFO, "Loaded GC Card Image: " + saves + "/USA/Card B"));
        EXPECT_FALSE(std::filesystem::exists(saves + "/USA/Card A"));
        EXPECT_EQ(CARDProbeCard(1, nullptr, nullptr), 0);
        EXPECT_EQ(CARDProbeCard(0, nullptr, nullptr), CARD_RESULT_NOCARD);
    });
    EXPECT_DEATH(
        {
            prism::set_log_callback(nullptr);
            CARDSetBasePath(saves.c_str(), 0);
            CARDInit("TQ4K", "58");
            CARDSetBasePath(saves.c_str(), 0);
        },
        "CARDSetBasePath\\(\\) called after CARDInit\\(\\)!");
}

TEST(CardApi, RawImagesNeedTheirFile) {
    std::string saves = card_test_dir("api_raw");
    JBX_ISOLATED({
        init_at(saves, CARD_KIND_RAW_IMAGE);
        std::string path = saves + "/MemoryCardA.USA.raw";
        ASSERT_EQ(file_size(path), 16777216u);
        EXPECT_EQ(CARDMountCard(0, nullptr, nullptr), 0);
        EXPECT_EQ(CARDCheckCard(1), CARD_RESULT_NOCARD);
        uint32_t size = 0;
        EXPECT_EQ(CARDQuerySectorSize(0, &size), 0);
        EXPECT_EQ(size, 8192u);
        uint64_t serial = 0;
        EXPECT_EQ(CARDQuerySerialNo(0, &serial), 0);
        EXPECT_NE(serial, 0u);

        CardFileInfo info{};
        ASSERT_EQ(CARDCreateFile(0, kSave, 40960, &info), 0);
        auto img = card_reader::read_image(path);
        EXPECT_EQ(img.find(kSave), 0); // committed by the create
        ASSERT_EQ(CARDRenameFile(0, kSave, "RENAMED"), 0);
        EXPECT_EQ(card_reader::read_image(path).find("RENAMED"), 0); // committed too

        std::filesystem::remove(path);
        EXPECT_EQ(CARDMountCard(0, nullptr, nullptr), CARD_RESULT_NOCARD);
        EXPECT_EQ(CARDCheckCardAsync(0, on_done), CARD_RESULT_NOCARD);
        EXPECT_EQ(s_callbacks, 0);
        EXPECT_EQ(CARDFormatCardAsync(0, on_done), CARD_RESULT_NOCARD);
        EXPECT_EQ(s_callbacks, 1);
        EXPECT_EQ(s_callback_result, CARD_RESULT_NOCARD);
        EXPECT_EQ(CARDQuerySectorSize(0, &size), CARD_RESULT_NOCARD);
    });
}

TEST(CardApi, FoldersAreCheckedWithoutTheHost) {
    std::string saves = card_test_dir("api_gci_check");
    JBX_ISOLATED({
        init_at(saves);
        std::filesystem::remove_all(saves + "/USA/Card A");
        EXPECT_EQ(CARDMountCard(0, nullptr, nullptr), 0);
        EXPECT_EQ(CARDCheckCard(0), 0);
        EXPECT_EQ(CARDFormatCard(0), 0);
        EXPECT_TRUE(std::filesystem::is_directory(saves + "/USA/Card A"));
    });
}

TEST(CardApi, ACardThatDidNotLoadIsLeftAsItIs) {
    std::string saves = card_test_dir("api_broken");
    std::string path = saves + "/MemoryCardA.USA.raw";
    std::vector<uint8_t> junk = pattern(1000, 1);
    write_bytes(path, junk);
    JBX_ISOLATED({
        init_at(saves, CARD_KIND_RAW_IMAGE);
        EXPECT_TRUE(card_logged(prism::LOG_WARNING, "Failed to load GC Card Image: " + path));
        EXPECT_EQ(CARDCheckCard(0), CARD_RESULT_BROKEN);
        CardFileInfo info{};
        EXPECT_EQ(CARDOpenFile(0, kSave, &info), CARD_RESULT_BROKEN);
    });
    EXPECT_EQ(read_bytes(path), junk);
}

// A card another program holds is not used at all: the slot answers as one without a
// card, with one line naming it, and nothing of the card changes; a run alone takes it.
TEST(CardApi, ACardAnotherProgramHoldsIsNotUsed) {
    struct Case {
        int32_t kind;
        const char* card;
    };
    for (Case c : {Case{CARD_KIND_GCI_FOLDER, "/USA/Card A"},
                   Case{CARD_KIND_RAW_IMAGE, "/MemoryCardA.USA.raw"}}) {
        SCOPED_TRACE(c.card);
        std::string saves = card_test_dir(c.kind ? "api_held_gci" : "api_held_raw");
        std::string path = saves + c.card;
        ASSERT_TRUE(ran_in_child([&] { init_at(saves, c.kind); })); // makes the card
        const auto before = c.kind ? std::vector<uint8_t>{} : read_bytes(path);
        int other = -1;
        ASSERT_EQ(prism::card::card_lock(path, c.kind == CARD_KIND_GCI_FOLDER, other),
                  prism::card::CardLock::held);
        EXPECT_TRUE(ran_in_child([&] {
            init_at(saves, c.kind);
            EXPECT_TRUE(card_logged(prism::LOG_WARNING,
                                    "Card A at '" + path +
                                        "' is in use by another program; this run goes on "
                                        "without it"));
            EXPECT_EQ(card_slot_in_use_elsewhere(0), 1);
            EXPECT_EQ(CARDProbeCardPresent(0), 0);
            CardFileInfo info{};
            EXPECT_EQ(CARDCreateFile(0, kSave, 8192, &info), CARD_RESULT_NOCARD);
            EXPECT_EQ(CARDMountCard(0, nullptr, nullptr), CARD_RESULT_NOCARD);
        }));
        if (!c.kind)
            EXPECT_EQ(read_bytes(path), before);
        else
            EXPECT_TRUE(std::filesystem::is_empty(path));
        close(other);
        EXPECT_TRUE(ran_in_child([&] {
            init_at(saves, c.kind);
            EXPECT_EQ(card_slot_in_use_elsewhere(0), 0);
            EXPECT_EQ(CARDProbeCardPresent(0), 1);
        }));
    }
}

TEST(CardApi, EmulatorCardsAreFoundUnderDocuments) {
    std::string home = card_test_dir("api_dolphin");
    std::string docs = home + "/Docs";
    std::string card = docs + "/Dolphin Emulator/GC/USA/Card A";
    std::filesystem::create_directories(card);
    jbx::contentpack::CardFixtureFile file;
    file.data = pattern(2 * 8192, 9);
    write_bytes(card + "/58-TQ4K-GALACRS.gci", jbx::contentpack::gci_fixture(file));
    JBX_ISOLATED({
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
        capture_card_log();
        CARDDetectDolphin(0);
        EXPECT_TRUE(card_logged(prism::LOG_INFO, "Detected Dolphin Card at: " + card));
        CARDInit("TQ4K", "58");
        CardFileInfo info{};
        ASSERT_EQ(CARDOpenFile(0, kSave, &info), 0);
        std::vector<uint8_t> back(file.data.size());
        ASSERT_EQ(CARDReadFile(&info, back.data(), static_cast<int32_t>(back.size()), 0), 0);
        EXPECT_EQ(back, file.data);
    });
}

TEST(CardApi, WithoutAnEmulatorTheDefaultPathIsUsed) {
    std::string home = card_test_dir("api_no_dolphin");
    JBX_ISOLATED({
        ASSERT_EQ(chdir(home.c_str()), 0);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        capture_card_log();
        CARDDetectDolphin(0);
        EXPECT_TRUE(
            card_logged(prism::LOG_ERROR, "Unable to find Dolphin Card file! Search Path: " + home +
                                              "/Documents/Dolphin Emulator/GC/USA/Card A"));
        EXPECT_TRUE(card_logged(prism::LOG_ERROR, "Failed to detect Dolphin Card!"));
        CARDInit("TQ4K", "58");
        EXPECT_TRUE(std::filesystem::is_directory(home + "/USA/Card A"));
        EXPECT_EQ(CARDProbeCard(0, nullptr, nullptr), 0);
    });
}

TEST(CardApi, RawAndFolderCardsHoldTheSameFile) {
    std::string saves = card_test_dir("api_interop");
    std::string raw_saves = saves + "/raw";
    std::string gci_saves = saves + "/gci";
    std::filesystem::create_directories(gci_saves + "/USA/Card A");
    std::filesystem::create_directories(raw_saves);
    auto run = [](const std::string& base, int32_t kind) {
        init_at(base, kind);
        CardFileInfo info{};
        ASSERT_EQ(CARDCreateFile(0, kSave, 40960, &info), 0);
        auto first = pattern(40960, 1);
        ASSERT_EQ(CARDWriteFile(&info, first.data(), 40960, 0), 0);
        auto part = pattern(10000, 2);
        ASSERT_EQ(CARDWriteFile(&info, part.data(), 10000, 8000), 0);
        CardStat st{};
        ASSERT_EQ(CARDGetFileStatus(0, info.file_no, &st), 0);
        st.banner_format = 5;
        st.icon_addr = 0x40;
        st.icon_formats = 0x55;
        st.icon_speeds = 0xAA;
        st.comment_addr = 0;
        ASSERT_EQ(CARDSetFileStatus(0, info.file_no, &st), 0);
        ASSERT_EQ(CARDCloseFile(&info), 0);
    };
    ASSERT_TRUE(ran_in_child([&] { run(raw_saves, CARD_KIND_RAW_IMAGE); }));
    ASSERT_TRUE(ran_in_child([&] { run(gci_saves, CARD_KIND_GCI_FOLDER); }));
    auto img = card_reader::read_image(raw_saves + "/MemoryCardA.USA.raw");
    int index = img.find(kSave);
    ASSERT_GE(index, 0);
    auto exported = img.export_gci(index);
    auto gci = read_bytes(gci_saves + "/USA/Card A/58-TQ4K-GALACRS.gci");
    ASSERT_EQ(exported.size(), gci.size());
    for (size_t i = 0; i < gci.size(); ++i) {
        if ((i >= 40 && i < 44) || (i >= 54 && i < 56))
            continue;
        ASSERT_EQ(exported[i], gci[i]) << "byte " << i;
    }
}
