// A box's display from its record, and the record read from a box whose values come
// from the card: bounded names, years, star banks and patterns.
#include "src/game/gamework.h"
#include "src/game/save_image.h"
#include "src/game/sprite.h"
#include "tests/filesel/filesel_fixture.h"

#include <cstring>

class FileSelBoxes : public FileSel {
  protected:
    void SetUp() override {
        FileSel::SetUp();
        anim_ = KySprAnimMake(8, 8, 0);
        grp_ = KySprGrpCreate(FILESEL_BOX_MEMBERS);
        for (int16_t m = 0; m < FILESEL_BOX_MEMBERS; ++m)
            if (m != 11) {
                KySprAnimLock(anim_); // each sprite drops one reference when killed
                KySprGrpMemberSet(grp_, m, KySprCreate(anim_, 100, 0));
            }
        FileSelBox[0].grp = grp_;
    }
    void TearDown() override {
        KySprGrpKill(grp_);
        KySprAnimKill(anim_);
        FileSel::TearDown();
    }
    KYSPRITE* member(int16_t m) { return KySprMemberGet(grp_, m); }
    bool hidden(int16_t m) { return member(m)->attr & KYSPR_ATTR_DISPOFF; }
    void expect_at(int16_t m, float x, float y) {
        EXPECT_FLOAT_EQ(member(m)->x, x) << m;
        EXPECT_FLOAT_EQ(member(m)->y, y) << m;
    }
    KYANM* anim_ = nullptr;
    int16_t grp_ = -1;
};

TEST_F(FileSelBoxes, AFourDigitStarBankIsCappedAndCentred) {
    FILESELBOX& b = FileSelBox[0];
    b.used = 1;
    b.starBank = FILESEL_STAR_MAX + 1;
    FileSelBoxDisp(0, 0);
    EXPECT_EQ(b.starBank, 9999);
    expect_at(10, 66, 96);
    expect_at(12, 84, 96);
    for (int16_t k = 0; k < 4; ++k) {
        expect_at(static_cast<int16_t>(13 + k), 96.0f + 12.0f * k, 96);
        EXPECT_EQ(member(static_cast<int16_t>(13 + k))->bank, 9);
        EXPECT_FALSE(hidden(static_cast<int16_t>(13 + k)));
    }
}

TEST_F(FileSelBoxes, AOneDigitStarBankHidesTheRest) {
    FILESELBOX& b = FileSelBox[0];
    b.used = 1;
    b.starBank = 7;
    FileSelBoxDisp(0, 0);
    expect_at(10, 84, 96);
    expect_at(12, 102, 96);
    expect_at(13, 114, 96);
    EXPECT_EQ(member(13)->bank, 7);
    for (int16_t m = 14; m <= 16; ++m)
        EXPECT_TRUE(hidden(m)) << m;
}

TEST_F(FileSelBoxes, TheDateAndPatternOfASave) {
    FILESELBOX& b = FileSelBox[0];
    b.used = 1;
    b.date = {};
    b.date.mday = 5;
    b.date.mon = 2;
    b.date.year = 2004;
    b.pattern = 3;
    FileSelBoxDisp(0, 0);
    int16_t want[10] = {0, 3, 11, 0, 5, 11, 2, 0, 0, 4};
    for (int16_t m = 0; m < 10; ++m)
        EXPECT_EQ(member(m)->bank, want[m]) << m;
    EXPECT_EQ(b.patternShown, 5);
    b.pattern = -1;
    FileSelBoxDisp(0, 0);
    EXPECT_EQ(b.patternShown, 1);
}

TEST_F(FileSelBoxes, AnEmptyBoxShowsBlanksAndAZero) {
    FILESELBOX& b = FileSelBox[0];
    b.used = 0;
    b.pattern = 4;
    strcpy(b.name, "Gone");
    FileSelBoxDisp(0, 0);
    EXPECT_EQ(b.pattern, -1);
    EXPECT_EQ(b.name[0], 0);
    EXPECT_EQ(b.patternShown, 0);
    for (int16_t m = 0; m < 10; ++m)
        EXPECT_EQ(member(m)->bank, m == 2 || m == 5 ? 11 : 12) << m;
    EXPECT_EQ(member(13)->bank, 0);
    expect_at(10, 84, 96);
    expect_at(12, 102, 96);
    expect_at(13, 114, 96);
    for (int16_t m = 14; m <= 16; ++m)
        EXPECT_TRUE(hidden(m)) << m;
}

// The card's values are bounded before they are shown.
TEST_F(FileSelBoxes, ValuesReadFromTheCardAreBounded) {
    image_with({0}, false);
    uint8_t* box = KySaveImage[0] + KySaveBoxOfsGet(0);
    memset(box + 0x10, 'x', 17); // no NUL in the name
    box[0x42E] = 9;              // pattern out of range
    // Star bank 12345 (big-endian at 0x59A) and the earliest save time, thousands of
    // years before year 0.
    box[0x59A] = 12345 >> 8;
    box[0x59B] = 12345 & 0xFF;
    for (int i = 0; i < 8; ++i)
        box[8 + i] = i == 0 ? 0x80 : 0;
    KySaveBoxSet(0);
    KySaveWorkSumSet();
    FILESELBOX rec{};
    GwCommon.settings = 3;
    FileSelBoxRecordRead(&rec);
    EXPECT_EQ(rec.used, 1);
    EXPECT_EQ(strlen(rec.name), 16u);
    EXPECT_EQ(rec.pattern, -1);
    EXPECT_EQ(rec.starBank, 9999);
    EXPECT_EQ(rec.date.year, 0);
    EXPECT_EQ(GwCommon.settings & 7, 3);
    struct Case {
        uint8_t byte;
        int16_t pattern;
    } cases[] = {{0xFF, -1}, {0, 0}, {5, 5}, {6, -1}, {0x80, -1}};
    for (const Case& c : cases) {
        box[0x42E] = c.byte;
        FileSelBoxRecordRead(&rec);
        EXPECT_EQ(rec.pattern, c.pattern) << int(c.byte);
    }
}
