// The card check, the write loops, the card dialogs, copy and erase over the card
// double: what the player is shown, what reaches the card, and what the image holds.
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/save.h"
#include "src/game/save_image.h"
#include "tests/filesel/filesel_fixture.h"
#include "tests/saves/card_double.h"

#include <algorithm>
#include <cstring>

namespace {
using Mes = std::vector<uint32_t>;
// The messages shown, less the progress windows of the writes.
Mes dialog() {
    Mes out;
    for (uint32_t m : g_shown)
        if (m != 0x9002A && m != 0x9000B && m != 0x90007 && m != 0x9001B && m != 0x90029 &&
            m != 0x90028)
            out.push_back(m);
    return out;
}
} // namespace

class FileSelCard : public FileSel {};

TEST_F(FileSelCard, NoCardOffersPlayWithoutSaving) {
    g_card.present = false;
    g_answers = {0};
    int32_t r = 0;
    run([&] { r = FileSelCardCheck(-1); });
    EXPECT_EQ(r, -1);
    EXPECT_EQ(dialog(), (Mes{0x90001, 0x90041}));
    EXPECT_EQ(KySaveMesWin, -1);
}

TEST_F(FileSelCard, AnotherSectorSizeIsNotForThisGame) {
    g_card.sector = 4096;
    int32_t read = 0;
    run([&] { read = FileSelFileRead(); });
    EXPECT_EQ(read, -2);
    EXPECT_EQ(dialog(), Mes{0x90021});
    g_shown.clear();
    g_answers = {0};
    int32_t r = 0;
    run([&] { r = FileSelCardCheck(-1); });
    EXPECT_EQ(r, -1);
    EXPECT_EQ(dialog(), (Mes{0x90021, 0x90041}));
}

TEST_F(FileSelCard, NoRoomOffersCardManagementAndNoGoesBackToTheChoice) {
    g_card.free_files = 0;
    g_card.free_bytes = 40960;
    g_answers = {2, 1, 0}; // manage, no, play without saving
    int32_t r = 0;
    run([&] { r = FileSelCardCheck(-1); });
    EXPECT_EQ(r, -1);
    EXPECT_EQ(dialog(), (Mes{0x90006, 0x90040, 0x90020, 0x90040}));
    EXPECT_EQ(KySoftResetRequest, 0);
}

TEST_F(FileSelCard, RoomMessagesFollowEntriesAndBytes) {
    struct Case {
        int32_t files, bytes;
        uint32_t mes;
    } cases[] = {{0, 40959, 0x90035}, {0, 40960, 0x90006}, {5, 40959, 0x90005}};
    for (const Case& c : cases) {
        g_card.free_files = c.files;
        g_card.free_bytes = c.bytes;
        g_shown.clear();
        int32_t r = 0;
        run([&] { r = FileSelSpaceCheck(); });
        EXPECT_EQ(r, KYCARD_NOSPACE);
        EXPECT_EQ(dialog(), Mes{c.mes}) << c.files << " " << c.bytes;
    }
}

// The Part leaves the card-management answer open: it must not end on a black screen.
TEST_F(FileSelCard, CardManagementGoesBackToTheTitle) {
    g_card.free_files = 0;
    g_answers = {2, 0};
    int32_t r = 0;
    run([&] { r = FileSelCardCheck(-1); });
    EXPECT_EQ(r, -2);
    EXPECT_EQ(KySoftResetRequest, 1);
    EXPECT_EQ(KyCardBusy, 0);
}

