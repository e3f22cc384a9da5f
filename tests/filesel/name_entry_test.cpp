// The name entry with its real sprite group and windows over the pack's file-select
// archive and messages: the key search with its wrap-around, typing, the pages, the
// default names, and the name stored in the box record and the common record.
#include "runtime/memory/game_heaps.h"
#include "src/REL/fileseldll/filesel.h"
#include "src/REL/fileseldll/name_entry.h"
#include "src/game/gamework.h"
#include "src/game/mes.h"
#include "src/game/pad.h"
#include "src/game/sprite.h"
#include "tests/windows/window_fixture.h"
#include "tools/archive/archive_encode.h"
#include "tools/contentpack/mes_writer.h"
#include "tools/contentpack/screen_models.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
using namespace jbx::contentpack;

constexpr uint16_t kA = 0x100, kB = 0x200, kStart = 0x1000, kR = 0x20, kL = 0x40;
constexpr uint8_t kLeft = 1, kRight = 2, kDown = 4, kUp = 8;

int32_t s_result;
bool s_running;
KYPROCESS* s_entry;
void entry_process() {
    s_result = FileSelNameEntry(0);
    s_running = false;
    s_entry = nullptr;
    KyPrcEnd();
}

char* common_name() {
    return reinterpret_cast<char*>(&GwCommon) + 0x10;
}

class NameEntry : public WinTest {
  protected:
    void SetUp() override {
        static bool booted;
        if (!booted) {
            KyPrcListReset();
            win_extra_files extra;
            for (auto& file : jbx::archive::archive_set_files({{0x23, screen_archives().at(0x23)}}))
                extra.push_back(std::move(file));
            win_content_boot("name_entry", nullptr, &extra);
            booted = true;
        }
        WinTest::SetUp();
        memset(FileSelBox, 0, sizeof FileSelBox);
        FileSelMainWin = FileSelHelpWin = -1;
        snprintf(common_name(), 17, "Keep");
        FileSelNameKeyInit();
    }
    void TearDown() override {
        if (s_entry)
            KyPrcTerminate(s_entry);
        s_entry = nullptr;
        WinTest::TearDown();
        KyMemDirectFreeNum(2, 0x10000000);
    }
    void start() {
        s_running = true;
        s_result = 1;
        s_entry = KyPrcCreate(entry_process, 200, 0x4000, 0);
        frames();
    }
    // One frame with the buttons and the direction, then `idle` frames without.
    void press(uint16_t buttons, uint8_t dir = 0, int idle = 15) {
        KyPadState.pressed[0] = buttons;
        KyPadState.dirRepeat[0] = dir;
        frames();
        KyPadState.pressed[0] = 0;
        KyPadState.dirRepeat[0] = 0;
        frames(idle);
    }
    void move(uint8_t dir) { press(0, dir); }
    static uint16_t code() { return FileSelKeyCur[FileSelKeyNow].code; }
    static void cursor_to(uint16_t code) {
        int16_t i = 0;
        while (FileSelKeyCur[i].code != code)
            ++i;
        FileSelKeyNow = i;
    }
    static int16_t bank(int16_t m) { return KySprMemberGet(FileSelKeyGrp, m)->bank; }
    static bool heard(int32_t se) {
        return std::find(g_sounds.begin(), g_sounds.end(), se) != g_sounds.end();
    }
};

TEST_F(NameEntry, TheCursorJumpsToTheNearestKeyAndWrapsAtTheEdges) {
    start();
    ASSERT_TRUE(s_running);
    EXPECT_EQ(code(), 'A');
    struct Case {
        int16_t page;
        uint16_t from;
        uint8_t dir;
        uint16_t to;
    } cases[] = {
        {0, 'A', kUp, 'o'},           // through the bottom edge at y 313
        {0, 'A', kLeft, 'N'},         // in from the right edge
        {0, 0xC3, kRight, 'o'},       // in from the left edge
        {0, 'o', kDown, NAMEENTRY_PAGE0},
        {0, NAMEENTRY_PAGE0, kDown, 'B'},
        {0, NAMEENTRY_PAGE0, kRight, NAMEENTRY_PAGE1}, // a function key beats nearer letters
        {0, 'A', kRight, 'B'},
        {1, NAMEENTRY_PAGE1, kUp, 0x0E06},
    };
    for (const Case& c : cases) {
        if (FileSelPageNow != c.page)
            press(kR);
        ASSERT_EQ(FileSelPageNow, c.page);
        cursor_to(c.from);
        g_sounds.clear();
        move(c.dir);
        EXPECT_EQ(code(), c.to) << std::hex << c.from << " dir " << int(c.dir);
        EXPECT_TRUE(heard(0));
    }
}

