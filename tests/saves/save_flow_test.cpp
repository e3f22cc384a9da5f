// The save flows over the in-memory card double: messages, answers, retries, the new
// file and its mark, and never losing a good save.
#include "runtime/memory/game_heaps.h"
#include "src/game/gamework.h"
#include "src/game/save.h"
#include "src/game/save_image.h"
#include "tests/saves/card_double.h"
#include "tests/saves/save_flow_fixture.h"

#include <algorithm>
#include <cstring>

TEST_F(SaveFlow, CreationRoundsToWholeSectors) {
    CardFileInfo f{};
    struct Case {
        uint32_t length, created;
    } cases[] = {{40960, 40960}, {40961, 49152}, {1, 8192}};
    for (const Case& c : cases) {
        ASSERT_EQ(KyCardCreate(0, "GALACRS", c.length, &f), 0);
        EXPECT_EQ(g_card.created_size, c.created) << c.length;
    }
    g_card.free_bytes = 40960;
    EXPECT_EQ(KyCardCreate(0, "GALACRS", 40961, &f), KYCARD_NOSPACE);
    g_card.free_files = 0;
    EXPECT_EQ(KyCardCreate(0, "GALACRS", 10, &f), KYCARD_NOSPACE);
}

TEST_F(SaveFlow, ResultCodesAreFolded) {
    struct Case {
        int32_t card, glue;
    } cases[] = {{-5, -128}, {-128, -128}, {-13, -6}, {-3, -3}};
    for (const Case& c : cases) {
        g_card.fail["CARDMountCard"] = {c.card, 1};
        EXPECT_EQ(KyCardMount(0), c.glue) << c.card;
    }
    g_card.fail["CARDProbeCard"] = {-1, 1000}; // busy for ever
    EXPECT_EQ(KyCardMount(0), KYCARD_NOCARD);
}

