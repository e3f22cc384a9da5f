// The text builders: message texts and ASCII words as centred groups of letter sprites.
#include "tests/characters/mg_fixture.h"

#include "src/game/mes.h"
#include "tools/contentpack/mes_writer.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using MgSeq = MgTest;

struct Shown {
    int file; // -1: empty member
    float x, y;
    int16_t pri;
};

std::vector<Shown> shown(int16_t grp) {
    std::vector<Shown> out;
    const KYSPRGRP& g = KySprGrpWork[grp];
    for (int16_t m = 0; m < g.num; ++m) {
        const KYSPRITE* s = KySprMemberGet(grp, m);
        out.push_back(s ? Shown{MgTest::file_of(s), s->x, s->y, s->pri} : Shown{-1, 0, 0, -1});
    }
    return out;
}

void expect_shown(int16_t grp, const std::vector<Shown>& want) {
    std::vector<Shown> got = shown(grp);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].file, want[i].file) << "member " << i;
        if (want[i].file < 0)
            continue;
        EXPECT_EQ(got[i].x, want[i].x) << "member " << i;
        EXPECT_EQ(got[i].y, want[i].y) << "member " << i;
        EXPECT_EQ(got[i].pri, want[i].pri) << "member " << i;
    }
}

// A slot of type 0 for the builders; nothing runs it until a pass.
MgSeqWork* text_slot() {
    MgSeqWork* w = MgSeqGet(MgSeqCreate(0));
    EXPECT_NE(w, nullptr);
    return w;
}

TEST_F(MgSeq, WordKeepsAnEmptyMemberForASpace) {
    MgSeqWork* w = text_slot();
    uint16_t index = MgSeqWordCreate(w, "AB C");
    ASSERT_EQ(index, 0);
    expect_shown(w->grp[0],
                 {{0x1C, -84, 0, 5}, {0x1D, -28, 0, 5}, {-1, 0, 0, 0}, {0x1E, 84, 0, 5}});
    EXPECT_EQ(w->memberNum, 3); // the sprites
}

TEST_F(MgSeq, WordTakesLettersDigitsAndMarksAndDropsTheRest) {
    MgSeqWork* w = text_slot();
    // 0xDE, 0xDF, '-' and 'e'-acute are dropped without advancing.
    ASSERT_EQ(MgSeqWordCreate(w, "z9\xDE!?.-\xDF\xE9"), 0);
    expect_shown(w->grp[0], {{0x4F, -112, 0, 5},
                             {0x1B, -56, 0, 5},
                             {0x79, 0, 0, 5},
                             {0x7A, 56, 0, 5},
                             {0x7B, 112, 0, 5}});
}

TEST_F(MgSeq, MessageCentresNarrowLowerCaseLetters) {
    MgSeqWork* w = text_slot();
    ASSERT_EQ(MgSeqMesCreate(w, KyMesAddr("Ab1")), 0);
    expect_shown(w->grp[0], {{0x1C, -49, 0, 0}, {0x37, 7, 4, 0}, {0x13, 49, 0, 0}});
    EXPECT_EQ(w->memberNum, 3);
}

TEST_F(MgSeq, MessageFromTheFileSkipsControlCodes) {
    MgSeqWork* w = text_slot();
    // The pack's message 0x420000 is "Message 42-00": '-' is below '0' and is skipped.
    ASSERT_EQ(MgSeqMesCreate(w, 0x420000), 0);
    std::vector<Shown> got = shown(w->grp[0]);
    ASSERT_EQ(got.size(), 12u);
    EXPECT_EQ(w->memberNum, 12);
    // M e s s a g e: 56 + 6 x 42, the space 28, then four digits of 56: 560 in all.
    EXPECT_EQ(got[0].file, 0x1C + 12);
    EXPECT_EQ(got[0].x, -252.0f);
    EXPECT_EQ(got[1].y, 4.0f);
    EXPECT_EQ(got[7].file, -1);
    EXPECT_EQ(got[8].file, 0x16);
    EXPECT_EQ(got[8].x, 84.0f);
    EXPECT_EQ(got[11].x, 252.0f);
}

TEST_F(MgSeq, MessageCodesMapThroughTheCharacterTable) {
    MgSeqWork* w = text_slot();
    const struct {
        const char* text;
        int file;
    } cases[] = {
        {"=", 0x78},    {"\x84", 0x78}, {"\\", 0x51}, {"~", 0x7C},  {"\x85", 0x7B}, {"\xC2", 0x79},
        {"\xC3", 0x7A}, {"[", 0x2A},    {"`", 0x2A},  {"_", 0x2A},  {":", 0x12},    {"\x80", 0x12},
        {"\xC5", 0x12}, {"\xC6", -1},   {"\xFF", -1}, {"\x10", -1},
    };
    for (const auto& c : cases) {
        uint16_t index = MgSeqMesCreate(w, KyMesAddr(c.text));
        ASSERT_NE(index, MGSEQ_NONE) << c.text;
        std::vector<Shown> got = shown(w->grp[index]);
        ASSERT_EQ(got.size(), 1u) << c.text;
        EXPECT_EQ(got[0].file, c.file) << std::hex << int(uint8_t(c.text[0]));
        MgSeqSprKill(w);
        w->grp[index] = -1;
    }
    EXPECT_EQ(live_sprites(), 0);
}