TEST_F(NameEntry, TheSearchSkipsAKeyOnTheSearchPointAndKeepsTheEarlierOfATie) {
    FileSelKeyCur = FileSelKeyPage[0];
    // From 'A' but at 'B' itself: 'B' has no direction, 'C' follows.
    EXPECT_EQ(FileSelKeyCur[FileSelKeySearch(0, 110, 140, 1, 0)].code, 'C');
    // Straight down from between 'A' and 'B': both at the same length, 'O' and 'P' are
    // farther; 'a' is the earlier of the two below.
    int16_t k = FileSelKeySearch(0, 95, 190, 0, 1);
    ASSERT_GE(k, 0);
    EXPECT_EQ(FileSelKeyCur[k].code, 'a');
    EXPECT_EQ(FileSelKeySearch(0, 80, 140, 0, 0), -1);
}

TEST_F(NameEntry, AcceptedLettersGoToTheBoxAndTheCommonRecord) {
    start();
    press(kA);
    move(kRight);
    press(kA);
    move(kRight);
    press(kA);
    EXPECT_STREQ(FileSelNameStr, "ABC\xBF");
    press(kStart);
    EXPECT_EQ(code(), NAMEENTRY_END);
    EXPECT_EQ(bank(7), 5);
    press(kA, 0, 20);
    EXPECT_FALSE(s_running);
    EXPECT_EQ(s_result, 0);
    EXPECT_EQ(memcmp(FileSelBox[0].name, "ABC", 4), 0);
    EXPECT_EQ(memcmp(common_name(), "ABC", 4), 0);
    EXPECT_TRUE(heard(2));
    // The keyboard is hidden again.
    for (int16_t m = 0; m < NAMEENTRY_MEMBERS; ++m)
        EXPECT_TRUE(KySprMemberGet(FileSelKeyGrp, m)->attr & KYSPR_ATTR_DISPOFF) << m;
}

TEST_F(NameEntry, TheNinthCharacterIsNotTaken) {
    start();
    for (int i = 0; i < 7; ++i)
        press(kA);
    EXPECT_EQ(code(), 'A');
    press(kA);
    EXPECT_EQ(FileSelNameCount, 8);
    EXPECT_EQ(code(), NAMEENTRY_END);
    EXPECT_EQ(bank(7), 5);
    EXPECT_STREQ(FileSelNameStr, "AAAAAAAA"); // full: no cursor glyph
    cursor_to('B');
    press(kA);
    EXPECT_EQ(FileSelNameCount, 8);
    EXPECT_STREQ(FileSelNameStr, "AAAAAAAA");
    EXPECT_TRUE(s_running);
}

TEST_F(NameEntry, AnIconKeyTakesTwoBytesAndCountsOne) {
    start();
    press(kR);
    move(kUp);
    for (int i = 0; i < 3; ++i)
        move(kLeft);
    ASSERT_EQ(code(), 0x0E03);
    press(kA);
    EXPECT_EQ(FileSelNameCount, 1);
    EXPECT_STREQ(FileSelNameStr, "\x0E\x03\xBF");
}

TEST_F(NameEntry, RTurnsToTheNextPageAndLightsItsKeys) {
    start();
    g_sounds.clear();
    press(kR, 0, 0);
    EXPECT_EQ(FileSelPageNow, 1);
    EXPECT_EQ(FileSelKeyCur, FileSelKeyPage[1]);
    EXPECT_EQ(code(), NAMEENTRY_PAGE1);
    EXPECT_TRUE(heard(1162));
    EXPECT_EQ(bank(15), 7);
    EXPECT_EQ(bank(4), 9);
    EXPECT_EQ(bank(11), 3);
    frames(10);
    const int16_t want[4][2] = {{10, 0}, {11, 2}, {14, 4}, {15, 6}};
    for (auto [m, b] : want)
        EXPECT_EQ(bank(m), b) << m;
    // R again and L both come round to page 0.
    press(kR);
    EXPECT_EQ(FileSelPageNow, 0);
    press(kL, 0, 0);
    EXPECT_EQ(FileSelPageNow, 1);
    EXPECT_EQ(bank(10), 1);
}

