// Message files: lookup by id and address, checked offsets, measuring and the plural
// copy.
#include "runtime/memory/game_heaps.h"
#include "src/game/gamework.h"
#include "src/game/mes.h"
#include "tests/windows/window_fixture.h"

#include <cstring>

using namespace jbx::contentpack;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
class Mes : public WinTest {};

// Directory 0 message 7 names the file's language (0..6 are the default names).
constexpr uint32_t kLanguageMarker = 7;

std::string text_at(const char* p) {
    return p ? std::string(p) : std::string("<null>");
}

// A file of one directory holding the texts.
std::vector<uint8_t> file_of(std::initializer_list<std::string> texts) {
    MesFile f;
    MesDir d;
    for (const std::string& t : texts)
        d.messages.push_back(mes_text(t));
    f.dirs = {MesDir{}, MesDir{}, MesDir{}, d};
    return write_mes(f);
}

TEST_F(Mes, AnIdNamesDirectoryAndIndexAndAnAddressIsTheText) {
    std::vector<uint8_t> f = file_of({"m0", "m1", "m2", "m3", "m4", "fifth"});
    KyWinMesFileSet(f.data(), uint32_t(f.size()));
    EXPECT_EQ(text_at(KyWinMesPtrGet(0x00030005)), "fifth");
    static const char kHere[] = "in memory";
    EXPECT_EQ(KyWinMesPtrGet(KyMesAddr(kHere)), kHere);
    EXPECT_GE(KyMesAddr(kHere), 0x1000000u);
}

TEST_F(Mes, OutOfRangeIdsPrintTheirErrorAndGiveAnEmptyText) {
    struct Case {
        uint32_t id;
        const char* line;
    } cases[] = {{0x00040000, "Error: Message Dir Over\n"},
                 {0x00FF0000, "Error: Message Dir Over\n"},
                 {0x00030001, "Error: Message Number Over\n"},
                 {0x0003FFFF, "Error: Message Number Over\n"}};
    std::vector<uint8_t> f = file_of({"only"});
    KyWinMesFileSet(f.data(), uint32_t(f.size()));
    for (const Case& c : cases) {
        CaptureStdout();
        const char* t = KyWinMesPtrGet(c.id);
        EXPECT_EQ(GetCapturedStdout(), c.line) << std::hex << c.id;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(*t, 0);
    }
}

TEST_F(Mes, WithoutAFileTheLookupAndTheMessageSetReportAndChangeNothing) {
    KyWinMesFileFree();
    CaptureStdout();
    EXPECT_EQ(KyWinMesPtrGet(0x00010000), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "Error: Not Read Mess Data.");
    int16_t w = KyWinCreate(-10000, -10000, 200, 100, 0);
    KyWinMesSet(w, text("xy"));
    uint8_t* pos = KyWinWork[w].textPos;
    CaptureStdout();
    KyWinMesSet(w, 0x00010000);
    EXPECT_EQ(GetCapturedStdout(), "Error: No Message\n");
    EXPECT_EQ(KyWinWork[w].textPos, pos);
    EXPECT_EQ(KyWinWork[w].stat, KYWIN_STAT_PRINT);
    CaptureStdout();
    KyWinMesSizeCalc(0x00010000); // measured as empty
    EXPECT_EQ(KyWinMesPageCount(0x00010000), 0);
    EXPECT_EQ(GetCapturedStdout(), "Error: Not Read Mess Data.Error: Not Read Mess Data.");
}

TEST_F(Mes, EntriesOutsideTheFileReadAsEmptyAndTheGoodOnesStayUsable) {
    MesFile f;
    f.dirs.resize(3);
    f.dirs[0].messages = {mes_text("good"), mes_text("also good"), mes_text("bad")};
    f.dirs[0].offset_over = {{2, 0xFFFFFFF0u}};
    f.dirs[1].messages = {mes_text("lost")};
    f.dirs[1].count = 0x40000000; // its table runs past the end
    f.dirs[2].messages = {mes_text("gone")};
    f.offset_over = {{2, 0x7FFFFFFCu}};
    std::vector<uint8_t> bytes = write_mes(f);
    CaptureStdout();
    KyWinMesFileSet(bytes.data(), uint32_t(bytes.size()));
    EXPECT_NE(GetCapturedStdout().find("[MES] mess/messdata_eng.bin: 2 directories lie outside "
                                       "the file and read as empty\n"),
              std::string::npos);
    EXPECT_EQ(text_at(KyWinMesPtrGet(0x00000001)), "also good");
    struct Case {
        uint32_t id;
        const char* line;
    } cases[] = {{0x00000002, "Error: Message Number Over\n"},
                 {0x0001FFFF, "Error: Message Number Over\n"},
                 {0x00020000, "Error: Message Dir Over\n"}};
    for (const Case& c : cases) {
        CaptureStdout();
        EXPECT_EQ(text_at(KyWinMesPtrGet(c.id)), "") << std::hex << c.id;
        EXPECT_EQ(GetCapturedStdout(), c.line) << std::hex << c.id;
    }
}

