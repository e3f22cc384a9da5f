#include "src/game/print.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
std::vector<KYPRINTQUAD> layout(int32_t width = 640) {
    std::vector<KYPRINTQUAD> quads;
    KyPrintLayout(
        width,
        [](const KYPRINTQUAD* q, void* user) {
            static_cast<std::vector<KYPRINTQUAD>*>(user)->push_back(*q);
        },
        &quads);
    return quads;
}

class PrintTest : public testing::Test {
  protected:
    void SetUp() override { KyPrintInit(); }
};

TEST_F(PrintTest, QueueHolds256EntriesAndRefusesThe257th) {
    for (int i = 0; i < 255; ++i)
        ASSERT_EQ(KyPrint(0, 0, 1.0f, "%d", i), i);
    EXPECT_EQ(KyPrintBox(0, 0, 4, 4, 1, 2, 3, 4), 255);
    EXPECT_EQ(KyPrint(0, 0, 1.0f, "full"), -1);
    EXPECT_EQ(KyPrintBox(0, 0, 4, 4, 1, 2, 3, 4), -1);
    KyPrintClear();
    EXPECT_EQ(KyPrint(0, 0, 1.0f, "again"), 0);
    EXPECT_EQ(KyPrintWork[255].kind, 0);
    EXPECT_TRUE(layout().size() == 5u);
}

TEST_F(PrintTest, TextIsFormattedAndCutAt83Characters) {
    int i = KyPrint(10, 20, 1.5f, "x=%d %s", 42, "ok");
    EXPECT_STREQ(KyPrintWork[i].text, "x=42 ok");
    EXPECT_EQ(KyPrintWork[i].colour, 15);
    EXPECT_EQ(KyPrintWork[i].x, 10);
    EXPECT_FLOAT_EQ(KyPrintWork[i].scale, 1.5f);
    std::string longer(200, 'a');
    int j = KyPrint(0, 0, 1.0f, "%s", longer.c_str());
    EXPECT_EQ(strlen(KyPrintWork[j].text), 83u);
}

TEST_F(PrintTest, GlyphsUseTheirFontCellAndAdvanceByTheCellSize) {
    KyPrint(100, 50, 1.0f, "A0");
    auto q = layout();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].x, 100);
    EXPECT_EQ(q[0].y, 50);
    EXPECT_EQ(q[0].w, 8);
    EXPECT_FLOAT_EQ(q[0].s0, 1 * 0.0625f);
    EXPECT_FLOAT_EQ(q[0].t0, 4 * 0.0625f + 0.0078125f);
    EXPECT_EQ(q[1].x, 108);
    EXPECT_FLOAT_EQ(q[1].t0, 3 * 0.0625f + 0.0078125f);
    EXPECT_EQ(memcmp(q[0].colour, KyPrintPalette[15], 4), 0);
}

TEST_F(PrintTest, NonIntegerScalesLeaveNoGapsBetweenGlyphs) {
    // Cells of 5.6 pixels: every corner is truncated on its own.
    KyPrint(0, 0, 0.7f, "AAAA");
    auto q = layout();
    ASSERT_EQ(q.size(), 4u);
    const int left[] = {0, 5, 11, 16}, right[] = {5, 11, 16, 22};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(q[i].x, left[i]);
        EXPECT_EQ(q[i].x + q[i].w, right[i]);
        EXPECT_EQ(q[i].y, 0);
        EXPECT_EQ(q[i].y + q[i].h, 5);
    }
    // The shadow quad's corners are truncated the same way from its own offset.
    KyPrintClear();
    KyPrint(3, 3, 0.7f,
            "\xFD\x01"
            "A");
    q = layout();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].x, 3);          // 3.93
    EXPECT_EQ(q[0].x + q[0].w, 9); // 9.53
    EXPECT_EQ(q[1].x, 3);
    EXPECT_EQ(q[1].x + q[1].w, 8); // 8.6
}

TEST_F(PrintTest, TextWrapsToTheNextRowPastTheRenderWidth) {
    KyPrint(600, 10, 1.0f, "ABCDEFGH");
    auto q = layout(640);
    ASSERT_EQ(q.size(), 8u);
    const int xs[] = {600, 608, 616, 624, 632, 640, 0, 8};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(q[i].x, xs[i]) << i;
        EXPECT_EQ(q[i].y, i < 6 ? 10 : 18) << i;
    }
    // A wider render width leaves room for the whole text.
    q = layout(848);
    EXPECT_EQ(q[7].x, 656);
}

TEST_F(PrintTest, ControlBytesSetSizeColourAndShadow) {
    KyPrint(0, 0, 1.0f,
            "\xFF\x20"
            "A"
            "\xFE\x0B"
            "B");
    auto q = layout();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].w, 16); // 32 x 0.0625 = twice the cell
    EXPECT_EQ(q[1].x, 16);
    EXPECT_EQ(memcmp(q[1].colour, KyPrintPalette[10], 4), 0);

    KyPrintClear();
    KyPrint(10, 10, 3.0f,
            "\xFD\x01"
            "C");
    q = layout();
    ASSERT_EQ(q.size(), 2u); // shadow first, then the glyph
    EXPECT_EQ(q[0].x, 14);   // 3 x 1.333 = 4
    EXPECT_EQ(q[0].y, 14);
    EXPECT_EQ(memcmp(q[0].colour, KyPrintPalette[0], 4), 0);
    EXPECT_EQ(q[1].x, 10);
    EXPECT_EQ(q[1].w, 24);

    // A control byte at the very end reads nothing past the text.
    KyPrintClear();
    KyPrint(0, 0, 1.0f, "D\xFF");
    EXPECT_EQ(layout().size(), 1u);
}

TEST_F(PrintTest, BoxesAreOneQuadInTheirColour) {
    KyPrint(0, 0, 1.0f, "T");
    KyPrintBox(5, 6, 70, 80, 10, 20, 30, 40);
    auto q = layout();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_TRUE(q[1].box);
    EXPECT_EQ(q[1].x, 5);
    EXPECT_EQ(q[1].h, 80);
    const uint8_t rgba[4] = {10, 20, 30, 40};
    EXPECT_EQ(memcmp(q[1].colour, rgba, 4), 0);
}
} // namespace