TEST_F(SaveFlow, WithNoCardTheSaveIsGivenUpAndSavingDisabled) {
    g_card.present = false;
    EXPECT_EQ(save(), 0);
    EXPECT_EQ(save_messages(), (std::vector<uint32_t>{0x90001, 0x90018}));
    EXPECT_EQ(KySaveEnableGet(), 0u);
    EXPECT_EQ(GwCommon.unk428 & 1, 0);
    // Saving disabled: nothing touches the card.
    g_card.calls.clear();
    g_shown.clear();
    EXPECT_EQ(save(), 0);
    int32_t r = -1;
    in_process([&] { r = KySaveFileOpen("GALACRS"); });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(g_card.calls.empty());
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(SaveFlow, AFailedWriteRetriesAtOnceWithoutTheInsertMessage) {
    g_card.file = true;
    g_card.bytes.assign(40960, 0);
    g_card.fail["CARDWriteFileAsync"] = {-128, 1};
    g_answers = {1};
    EXPECT_EQ(save(), 1);
    EXPECT_EQ(save_messages(), (std::vector<uint32_t>{0x90004, 0x90018}));
    EXPECT_FALSE(shown(0x9003A));
    EXPECT_EQ(memcmp(g_card.bytes.data(), KySaveImage[0], 40960), 0);
}

TEST_F(SaveFlow, ANewFileHoldsTheImageAndNotTheNewFileMark) {
    EXPECT_EQ(save(), 1);
    ASSERT_TRUE(g_card.file);
    EXPECT_EQ(g_card.created_size, 40960u);
    EXPECT_EQ(memcmp(g_card.bytes.data(), KySaveImage[0], 40960), 0);
    EXPECT_NE(memcmp(g_card.bytes.data(), "ERASE", 6), 0);
    EXPECT_EQ(KySaveSerial[0], 0x1234u);
    EXPECT_EQ(save_messages(), std::vector<uint32_t>{});
    // The second save overwrites in one write of the whole image.
    g_card.calls.clear();
    KySaveImage[0][100] ^= 0xFF;
    EXPECT_EQ(save(), 1);
    EXPECT_EQ(std::count(g_card.calls.begin(), g_card.calls.end(), "CARDWriteFileAsync"), 1);
    EXPECT_EQ(g_card.bytes[100], KySaveImage[0][100]);
}

TEST_F(SaveFlow, AFormatOnlyFollowsTheAnswerZero) {
    g_card.formatted = false;
    g_answers = {1, 0}; // no to formatting, then give up
    EXPECT_EQ(save(), 0);
    EXPECT_FALSE(g_card.formatted);
    EXPECT_EQ(std::count(g_card.calls.begin(), g_card.calls.end(), "CARDFormatCard"), 0);
    EXPECT_TRUE(shown(0x90002));
    KySaveEnableSet(1);
    g_card.calls.clear();
    g_answers = {0};
    EXPECT_EQ(save(), 1);
    EXPECT_TRUE(g_card.formatted);
    EXPECT_EQ(std::count(g_card.calls.begin(), g_card.calls.end(), "CARDFormatCard"), 1);
    EXPECT_EQ(memcmp(g_card.bytes.data(), KySaveImage[0], 40960), 0);
}

TEST_F(SaveFlow, TheBankMessageShowsAtMost9999) {
    ASSERT_TRUE(in_process([] { KySaveBankMesShow(12000); }));
    EXPECT_EQ(g_bank_insert, "9999");
    ASSERT_TRUE(in_process([] { KySaveBankMesShow(7); }));
    EXPECT_EQ(g_bank_insert, "7");
}

TEST_F(SaveFlow, ADamagedBoxIsRestoredFromItsGoodBackupBeforeTheSums) {
    KySaveWorkSumSet();
    KySaveWorkCopy();
    uint8_t* box1 = KySaveImage[0] + KySaveBoxOfsGet(1);
    std::vector<uint8_t> good(box1, box1 + SAVE_BOX_SIZE);
    box1[10] ^= 0x5A; // damaged in memory
    testing::internal::CaptureStdout();
    EXPECT_EQ(save(), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("box 1 fails its sum and is restored from its backup"), std::string::npos);
    EXPECT_EQ(memcmp(box1, good.data(), SAVE_BOX_SIZE), 0);
    EXPECT_EQ(memcmp(KySaveImage[0] + KySaveBoxOfsGet(4), good.data(), SAVE_BOX_SIZE), 0);
}

// Every card call of a save failing once in turn: the card ends with a whole save, the
// old one or the new one, and the image stays as prepared.
TEST_F(SaveFlow, AFailingCardCallNeverLosesTheSave) {
    const char* calls[] = {"CARDOpenFile", "CARDGetFileStatus", "CARDWriteFileAsync",
                           "CARDCloseFile", "CARDUnmountCard"};
    for (const char* call : calls) {
        for (int32_t code : {-128, -3, -5}) {
            card_double_reset();
            KySaveEnableSet(1);
            KySaveSerial[0] = 0;
            g_card.file = true;
            std::vector<uint8_t> old(KySaveImage[0], KySaveImage[0] + 40960);
            KySaveBoxSet(0);
            KySaveWorkSumSet();
            KySaveWorkCopy();
            old.assign(KySaveImage[0], KySaveImage[0] + 40960);
            g_card.bytes = old;
            KySaveImage[0][0x2100] ^= 0x11; // the new save differs in box 0
            KySaveWorkSumSet();
            KySaveWorkCopy();
            std::vector<uint8_t> prepared(KySaveImage[0], KySaveImage[0] + 40960);
            g_card.fail[call] = {code, 1};
            g_answers = {1, 0};
            int32_t r = save();
            bool is_old = g_card.bytes == old, is_new = g_card.bytes == prepared;
            EXPECT_TRUE(is_old || is_new) << call << " " << code;
            EXPECT_EQ(std::vector<uint8_t>(KySaveImage[0], KySaveImage[0] + 40960), prepared)
                << call;
            EXPECT_TRUE(r == 0 || r == 1) << call << " " << r;
        }
    }
}

// A serial stored for another card: the save is never written over this card's file.
TEST_F(SaveFlow, AnotherCardInTheSlotIsNeverWrittenOver) {
    for (bool file : {true, false}) {
        SCOPED_TRACE(file);
        card_double_reset();
        KySaveEnableSet(1);
        g_shown.clear();
        g_card.file = file;
        std::vector<uint8_t> theirs(40960, 0x77);
        if (file)
            g_card.bytes = theirs;
        KySaveSerial[0] = 0x9999; // the card the game saved to before
        g_answers = {1, 0};       // retry once, then give up
        EXPECT_EQ(save(), 0);
        EXPECT_EQ(save_messages(),
                  (std::vector<uint32_t>{0x90022, 0x90018, 0x9003A, 0x90022, 0x90018}));
        EXPECT_EQ(std::count(g_card.calls.begin(), g_card.calls.end(), "CARDWriteFileAsync"), 0);
        EXPECT_EQ(std::count(g_card.calls.begin(), g_card.calls.end(), "CARDCreateFile"), 0);
        if (file) {
            EXPECT_EQ(g_card.bytes, theirs);
        }
        EXPECT_EQ(KySaveEnableGet(), 0u);
    }
}