TEST_F(Mes, ATextCutByTheFileEndStopsThere) {
    std::vector<uint8_t> bytes = file_of({"abcdef"});
    while (bytes.back() != 'f')
        bytes.pop_back(); // the text's terminator and the padding are cut
    KyWinMesFileSet(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(text_at(KyWinMesPtrGet(0x00030000)), "abcdef");
}

TEST_F(Mes, LanguagesPickTheirFileAndSixAndSevenUseEnglish) {
    struct Case {
        uint8_t bits;
        const char* text;
        bool reported;
    } cases[] = {{0, "Language 0", false}, {1, "Language 1", false}, {5, "Language 5", false},
                 {6, "Language 1", true},  {7, "Language 1", true}};
    for (const Case& c : cases) {
        GwCommon.settings = c.bits;
        KyWinAllKill();
        CaptureStdout();
        KyWinSysInit(0);
        std::string out = GetCapturedStdout();
        EXPECT_EQ(out.find("has no message file") != std::string::npos, c.reported) << out;
        EXPECT_EQ(text_at(KyWinMesPtrGet(kLanguageMarker)), c.text) << int(c.bits);
    }
    KyWinLangSet(3); // chosen for the next load only
    KyWinAllKill();
    KyWinSysInit(0);
    EXPECT_EQ(text_at(KyWinMesPtrGet(kLanguageMarker)), "Language 3");
    KyWinAllKill();
    KyWinSysInit(0);
    EXPECT_EQ(text_at(KyWinMesPtrGet(kLanguageMarker)), "Language 1");
}

// The pack's file holds what the opening shows: its help line and its narration.
TEST_F(Mes, ThePacksFileHoldsTheOpeningsLines) {
    std::vector<uint8_t> f = write_mes(pack_messages(1));
    KyWinMesFileSet(f.data(), uint32_t(f.size()));
    for (uint32_t id : {0x10002u, 0x10004u, 0x10005u, 0xB0000u, 0xB0010u}) {
        CaptureStdout();
        const std::string text = text_at(KyWinMesPtrGet(id));
        EXPECT_EQ(GetCapturedStdout(), "") << std::hex << id;
        EXPECT_FALSE(text.empty()) << std::hex << id;
    }
    EXPECT_EQ(text_at(KyWinMesPtrGet(0x10002)), "Pick the new box.");
}

TEST_F(Mes, MeasuringTwoGlyphsGivesFortyEightByFortyTwo) {
    float size[2];
    KyWinMesMaxSizeGet(1, size, text("ab"));
    EXPECT_EQ(size[0], 48.0f); // (12 + 11 + 2 + 31) & ~15
    EXPECT_EQ(size[1], 42.0f);
    KyWinMesMaxSizeGet(0, size);
    EXPECT_EQ(size[0], 16.0f);
    EXPECT_EQ(size[1], 16.0f);
    KyWinMesMaxSizeGet(1, size, test_mes(MES_TEST_PLAIN));
    EXPECT_EQ(size[0], 48.0f);
}

TEST_F(Mes, MeasuringRules) {
    struct Case {
        const char* text;
        float w, h; // the size KyWinMesMaxSizeGet gives: (widest + 31) & ~15, tallest + 16
    } cases[] = {
        {"f\x0C", 48, 42},           // f is 10 wide: the tab goes to 24
        {"\x0C\x0C", 64, 42},        // 24, 48
        {"ab\ncd", 48, 68},          // two lines of 25
        {"\nab", 48, 42},            // a newline before any content: 1 + 13 + 12
        {"ab\xFF" "abcdef", 96, 42}, // 13 + 12 + 21 on the first page, 72 on the second
        {"\x0E\x0C", 48, 42},        // icon 12 is 30 wide: 31
        {"\x0E", 16, 42},            // an icon code cut by the end measures nothing
    };
    for (const Case& c : cases) {
        float size[2];
        KyWinMesMaxSizeGet(1, size, text(c.text));
        EXPECT_EQ(size[0], c.w) << c.text;
        EXPECT_EQ(size[1], c.h) << c.text;
    }
}

TEST_F(Mes, InsertWidthsJoinTheMeasureAndAreClearedAfterIt) {
    EXPECT_EQ(KyWinInsertMesSizeSet(text("10"), 0), 26); // 13 + 13, single line
    float size[2];
    // "x" (12) + the insert (26) + the plural allowance of "s" (11)
    KyWinMesMaxSizeGet(1, size, text("x\x19\x01"));
    EXPECT_EQ(size[0], 80.0f); // 12 + 26 + 11 = 49

    EXPECT_EQ(KyWinInsertWidth[0], 0);
    EXPECT_EQ(KyWinInsertMesSizeSet(text("a"), 16), 0); // no slot 16
}

TEST_F(Mes, PageCountCountsPageCodesNotArguments) {
    EXPECT_EQ(KyWinMesPageCount(text("a\xFF" "b\xFF")), 2);
    EXPECT_EQ(KyWinMesPageCount(text("\x1E\xFF" "b")), 0); // a colour byte of 255
    EXPECT_EQ(KyWinMesPageCount(test_mes(MES_TEST_TWO_PAGES)), 1);
}

TEST_F(Mes, PluralRule) {
    struct Case {
        const char* insert; // null: no insert string
        const char* text;
        const char* want;
    } cases[] = {
        {"1", "\x19\x01 coin.", "\x19\x01 coin."},
        {"10", "\x19\x01 coin.", "\x19\x01 coins."},
        {"0", "\x19\x01 coin.", "\x19\x01 coins."},
        {nullptr, "\x19\x01 Star!", "\x19\x01 Stars!"},
        {"x", "\x19\x01 orb", "\x19\x01 orbs"},
        {"2", "\x19\x01 coinage", "\x19\x01 coinsage"},
        {"2", "\x19\x01 the coin", "\x19\x01 the coin"},   // a letter ends the scan
        {"2", "\x19\x01\ncoin", "\x19\x01\ncoin"},         // so does a line break
        {"\x1E\x01" "1", "\x19\x01 point", "\x19\x01 point"}, // the colour byte is skipped
        {"3", "\x19\x01 -- spaces", "\x19\x01 -- spacess"},
    };
    for (const Case& c : cases) {
        uint8_t* ins[KYMES_INSERT_MAX] = {};
        ins[0] = c.insert ? KyMesText(KyMesAddr(c.insert)) : nullptr;
        int64_t before = heaps();
        uint8_t* copy = KyWinMesPluralCopy(reinterpret_cast<const uint8_t*>(c.text), ins);
        ASSERT_NE(copy, nullptr) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(copy)), c.want) << c.text;
        KyMemDirectFree(copy);
        EXPECT_EQ(heaps(), before);
    }
    uint8_t* none[KYMES_INSERT_MAX] = {};
    EXPECT_EQ(KyWinMesPluralCopy(reinterpret_cast<const uint8_t*>("\x1F\x01 coin"), none),
              nullptr); // no code 25
    EXPECT_EQ(KyWinMesPluralCopy(reinterpret_cast<const uint8_t*>("\x1E\x19 coin"), none),
              nullptr); // 25 as a colour byte
}

TEST_F(Mes, AMessageSetMakesThePluralCopyAndTheWindowShowsIt) {
    int16_t w = KyWinCreate(-10000, -10000, 320, 100, 0);
    KyWinInsertMesSet(w, text("10"), 0);
    KyWinMesSet(w, test_mes(MES_TEST_PLURAL));
    ASSERT_NE(KyWinWork[w].pluralCopy, nullptr);
    EXPECT_EQ(KyWinWork[w].textPos, KyWinWork[w].pluralCopy);
    EXPECT_STREQ(reinterpret_cast<char*>(KyWinWork[w].pluralCopy), "You have \x19\x01 coins.");
    KyWinKill(w);
}

} // namespace