TEST_F(MgSeq, CodesPastTheTableAdvanceLikeWideLetters) {
    MgSeqWork* w = text_slot();
    // 0xF0 has no table entry: an empty member that still takes 56.
    ASSERT_EQ(MgSeqMesCreate(w, KyMesAddr("A\xF0"
                                          "A")),
              0);
    expect_shown(w->grp[0], {{0x1C, -56, 0, 0}, {-1, 0, 0, 0}, {0x1C, 56, 0, 0}});
}

TEST_F(MgSeq, TextsStopAtOneHundredLetters) {
    MgSeqWork* w = text_slot();
    // In the image, where a message text's address fits its 32-bit parameter.
    static char text_bytes[151];
    memset(text_bytes, 'A', 150);
    const std::string text(text_bytes);
    // The animations' cache grows its array for 200 animations once and keeps it.
    MgSeqMesCreate(w, KyMesAddr(text_bytes));
    MgSeqWordCreate(w, text.c_str());
    MgSeqSprKill(w);
    w->grp[0] = w->grp[1] = -1;
    const int64_t base = heaps();
    ASSERT_EQ(MgSeqMesCreate(w, KyMesAddr(text_bytes)), 0);
    EXPECT_EQ(KySprGrpWork[w->grp[0]].num, MGSEQ_TEXT_MAX);
    EXPECT_EQ(w->memberNum, MGSEQ_TEXT_MAX);
    // 100 letters of 56 are centred: the first at -(2800 - 28).
    EXPECT_EQ(KySprMemberGet(w->grp[0], 0)->x, -2772.0f);
    ASSERT_EQ(MgSeqWordCreate(w, text.c_str()), 1);
    EXPECT_EQ(KySprGrpWork[w->grp[1]].num, MGSEQ_TEXT_MAX);
    EXPECT_EQ(live_sprites(), 2 * MGSEQ_TEXT_MAX);
    MgSeqKillAll();
    EXPECT_EQ(live_sprites(), 0);
    EXPECT_EQ(heaps(), base);
}

TEST_F(MgSeq, AMessageThatRunsToTheFileEndStopsThere) {
    MgSeqWork* w = text_slot();
    using namespace jbx::contentpack;
    MesFile f;
    f.dirs.push_back({{mes_text("AB"), mes_text("CDE")}, {}, {}});
    std::vector<uint8_t> bytes = write_mes(f);
    bytes.pop_back(); // the last text loses its terminator
    KyWinMesFileSet(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_EQ(MgSeqMesCreate(w, 0x00001), 0);
    EXPECT_EQ(KySprGrpWork[w->grp[0]].num, 3);
    EXPECT_EQ(file_of(KySprMemberGet(w->grp[0], 2)), 0x1C + 4);
}

TEST_F(MgSeq, TextsWithoutLettersBuildNothing) {
    MgSeqWork* w = text_slot();
    for (const char* text : {"", "\x01\x02-", "\x1E\x05"})
        EXPECT_EQ(MgSeqMesCreate(w, KyMesAddr(text)), MGSEQ_NONE);
    for (const char* text : {"", "-+\xDE\xDF"})
        EXPECT_EQ(MgSeqWordCreate(w, text), MGSEQ_NONE);
    EXPECT_EQ(MgSeqWordCreate(w, nullptr), MGSEQ_NONE);
    EXPECT_EQ(MgSeqMesCreate(nullptr, KyMesAddr("A")), MGSEQ_NONE);
    EXPECT_EQ(w->grp[0], -1);
    EXPECT_EQ(heaps(), base_);
}

TEST_F(MgSeq, GroupIdsRunOutAtSixteen) {
    MgSeqWork* w = text_slot();
    ASSERT_EQ(MgSeqWordCreate(w, "A"), 0);
    for (uint16_t i = 1; i < MGSEQ_GRP_MAX; ++i)
        ASSERT_EQ(MgSeqGrpCopy(w, 0), i);
    EXPECT_EQ(MgSeqGrpCopy(w, 0), MGSEQ_NONE);
    EXPECT_EQ(MgSeqWordCreate(w, "A"), MGSEQ_NONE);
    EXPECT_EQ(MgSeqMesCreate(w, KyMesAddr("A")), MGSEQ_NONE);
    EXPECT_EQ(live_sprites(), MGSEQ_GRP_MAX);
    // A copy has its own sprites of the same letter.
    const KYSPRITE* a = KySprMemberGet(w->grp[0], 0);
    const KYSPRITE* b = KySprMemberGet(w->grp[15], 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(file_of(b), 0x1C);
    MgSeqSprKill(w);
    EXPECT_EQ(live_sprites(), 0);
    EXPECT_NE(w->grp[15], -1); // the ids stay
    EXPECT_EQ(heaps(), base_);
}

TEST_F(MgSeq, CopyOfAMissingGroupGivesNone) {
    MgSeqWork* w = text_slot();
    EXPECT_EQ(MgSeqGrpCopy(w, 0), MGSEQ_NONE);
    EXPECT_EQ(MgSeqGrpCopy(w, MGSEQ_GRP_MAX), MGSEQ_NONE);
    EXPECT_EQ(MgSeqGrpCopy(nullptr, 0), MGSEQ_NONE);
}
} // namespace