TEST_F(FileSelCard, ChoicesMapTheirEntriesAndBCancels) {
    g_answers = {-1};
    int32_t r = 0;
    run([&] { r = FileSelCardChoice(13 | 0x10, -1); });
    EXPECT_EQ(r, FILESEL_CANCEL);
    EXPECT_EQ(dialog(), Mes{0x90040});
    struct Case {
        int32_t type;
        int16_t entry;
        int32_t value;
    } cases[] = {{21, 1, 4}, {23, 2, 2}, {29, 2, 8}, {29, 0, 1}};
    for (const Case& c : cases) {
        g_answers = {c.entry};
        run([&] { r = FileSelCardChoice(c.type, -1); });
        EXPECT_EQ(r, c.value) << c.type;
    }
    g_shown.clear();
    run([&] { r = FileSelCardChoice(6, -1); });
    EXPECT_EQ(r, FILESEL_CANCEL);
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(FileSelCard, AFreshCardShowsThreeEmptyBoxesAndWritesNothing) {
    int32_t r = -9;
    run([&] { r = FileSelCardCheck(-1); });
    EXPECT_EQ(r, 0);
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(FileSelBox[b].used, 0);
    EXPECT_EQ(writes(), 0);
    EXPECT_TRUE(dialog().empty());
}

TEST_F(FileSelCard, SavedBoxesAreReadIntoTheRecords) {
    image_with({0, 2});
    int32_t r = -9;
    std::string out = run([&] { r = FileSelCardCheck(-1); });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(FileSelBox[0].used, 1);
    EXPECT_STREQ(FileSelBox[0].name, "Box0");
    EXPECT_EQ(FileSelBox[1].used, 0);
    EXPECT_EQ(FileSelBox[2].used, 1);
    EXPECT_EQ(FileSelBox[2].starBank, 20);
    EXPECT_EQ(writes(), 0) << out;
    EXPECT_EQ(KySaveSerial[0], 0x1234u);
}

TEST_F(FileSelCard, ACutShortCreationReadsAsThreeEmptyBoxes) {
    image_with({0, 1, 2});
    memcpy(g_card.bytes.data(), "ERASE", 6);
    int32_t r = -9;
    run([&] { r = FileSelCardCheck(-1); });
    EXPECT_EQ(r, 0);
    for (int16_t b = 0; b < 3; ++b) {
        EXPECT_EQ(FileSelBox[b].used, 0);
        EXPECT_EQ(memcmp(KySaveImage[0] + KySaveBoxOfsGet(b), "EMPT", 4), 0);
    }
    EXPECT_NE(memcmp(KySaveImage[0], "ERASE", 5), 0);
    EXPECT_TRUE(FileSelBannerCheck(KySaveImage[0]));
}

TEST_F(FileSelCard, ABrokenBoxIsRestoredFromItsBackupAndWrittenBack) {
    image_with({0});
    g_card.bytes[KySaveBoxOfsGet(0) + 40] ^= 0x5A;
    g_answers = {};
    int32_t r = -9;
    std::string out = run([&] { r = FileSelCardCheck(-1); });
    EXPECT_EQ(r, 0);
    EXPECT_NE(out.find("Box0 Broken!\n"), std::string::npos);
    // Restored whole: the general repair notice, not the box's own.
    EXPECT_EQ(dialog(), Mes{0x90034});
    EXPECT_EQ(writes(), 1);
    const uint8_t* card = g_card.bytes.data();
    EXPECT_EQ(memcmp(card + KySaveBoxOfsGet(0), card + KySaveBoxOfsGet(3), SAVE_BOX_SIZE), 0);
    for (int16_t b = 0; b < 6; ++b)
        EXPECT_TRUE(sum_holds(b)) << b;
    EXPECT_EQ(FileSelBox[0].used, 1);
}

TEST_F(FileSelCard, BoxesBrokenBeyondRepairAreEmptiedAndNamed) {
    image_with({0, 1});
    uint8_t* card = g_card.bytes.data();
    card[KySaveBoxOfsGet(0) + 40] ^= 0x5A; // box and backup both bad
    card[KySaveBoxOfsGet(3) + 40] ^= 0x5A;
    memcpy(card + KySaveBoxOfsGet(2), "JUNK", 4); // neither saved nor empty
    memcpy(card + KySaveBoxOfsGet(5), "JUNK", 4);
    int32_t r = -9;
    run([&] { r = FileSelCardCheck(-1); });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(dialog(), (Mes{0x90023, 0x90039}));
    EXPECT_EQ(FileSelBox[0].used, 0);
    EXPECT_EQ(FileSelBox[1].used, 1);
    EXPECT_EQ(memcmp(g_card.bytes.data() + KySaveBoxOfsGet(2), "EMPT", 4), 0);
}

TEST_F(FileSelCard, OnlyABrokenBannerRebuildsTheHeaderAndKeepsTheBoxes) {
    image_with({1});
    g_card.bytes[0x100] ^= 0xFF;
    std::vector<uint8_t> boxes(g_card.bytes.begin() + 0x2042, g_card.bytes.end());
    int32_t r = -9;
    std::string out = run([&] { r = FileSelCardCheck(-1); });
    EXPECT_EQ(r, 0);
    EXPECT_NE(out.find("IconBanner Area Broken!\n"), std::string::npos);
    EXPECT_EQ(dialog(), Mes{0x90034});
    EXPECT_TRUE(FileSelBannerCheck(g_card.bytes.data()));
    EXPECT_TRUE(std::equal(boxes.begin(), boxes.end(), g_card.bytes.begin() + 0x2042));
}

TEST_F(FileSelCard, ASwappedCardIsNeverWritten) {
    image_with({0});
    int32_t r = 0;
    run([&] { r = FileSelFileRead(); });
    ASSERT_EQ(r, 0);
    g_card.serial = 0x9999;
    g_card.calls.clear();
    run([&] { r = FileSelFileWrite(-1, 0x9002A); });
    EXPECT_EQ(r, -5);
    EXPECT_EQ(dialog(), Mes{0x90044});
    EXPECT_EQ(writes(), 0);
}

TEST_F(FileSelCard, WithSavingOffNothingIsWritten) {
    image_with({0});
    KySaveEnableSet(0);
    g_card.calls.clear();
    int32_t r = -9;
    run([&] { r = FileSelFileWrite(-1, 0x9002A); });
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(g_card.calls.empty() ||
                std::find(g_card.calls.begin(), g_card.calls.end(), "CARDMountCard") ==
                    g_card.calls.end());
    EXPECT_EQ(writes(), 0);
}

TEST_F(FileSelCard, AMissingFileIsCreatedWholeBehindItsMark) {
    image_with({0}, false);
    int32_t r = -9;
    run([&] { r = FileSelFileCreate(-1); });
    EXPECT_EQ(r, 0);
    ASSERT_TRUE(g_card.file);
    EXPECT_EQ(g_card.created_size, 40960u);
    EXPECT_EQ(writes(), 2); // the mark, then the image
    EXPECT_EQ(memcmp(g_card.bytes.data(), KySaveImage[0], SAVE_IMAGE_SIZE), 0);
    EXPECT_EQ(KyCardBusy, 0);
}

TEST_F(FileSelCard, EraseYesEmptiesTheBoxOnTheCard) {
    image_with({0, 1, 2});
    int32_t r = 0;
    run([&] { r = FileSelFileRead(); });
    FileSelBox[1].used = 1;
    FileSelMainWin = KyWinCreateType(16, 360, 544, 80, -1);
    KyWinDispOn(FileSelMainWin);
    KySaveBoxSet(1);
    g_shown.clear();
    g_answers = {0};
    run([&] { r = FileSelErase(1); });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(memcmp(KySaveImage[0] + 0x2CF4, "EMPT", 4), 0);
    EXPECT_EQ(memcmp(KySaveImage[0] + 0x6CB2, "EMPT", 4), 0);
    EXPECT_EQ(memcmp(g_card.bytes.data(), KySaveImage[0], SAVE_IMAGE_SIZE), 0);
    EXPECT_EQ(dialog(), (Mes{0x90013, 0x90016}));
    EXPECT_EQ(FileSelBox[1].used, 0);
    KyWinKill(FileSelMainWin);
    FileSelMainWin = -1;
}

TEST_F(FileSelCard, EraseNoWritesNothing) {
    image_with({0});
    FileSelBox[0].used = 1;
    FileSelMainWin = KyWinCreateType(16, 360, 544, 80, -1);
    KyWinDispOn(FileSelMainWin);
    g_answers = {1};
    int32_t r = -9;
    run([&] { r = FileSelErase(0); });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(FileSelBox[0].used, 1);
    EXPECT_EQ(memcmp(KySaveImage[0] + KySaveBoxOfsGet(0), "SAVE", 4), 0);
    KyWinKill(FileSelMainWin);
    FileSelMainWin = -1;
}

TEST_F(FileSelCard, CopyFillsTheFirstEmptyBoxAndTheCard) {
    image_with({0});
    int32_t r = 0;
    run([&] { r = FileSelCardCheck(-1); });
    ASSERT_EQ(r, 0);
    FileSelMainWin = KyWinCreateType(16, 360, 544, 80, -1);
    KyWinDispOn(FileSelMainWin);
    FileSelHelpWin = KyWinCreate(16, 326, 544, 42, 0);
    KyWinDispOn(FileSelHelpWin);
    g_shown.clear();
    run([&] { r = FileSelCopy(0); });
    EXPECT_EQ(r, 0);
    const uint8_t* card = g_card.bytes.data();
    EXPECT_EQ(memcmp(card + 0x2CF4, card + 0x2042, SAVE_BOX_SIZE), 0);
    EXPECT_EQ(FileSelBox[1].used, 1);
    EXPECT_STREQ(FileSelBox[1].name, "Box0");
    EXPECT_EQ(FileSelBox[2].used, 0);
    EXPECT_EQ(dialog(), (Mes{0x9000E, 0x10002, 0x90010}));
    KyWinKill(FileSelMainWin);
    KyWinKill(FileSelHelpWin);
    FileSelMainWin = FileSelHelpWin = -1;
}

TEST_F(FileSelCard, CopyBacksOutWithB) {
    image_with({0});
    FileSelBox[0].used = 1;
    FileSelMainWin = KyWinCreateType(16, 360, 544, 80, -1);
    KyWinDispOn(FileSelMainWin);
    FileSelHelpWin = KyWinCreate(16, 326, 544, 42, 0);
    KyWinDispOn(FileSelHelpWin);
    KyPadState.pressed[0] = 0x200;
    int32_t r = 0;
    run([&] { r = FileSelCopy(0); });
    EXPECT_EQ(r, FILESEL_CANCEL);
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(FileSelBox[1].used, 0);
    EXPECT_FLOAT_EQ(FileSelBookmarkScaleGet(&FileSelBox[1]), 1.5f);
    KyWinKill(FileSelMainWin);
    KyWinKill(FileSelHelpWin);
    FileSelMainWin = FileSelHelpWin = -1;
}