TEST_F(NameEntry, DefaultNamesKeepOnlyTheirGlyphBytes) {
    const char* want[NAMEENTRY_DEFAULTS] = {"Tavo", "Wendle", "Sorrel", "Drumo",
                                            "Grisk", "Nimbra", "Pelgar"};
    for (int i = 0; i < NAMEENTRY_DEFAULTS; ++i)
        EXPECT_STREQ(FileSelDefaultName[i], want[i]) << i;
}

TEST_F(NameEntry, BackingOutOfAnEmptyNameStoresNothing) {
    for (bool delete_key : {false, true}) {
        start();
        if (delete_key)
            cursor_to(NAMEENTRY_DELETE);
        press(delete_key ? kA : kB);
        EXPECT_FALSE(s_running) << delete_key;
        EXPECT_EQ(s_result, FILESEL_CANCEL) << delete_key;
        EXPECT_EQ(FileSelBox[0].name[0], 0) << delete_key;
        EXPECT_STREQ(common_name(), "Keep") << delete_key;
    }
}

TEST_F(NameEntry, BTakesBackTheLastCharacter) {
    start();
    press(kA);
    press(kA);
    g_sounds.clear();
    press(kB, 0, 0);
    EXPECT_EQ(FileSelNameCount, 1);
    EXPECT_STREQ(FileSelNameStr, "A\xBF");
    EXPECT_TRUE(heard(3));
    EXPECT_EQ(bank(12), 1);
    frames(5);
    EXPECT_EQ(bank(12), 0);
    EXPECT_TRUE(s_running);
}

TEST_F(NameEntry, AnEmptyNameEndsAsADefaultName) {
    start();
    cursor_to(NAMEENTRY_END);
    press(kA, 0, 60);
    EXPECT_FALSE(s_running);
    EXPECT_EQ(s_result, 0);
    bool one_of = false;
    for (const auto& row : FileSelDefaultName)
        one_of |= strcmp(FileSelBox[0].name, row) == 0;
    EXPECT_TRUE(one_of) << FileSelBox[0].name;
    EXPECT_STREQ(common_name(), FileSelBox[0].name);
}

TEST_F(NameEntry, StartTakesPrecedenceOverEveryOtherButton) {
    start();
    press(kStart | kA | kB | kR | kL);
    EXPECT_TRUE(s_running);
    EXPECT_EQ(FileSelPageNow, 0);
    EXPECT_EQ(code(), NAMEENTRY_END);
    EXPECT_EQ(FileSelNameCount, 0);
}

// Default names from a message file of our own: short, long, spaced and missing texts.
class NameEntryDefaults : public NameEntry {
  protected:
    void SetUp() override {
        NameEntry::SetUp();
        MesFile f;
        MesDir d;
        for (const char* t : {"Ab cd!", "ABCDEFGHIJKLMNOPQRSTUV", "\x0E\x03" "Zed"})
            d.messages.push_back(mes_text(t));
        f.dirs.push_back(d);
        bytes_ = write_mes(f);
        KyWinMesFileSet(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        testing::internal::CaptureStdout(); // the missing messages' error lines
        FileSelNameKeyInit();
        testing::internal::GetCapturedStdout();
    }
    std::vector<uint8_t> bytes_;
};

TEST_F(NameEntryDefaults, OnlyGlyphBytesAreKeptAtMostSixteenAndAMissingTextIsEmpty) {
    EXPECT_STREQ(FileSelDefaultName[0], "Abcd");
    EXPECT_STREQ(FileSelDefaultName[1], "ABCDEFGHIJKLMNOP");
    EXPECT_STREQ(FileSelDefaultName[2], "Zed");
    for (int i = 3; i < NAMEENTRY_DEFAULTS; ++i)
        EXPECT_STREQ(FileSelDefaultName[i], "") << i;
}

TEST_F(NameEntryDefaults, EightSpacesAndStartGiveADefaultNameOfAtMostEightCodes) {
    for (auto& row : FileSelDefaultName)
        memcpy(row, "ABCDEFGHIJKLMNOP", 17);
    start();
    cursor_to(' ');
    for (int i = 0; i < 8; ++i)
        press(kA);
    press(kStart);
    EXPECT_EQ(FileSelNameCount, 8);
    EXPECT_EQ(FileSelNameCode[7], 'H');
    EXPECT_STREQ(FileSelNameStr, "ABCDEFGHIJKLMNOP");
    press(kA, 0, 20);
    EXPECT_EQ(s_result, 0);
    EXPECT_STREQ(FileSelBox[0].name, "ABCDEFGHIJKLMNOP");
}
} // namespace
